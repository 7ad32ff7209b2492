/*
 * Opens and runs the window with the analysis of a worksheet's scales. OpenScalesWindow analyses
 * the defined scales, asking for a method if an empty cell stops it, and hands the result to the
 * constructor, which copies the worksheet, builds the tabs, fills them and starts the fit of the
 * models. From then on m_analysis is what the tables, the copies, the saved files and the score
 * columns are made from, while m_data and m_columns serve to analyse again without looking at
 * later edits of the worksheet. Saving the report first waits for the models, which arrive in
 * m_analysis through a callback.
 */
#include "scales/window/scales_window.h"

#include <algorithm>
#include <stdexcept>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "documents/window/widget_picture.h"
#include "items/item_report.h"
#include "items/window/document_export.h"
#include "items/window/item_window.h"
#include "items/window/missing_choice.h"
#include "items/window/ordinal_block.h"
#include "items/window/report_formats.h"
#include "items/window/table_cells.h"
#include "platform/application.h"
#include "platform/messages.h"
#include "platform/save_formats.h"
#include "platform/wait_cursor.h"
#include "scales/document/scale_document.h"
#include "scales/scale_report.h"
#include "scales/score_columns.h"
#include "scales/window/scale_definitions.h"
#include "scales/window/scale_editor.h"
#include "scales/window/scale_models_view.h"
#include "scales/window/scales_missing.h"
#include "textio/number_text.h"
#include "textio/text_file.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {

namespace {

// The view does not own its model, so callers give the model a parent of its own. Cells are
// read-only because they show computed figures; an edit would never reach m_analysis.
QTableView* NewTable(QStandardItemModel* model, QWidget* parent) {
  auto* table = new QTableView(parent);
  table->setModel(model);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return table;
}

// A table of figures with rows and columns titled.
void FillTable(QStandardItemModel* model, const QStringList& rows, const QStringList& columns,
               const RealTable& table, QChar separator) {
  // clear() drops the header labels along with the rows, so both sets of titles are given anew on
  // each filling.
  model->clear();
  model->setHorizontalHeaderLabels(columns);
  for (std::size_t r = 0; r < table.size(); ++r) {
    QList<QStandardItem*> cells;
    for (const OptionalReal& value : table[r])
      cells << TableCell(FixedOrDash(value, separator), true);
    model->appendRow(cells);
  }
  // Row titles come after the rows: setVerticalHeaderLabels adds rows when there are fewer than
  // labels, so calling it first would leave empty titled rows with the figures appended below
  // them.
  model->setVerticalHeaderLabels(rows);
}

} // namespace

// The worksheet window is the Qt parent, so this window is destroyed with it at the latest. m_data
// is a copy of the sheet, shared as const with the models' fit and the item analyses, so edits
// made while this window is open change none of its results.
ScalesWindow::ScalesWindow(ScalesAnalysis analysis, TextSettings settings, TFRdRawDt& worksheet)
    : QWidget(&worksheet, Qt::Window), m_analysis(std::move(analysis)), m_settings(std::move(settings)),
      m_worksheet(&worksheet), m_data(std::make_shared<const Worksheet>(worksheet.Sheet())) {
  std::vector<Scale> scales;
  for (const ScaleResult& scale : m_analysis.scales)
    scales.push_back(scale.scale);
  // Resolved against the labels of the copy, so the columns fit m_data even after the worksheet
  // gains, loses or renames variables. Entry s belongs to scale s of m_analysis; OpenItemAnalysis
  // relies on the same order.
  m_columns = ResolveColumns(scales, VariableLabels(*m_data));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("尺度ごとの分析"));
  resize(860, 560);

  SummaryLabel = new QLabel(this);
  SummaryLabel->setWordWrap(true);
  ScaleModel = new QStandardItemModel(this);
  ScaleTable = NewTable(ScaleModel, this);
  ScaleTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  ScaleTable->setSelectionMode(QAbstractItemView::SingleSelection);
  // The scale's name is already the first column here. CopyTable also reads this hidden state to
  // decide whether row titles go into the text.
  ScaleTable->verticalHeader()->hide();
  ScaleTable->setToolTip(tr("ダブルクリックでその尺度の項目分析を開きます"));
  CorrelationModel = new QStandardItemModel(this);
  CorrelationTable = NewTable(CorrelationModel, this);
  CorrectedModel = new QStandardItemModel(this);
  CorrectedTable = NewTable(CorrectedModel, this);
  ItemScaleModel = new QStandardItemModel(this);
  ItemScaleTable = NewTable(ItemScaleModel, this);

  Tabs = new QTabWidget(this);
  Tabs->addTab(ScaleTable, tr("尺度"));
  Tabs->addTab(CorrelationTable, tr("尺度得点の相関"));
  Tabs->addTab(CorrectedTable, tr("希薄化を修正した相関"));
  Tabs->addTab(ItemScaleTable, tr("項目と尺度得点の相関"));
  ModelsView = new ScaleModelsView(this);
  Tabs->addTab(ModelsView, tr("双因子・高次因子モデル"));
  // Has to come before the layout below, which places OrdinalBox and OrdinalNotesLabel, and before
  // Fill, which ends in FillOrdinal.
  MakeOrdinalParts();

  ItemAnalysisButton = new QPushButton(tr("項目分析..."), this);
  AddScoresButton = new QPushButton(tr("得点を列に追加"), this);
  SaveScoresButton = new QPushButton(tr("得点を保存..."), this);
  CopyButton = new QPushButton(tr("表をコピー"), this);
  SaveButton = new QPushButton(tr("保存..."), this);
  SaveDocumentButton = new QPushButton(tr("文書に保存..."), this);
  CloseButton = new QPushButton(tr("閉じる"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ItemAnalysisButton);
  buttons->addWidget(AddScoresButton);
  buttons->addWidget(SaveScoresButton);
  buttons->addStretch();
  buttons->addWidget(CopyButton);
  buttons->addWidget(SaveButton);
  buttons->addWidget(SaveDocumentButton);
  buttons->addWidget(CloseButton);

  MissingChoice = NewMissingChoice(this, m_analysis.missing);
  auto* top = new QHBoxLayout;
  top->addWidget(SummaryLabel, 1);
  top->addWidget(new QLabel(tr("欠測値:"), this), 0, Qt::AlignTop);
  top->addWidget(MissingChoice, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(OrdinalBox);
  layout->addWidget(Tabs, 1);
  layout->addWidget(OrdinalNotesLabel);
  layout->addLayout(buttons);

  // The tables are filled before the fit starts, so they can be read while the models are still
  // being computed.
  Fill();
  ModelsView->Fit(m_data, m_analysis, m_settings, Application::Instance().Threads(),
                  [this](ScaleModels models) -> const ScalesAnalysis& {
                    // Runs on the window's thread, so m_analysis needs no lock. The member itself
                    // is returned, not the argument, because the view shows the whole analysis
                    // with the models now in it.
                    m_analysis.models = std::move(models);
                    return m_analysis;
                  });

  auto* copy = new QAction(this);
  copy->setShortcut(QKeySequence::Copy);
  // Window-wide, so that Ctrl+C works wherever the focus is, on a button or a tab as well as in a
  // table.
  copy->setShortcutContext(Qt::WindowShortcut);
  addAction(copy);
  connect(copy, &QAction::triggered, this, [this] { Guarded([this] { CopyTable(); }); });
  connect(ScaleTable, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { Guarded([&] { OpenItemAnalysis(index.row()); }); });
  connect(ItemAnalysisButton, &QPushButton::clicked, this, [this] {
    Guarded([this] {
      const QModelIndex current = ScaleTable->currentIndex();
      // With no current row the first scale is opened.
      OpenItemAnalysis(current.isValid() ? current.row() : 0);
    });
  });
  connect(AddScoresButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { AddScoresToWorksheet(); }); });
  connect(SaveScoresButton, &QPushButton::clicked, this, [this] { Guarded([this] { SaveScores(); }); });
  connect(CopyButton, &QPushButton::clicked, this, [this] { Guarded([this] { CopyTable(); }); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { Guarded([this] { SaveAnalysis(); }); });
  connect(SaveDocumentButton, &QPushButton::clicked, this, [this] { Guarded([this] { SaveDocument(); }); });
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  // Connected only after NewMissingChoice has set the box up, so that its initial selection starts
  // no second analysis.
  connect(MissingChoice, &QComboBox::currentIndexChanged, this,
          [this] { Guarded([this] { AnalyseWith(ChosenMissing(*MissingChoice)); }); });
}

// Rebuilds all that is shown from m_analysis, and so serves both the constructor and AnalyseWith.
// It computes no figures itself; whoever replaces m_analysis has to call it.
void ScalesWindow::Fill() {
  const QChar separator = m_settings.decimalSeparator;
  QStringList names;
  for (const ScaleResult& scale : m_analysis.scales)
    names << scale.scale.name;

  ScaleModel->clear();
  // Omega is the total omega of each scale's own item analysis (one-factor fit).
  ScaleModel->setHorizontalHeaderLabels(ScaleTableTitles());
  for (const ScaleResult& scale : m_analysis.scales) {
    ScaleModel->appendRow({TableCell(scale.scale.name, false),
                           TableCell(QString::number(scale.scale.items.size()), true),
                           TableCell(QString::number(scale.scored), true),
                           TableCell(FixedOrDash(scale.scoreMean, separator), true),
                           TableCell(FixedOrDash(scale.scoreSd, separator), true),
                           TableCell(FixedOrDash(scale.Alpha(), separator), true),
                           TableCell(FixedOrDash(scale.analysis.reliability.omega.total, separator), true)});
  }
  FillTable(CorrelationModel, names, names, m_analysis.scaleCorrelations, separator);
  FillTable(CorrectedModel, names, names, m_analysis.correctedCorrelations, separator);
  // The one table here that is not square: a row for each item, a column for each scale.
  FillTable(ItemScaleModel, QStringList(m_analysis.itemLabels.begin(), m_analysis.itemLabels.end()), names,
            m_analysis.itemScaleCorrelations, separator);
  for (QTableView* table : {ScaleTable, CorrelationTable, CorrectedTable, ItemScaleTable})
    table->resizeColumnsToContents();

  // Reversed items are listed with their scale, as "scale:item", so an item used in two scales can
  // be reversed in one and not in the other.
  QStringList reversed;
  for (const ScaleResult& scale : m_analysis.scales) {
    for (const ScaleItem& item : scale.scale.items) {
      if (item.reversed) reversed << scale.scale.name + QLatin1Char(':') + item.label;
    }
  }
  QString summary =
      (m_analysis.scoreKind == ScoreKind::Mean ? tr("%1 尺度, 観測 %2, 尺度得点は項目の平均")
                                               : tr("%1 尺度, 観測 %2, 尺度得点は項目の合計"))
          .arg(QString::number(m_analysis.scales.size()), QString::number(m_analysis.Observations()));
  // The reflection is the sum of the largest and smallest value: at 6, as for answers from 1 to 5,
  // an answer of 2 counts as 4.
  if (!reversed.isEmpty())
    summary += QLatin1Char('\n') +
               tr("逆転した項目 ((最大値 + 最小値) − 値, 最大値 + 最小値 = %1): %2")
                   .arg(FormatGeneral(m_analysis.reflection, separator), reversed.join(QStringLiteral(", ")));
  if (const QString gaps = ScalesGapSummary(m_analysis); !gaps.isEmpty()) summary += QLatin1Char('\n') + gaps;
  SummaryLabel->setText(summary);
  FillOrdinal();
}

// Returns null for a row outside the scales, such as row 0 when there are none. Otherwise the
// scale is analysed afresh from m_data, with the range given for the analysis or, without one, the
// values found over all scales. If those run from 1 to 5, a scale whose own answers stop at 4 is
// still reflected at 6, not 5.
ItemAnalysisWindow* ScalesWindow::OpenItemAnalysis(int s) {
  if (s < 0 || s >= static_cast<int>(m_analysis.scales.size())) return nullptr;
  const ScaleResult& scale = m_analysis.scales[static_cast<std::size_t>(s)];
  // The scale's items as they are, reversed as the keys say and reflected over every scale's values
  // (psych's convention), so that the window's boxes and its suggestion speak of the items as
  // given, as anywhere else, and reversing there reflects as here.
  const ItemAnalysisWindow::Analyser analyser =
      WorksheetAnalyser(m_data, m_columns[static_cast<std::size_t>(s)], m_settings,
                        m_analysis.range ? m_analysis.range : m_analysis.values);
  // The options repeat what this analysis used, so the new window starts from the same level,
  // missing-data method and range.
  AnalysisOptions options;
  options.level = scale.analysis.level;
  options.missing = m_analysis.missing;
  options.request.range = scale.analysis.range;
  options.request.outOfRangeAsMissing = scale.analysis.outOfRangeAsMissing;
  options.request.reverse = ReverseItems::Positions;
  options.request.ordinal.wanted = OrdinalBox->isChecked();
  for (std::size_t j = 0; j < scale.scale.items.size(); ++j) {
    // Positions count from 0 within the scale's own items, not in the worksheet: a reversed third
    // item gives 2.
    if (scale.scale.items[j].reversed) options.request.reverseItems.push_back(static_cast<int>(j));
  }
  ItemAnalysis analysis;
  {
    WaitCursor wait;
    analysis = analyser(options);
  }
  // The analyser goes along with the options so that the new window can analyse again when its
  // boxes change. This window is its parent, and closing this one destroys it too.
  auto* window = new ItemAnalysisWindow(std::move(analysis), m_settings, this, analyser, options);
  window->setWindowTitle(tr("項目分析 — %1").arg(scale.scale.name));
  // The score as this window's table has it.
  window->ScoreChoice->setCurrentIndex(m_analysis.scoreKind == ScoreKind::Mean ? 1 : 0);
  window->show();
  return window;
}

void ScalesWindow::AddScoresToWorksheet() {
  // The QPointer is null once the worksheet window is gone; there is then nowhere to put the
  // scores.
  if (!m_worksheet) return;
  TFRdRawDt& window = *m_worksheet;
  Worksheet& sheet = window.Sheet();
  WaitCursor wait;
  // The current cell stays where the user had it, as it does for the button.
  const int currentCol = sheet.Col(), currentRow = sheet.Row();
  // The sheet counts columns and rows from 1, the grid's model from 0: column 3, row 5 is index(4,
  // 2).
  const auto showCurrentCell = [&] {
    window.StringGrid1->setCurrentIndex(window.StringGrid1->model()->index(currentRow - 1, currentCol - 1));
  };
  // The grid's own edits, so that its views are told of each.
  const ColumnEdits edits{[&window] { window.StringGrid1->AddCol(false); },
                          [&window] { window.StringGrid1->DelCol(); },
                          [&window](int col, const std::function<void()>& write) {
                            window.StringGrid1->Model().WriteColumn(col, write);
                          }};
  try {
    AddScoreColumns(sheet, m_analysis, m_settings.decimalSeparator, edits);
  } catch (...) {
    // Adding columns moves the current cell, so it is put back after a failure too, before the
    // error goes on to the caller.
    showCurrentCell();
    throw;
  }
  showCurrentCell();
}

void ScalesWindow::SaveScores() {
  // Both formats call the same function with the path alone, so it is the path that tells CSV from
  // a workbook.
  const SaveFormats formats{
      {QStringLiteral("CSV"), QStringLiteral(".csv"),
       [this](const QString& path) { SaveScaleScores(m_analysis, path, m_settings); }},
      {tr("Excel ブック"), QStringLiteral(".xlsx"),
       [this](const QString& path) { SaveScaleScores(m_analysis, path, m_settings); }},
  };
  SaveByEnding(m_scoresDialog, tr("尺度得点の保存"), formats, 0);
}

void ScalesWindow::CopyTable() {
  // The models' tab holds several tables and no single grid to walk through, so the view supplies
  // its own text and no document table goes with it.
  if (Tabs->currentWidget() == ModelsView) {
    CopyTablesToClipboard({}, ModelsView->Tsv());
    return;
  }
  const auto* table = qobject_cast<QTableView*>(Tabs->currentWidget());
  if (table == nullptr) return;
  const QAbstractItemModel* model = table->model();
  const bool rowTitles = !table->verticalHeader()->isHidden();
  QStringList titles;
  // An empty first title stands over the row titles; without it each column title would sit one
  // field too far left.
  if (rowTitles) titles << QString();
  for (int c = 0; c < model->columnCount(); ++c)
    titles << model->headerData(c, Qt::Horizontal).toString();
  QString text = TsvLine(titles);
  for (int r = 0; r < model->rowCount(); ++r) {
    QStringList fields;
    if (rowTitles) fields << model->headerData(r, Qt::Vertical).toString();
    for (int c = 0; c < model->columnCount(); ++c)
      fields << model->index(r, c).data().toString();
    text += TsvLine(fields);
  }
  // The document's first four tables are these four tables'.
  const std::vector<Table> tables = TablesOf(ScalesAnalysisDocument(m_analysis));
  // The order has to match the document's first tables, since the position found here picks the
  // table there: the corrected correlations are at 2 in both. A table not in the list gives place
  // 4, the list's size, and is copied as text only.
  const std::vector<const QTableView*> views{ScaleTable, CorrelationTable, CorrectedTable, ItemScaleTable};
  const auto place = static_cast<std::size_t>(std::find(views.begin(), views.end(), table) - views.begin());
  CopyTablesToClipboard(place < std::min(views.size(), tables.size()) ? std::vector<Table>{tables[place]}
                                                                      : std::vector<Table>{},
                        text);
}

void ScalesWindow::SaveDocument() {
  SaveDocumentByPrompt(m_documentDialog, tr("文書の保存"),
                       [this] { return ScalesAnalysisDocument(m_analysis); });
}

void ScalesWindow::SaveAnalysis() {
  // The report holds the models once fitted.
  {
    WaitCursor wait;
    // Finish takes in the result of a running fit, which stores the models in m_analysis. It has
    // to come before the prompt's writers run, as they read m_analysis when the file is written.
    ModelsView->Finish();
  }
  const SaveFormats formats = ReportFormats(
      [this](const QString& path, ItemsFormat format) {
        SaveScalesAnalysis(m_analysis, path, format, QString(), m_settings);
      },
      [this](const QString& path) { SaveScalesAnalysisXlsx(m_analysis, path, QString(), m_settings); });
  SaveByEnding(m_saveDialog, tr("尺度ごとの分析の保存"), formats, 0);
}

ScalesWindow* OpenScalesWindow(TFRdRawDt& window) {
  const ScaleDefinitions& definitions = ScaleDefinitions::Of(window);
  // Outside the try block, so an unusable definition raises its error to the caller without any
  // question about empty cells.
  const std::vector<Scale> scales = CheckedScales(definitions.scales);
  const TextSettings& settings = Application::Instance().Settings();
  ScalesAnalysis analysis;
  try {
    WaitCursor wait;
    analysis = AnalyseScales(window.Sheet(), scales, definitions.missing, definitions.scoreKind, 0.95L,
                             settings, std::nullopt, false, Application::Instance().Threads());
  } catch (const DataError& error) {
    // An empty cell where empty cells are errors: which method to take it by instead.
    const std::optional<MissingData> method = AskOnEmptyCell(window.Sheet(), error);
    // Cancelled: no window opens and the definitions keep their method.
    if (!method) return nullptr;
    // Kept before the second run, so the answer stays even if that run fails on something else. A
    // failure there is not caught here and goes to the caller.
    ScaleDefinitions::Of(window).missing = *method;
    WaitCursor wait;
    analysis = AnalyseScales(window.Sheet(), scales, *method, definitions.scoreKind, 0.95L, settings,
                             std::nullopt, false, Application::Instance().Threads());
  }
  // The pointer returned is good only until the window is closed, as closing deletes it.
  auto* scalesWindow = new ScalesWindow(std::move(analysis), settings, window);
  scalesWindow->show();
  return scalesWindow;
}

void InstallScaleEntries() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // QT_TRANSLATE_NOOP only marks the text for translation and leaves it as it is; the context is
  // passed along again as the last argument so that the text can be looked up later.
  AddGridMenuEntry({QString::fromUtf8(QT_TRANSLATE_NOOP("alphacalc::ScaleEditor", "尺度の定義...")),
                    QKeySequence(), [](TFRdRawDt& window) { ScaleEditor::Open(window); },
                    "alphacalc::ScaleEditor"});
  AddGridMenuEntry({QString::fromUtf8(QT_TRANSLATE_NOOP("alphacalc::ScalesWindow", "尺度ごとの分析")),
                    QKeySequence(), [](TFRdRawDt& window) { OpenScalesWindow(window); },
                    "alphacalc::ScalesWindow"});
  // The definitions outlive the program's end with the worksheet, in its recovery copy.
  AddRecoverySection(
      {QString::fromLatin1(kScalesRecoverySection),
       [](TFRdRawDt& window) {
         // A worksheet window without definitions gives an empty section.
         const ScaleDefinitions* definitions = ScaleDefinitions::Find(window);
         return definitions ? definitions->RecoveryBytes() : QByteArray();
       },
       [](TFRdRawDt& window, const QByteArray& bytes) { ScaleDefinitions::Of(window).Restore(bytes); }});
}

} // namespace alphacalc

// The meta-object code in this file: a program that only looks the window up links this file and
// with it the entries above.
#include "moc_scales_window.cpp"
