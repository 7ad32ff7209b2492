#include "worksheet/window/frdrawdt.h"

#include <algorithm>

#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/fonts.h"
#include "platform/messages.h"
#include "worksheet/window/recovery_keeper.h"

namespace alphacalc {

namespace {

const char* const kCaption = QT_TRANSLATE_NOOP("alphacalc::TFRdRawDt", "変数値の設定");

} // namespace

TFRdRawDt* FRdRawDt = nullptr;

TFRdRawDt::TFRdRawDt(QWidget* parent) : TForm(parent) {
  setWindowTitle(tr(kCaption));
  setFont(FontOf(kPGothic, 12));
  SetOuterGeometry(200, 107, 634, 481);

  StringGrid1 = new TStringGrid(m_sheet, this);
  StringGrid1->setGeometry(24, 8, 489, 401);
  AddRowButton = MakeButton(this, tr("追加（データ）"), QRect(528, 80, 83, 25));
  ExitButton = MakeButton(this, tr("終  了"), QRect(528, 16, 83, 25));
  DelRowButton = MakeButton(this, tr("削除（データ）"), QRect(528, 200, 83, 25));
  CalcButton = MakeButton(this, tr("計  算"), QRect(528, 320, 83, 25));
  PButton = MakeButton(this, tr("印  刷"), QRect(528, 368, 83, 25));
  AddColButton = MakeButton(this, tr("追加（変数）"), QRect(528, 128, 83, 25));
  DelColButton = MakeButton(this, tr("削除（変数）"), QRect(528, 248, 83, 25));
  RdTxtButton = MakeButton(this, tr("テキストファイル入力"), QRect(40, 416, 153, 25));
  RdCSVButton = MakeButton(this, tr("CSVファイル読み込み"), QRect(224, 416, 137, 25));
  OutCSVButton = MakeButton(this, tr("CSVファイル保存"), QRect(384, 416, 121, 25));

  QWidget* order[] = {StringGrid1,  AddRowButton, ExitButton,  DelRowButton, CalcButton,  PButton,
                      AddColButton, DelColButton, RdTxtButton, RdCSVButton,  OutCSVButton};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i)
    setTabOrder(order[i], order[i + 1]);
  for (QWidget* widget : order)
    m_designed.push_back({widget, widget->geometry()});
  // The title follows the grid's size.
  WorksheetModel& model = StringGrid1->Model();
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                            &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved}) {
    connect(&model, signal, this, [this] { ShowTitle(); });
  }
  connect(&model, &QAbstractItemModel::modelReset, this, [this] { ShowTitle(); });

  const auto onClick = [this](QPushButton* button, void (TFRdRawDt::*handler)(QObject*)) {
    connect(button, &QPushButton::clicked, this,
            [this, button, handler] { Guarded([&] { (this->*handler)(button); }); });
  };
  onClick(ExitButton, &TFRdRawDt::ExitButtonClick);
  onClick(AddRowButton, &TFRdRawDt::AddRowButtonClick);
  onClick(DelRowButton, &TFRdRawDt::DelRowButtonClick);
  onClick(DelColButton, &TFRdRawDt::DelColButtonClick);
  onClick(CalcButton, &TFRdRawDt::CalcButtonClick);
  onClick(RdTxtButton, &TFRdRawDt::RdTxtButtonClick);
  onClick(RdCSVButton, &TFRdRawDt::RdCSVButtonClick);
  onClick(OutCSVButton, &TFRdRawDt::OutCSVButtonClick);
  onClick(PButton, &TFRdRawDt::PButtonClick);

  // "追加（変数）" acts when any mouse button goes down on it, never on a click or a key.
  AddColButton->installEventFilter(this);
  InstallGridMenu();
  InstallRecovery();
}

TFRdRawDt::~TFRdRawDt() {
  // At the program's end the recovery copy is written from the worksheet, which is still whole.
  m_recovery.reset();
  // The grid refers to the worksheet, which goes before the widget base deletes the children.
  delete StringGrid1;
}

bool TFRdRawDt::eventFilter(QObject* watched, QEvent* event) {
  if (watched == AddColButton &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    Guarded(
        [&] { AddColButtonMouseDown(AddColButton, mouse->button(), mouse->modifiers(), at.x(), at.y()); });
  }
  return TForm::eventFilter(watched, event);
}

void TFRdRawDt::resizeEvent(QResizeEvent* event) {
  TForm::resizeEvent(event);
  if (m_designed.empty()) return;
  // The growth over the designed size: the window as laid out (the outer size less the frame the
  // window manager gives it), never below it.
  const QSize growth = (size() - DesignedClientSize()).expandedTo(QSize(0, 0));
  const QRect grid = m_designed.front().designed;
  for (const Placed& placed : m_designed) {
    QRect at = placed.designed;
    if (placed.widget == StringGrid1) {
      at.setSize(at.size() + growth);
    } else if (at.left() >= grid.right()) {
      at.translate(growth.width(), 0);
    } else if (at.top() >= grid.bottom()) {
      at.translate(0, growth.height());
    }
    placed.widget->setGeometry(at);
  }
}

void TFRdRawDt::ShowTitle() {
  if (m_dataFile.isEmpty()) {
    setWindowTitle(tr(kCaption));
    return;
  }
  setWindowTitle(tr("%1 — %2 (%3 変数, %4 観測)")
                     .arg(tr(kCaption), QFileInfo(m_dataFile).fileName())
                     .arg(std::max(0, m_sheet.ColCount() - 1))
                     .arg(std::max(0, m_sheet.RowCount() - 2)));
}

void TFRdRawDt::FormActivate(QObject*) {
  // The working shape is given at the first activation only: later activations (coming back
  // from the launcher, another window or the output-device chooser) keep the user's data.
  if (m_initialised) return;
  m_initialised = true;

  const QFont gridFont = FontOf(kGothic, 16);
  StringGrid1->setFont(gridFont);
  StringGrid1->horizontalHeader()->setFont(gridFont);
  StringGrid1->verticalHeader()->setFont(gridFont);
  {
    RecoveryKeeper::NotTyping shaping(m_recovery.get());
    StringGrid1->Replace([this] { m_sheet.Initialise(); });
  }
  StringGrid1->SetDefaultColWidth(
      QFontMetrics(gridFont).horizontalAdvance(QString::fromUtf16(kColumnWidthText)));
  StringGrid1->SetEditing(true);
  StringGrid1->setFocus();
  StringGrid1->OpenEditor();
  // What an earlier program held when it ended, offered once the grid has its shape.
  if (m_recovery) {
    m_recovery->OfferAbandonedCopy([this](Worksheet&& saved) {
      StringGrid1->Replace([&] { m_sheet = std::move(saved); });
      StringGrid1->setFocus();
      StringGrid1->OpenEditor();
    });
  }
}

void TFRdRawDt::ExitButtonClick(QObject*) {
  Close();
}

void TFRdRawDt::AddRowButtonClick(QObject*) {
  StringGrid1->AddRow();
}

void TFRdRawDt::DelRowButtonClick(QObject*) {
  StringGrid1->DelRow();
}

void TFRdRawDt::DelColButtonClick(QObject*) {
  StringGrid1->DelCol();
}

void TFRdRawDt::AddColButtonMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers Shift, int, int) {
  StringGrid1->AddCol(Shift.testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier));
}

} // namespace alphacalc
