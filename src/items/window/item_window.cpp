/*
 * Shows one item analysis in a window of its own and runs it again when the user changes a
 * setting, the items reversed or the bootstrap. The analysis shown and the options it was made
 * with are kept as a pair, and ShowAnalysis fills the controls, tables, labels and chart from
 * them. A change in the panel goes through AnalyseLater and OptionsOfPanel to Analyse, which
 * calculates on a detached thread; FinishAnalysis takes the result back on the window's thread.
 * The bootstrap runs on a QThread that the window owns and must wait for. Widgets are touched on
 * the window's thread alone, so both workers answer through queued calls, and a flag keeps
 * refilled controls from asking for another analysis.
 */
#include "items/window/item_window.h"

#include "items/window/dimensionality_view.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include "documents/window/widget_picture.h"
#include "items/document/item_document.h"
#include "items/figures.h"
#include "items/item_report.h"
#include "items/item_tables.h"
#include "items/item_xlsx.h"
#include "items/ordinal_outputs.h"
#include "items/window/chart_export.h"
#include "items/window/document_export.h"
#include "items/window/item_chart.h"
#include "items/window/missing_choice.h"
#include "items/window/ordinal_block.h"
#include "items/window/report_formats.h"
#include "items/window/table_cells.h"
#include "platform/messages.h"
#include "reliability/bootstrap.h"
#include "textio/errors.h"
#include "textio/number_text.h"

namespace alphacalc {

namespace {

// Rows of items that are possibly keyed the other way.
const QColor kReversedRow(255, 215, 215);

// What the window shows by default: few decimals, enough to read.
constexpr int kDecimalsShown = 3;

// The item table's column of alpha without the item (after the label).
const int kAlphaIfDeletedColumn = [] {
  // FillItems puts the label in column 0 and the statistics group right after it, so an entry at
  // index 3 of that group stands in column 4. A group moved in front of the statistics there would
  // make this number point at another figure.
  const std::vector<const ItemColumnEntry*> columns = ItemColumns(ItemColumnGroup::Statistics);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // The string_view makes this a comparison of the characters, not of two pointers.
    if (std::string_view(columns[c]->id) == "alpha_if_deleted") return static_cast<int>(c) + 1;
  }
  return 0;
}();

// The tabs below the coefficients.
enum Tab { kItemsTab, kAnswersTab, kChartTab, kOutOfRangeTab, kDimensionalityTab };

ChartPoint Point(const QString& label, const std::optional<double>& value, bool marked) {
  return {label, value, marked};
}

// Turns the analysis into what the chart draws: titles, points in order, the marked ones and a
// reference line. It reads nothing from the window, so the same function serves the chart tab and,
// with the scree mode, the dimensionality tab.
ItemChartData ChartOf(const ItemAnalysis& analysis, ItemAnalysisWindow::ChartMode mode, QChar separator) {
  using Mode = ItemAnalysisWindow::ChartMode;
  ItemChartData data;
  data.decimalSeparator = separator;
  switch (mode) {
  case Mode::AlphaIfDeleted:
    // Alpha without each item against the scale's alpha; items whose deletion raises alpha marked.
    data.title = ItemAnalysisWindow::tr("項目を削除したときのα係数");
    data.seriesName = ItemAnalysisWindow::tr("削除時α係数");
    data.markedName = ItemAnalysisWindow::tr("削除するとα係数が上がる項目");
    data.reference = static_cast<double>(analysis.alpha);
    data.referenceName = ItemAnalysisWindow::tr("尺度のα係数");
    data.referenceValueInLegend = true;
    for (const ItemStatistics& item : analysis.items)
      data.points.push_back(
          Point(item.label, AsDouble(item.alphaIfDeleted), analysis.DeletionRaisesAlpha(item)));
    break;
  case Mode::OmegaIfDeleted: {
    data.title = ItemAnalysisWindow::tr("項目を削除したときのω係数");
    data.seriesName = ItemAnalysisWindow::tr("削除時ω係数");
    data.markedName = ItemAnalysisWindow::tr("削除するとω係数が上がる項目");
    // Without a total omega the reference stays empty and no item is marked, because the
    // comparison below needs both values. An item whose own figure is missing still gets its
    // point, with an empty value, so the items keep their places.
    const std::optional<double> omega = analysis.reliability.omega.total;
    data.reference = omega;
    data.referenceName = ItemAnalysisWindow::tr("尺度のω係数");
    data.referenceValueInLegend = true;
    if (analysis.k > kMostItemsIfDeleted)
      data.noValuesText =
          ItemAnalysisWindow::tr("項目が %1 を超えるため、項目を削除したときのω係数は計算していません")
              .arg(kMostItemsIfDeleted);
    for (const ItemStatistics& item : analysis.items)
      data.points.push_back(Point(item.label, item.omegaIfDeleted,
                                  omega && item.omegaIfDeleted && *item.omegaIfDeleted > *omega));
    break;
  }
  case Mode::Loadings:
    data.title = ItemAnalysisWindow::tr("第1主成分への負荷量");
    data.seriesName = ItemAnalysisWindow::tr("負荷量");
    data.markedName = ItemAnalysisWindow::tr("負の負荷量 (逆転項目の可能性)");
    data.reference = 0.0;
    data.referenceName = ItemAnalysisWindow::tr("ゼロ");
    for (const ItemStatistics& item : analysis.items)
      data.points.push_back(Point(item.label, item.pc1Loading, analysis.PossiblyReversed(item)));
    break;
  case Mode::Scree:
    data.title = ItemAnalysisWindow::tr("相関行列の固有値 (スクリープロット)");
    data.seriesName = ItemAnalysisWindow::tr("固有値");
    // The eigenvalues of a correlation matrix add up to the number of items, so their mean is 1.
    // With 5 items they sum to 5, and a component above the line accounts for more variance than
    // one standardized item does.
    data.reference = 1.0;
    data.referenceName = ItemAnalysisWindow::tr("固有値 1");
    data.connected = true;
    // With no components calculated the chart has its titles and reference but no points.
    if (analysis.reliability.components) {
      const std::vector<double>& eigenvalues = analysis.reliability.components->eigenvalues;
      for (std::size_t i = 0; i < eigenvalues.size(); ++i)
        data.points.push_back(Point(QString::number(i + 1), eigenvalues[i], false));
    }
    break;
  }
  return data;
}

// A table the user reads: rows as high as their text needs, no row numbers.
QTableView* NewTable(QStandardItemModel* model, QWidget* parent) {
  // setModel does not take the model over. The parent given here owns the table alone, so each
  // model is created with the window as its own parent.
  auto* table = new QTableView(parent);
  table->setModel(model);
  table->verticalHeader()->hide();
  // The height follows the font of the table: text 16 pixels high gives rows of 24.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return table;
}

// The text of a tooltip that says why a control is off.
QString NoDataTip() {
  return ItemAnalysisWindow::tr("この窓にはデータの写しがないため、分析し直せません");
}
QString BootstrapRunningTip() {
  return ItemAnalysisWindow::tr("ブートストラップの実行中は使えません");
}

// What the bootstrap gives: the percentile intervals of the figures it resamples.
QString BootstrapToolTip() {
  // The names come from the same list as the resampled figures, so the tooltip follows when a
  // coefficient is added to it.
  QStringList names;
  for (const CoefficientEntry* entry : ResampledCoefficients())
    names << Caption(entry->caption);
  return ItemAnalysisWindow::tr("%1 のパーセンタイル区間を求めます").arg(names.join(QStringLiteral(", ")));
}

} // namespace

// The order is part of the contract: the position of an entry is its index in the combo box.
// ShowSettings looks the method up to find that index and OptionsOfPanel goes back from the index
// to the method, so the list must come out in the same order at each call.
std::vector<MissingDataChoice> MissingDataChoices() {
  return {
      {MissingData::Error, ItemAnalysisWindow::tr("空のセルがあれば分析しない"),
       ItemAnalysisWindow::tr("空のセルは、数値でない値と同じく誤りとして知らせます")},
      {MissingData::Listwise, ItemAnalysisWindow::tr("リストワイズ削除"),
       ItemAnalysisWindow::tr("空のセルがある観測を除いて分析します")},
      {MissingData::Pairwise, ItemAnalysisWindow::tr("ペアワイズ"),
       ItemAnalysisWindow::tr("共分散ごとに、両方の項目に答えた観測から求めます (psych の alpha と同じ)")},
      {MissingData::Fiml, ItemAnalysisWindow::tr("完全情報最尤法"),
       ItemAnalysisWindow::tr("すべての回答から最尤法で平均と共分散を推定し、ω も同じく推定します")},
  };
}

// Takes an analysis already made. The analyser may be empty: the window then shows the figures,
// but the settings, the suggestion and the bootstrap are off and the items have no check boxes.
// The controls are built first, then filled, and connected last, so that the first filling starts
// no analysis.
ItemAnalysisWindow::ItemAnalysisWindow(ItemAnalysis analysis, TextSettings settings, QWidget* parent,
                                       Analyser analyser, AnalysisOptions options)
    : QWidget(parent, Qt::Window), m_analysis(std::move(analysis)), m_settings(std::move(settings)),
      m_analyser(std::move(analyser)), m_options(std::move(options)) {
  // Closing deletes the window, so it has to be created with new and no pointer to it may be used
  // after it closes.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("項目分析"));
  m_options.level = m_analysis.level;
  // Options that came with a bootstrap or a progress callback lose them here. Otherwise each later
  // change of a setting would resample again and report to the earlier caller; StartBootstrap sets
  // both anew for its own run.
  m_options.request.bootstrap = 0;
  m_options.request.progress = {};

  // The settings on the left.
  SettingsBox = new QGroupBox(tr("分析の設定"), this);
  LevelBox = new QDoubleSpinBox(SettingsBox);
  LevelBox->setRange(50.0, 99.9);
  LevelBox->setDecimals(1);
  LevelBox->setSingleStep(1.0);
  LevelBox->setSuffix(QStringLiteral(" %"));
  // Without keyboard tracking the value changes when the entry is finished. With it, each digit
  // typed on the way to 97.5 could start an analysis.
  LevelBox->setKeyboardTracking(false);
  LevelBox->setToolTip(tr("信頼区間の水準 (Feldt, Duhachek, デルタ法, ブートストラップ)"));
  MissingChoice = new QComboBox(SettingsBox);
  for (const MissingDataChoice& choice : MissingDataChoices()) {
    MissingChoice->addItem(choice.name);
    MissingChoice->setItemData(MissingChoice->count() - 1, choice.description, Qt::ToolTipRole);
  }
  RangeBox = new QCheckBox(tr("回答の範囲"), SettingsBox);
  RangeBox->setToolTip(tr("範囲の外の回答を一覧にします。逆転は (最大 + 最小) − 値 の最大と最小に"
                          "この範囲の両端を使います"));
  RangeMinBox = new QDoubleSpinBox(SettingsBox);
  RangeMaxBox = new QDoubleSpinBox(SettingsBox);
  for (QDoubleSpinBox* end : {RangeMinBox, RangeMaxBox}) {
    end->setRange(-1e9, 1e9);
    end->setDecimals(2);
    end->setKeyboardTracking(false);
  }
  OutOfRangeMissingBox = new QCheckBox(tr("範囲外の回答を欠測とする"), SettingsBox);
  auto* rangeEnds = new QHBoxLayout;
  rangeEnds->addWidget(RangeMinBox, 1);
  rangeEnds->addWidget(new QLabel(tr("～"), SettingsBox));
  rangeEnds->addWidget(RangeMaxBox, 1);
  auto* settingsForm = new QFormLayout(SettingsBox);
  settingsForm->addRow(tr("信頼区間:"), LevelBox);
  settingsForm->addRow(tr("欠測値:"), MissingChoice);
  settingsForm->addRow(RangeBox);
  settingsForm->addRow(rangeEnds);
  settingsForm->addRow(OutOfRangeMissingBox);
  OrdinalBox = NewOrdinalBox(SettingsBox);
  settingsForm->addRow(OrdinalBox);

  auto* viewBox = new QGroupBox(tr("表示"), this);
  DigitsBox = new QSpinBox(viewBox);
  DigitsBox->setRange(1, 10);
  DigitsBox->setValue(kDecimalsShown);
  DigitsBox->setToolTip(tr("表に示す小数の桁数 (コピーと保存はすべての桁)"));
  ScoreChoice = new QComboBox(viewBox);
  ScoreChoice->addItems({tr("項目の合計"), tr("項目の平均")});
  ScoreChoice->setToolTip(tr("尺度得点の平均と標準偏差を、項目の合計と平均のどちらで示すか"));
  ShowCoefficientsBox = new QCheckBox(tr("信頼性係数"), viewBox);
  ShowNotesBox = new QCheckBox(tr("注"), viewBox);
  ShowItemsBox = new QCheckBox(tr("項目"), viewBox);
  ShowAnswersBox = new QCheckBox(tr("回答の分布"), viewBox);
  ShowChartBox = new QCheckBox(tr("図"), viewBox);
  auto* viewForm = new QFormLayout(viewBox);
  viewForm->addRow(tr("小数の桁数:"), DigitsBox);
  viewForm->addRow(tr("尺度得点:"), ScoreChoice);
  auto* parts = new QGridLayout;
  const QList<QCheckBox*> partBoxes{ShowCoefficientsBox, ShowNotesBox, ShowItemsBox, ShowAnswersBox,
                                    ShowChartBox};
  for (qsizetype i = 0; i < partBoxes.size(); ++i) {
    partBoxes[i]->setChecked(true);
    // Two boxes to a row: the fourth (i = 3) goes to row 1, column 1, and the fifth to row 2,
    // column 0.
    parts->addWidget(partBoxes[i], static_cast<int>(i / 2), static_cast<int>(i % 2));
  }
  viewForm->addRow(parts);

  auto* bootstrapBox = new QGroupBox(tr("ブートストラップ"), this);
  ResamplesBox = new QSpinBox(bootstrapBox);
  ResamplesBox->setRange(10, 1000000);
  ResamplesBox->setValue(1000);
  SeedBox = new QSpinBox(bootstrapBox);
  // The upper end is the largest value of a 32-bit int, which is what a QSpinBox holds.
  SeedBox->setRange(0, 2147483647);
  SeedBox->setValue(1);
  BootstrapButton = new QPushButton(tr("ブートストラップ"), bootstrapBox);
  BootstrapProgress = new QProgressBar(bootstrapBox);
  // A range of 0 to 1 at value 0 draws an empty bar. A range of 0 to 0 would draw the moving bar
  // of a task of unknown length, as AnalysisProgress does on purpose.
  BootstrapProgress->setRange(0, 1);
  BootstrapProgress->setValue(0);
  CancelButton = new QPushButton(tr("中止"), bootstrapBox);
  CancelButton->setEnabled(false);
  auto* bootstrapButtons = new QHBoxLayout;
  bootstrapButtons->addWidget(BootstrapButton, 1);
  bootstrapButtons->addWidget(CancelButton);
  auto* bootstrapForm = new QFormLayout(bootstrapBox);
  bootstrapForm->addRow(tr("リサンプル数:"), ResamplesBox);
  bootstrapForm->addRow(tr("乱数の種:"), SeedBox);
  bootstrapForm->addRow(bootstrapButtons);
  bootstrapForm->addRow(BootstrapProgress);

  // Created without a parent because the scroll area takes ownership in setWidget.
  auto* panel = new QWidget;
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(SettingsBox);
  panelLayout->addWidget(viewBox);
  panelLayout->addWidget(bootstrapBox);
  panelLayout->addStretch();
  auto* panelArea = new QScrollArea(this);
  panelArea->setWidget(panel);
  panelArea->setWidgetResizable(true);
  panelArea->setFrameShape(QFrame::NoFrame);
  panelArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The horizontal scroll bar is off, so the width must hold the whole panel and the vertical bar
  // beside it; without the second term that bar would cover the right edge of the controls on a
  // low window.
  panelArea->setFixedWidth(panel->sizeHint().width() + panelArea->verticalScrollBar()->sizeHint().width());

  // The analysis on the right: the scale figures, the coefficients with the notes, the tabs.
  ScaleLabel = new QLabel(this);
  ScaleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  OutOfRangeLabel = new QLabel(this);
  OutOfRangeLabel->setWordWrap(true);
  OutOfRangeLabel->hide();

  CoefficientModel = new QStandardItemModel(this);
  CoefficientTable = NewTable(CoefficientModel, this);
  // The table asks for the width of its contents and, with the Maximum policy, takes no more; the
  // notes beside it get the rest through their stretch of 1.
  CoefficientTable->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  CoefficientTable->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  CoefficientTable->horizontalHeader()->setStretchLastSection(true);
  NotesLabel = new QLabel;
  NotesLabel->setWordWrap(true);
  NotesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  NotesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  NotesArea = new QScrollArea(this);
  NotesArea->setWidget(NotesLabel);
  NotesArea->setWidgetResizable(true);
  NotesArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  NotesArea->setMinimumWidth(200);
  auto* coefficients = new QWidget;
  auto* coefficientsLayout = new QHBoxLayout(coefficients);
  coefficientsLayout->setContentsMargins(0, 0, 0, 0);
  coefficientsLayout->addWidget(CoefficientTable);
  coefficientsLayout->addWidget(NotesArea, 1);

  ItemModel = new QStandardItemModel(this);
  ItemTable = NewTable(ItemModel, this);
  SuggestionButton = new QPushButton(tr("逆転の提案を適用"), this);
  EigenvalueLabel = new QLabel(this);
  EigenvalueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* itemsPage = new QWidget;
  auto* itemsLayout = new QVBoxLayout(itemsPage);
  auto* itemButtons = new QHBoxLayout;
  itemButtons->addWidget(SuggestionButton);
  itemButtons->addStretch();
  itemButtons->addWidget(EigenvalueLabel);
  itemsLayout->addWidget(ItemTable, 1);
  itemsLayout->addLayout(itemButtons);

  AnswerModel = new QStandardItemModel(this);
  AnswerTable = NewTable(AnswerModel, this);
  OutOfRangeModel = new QStandardItemModel(this);
  OutOfRangeTable = NewTable(OutOfRangeModel, this);

  ChartChoice = new QComboBox(this);
  ChartChoice->addItems(
      {tr("削除時α係数"), tr("削除時ω係数"), tr("第1主成分への負荷量"), tr("固有値 (スクリープロット)")});
  Chart = new ItemChart;
  ChartArea = new QScrollArea(this);
  ChartArea->setWidgetResizable(true);
  ChartArea->setWidget(Chart);
  auto* chartPage = new QWidget;
  auto* chartLayout = new QVBoxLayout(chartPage);
  auto* chartChoice = new QHBoxLayout;
  chartChoice->addWidget(new QLabel(tr("図:"), chartPage));
  chartChoice->addWidget(ChartChoice);
  chartChoice->addStretch();
  SaveChartButton = new QPushButton(tr("図を保存..."), chartPage);
  chartChoice->addWidget(SaveChartButton);
  chartLayout->addLayout(chartChoice);
  chartLayout->addWidget(ChartArea, 1);

  Tabs = new QTabWidget(this);
  // ShowParts addresses the tabs by the constants of the enum. They must be inserted in that order
  // with none left out, as insertTab appends when the index lies beyond the end and the constants
  // would then name other tabs.
  Tabs->insertTab(kItemsTab, itemsPage, tr("項目"));
  Tabs->insertTab(kAnswersTab, AnswerTable, tr("回答の分布"));
  Tabs->insertTab(kChartTab, chartPage, tr("図"));
  Tabs->insertTab(kOutOfRangeTab, OutOfRangeTable, tr("範囲外の回答"));
  Dimensionality = new DimensionalityView(this);
  Tabs->insertTab(kDimensionalityTab, Dimensionality, tr("次元性"));

  Splitter = new QSplitter(Qt::Vertical, this);
  Splitter->addWidget(coefficients);
  Splitter->addWidget(Tabs);
  Splitter->setStretchFactor(0, 0);
  Splitter->setStretchFactor(1, 1);
  Splitter->setChildrenCollapsible(false);

  CopyButton = new QPushButton(tr("表をコピー"), this);
  SaveButton = new QPushButton(tr("保存..."), this);
  SaveDocumentButton = new QPushButton(tr("文書に保存..."), this);
  CloseButton = new QPushButton(tr("閉じる"), this);
  AnalysisLabel = new QLabel(OrdinalPendingText(), this);
  AnalysisProgress = new QProgressBar(this);
  AnalysisProgress->setRange(0, 0);
  AnalysisProgress->setTextVisible(false);
  AnalysisProgress->setMaximumWidth(160);
  AnalysisCancelButton = new QPushButton(tr("中止"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AnalysisLabel);
  buttons->addWidget(AnalysisProgress);
  buttons->addWidget(AnalysisCancelButton);
  buttons->addStretch();
  buttons->addWidget(CopyButton);
  buttons->addWidget(SaveButton);
  buttons->addWidget(SaveDocumentButton);
  buttons->addWidget(CloseButton);

  auto* analysisLayout = new QVBoxLayout;
  analysisLayout->addWidget(ScaleLabel);
  analysisLayout->addWidget(OutOfRangeLabel);
  analysisLayout->addWidget(Splitter, 1);
  analysisLayout->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(panelArea);
  layout->addLayout(analysisLayout, 1);

  // The declared range starts at the answers given, when any were counted.
  const std::vector<double> values = AnsweredValues(m_analysis);
  // Starting values for a user who ticks the range box. When the options already declare a range,
  // ShowSettings, called from ShowAnalysis below, puts its ends in place of these, so this has to
  // come first.
  RangeMinBox->setValue(values.empty() ? 1.0 : values.front());
  RangeMaxBox->setValue(values.empty() ? 5.0 : values.back());
  ShowAnalysis();
  // No run exists yet, so this hides the label, the bar and the cancel button at the bottom left.
  ShowAnalysisRunning();
  // Sized for a laptop's screen (1366 x 768 with a title bar and a panel): every coefficient in
  // sight, the tabs below them.
  resize(1240, 680);

  // The model sends this signal for any change to a cell, fonts and tooltips included. The test
  // leaves the label column with its check boxes, and AnalyseLater ignores what comes while the
  // table is being filled.
  connect(ItemModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
    if (item->column() == 0 && item->isCheckable()) AnalyseLater();
  });
  connect(LevelBox, &QDoubleSpinBox::valueChanged, this, [this] { AnalyseLater(); });
  connect(MissingChoice, &QComboBox::currentIndexChanged, this, [this] { AnalyseLater(); });
  connect(RangeBox, &QCheckBox::toggled, this, [this] { AnalyseLater(); });
  connect(OrdinalBox, &QCheckBox::toggled, this, [this] { AnalyseLater(); });
  for (QDoubleSpinBox* end : {RangeMinBox, RangeMaxBox}) {
    // The ends and the box for answers outside them count only with a declared range. While it is
    // off they can be edited without a new analysis, and OptionsOfPanel reads them once the range
    // is ticked.
    connect(end, &QDoubleSpinBox::valueChanged, this, [this] {
      if (RangeBox->isChecked()) AnalyseLater();
    });
  }
  connect(OutOfRangeMissingBox, &QCheckBox::toggled, this, [this] {
    if (RangeBox->isChecked()) AnalyseLater();
  });
  // The number of decimals changes the texts, not the figures, so drawing again is enough.
  connect(DigitsBox, &QSpinBox::valueChanged, this, [this] {
    if (!m_filling) ShowAnalysis();
  });
  connect(ScoreChoice, &QComboBox::currentIndexChanged, this, [this] { FillScale(); });
  for (QCheckBox* part : partBoxes)
    connect(part, &QCheckBox::toggled, this, [this] { ShowParts(); });
  connect(SuggestionButton, &QPushButton::clicked, this, [this] { Guarded([this] { ApplySuggestion(); }); });
  connect(ChartChoice, &QComboBox::currentIndexChanged, this,
          [this](int index) { ShowChart(static_cast<ChartMode>(index)); });
  connect(SaveChartButton, &QPushButton::clicked, this, [this] { Guarded([this] { SaveChart(); }); });
  connect(BootstrapButton, &QPushButton::clicked, this, [this] { Guarded([this] { StartBootstrap(); }); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelBootstrap(); });
  connect(AnalysisCancelButton, &QPushButton::clicked, this, [this] { CancelAnalysis(); });
  connect(CopyButton, &QPushButton::clicked, this, [this] { Guarded([this] { CopyTable(); }); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { Guarded([this] { SaveTable(); }); });
  connect(SaveDocumentButton, &QPushButton::clicked, this, [this] { Guarded([this] { SaveDocument(); }); });
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
}

// A missing value becomes a dash. The sign is dropped when nothing but zeros and the point follow
// it: with three decimals -0.0004 is written -0.000 and shown as 0.000, while -0.0006 stays
// -0.001.
QString ItemAnalysisWindow::Shown(const std::optional<long double>& value) const {
  if (!value) return QStringLiteral("—");
  QString text = QString::fromStdString(RealField(*value, 0, DigitsBox->value()));
  // A figure that rounds to zero shows no sign (-0.000 of a rounding error would read as a finding).
  if (text.startsWith(QLatin1Char('-')) && std::all_of(text.begin() + 1, text.end(), [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('.');
      }))
    text.remove(0, 1);
  // Must stay after the test of the sign, which knows only the point: with a comma already in
  // place, -0,000 would keep its minus.
  if (m_settings.decimalSeparator != QLatin1Char('.'))
    text.replace(QLatin1Char('.'), m_settings.decimalSeparator);
  return text;
}

QString ItemAnalysisWindow::Shown(const std::optional<double>& value) const {
  return Shown(AsReal(value));
}

// Draws the whole window again from the stored analysis and options, without calculating. It also
// undoes changes in the panel that were not analysed, since ShowSettings writes the stored options
// back. ShowParts has to follow the filling: it hides the notes when their text is empty and shows
// the tab of answers out of range when there are any.
void ItemAnalysisWindow::ShowAnalysis() {
  ShowSettings();
  FillScale();
  EigenvalueLabel->setText(EigenvalueCountText(m_analysis));
  FillCoefficients();
  FillItems();
  FillAnswers();
  FillOutOfRange();
  ShowButtons();
  ShowParts();
  ShowChart(static_cast<ChartMode>(ChartChoice->currentIndex()));
  // This view gets the eigenvalues whatever chart is chosen in the chart tab.
  Dimensionality->Show(m_analysis, ChartOf(m_analysis, ChartMode::Scree, m_settings.decimalSeparator),
                       DigitsBox->value(), m_settings.decimalSeparator);
}

// Brings the panel back to the options of the analysis shown. Setting a control emits the same
// signals as the user's hand; m_filling makes AnalyseLater return at once, so that showing the
// settings does not start an analysis that shows them again.
void ItemAnalysisWindow::ShowSettings() {
  m_filling = true;
  LevelBox->setValue(static_cast<double>(m_options.level * 100.0L));
  const std::vector<MissingDataChoice> choices = MissingDataChoices();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].method == m_options.missing) MissingChoice->setCurrentIndex(static_cast<int>(i));
  }
  const std::optional<AnswerRange>& range = m_options.request.range;
  RangeBox->setChecked(range.has_value());
  // Without a declared range the two ends keep their numbers, so a user who unticks the range and
  // ticks it again finds them as they were.
  if (range) {
    RangeMinBox->setValue(static_cast<double>(range->min));
    RangeMaxBox->setValue(static_cast<double>(range->max));
  }
  OutOfRangeMissingBox->setChecked(m_options.request.outOfRangeAsMissing);
  OrdinalBox->setChecked(m_options.request.ordinal.wanted);
  m_filling = false;
}

// Writes the lines above the tables: counts, then alpha figures, then mean and standard deviation
// of the score. It needs nothing but the stored analysis and the choice of sum or mean, so that
// choice calls it directly.
void ItemAnalysisWindow::FillScale() {
  const bool mean = ScoreChoice->currentIndex() == 1;
  const QString gap = tr("　　", "the room between two figures of a line");
  // The counts, then the alpha figures, on a line each; the score's figures as chosen below them.
  QStringList counts, alphas;
  for (const ScaleFigureEntry& figure : ScaleFigureCatalogue()) {
    // Intervals have their columns in the coefficient table; the figures of general rendering are
    // left out of these lines too.
    if (figure.interval || figure.rendering == Rendering::General) continue;
    const OptionalReal value = figure.value(m_analysis);
    if (figure.rendering == Rendering::Count)
      counts << Caption(figure.caption) + QStringLiteral(" = ") +
                    (value ? QString::number(static_cast<long long>(*value)) : QStringLiteral("—"));
    else
      alphas << Caption(figure.caption) + QStringLiteral(" = ") + Shown(value);
  }
  const QStringList score{
      ScoreTitle(mean, false) + QStringLiteral(" = ") + Shown(ScoreFigure(m_analysis, mean, false)),
      ScoreTitle(mean, true) + QStringLiteral(" = ") + Shown(ScoreFigure(m_analysis, mean, true))};
  QStringList lines{counts.join(gap), alphas.join(gap), score.join(gap)};
  // Index 1 puts the summary of the gaps between the counts and the alpha figures; when it is
  // empty there are three lines instead of four.
  if (const QString gaps = GapSummary(m_analysis); !gaps.isEmpty()) lines.insert(1, gaps);
  ScaleLabel->setText(lines.join(QLatin1Char('\n')));
}

// One row for each coefficient, with a column for each interval method the analysis used. The
// ordinal rows follow, and the row about the fit of omega's model is added at the end. clear also
// removes the headers, so they are set anew each time.
void ItemAnalysisWindow::FillCoefficients() {
  m_filling = true;
  CoefficientModel->clear();
  const QString percent = FormatGeneral(m_analysis.level * 100.0L, m_settings.decimalSeparator);
  const std::vector<IntervalMethod> methods = IntervalMethods(m_analysis);
  QStringList titles{tr("係数"), tr("素点"), tr("標準化")};
  for (IntervalMethod method : methods)
    titles << tr("%1% 区間 (%2)").arg(percent, IntervalMethodName(method));
  CoefficientModel->setHorizontalHeaderLabels(titles);
  int omegaRow = -1;
  for (const CoefficientLine& line : CoefficientLines(m_analysis)) {
    QList<QStandardItem*> row{TableCell(line.name, false), TableCell(Shown(line.raw), true),
                              TableCell(Shown(line.standardized), true)};
    for (const std::optional<CoefficientInterval>& interval : line.intervals) {
      QString text;
      // Three cases: no interval for this method leaves the cell blank, an interval without ends
      // gives a dash, and one with a single end shows the other as a dash, such as 0.712 ～ —.
      if (interval && (interval->lower || interval->upper))
        text = tr("%1 ～ %2").arg(Shown(interval->lower), Shown(interval->upper));
      else if (interval)
        text = QStringLiteral("—");
      row << TableCell(text, true);
    }
    // Taken before the row is appended, when the row count is the index the new row will get: with
    // two rows in place, omega goes to row 2. It stays -1 when the analysis has no such line, and
    // the fit row is then left out.
    if (line.name == CoefficientName(FindCoefficient("omega"))) omegaRow = CoefficientModel->rowCount();
    CoefficientModel->appendRow(row);
  }
  // The width of a row: three fixed columns and one for each method, so 5 with two methods.
  AppendOrdinal(static_cast<int>(titles.size()));
  CoefficientTable->resizeColumnsToContents();
  // The fit of omega's model under its row, after the columns took their widths.
  if (omegaRow >= 0)
    AddFitRow(*CoefficientTable, *CoefficientModel, omegaRow, m_analysis, DigitsBox->value(),
              m_settings.decimalSeparator);
  m_filling = false;
  const QStringList notes = NoteLines(m_analysis) + OrdinalNoteLines(m_analysis);
  NotesLabel->setText(notes.join(QLatin1Char('\n')));
}

// Row j must stay item j: OptionsOfPanel hands the row numbers on as the positions of the items to
// reverse, so sorting or skipping rows here would reverse other items. The groups of figures must
// also come in the order of the header captions.
void ItemAnalysisWindow::FillItems() {
  m_filling = true;
  ItemModel->clear();
  ItemModel->setHorizontalHeaderLabels(ItemTableTitles() + ItemColumnCaptions(ItemColumnGroup::Reliability) +
                                       ItemColumnCaptions(ItemColumnGroup::Model));
  for (std::size_t j = 0; j < m_analysis.items.size(); ++j) {
    const ItemStatistics& item = m_analysis.items[j];
    QList<QStandardItem*> row{TableCell(item.label, false)};
    for (ItemColumnGroup group :
         {ItemColumnGroup::Statistics, ItemColumnGroup::Reliability, ItemColumnGroup::Model}) {
      for (const OptionalReal& figure : ItemColumnValues(m_analysis, j, group))
        row << TableCell(Shown(figure), true);
    }
    if (m_analysis.DeletionRaisesAlpha(item)) {
      QStandardItem* cell = row[kAlphaIfDeletedColumn];
      QFont bold = cell->font();
      bold.setBold(true);
      cell->setFont(bold);
      cell->setToolTip(tr("この項目を削除するとα係数が上がります"));
    }
    if (m_analysis.PossiblyReversed(item)) {
      for (QStandardItem* cell : row) {
        cell->setBackground(kReversedRow);
        // The cell of alpha without the item may already have its own tooltip, which says more and
        // is kept.
        if (cell->toolTip().isEmpty()) cell->setToolTip(tr("逆転項目の可能性"));
      }
    }
    // Comes after the colouring, so on the label cell the hint about the check box replaces the
    // one about a possible reversal. Without an analyser a box would have no effect, and a
    // reversed item is marked in its text instead.
    if (m_analyser) {
      row[0]->setCheckable(true);
      row[0]->setCheckState(item.reversed ? Qt::Checked : Qt::Unchecked);
      row[0]->setToolTip(tr("チェックすると逆転して分析します"));
    } else if (item.reversed) {
      row[0]->setText(tr("%1 (逆転)").arg(item.label));
    }
    ItemModel->appendRow(row);
  }
  ItemTable->resizeColumnsToContents();
  m_filling = false;
}

// One column for each value answered to any item, between the label and the missing answers: five
// values give seven columns. Nothing listens to this model, so it is filled without m_filling.
void ItemAnalysisWindow::FillAnswers() {
  AnswerModel->clear();
  const std::vector<double> values = AnsweredValues(m_analysis);
  QStringList titles{ItemCaption()};
  for (double value : values)
    titles << FormatGeneral(value, m_settings.decimalSeparator);
  titles << tr("欠測");
  AnswerModel->setHorizontalHeaderLabels(titles);
  for (const ItemStatistics& item : m_analysis.items) {
    QList<QStandardItem*> row{TableCell(item.label, false)};
    const std::optional<std::vector<double>> shares = AnswerShares(item, values);
    for (std::size_t v = 0; v < values.size(); ++v)
      row << TableCell(shares ? Shown(std::optional<double>((*shares)[v])) : QStringLiteral("—"), true);
    row << TableCell(item.frequencies ? Shown(std::optional<double>(item.frequencies->missing))
                                      : QStringLiteral("—"),
                     true);
    // Frequencies without shares mean that the item had too many different values to count. When
    // there are no frequencies at all the dashes stay without this explanation.
    if (!shares && item.frequencies) {
      for (QStandardItem* cell : row)
        cell->setToolTip(tr("値が %1 種類を超えるため、回答の割合は数えません").arg(kMostCountedValues));
    }
    AnswerModel->appendRow(row);
  }
  AnswerTable->resizeColumnsToContents();
}

// Fills the list and the line above the tables. The line is hidden without a declared range,
// neutral when no answer lies outside it, and red with the number of answers when some do.
void ItemAnalysisWindow::FillOutOfRange() {
  const QChar separator = m_settings.decimalSeparator;
  OutOfRangeModel->clear();
  OutOfRangeModel->setHorizontalHeaderLabels(OutOfRangeTitles());
  for (const OutOfRangeAnswer& answer : m_analysis.outOfRange) {
    const QStringList texts = OutOfRangeTexts(m_analysis, answer, separator);
    OutOfRangeModel->appendRow(
        {TableCell(texts[0], false), TableCell(texts[1], true), TableCell(texts[2], true)});
  }
  OutOfRangeTable->resizeColumnsToContents();

  const std::optional<AnswerRange>& range = m_analysis.range;
  if (!range) {
    OutOfRangeLabel->hide();
    return;
  }
  const QString ends =
      tr("%1 ～ %2").arg(FormatGeneral(range->min, separator), FormatGeneral(range->max, separator));
  if (m_analysis.outOfRangeCount == 0) {
    OutOfRangeLabel->setText(tr("回答の範囲 %1 の外の回答はありません").arg(ends));
    // The label may still be red from the analysis before, so the colour is cleared explicitly.
    OutOfRangeLabel->setStyleSheet(QString());
  } else {
    // A note about the listing, when there is one, selects the texts with a third place for it;
    // the others have no empty brackets to show.
    const QString listed = OutOfRangeListedNote(m_analysis);
    OutOfRangeLabel->setText(
        (m_analysis.outOfRangeAsMissing
             ? (listed.isEmpty() ? tr("回答の範囲 %1 の外の回答が %2 件あります (欠測として扱いました)。"
                                      "一覧は「範囲外の回答」のタブにあります")
                                 : tr("回答の範囲 %1 の外の回答が %2 件あります (欠測として扱いました)。"
                                      "一覧は「範囲外の回答」のタブにあります (%3)"))
             : (listed.isEmpty() ? tr("回答の範囲 %1 の外の回答が %2 件あります (そのまま分析しました)。"
                                      "一覧は「範囲外の回答」のタブにあります")
                                 : tr("回答の範囲 %1 の外の回答が %2 件あります (そのまま分析しました)。"
                                      "一覧は「範囲外の回答」のタブにあります (%3)")))
            .arg(ends, QString::number(m_analysis.outOfRangeCount), listed));
    OutOfRangeLabel->setStyleSheet(QStringLiteral("color: #a00000;"));
  }
  OutOfRangeLabel->show();
}

// Derives the state of the buttons from three things: whether there is an analyser, whether a
// bootstrap runs and whether an analysis runs. It has to be called after each change of
// m_bootstrap or m_analysisRun.
void ItemAnalysisWindow::ShowButtons() {
  const bool running = m_bootstrap != nullptr;
  // The suggestion counts as applied when both lists hold the same labels in the same order.
  const bool applied =
      !m_analysis.suggestedReverse.isEmpty() && m_analysis.reversed == m_analysis.suggestedReverse;
  SuggestionButton->setEnabled(m_analyser && !running && !m_analysis.suggestedReverse.isEmpty() && !applied);
  if (!m_analyser)
    SuggestionButton->setToolTip(NoDataTip());
  else if (running)
    SuggestionButton->setToolTip(BootstrapRunningTip());
  else if (m_analysis.suggestedReverse.isEmpty())
    SuggestionButton->setToolTip(tr("第1主成分への負荷量が負の項目がないため、逆転の提案はありません"));
  else if (applied)
    SuggestionButton->setToolTip(tr("提案どおりに逆転してあります"));
  else
    SuggestionButton->setToolTip(tr("第1主成分への負荷量が負の項目 (%1) を逆転します")
                                     .arg(m_analysis.suggestedReverse.join(QStringLiteral(", "))));

  // A running analysis blocks the bootstrap, which starts from the analysis shown. The settings
  // stay enabled during it, because a further change just replaces the run.
  BootstrapButton->setEnabled(m_analyser && !running && !m_analysisRun);
  BootstrapButton->setToolTip(!m_analyser ? NoDataTip()
                              : running   ? tr("実行中です。中止で止められます")
                                          : BootstrapToolTip());
  SettingsBox->setEnabled(m_analyser && !running);
  SettingsBox->setToolTip(!m_analyser ? NoDataTip() : running ? BootstrapRunningTip() : QString());
  ItemTable->setEnabled(!running);
}

void ItemAnalysisWindow::ShowParts() {
  CoefficientTable->setVisible(ShowCoefficientsBox->isChecked());
  NotesArea->setVisible(ShowNotesBox->isChecked() && !NotesLabel->text().isEmpty());
  Splitter->widget(0)->setVisible(CoefficientTable->isVisibleTo(this) || NotesArea->isVisibleTo(this));
  Tabs->setTabVisible(kItemsTab, ShowItemsBox->isChecked());
  Tabs->setTabVisible(kAnswersTab, ShowAnswersBox->isChecked());
  Tabs->setTabVisible(kChartTab, ShowChartBox->isChecked());
  // This tab has no box in the panel; it follows the data and appears when there are answers to
  // list.
  Tabs->setTabVisible(kOutOfRangeTab, !m_analysis.outOfRange.empty());
  Tabs->setVisible(ShowItemsBox->isChecked() || ShowAnswersBox->isChecked() || ShowChartBox->isChecked() ||
                   !m_analysis.outOfRange.empty());
}

void ItemAnalysisWindow::ShowChart(ChartMode mode) {
  Chart->SetData(ChartOf(m_analysis, mode, m_settings.decimalSeparator));
}

void ItemAnalysisWindow::SaveChart() {
  SaveChartByPrompt(m_chartDialog, *Chart);
}

// Reads the panel and the check boxes of the items into options for the next analysis. It starts
// from the stored options, so what has no control is carried over. Throws when the lower end of a
// declared range exceeds the upper; equal ends pass.
AnalysisOptions ItemAnalysisWindow::OptionsOfPanel() const {
  AnalysisOptions options = m_options;
  // The level as the box shows it; the one analysed while the box still shows it.
  const long double level = static_cast<long double>(LevelBox->value()) / 100.0L;
  // Converting to percent and back can leave a tiny difference, and below 1e-9 the stored level is
  // kept. A change from 95.0 to 95.1 is a difference of 0.001 and replaces it.
  if (std::abs(static_cast<double>(level - m_options.level)) > 1e-9) options.level = level;
  const int missing = MissingChoice->currentIndex();
  if (missing >= 0) options.missing = MissingDataChoices()[static_cast<std::size_t>(missing)].method;
  std::vector<int> reversed;
  for (int row = 0; row < ItemModel->rowCount(); ++row) {
    const QStandardItem* item = ItemModel->item(row, 0);
    // A row without a check box cannot have been changed, so the flag of the analysis itself
    // decides.
    if (item->isCheckable() ? item->checkState() == Qt::Checked
                            : m_analysis.items[static_cast<std::size_t>(row)].reversed)
      reversed.push_back(row);
  }
  // This replaces the whole request, so range, treatment of outside answers and ordinal choice are
  // back at their defaults until the lines below set them. With the range box off, no range is
  // passed on.
  options.request = ReversedItems(reversed);
  if (RangeBox->isChecked()) {
    if (RangeMinBox->value() > RangeMaxBox->value())
      throw std::runtime_error(tr("回答の範囲の下限が上限より大きくなっています").toStdString());
    options.request.range = AnswerRange{static_cast<long double>(RangeMinBox->value()),
                                        static_cast<long double>(RangeMaxBox->value())};
    options.request.outOfRangeAsMissing = OutOfRangeMissingBox->isChecked();
  }
  // emptyCells is not read from a control here, so it comes from the stored options.
  options.request.ordinal = {OrdinalBox->isChecked(), m_options.request.ordinal.emptyCells};
  return options;
}

// Several changes before the event loop turns lead to one analysis: the first queues the call, the
// rest find m_analysisPending set. The call reads the panel when it runs, so it sees them all.
void ItemAnalysisWindow::AnalyseLater() {
  if (m_filling || m_analysisPending) return;
  m_analysisPending = true;
  // Queued: the change that asks for it (a check box's, inside the model's own signal) is told to
  // every view first, and the tables are refilled only after.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the work and outside Guarded, so an error below cannot leave it set and
        // block all later changes.
        m_analysisPending = false;
        Guarded([this] {
          // A change that was queued just before a bootstrap began arrives here after it; it is
          // taken back, not analysed.
          if (m_bootstrap || !m_analyser) {
            // The settings and boxes stay as the analysis shown has them.
            ShowAnalysis();
            return;
          }
          AnalysisOptions options;
          try {
            // With ends that do not fit, the panel returns to the stored settings before the error
            // is passed on to Guarded.
            options = OptionsOfPanel();
          } catch (...) {
            ShowAnalysis();
            throw;
          }
          Analyse(options);
        });
      },
      Qt::QueuedConnection);
}

// Positions count from 0, in the order of the items analysed. An empty list has to become None,
// the explicit request for no reversal.
ReliabilityRequest ItemAnalysisWindow::ReversedItems(const std::vector<int>& items) {
  ReliabilityRequest request;
  request.reverse = items.empty() ? ReverseItems::None : ReverseItems::Positions;
  request.reverseItems = items;
  return request;
}

// What the window and the thread of one analysis share. The thread tells the window its end
// through a queued call, under the lock, and only while window is set: the window clears it when
// it goes or drops the run, so no call is ever posted to a window that has gone.
struct ItemAnalysisWindow::AnalysisRun {
  // Guards window and finished, which both threads use. The options are written before the thread
  // starts and not changed after.
  std::mutex mutex;
  std::condition_variable ended;
  ItemAnalysisWindow* window = nullptr;
  // Set at the end of the calculation whether it succeeded, failed or was dropped, so a wait on it
  // comes to an end.
  bool finished = false;
  AnalysisOptions options;

  // The lock makes the two outcomes exclusive: either the thread has already posted its call, or
  // it finds no window and posts none. A call already posted is discarded with the window or
  // turned away in FinishAnalysis.
  void Drop() {
    const std::lock_guard<std::mutex> lock(mutex);
    window = nullptr;
  }
};

void ItemAnalysisWindow::Analyse(const AnalysisOptions& options) {
  if (!m_analyser) return;
  // The earlier calculation is not stopped, just disowned. It goes on to its end on its own data
  // while the new run takes its place, so the latest change wins even if the older thread finishes
  // last.
  if (m_analysisRun) m_analysisRun->Drop();
  auto run = std::make_shared<AnalysisRun>();
  run->window = this;
  run->options = options;
  m_analysisRun = run;
  // The ordinal figures follow on a thread of their own.
  AnalysisOptions first = options;
  // Only the copy for the thread loses the wish. run->options keeps it, and FinishAnalysis hands
  // those options to StartOrdinal.
  first.request.ordinal.wanted = false;
  // Detached: a run dropped (cancelled, superseded, its window closed) ends on its own.
  std::thread([run, analyser = m_analyser, first] {
    // The thread works on its own copies of analyser and options and reads no member of the
    // window, which may be gone by now. Exceptions are turned into text here, because one that
    // left the thread's function would end the program.
    std::shared_ptr<ItemAnalysis> result;
    QString error;
    try {
      result = std::make_shared<ItemAnalysis>(analyser(first));
    } catch (const std::exception& failure) {
      error = ErrorBoxText(failure);
    } catch (...) {
      error = ErrorBoxText(tr("分析に失敗しました"));
    }
    // Held until the call is posted, so the window cannot go between the test of the pointer and
    // its use.
    const std::lock_guard<std::mutex> lock(run->mutex);
    run->finished = true;
    run->ended.notify_all();
    if (ItemAnalysisWindow* window = run->window)
      QMetaObject::invokeMethod(
          window, [window, run, result, error] { window->FinishAnalysis(run, result, error); },
          Qt::QueuedConnection);
  }).detach();
  ShowAnalysisRunning();
}

// Runs on the window's thread. On success the analysis and its options are replaced together,
// which keeps the panel true to the figures; on failure both stay, and the message comes after the
// window has been restored.
void ItemAnalysisWindow::FinishAnalysis(const std::shared_ptr<AnalysisRun>& run,
                                        std::shared_ptr<ItemAnalysis> result, const QString& error) {
  // A call posted just before its run was cancelled or replaced still arrives; comparing the runs
  // keeps its result out.
  if (run != m_analysisRun) return;
  m_analysisRun.reset();
  ShowAnalysisRunning();
  if (result) {
    m_analysis = std::move(*result);
    m_options = run->options;
    StartOrdinal(run->options);
  }
  // On a failure the settings and the check boxes go back to what the analysis shown was made with.
  ShowAnalysis();
  if (!error.isEmpty()) ShowErrorBox(error);
}

// Lets go of the run without stopping its thread, whose result is then ignored. The panel returns
// to the settings of the analysis still shown.
void ItemAnalysisWindow::CancelAnalysis() {
  if (!m_analysisRun) return;
  m_analysisRun->Drop();
  m_analysisRun.reset();
  ShowAnalysisRunning();
  ShowAnalysis();
}

// Blocks until no analysis is running; to be called on the window's thread. The result arrives
// through a queued call, which a blocked event loop would not deliver, so it is sent by hand after
// the wait. If another run has begun by then, the loop waits for that one too.
void ItemAnalysisWindow::WaitForAnalysis() {
  while (const std::shared_ptr<AnalysisRun> run = m_analysisRun) {
    {
      std::unique_lock<std::mutex> lock(run->mutex);
      // The lock ends with this block, before the events are sent. The condition is tested first,
      // so a thread that finished earlier causes no wait.
      run->ended.wait(lock, [&run] { return run->finished; });
    }
    // Only the run's call back to this window: the other events wait for the caller's loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  }
}

void ItemAnalysisWindow::ShowAnalysisRunning() {
  const bool running = m_analysisRun != nullptr;
  AnalysisLabel->setVisible(running);
  AnalysisProgress->setVisible(running);
  AnalysisCancelButton->setVisible(running);
  AnalysisCancelButton->setEnabled(running);
  ShowButtons();
}

// Takes only the choice of reversed items from the request; everything else comes from the panel.
// The check boxes are overruled and show the new choice once the analysis is finished.
void ItemAnalysisWindow::Reverse(const ReliabilityRequest& request) {
  if (!m_analyser) return;
  AnalysisOptions options = OptionsOfPanel();
  options.request.reverse = request.reverse;
  options.request.reverseLabels = request.reverseLabels;
  options.request.reverseItems = request.reverseItems;
  Analyse(options);
}

// Auto leaves the choice of items to the analysis, so the stored options then say Auto and not
// which items were reversed. The items themselves carry that, and StartBootstrap reads it there.
void ItemAnalysisWindow::ApplySuggestion() {
  ReliabilityRequest request;
  request.reverse = ReverseItems::Auto;
  Reverse(request);
}

struct ItemAnalysisWindow::BootstrapRun {
  // Atomic because the window sets it while the worker reads it from the progress callback.
  std::atomic<bool> cancel{false};
};

// The two kinds of thread end differently. An analysis is merely disowned, since it does not touch
// the window. The bootstrap's worker uses this, so it is told to stop and waited for before the
// members go.
ItemAnalysisWindow::~ItemAnalysisWindow() {
  if (m_analysisRun) m_analysisRun->Drop();
  m_ordinalRun.reset();
  if (!m_bootstrap) return;
  m_run->cancel = true;
  m_bootstrap->wait();
  delete m_bootstrap;
}

// Resamples the analysis shown, so it starts from the stored options and not from the panel. The
// reversed items are passed as positions read from the figures, which repeats the reversal on
// screen even when the options say Auto. One bootstrap runs at a time.
void ItemAnalysisWindow::StartBootstrap() {
  if (!m_analyser || m_bootstrap) return;
  std::vector<int> reversed;
  for (std::size_t j = 0; j < m_analysis.items.size(); ++j) {
    if (m_analysis.items[j].reversed) reversed.push_back(static_cast<int>(j));
  }
  AnalysisOptions options = m_options;
  const ReliabilityRequest given = m_options.request;
  // The new request holds nothing but the reversal; the range, the treatment of answers outside it
  // and the ordinal choice have to be copied back, or the intervals would belong to another
  // analysis than the one shown.
  options.request = ReversedItems(reversed);
  options.request.range = given.range;
  options.request.outOfRangeAsMissing = given.outOfRangeAsMissing;
  options.request.ordinal = given.ordinal;
  options.request.bootstrap = ResamplesBox->value();
  options.request.seed = static_cast<std::uint64_t>(SeedBox->value());
  auto run = std::make_shared<BootstrapRun>();
  // The worker tells this window through queued calls only; the window waits for it before it
  // goes, so a call posted to it never outlives it.
  options.request.progress = [this, run](int done) {
    QMetaObject::invokeMethod(
        this, [this, done] { BootstrapProgress->setValue(done); }, Qt::QueuedConnection);
    return !run->cancel.load();
  };
  m_run = run;
  BootstrapProgress->setRange(0, options.request.bootstrap);
  BootstrapProgress->setValue(0);
  // QThread::create gives a thread that is not yet started, and the caller owns it. From here on a
  // non-null m_bootstrap means running, until FinishBootstrap or the destructor deletes it.
  m_bootstrap = QThread::create([this, analyser = m_analyser, options] {
    // Cancelling leaves the result null and the error empty, and FinishBootstrap then ends without
    // a message.
    std::shared_ptr<ItemAnalysis> result;
    QString error;
    try {
      result = std::make_shared<ItemAnalysis>(analyser(options));
    } catch (const BootstrapCancelled&) {
    } catch (const std::exception& failure) {
      error = ErrorBoxText(failure);
    } catch (...) {
      error = ErrorBoxText(tr("ブートストラップに失敗しました"));
    }
    QMetaObject::invokeMethod(
        this, [this, result, error] { FinishBootstrap(result, error); }, Qt::QueuedConnection);
  });
  m_bootstrap->start();
  CancelButton->setEnabled(true);
  ShowButtons();
}

// Sets the flag and returns. The buttons keep their running state until the worker has noticed it
// and FinishBootstrap is called.
void ItemAnalysisWindow::CancelBootstrap() {
  if (m_run) m_run->cancel = true;
}

void ItemAnalysisWindow::FinishBootstrap(std::shared_ptr<ItemAnalysis> result, const QString& error) {
  if (!m_bootstrap) return;
  // The call is posted from inside the thread's function, so the thread may not have ended yet,
  // and a QThread must not be deleted while it runs.
  m_bootstrap->wait();
  delete m_bootstrap;
  m_bootstrap = nullptr;
  m_run.reset();
  CancelButton->setEnabled(false);
  if (result) {
    // The ordinal figures stay awaited only if this result did not bring them. This must be read
    // before the result is moved from on the next line.
    m_ordinalPending = m_ordinalPending && !result->ordinal;
    m_analysis = std::move(*result);
    BootstrapProgress->setValue(BootstrapProgress->maximum());
  } else {
    BootstrapProgress->setValue(0);
  }
  // The stored options are left as they were, with no resampling in them, so the next change of a
  // setting gives an analysis without bootstrap intervals.
  ShowAnalysis();
  if (!error.isEmpty()) ShowErrorBox(error);
}

// The tables are built from the stored analysis and not from the cells, whose texts are cut to the
// decimals chosen. The choice of sum or mean does go into the tab-separated text.
void ItemAnalysisWindow::CopyTable() {
  CopyTablesToClipboard(
      TablesOf(ItemAnalysisDocument(m_analysis)),
      ItemAnalysisTsv(m_analysis, ScoreChoice->currentIndex() == 1, m_settings.decimalSeparator));
}

// The functions read the analysis when they are called, so a file gets what the window holds at
// that moment.
SaveFormats ItemAnalysisWindow::Formats() const {
  return ReportFormats([this](const QString& path,
                              ItemsFormat format) { SaveItemAnalysis(m_analysis, path, format, m_settings); },
                       [this](const QString& path) { SaveItemAnalysisXlsx(m_analysis, path, m_settings); });
}

void ItemAnalysisWindow::SaveTable() {
  SaveByEnding(m_saveDialog, tr("項目分析の保存"), Formats(), 0);
}

void ItemAnalysisWindow::SaveDocument() {
  // The document is composed inside the callback and takes the chart widget itself, so it contains
  // the chart currently chosen in the tab.
  SaveDocumentByPrompt(m_documentDialog, tr("文書の保存"),
                       [this] { return ItemWindowDocument(m_analysis, *Chart); });
}

} // namespace alphacalc

// The meta-object code in this file: a program that only looks the window up (qobject_cast,
// findChildren) links this file and with it the entry above.
#include "moc_item_window.cpp"
