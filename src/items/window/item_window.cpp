#include "items/window/item_window.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include "items/item_report.h"
#include "items/item_tables.h"
#include "items/item_xlsx.h"
#include "items/window/item_chart.h"
#include "items/window/table_cells.h"
#include "platform/messages.h"
#include "platform/wait_cursor.h"
#include "reliability/bootstrap.h"
#include "textio/errors.h"
#include "textio/number_text.h"

namespace alphacalc {

namespace {

// Rows of items that are possibly keyed the other way.
const QColor kReversedRow(255, 215, 215);

QString ScaleText(const ItemAnalysis& analysis, QChar separator) {
  QStringList lines;
  for (const ScaleFigure& figure : ScaleFigures(analysis, separator))
    lines << figure.title + QStringLiteral(" = ") + figure.field.trimmed();
  return lines.join(QLatin1Char('\n'));
}

ChartPoint Point(const QString& label, const std::optional<double>& value, bool marked) {
  return {label, value, marked};
}

OptionalReal Real(const std::optional<double>& value) {
  if (!value) return std::nullopt;
  return static_cast<long double>(*value);
}

std::optional<double> Double(const OptionalReal& value) {
  if (!value) return std::nullopt;
  return static_cast<double>(*value);
}

ItemChartData ChartOf(const ItemAnalysis& analysis, ItemAnalysisWindow::ChartMode mode, QChar separator) {
  using Mode = ItemAnalysisWindow::ChartMode;
  ItemChartData data;
  data.decimalSeparator = separator;
  switch (mode) {
  case Mode::AlphaIfDeleted:
    // Alpha without each item against the scale's alpha; items whose deletion raises alpha marked.
    data.title = QStringLiteral("項目を削除したときのα係数");
    data.seriesName = QStringLiteral("削除時α係数");
    data.markedName = QStringLiteral("削除するとα係数が上がる項目");
    data.reference = static_cast<double>(analysis.alpha);
    data.referenceName = QStringLiteral("尺度のα係数");
    for (const ItemStatistics& item : analysis.items)
      data.points.push_back(
          Point(item.label, Double(item.alphaIfDeleted), analysis.DeletionRaisesAlpha(item)));
    break;
  case Mode::OmegaIfDeleted: {
    data.title = QStringLiteral("項目を削除したときのω係数");
    data.seriesName = QStringLiteral("削除時ω係数");
    data.markedName = QStringLiteral("削除するとω係数が上がる項目");
    const std::optional<double> omega = analysis.reliability.omega.total;
    data.reference = omega;
    data.referenceName = QStringLiteral("尺度のω係数");
    for (const ItemStatistics& item : analysis.items)
      data.points.push_back(Point(item.label, item.omegaIfDeleted,
                                  omega && item.omegaIfDeleted && *item.omegaIfDeleted > *omega));
    break;
  }
  case Mode::Loadings:
    data.title = QStringLiteral("第1主成分への負荷量");
    data.seriesName = QStringLiteral("負荷量");
    data.markedName = QStringLiteral("負の負荷量 (逆転項目の可能性)");
    data.reference = 0.0;
    data.referenceName = QStringLiteral("ゼロ");
    for (const ItemStatistics& item : analysis.items)
      data.points.push_back(Point(item.label, item.pc1Loading, analysis.PossiblyReversed(item)));
    break;
  case Mode::Scree:
    data.title = QStringLiteral("相関行列の固有値 (スクリープロット)");
    data.seriesName = QStringLiteral("固有値");
    data.reference = 1.0;
    data.referenceName = QStringLiteral("固有値 1");
    data.connected = true;
    if (analysis.reliability.components) {
      const std::vector<double>& eigenvalues = analysis.reliability.components->eigenvalues;
      for (std::size_t i = 0; i < eigenvalues.size(); ++i)
        data.points.push_back(Point(QString::number(i + 1), eigenvalues[i], false));
    }
    break;
  }
  return data;
}

} // namespace

ItemAnalysisWindow::ItemAnalysisWindow(ItemAnalysis analysis, TextSettings settings, QWidget* parent,
                                       Analyser analyser)
    : QWidget(parent, Qt::Window), m_analysis(std::move(analysis)), m_settings(std::move(settings)),
      m_analyser(std::move(analyser)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("項目分析"));
  resize(900, 760);

  ScaleLabel = new QLabel(this);
  ScaleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

  CoefficientModel = new QStandardItemModel(this);
  CoefficientTable = new QTableView(this);
  CoefficientTable->setModel(CoefficientModel);
  CoefficientTable->verticalHeader()->hide();
  NotesLabel = new QLabel(this);
  NotesLabel->setWordWrap(true);
  NotesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

  ItemModel = new QStandardItemModel(this);
  ItemTable = new QTableView(this);
  ItemTable->setModel(ItemModel);
  ItemTable->verticalHeader()->hide();

  SuggestionButton = new QPushButton(QStringLiteral("逆転の提案を適用"), this);
  SuggestionButton->setToolTip(QStringLiteral("第1主成分への負荷量が負の項目を逆転します"));
  ChartChoice = new QComboBox(this);
  ChartChoice->addItems({QStringLiteral("削除時α係数"), QStringLiteral("削除時ω係数"),
                         QStringLiteral("第1主成分への負荷量"), QStringLiteral("固有値 (スクリープロット)")});
  EigenvalueLabel = new QLabel(this);
  EigenvalueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* itemButtons = new QHBoxLayout;
  itemButtons->addWidget(SuggestionButton);
  itemButtons->addStretch();
  itemButtons->addWidget(EigenvalueLabel);
  itemButtons->addWidget(new QLabel(QStringLiteral("図:"), this));
  itemButtons->addWidget(ChartChoice);

  Chart = new ItemChart;
  ChartArea = new QScrollArea(this);
  ChartArea->setWidgetResizable(true);
  ChartArea->setWidget(Chart);
  ChartArea->setMinimumHeight(240);

  ResamplesBox = new QSpinBox(this);
  ResamplesBox->setRange(10, 1000000);
  ResamplesBox->setValue(1000);
  SeedBox = new QSpinBox(this);
  SeedBox->setRange(0, 2147483647);
  SeedBox->setValue(1);
  BootstrapButton = new QPushButton(QStringLiteral("ブートストラップ"), this);
  BootstrapButton->setToolTip(QStringLiteral("α, ω, λ2, λ6, GLB のパーセンタイル区間を求めます"));
  BootstrapProgress = new QProgressBar(this);
  BootstrapProgress->setRange(0, 1);
  BootstrapProgress->setValue(0);
  CancelButton = new QPushButton(QStringLiteral("中止"), this);
  CancelButton->setEnabled(false);
  auto* bootstrapRow = new QHBoxLayout;
  bootstrapRow->addWidget(new QLabel(QStringLiteral("リサンプル数:"), this));
  bootstrapRow->addWidget(ResamplesBox);
  bootstrapRow->addWidget(new QLabel(QStringLiteral("乱数の種:"), this));
  bootstrapRow->addWidget(SeedBox);
  bootstrapRow->addWidget(BootstrapButton);
  bootstrapRow->addWidget(BootstrapProgress, 1);
  bootstrapRow->addWidget(CancelButton);

  CopyButton = new QPushButton(QStringLiteral("表をコピー"), this);
  SaveButton = new QPushButton(QStringLiteral("保存..."), this);
  CloseButton = new QPushButton(QStringLiteral("閉じる"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CopyButton);
  buttons->addWidget(SaveButton);
  buttons->addWidget(CloseButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ScaleLabel);
  layout->addWidget(CoefficientTable, 1);
  layout->addWidget(NotesLabel);
  layout->addLayout(bootstrapRow);
  layout->addWidget(ItemTable, 1);
  layout->addLayout(itemButtons);
  layout->addWidget(ChartArea, 1);
  layout->addLayout(buttons);

  ShowAnalysis();

  connect(ItemModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
    if (item->column() == 0) Guarded([this] { ReverseChecked(); });
  });
  connect(SuggestionButton, &QPushButton::clicked, this, [this] { Guarded([this] { ApplySuggestion(); }); });
  connect(ChartChoice, &QComboBox::currentIndexChanged, this,
          [this](int index) { ShowChart(static_cast<ChartMode>(index)); });
  connect(BootstrapButton, &QPushButton::clicked, this, [this] { Guarded([this] { StartBootstrap(); }); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelBootstrap(); });
  connect(CopyButton, &QPushButton::clicked, this, [this] { Guarded([this] { CopyTable(); }); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { Guarded([this] { SaveTable(); }); });
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
}

void ItemAnalysisWindow::ShowAnalysis() {
  ScaleLabel->setText(ScaleText(m_analysis, m_settings.decimalSeparator));
  EigenvalueLabel->setText(EigenvalueCountText(m_analysis));
  FillCoefficients();
  FillItems();
  SuggestionButton->setEnabled(m_analyser && !m_bootstrap && !m_analysis.suggestedReverse.isEmpty() &&
                               m_analysis.reversed != m_analysis.suggestedReverse);
  BootstrapButton->setEnabled(m_analyser && !m_bootstrap);
  ShowChart(static_cast<ChartMode>(ChartChoice->currentIndex()));
}

void ItemAnalysisWindow::FillCoefficients() {
  const QChar separator = m_settings.decimalSeparator;
  CoefficientModel->clear();
  CoefficientModel->setHorizontalHeaderLabels(CoefficientTitles(m_analysis, separator));
  for (const CoefficientRow& row : CoefficientRows(m_analysis)) {
    const bool interval = row.lower || row.upper || !row.method.isEmpty();
    CoefficientModel->appendRow({TableCell(row.name, false), TableCell(FixedOrDash(row.raw, separator), true),
                                 TableCell(FixedOrDash(row.standardized, separator), true),
                                 TableCell(interval ? FixedOrDash(row.lower, separator) : QString(), true),
                                 TableCell(interval ? FixedOrDash(row.upper, separator) : QString(), true),
                                 TableCell(row.method, false)});
  }
  CoefficientTable->resizeColumnsToContents();
  const QStringList notes = NoteLines(m_analysis);
  NotesLabel->setText(notes.join(QLatin1Char('\n')));
  NotesLabel->setVisible(!notes.isEmpty());
}

void ItemAnalysisWindow::FillItems() {
  const QSignalBlocker quiet(ItemModel);
  // The rows go, not the model's root item: a check box's change re-analyses, and so refills the
  // table, while the model still tells the view of that change by an index under the root.
  ItemModel->removeRows(0, ItemModel->rowCount());
  const QStringList titles = ItemTableTitles() + ExtraItemTitles() + OmegaItemTitles() << FrequencyTitle();
  ItemModel->setColumnCount(static_cast<int>(titles.size()));
  ItemModel->setHorizontalHeaderLabels(titles);
  const QChar separator = m_settings.decimalSeparator;
  for (std::size_t j = 0; j < m_analysis.items.size(); ++j) {
    const ItemStatistics& item = m_analysis.items[j];
    QList<QStandardItem*> row;
    for (const QString& text : ItemTableTexts(item, separator))
      row << TableCell(text, !row.isEmpty());
    for (const std::optional<double>& figure : ExtraItemFigures(item))
      row << TableCell(FixedOrDash(figure, separator), true);
    for (const std::optional<double>& figure : OmegaItemFigures(m_analysis, j))
      row << TableCell(FixedOrDash(figure, separator), true);
    row << TableCell(FrequencyCell(item, separator), false);
    if (m_analysis.PossiblyReversed(item)) {
      for (QStandardItem* cell : row) {
        cell->setBackground(kReversedRow);
        cell->setToolTip(QStringLiteral("逆転項目の可能性"));
      }
    }
    if (m_analyser) {
      row[0]->setCheckable(true);
      row[0]->setCheckState(item.reversed ? Qt::Checked : Qt::Unchecked);
      row[0]->setToolTip(QStringLiteral("チェックすると逆転して分析します"));
    }
    ItemModel->appendRow(row);
  }
  // The model was filled quietly; the view takes it whole.
  ItemTable->reset();
  ItemTable->resizeColumnsToContents();
}

void ItemAnalysisWindow::ShowChart(ChartMode mode) {
  Chart->SetData(ChartOf(m_analysis, mode, m_settings.decimalSeparator));
}

void ItemAnalysisWindow::ReverseChecked() {
  if (m_bootstrap) {
    // The boxes stay as the analysis being resampled has them.
    FillItems();
    return;
  }
  std::vector<int> items;
  for (int row = 0; row < ItemModel->rowCount(); ++row) {
    if (ItemModel->item(row, 0)->checkState() == Qt::Checked) items.push_back(row);
  }
  Reverse(ReversedItems(items));
}

ReliabilityRequest ItemAnalysisWindow::ReversedItems(const std::vector<int>& items) {
  ReliabilityRequest request;
  request.reverse = items.empty() ? ReverseItems::None : ReverseItems::Positions;
  request.reverseItems = items;
  return request;
}

void ItemAnalysisWindow::Reverse(const ReliabilityRequest& request) {
  if (!m_analyser) return;
  try {
    WaitCursor wait;
    m_analysis = m_analyser(request);
  } catch (...) {
    // The check boxes go back to what the analysis shown has reversed.
    ShowAnalysis();
    throw;
  }
  ShowAnalysis();
}

void ItemAnalysisWindow::ApplySuggestion() {
  ReliabilityRequest request;
  request.reverse = ReverseItems::Auto;
  Reverse(request);
}

struct ItemAnalysisWindow::BootstrapRun {
  std::atomic<bool> cancel{false};
};

ItemAnalysisWindow::~ItemAnalysisWindow() {
  if (!m_bootstrap) return;
  m_run->cancel = true;
  m_bootstrap->wait();
  delete m_bootstrap;
}

void ItemAnalysisWindow::StartBootstrap() {
  if (!m_analyser || m_bootstrap) return;
  std::vector<int> reversed;
  for (std::size_t j = 0; j < m_analysis.items.size(); ++j) {
    if (m_analysis.items[j].reversed) reversed.push_back(static_cast<int>(j));
  }
  ReliabilityRequest request = ReversedItems(reversed);
  request.bootstrap = ResamplesBox->value();
  request.seed = static_cast<std::uint64_t>(SeedBox->value());
  auto run = std::make_shared<BootstrapRun>();
  // The worker tells this window through queued calls only; the window waits for it before it
  // goes, so a call posted to it never outlives it.
  request.progress = [this, run](int done) {
    QMetaObject::invokeMethod(
        this, [this, done] { BootstrapProgress->setValue(done); }, Qt::QueuedConnection);
    return !run->cancel.load();
  };
  m_run = run;
  BootstrapProgress->setRange(0, request.bootstrap);
  BootstrapProgress->setValue(0);
  m_bootstrap = QThread::create([this, analyser = m_analyser, request] {
    std::shared_ptr<ItemAnalysis> result;
    QString error;
    try {
      result = std::make_shared<ItemAnalysis>(analyser(request));
    } catch (const BootstrapCancelled&) {
    } catch (const std::exception& failure) {
      error = ErrorBoxText(failure);
    } catch (...) {
      error = ErrorBoxText(QStringLiteral("ブートストラップに失敗しました"));
    }
    QMetaObject::invokeMethod(
        this, [this, result, error] { FinishBootstrap(result, error); }, Qt::QueuedConnection);
  });
  m_bootstrap->start();
  CancelButton->setEnabled(true);
  ItemTable->setEnabled(false);
  ShowAnalysis();
}

void ItemAnalysisWindow::CancelBootstrap() {
  if (m_run) m_run->cancel = true;
}

void ItemAnalysisWindow::FinishBootstrap(std::shared_ptr<ItemAnalysis> result, const QString& error) {
  if (!m_bootstrap) return;
  m_bootstrap->wait();
  delete m_bootstrap;
  m_bootstrap = nullptr;
  m_run.reset();
  CancelButton->setEnabled(false);
  ItemTable->setEnabled(true);
  if (result) {
    m_analysis = std::move(*result);
    BootstrapProgress->setValue(BootstrapProgress->maximum());
  } else {
    BootstrapProgress->setValue(0);
  }
  ShowAnalysis();
  if (!error.isEmpty()) ShowErrorBox(error);
}

void ItemAnalysisWindow::CopyTable() {
  QString text = ItemTableTsv(m_analysis);
  text += QLatin1Char('\n') + TsvLine(QStringList{QStringLiteral("項目")} + ExtraItemTitles()
                                      << QStringLiteral("逆転") << OmegaItemTitles() << FrequencyTitle());
  for (std::size_t j = 0; j < m_analysis.items.size(); ++j) {
    const ItemStatistics& item = m_analysis.items[j];
    QStringList fields{item.label};
    for (const std::optional<double>& figure : ExtraItemFigures(item))
      fields << ShortestNumber(Real(figure));
    fields << (item.reversed ? QStringLiteral("逆転") : QString());
    for (const std::optional<double>& figure : OmegaItemFigures(m_analysis, j))
      fields << ShortestNumber(Real(figure));
    fields << FrequencyCell(item, m_settings.decimalSeparator);
    text += TsvLine(fields);
  }
  text += QLatin1Char('\n') + TsvLine(CoefficientTitles(m_analysis, QLatin1Char('.')));
  for (const CoefficientRow& row : CoefficientRows(m_analysis))
    text += TsvLine({row.name, ShortestNumber(Real(row.raw)), ShortestNumber(Real(row.standardized)),
                     ShortestNumber(Real(row.lower)), ShortestNumber(Real(row.upper)), row.method});
  // The scale figures, the eigenvalues with how many exceed 1, and the notes.
  text += QLatin1Char('\n');
  for (const XlsxFigure& figure : ItemXlsxFigures(m_analysis))
    text += TsvLine({figure.title, ShortestNumber(figure.value)});
  text += QLatin1Char('\n');
  QStringList eigenvalues{EigenvaluesTitle()};
  QStringList count{EigenvalueCountTitle()};
  if (const auto& components = m_analysis.reliability.components) {
    for (double value : components->eigenvalues)
      eigenvalues << ShortestNumber(Real(value));
    count << QString::number(components->aboveOne);
  }
  text += TsvLine(eigenvalues) + TsvLine(count);
  const QStringList notes = NoteLines(m_analysis);
  if (!notes.isEmpty()) {
    text += QLatin1Char('\n');
    for (const QString& note : notes)
      text += TsvLine({note});
  }
  QGuiApplication::clipboard()->setText(text);
}

void ItemAnalysisWindow::SaveTable() {
  m_saveDialog.Title = QStringLiteral("項目分析の保存");
  m_saveDialog.Filter =
      QStringLiteral("テキスト (*.txt)|*.txt|CSV (*.csv)|*.csv|Excel ブック (*.xlsx)|*.xlsx");
  if (!m_saveDialog.Execute()) return;
  if (m_saveDialog.FileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
    WaitCursor wait;
    SaveItemAnalysisXlsx(m_analysis, m_saveDialog.FileName, m_settings);
    return;
  }
  const ItemsFormat format = m_saveDialog.FileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
                                 ? ItemsFormat::Csv
                                 : ItemsFormat::Text;
  WaitCursor wait;
  SaveItemAnalysis(m_analysis, m_saveDialog.FileName, format, m_settings);
}

namespace {

// Whatever program links this window offers the analysis in the worksheet's grid menu.
const bool kEntryInstalled = (InstallItemAnalysisEntry(), true);

} // namespace

} // namespace alphacalc

// The meta-object code in this file: a program that only looks the window up (qobject_cast,
// findChildren) links this file and with it the entry above.
#include "moc_item_window.cpp"
