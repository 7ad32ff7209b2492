/*
 * Fits the bifactor and higher-order models of an analysis on a worker thread and shows the
 * results in three tables: the figures by model, the scales' and the items'. Fit shows what the
 * analysis already holds and starts the worker, which posts its result to Done in the view's
 * thread. Done ends the thread, hands the models to the caller's callback and shows the analysis
 * it returns. m_thread is set from Fit until Done, and the worker never touches it. Finish brings
 * a pending result in at once, and Tsv reads the filled tables back as text.
 */
#include "scales/window/scale_models_view.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <string_view>

#include "items/item_report.h"
#include "items/window/table_cells.h"
#include "platform/messages.h"
#include "scales/scale_model_report.h"
#include "textio/errors.h"
#include "textio/number_text.h"

namespace alphacalc {

namespace {

// A table as tall as its rows need, each row one line high.
QTableView* NewTable(QStandardItemModel* model, QWidget* parent) {
  auto* table = new QTableView(parent);
  table->setModel(model);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return table;
}

QString Shown(const ModelFigure& figure, QChar separator) {
  if (!figure.value) return QStringLiteral("—");
  // A count is held as a floating value like the other figures, so it is cast to be shown without
  // decimals.
  if (figure.count) return QString::number(static_cast<long long>(*figure.value));
  return FixedOrDash(figure.value, separator);
}

// A table's titles and cells as tab-separated lines, the row titles first.
QString TableTsv(const QStandardItemModel& model) {
  // The empty first title stands above the row titles and keeps the column titles over their
  // cells.
  QStringList titles{QString()};
  for (int c = 0; c < model.columnCount(); ++c)
    titles << model.headerData(c, Qt::Horizontal).toString();
  QString text = TsvLine(titles);
  for (int r = 0; r < model.rowCount(); ++r) {
    QStringList fields{model.headerData(r, Qt::Vertical).toString()};
    for (int c = 0; c < model.columnCount(); ++c)
      fields << model.index(r, c).data().toString();
    text += TsvLine(fields);
  }
  return text;
}

} // namespace

ScaleModelsView::ScaleModelsView(QWidget* parent) : QWidget(parent) {
  StatusLabel = new QLabel(this);
  StatusLabel->setWordWrap(true);
  FigureModel = new QStandardItemModel(this);
  FigureTable = NewTable(FigureModel, this);
  ScaleModel = new QStandardItemModel(this);
  ScaleTable = NewTable(ScaleModel, this);
  ItemModel = new QStandardItemModel(this);
  ItemTable = NewTable(ItemModel, this);
  NotesLabel = new QLabel(this);
  NotesLabel->setWordWrap(true);
  NotesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

  // The figures as wide as they need; the scales' table as tall as its rows need, the items' below
  // it taking the rest.
  FigureTable->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  FigureTable->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
  ScaleTable->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  ScaleTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  auto* right = new QVBoxLayout;
  right->addWidget(ScaleTable);
  right->addWidget(ItemTable, 1);
  auto* tables = new QHBoxLayout;
  tables->addWidget(FigureTable);
  tables->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(StatusLabel);
  layout->addLayout(tables, 1);
  layout->addWidget(NotesLabel);
}

// Waits for a running fit, since its thread still uses this view for its queued call. A call not
// yet delivered is discarded by Qt together with its receiver.
ScaleModelsView::~ScaleModelsView() {
  if (!m_thread) return;
  m_thread->wait();
  delete m_thread;
}

void ScaleModelsView::Fit(std::shared_ptr<const Worksheet> data, const ScalesAnalysis& analysis,
                          TextSettings settings, int threads, Fitted fitted) {
  // Completes an earlier fit, its callback included, before m_fitted and m_thread are overwritten.
  Finish();
  m_fitted = std::move(fitted);
  m_separator = settings.decimalSeparator;
  Show(analysis, m_separator);
  // Set after Show, which writes the status label itself.
  StatusLabel->setText(tr("双因子モデルと高次因子モデルを推定しています…"));
  // The worker has copies of all it reads and tells this view through a queued call only; the
  // view waits for it before it goes, so the call never outlives it.
  m_thread = QThread::create([this, data = std::move(data), request = ModelRequestOf(analysis),
                              settings = std::move(settings), threads] {
    // A null pointer is how Done learns that the fit failed; error then holds the text to show.
    std::shared_ptr<ScaleModels> models;
    QString error;
    // Nothing may leave the thread's function as an exception, as that would end the program, so a
    // failure travels to Done as text.
    try {
      models = std::make_shared<ScaleModels>(FitScaleModels(*data, request, settings, threads));
    } catch (const std::exception& failure) {
      error = ErrorBoxText(failure);
    } catch (...) {
      error = ErrorBoxText(tr("双因子モデルと高次因子モデルの推定に失敗しました"));
    }
    // Queued, so that Done runs in the view's thread, the only place where widgets may be changed.
    QMetaObject::invokeMethod(
        this, [this, models, error] { Done(models, error); }, Qt::QueuedConnection);
  });
  m_thread->start();
}

// Returns with the result already taken in. Once the wait is over the worker has posted its call,
// and sending the posted events runs Done here instead of at the event loop's next turn.
void ScaleModelsView::Finish() {
  if (!m_thread) return;
  m_thread->wait();
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void ScaleModelsView::Done(std::shared_ptr<ScaleModels> models, const QString& error) {
  if (!m_thread) return;
  // The call is posted from inside the thread's function, so the thread may still be on its way
  // out; it must have ended before it is deleted.
  m_thread->wait();
  delete m_thread;
  // Cleared before the callback and Show, so that both find the fit over.
  m_thread = nullptr;
  if (!models) {
    StatusLabel->setText(error);
    ShowErrorBox(error);
    return;
  }
  Show(m_fitted(std::move(*models)), m_separator);
}

// Rebuilds the tables from an analysis, with or without models. The separator is remembered
// because Done shows the result later without being given one.
void ScaleModelsView::Show(const ScalesAnalysis& analysis, QChar separator) {
  m_separator = separator;
  const std::vector<ModelTables> models = ScaleModelTables(analysis);
  // Clearing a model also removes its titles and columns, and a table without columns is what Tsv
  // leaves out.
  FigureModel->clear();
  ScaleModel->clear();
  ItemModel->clear();
  NotesLabel->clear();
  if (models.empty()) {
    StatusLabel->setText(Fitting() ? tr("双因子モデルと高次因子モデルを推定しています…") : QString());
    return;
  }
  QStringList descriptions;
  for (const ModelTables& model : models)
    descriptions << model.name + QStringLiteral(": ") + model.description;
  StatusLabel->setText(descriptions.join(QLatin1Char('\n')));

  // The figures: a row a figure, a column a model; each omega of a column is its model's.
  QStringList columns;
  for (const ModelTables& model : models)
    columns << model.name;
  FigureModel->setHorizontalHeaderLabels(columns);
  // A row is shared by the models, so the omegas and the ECV get captions fixed here by id; other
  // figures bring their own.
  const auto rowCaption = [](const ModelFigure& figure) {
    const std::string_view id(figure.id);
    if (id == "omega_h") return tr("ω_h (一般因子)");
    if (id == "omega_higher_order") return tr("ω_ho (二次因子)");
    if (id == "omega_total") return QStringLiteral("ω total");
    if (id == "ecv") return QStringLiteral("ECV");
    return figure.caption;
  };
  QStringList rows{tr("観測数")};
  // The outer index is the model, a column of the table, and the inner one is the row. ids names
  // the first rows in the same order, with the observations as row 0.
  std::vector<std::vector<QString>> cells(models.size());
  std::vector<std::string_view> ids{"observations"};
  for (std::size_t m = 0; m < models.size(); ++m)
    cells[m].push_back(QString::number(models[m].observations));
  // The figures of every model in the order they first come, then the fit's, the Heywood flag and
  // the residuals.
  const auto add = [&](std::string_view id, const QString& caption) {
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
    ids.push_back(id);
    rows << caption;
  };
  for (const ModelTables& model : models)
    for (const ModelFigure& figure : model.figures)
      add(figure.id, rowCaption(figure));
  // The RMSEA's interval on one row, its bounds side by side.
  for (const ModelTables& model : models)
    for (const ModelFigure& figure : model.fit) {
      const std::string_view id(figure.id);
      // The lower bound's id stands for the interval's row; the upper bound gets no row of its
      // own.
      if (id == "rmsea_ci_lower")
        add(id, tr("RMSEA の 90% 信頼区間"));
      else if (id != "rmsea_ci_upper")
        add(id, figure.caption);
    }
  const std::size_t figureRows = ids.size();
  for (std::size_t m = 0; m < models.size(); ++m) {
    // Rows whose figure this model does not have keep the dash set here.
    cells[m].resize(figureRows, QStringLiteral("—"));
    // Points into cells[m], which must not grow while it is in use; the next push_back comes only
    // after the figures are done.
    QString* interval = nullptr;
    for (const std::vector<ModelFigure>* list : {&models[m].figures, &models[m].fit}) {
      for (const ModelFigure& figure : *list) {
        const std::string_view id(figure.id);
        if (id == "rmsea_ci_upper") {
          // Joined to the cell the lower bound has filled, so the lower bound has to come first in
          // the list.
          if (interval) *interval += QStringLiteral(" ～ ") + Shown(figure, separator);
          continue;
        }
        const auto at = std::find(ids.begin(), ids.end(), id);
        QString& cell = cells[m][static_cast<std::size_t>(at - ids.begin())];
        cell = Shown(figure, separator);
        if (id == "rmsea_ci_lower") interval = &cell;
      }
    }
    // A model that is not defined shows a dash, since neither answer would apply to it.
    cells[m].push_back(!models[m].defined  ? QStringLiteral("—")
                       : models[m].heywood ? tr("あり")
                                           : tr("なし"));
  }
  rows << tr("不適解");
  std::size_t residualRows = 0;
  // The longest list sets the number of rows: with 5 residuals in one model and 3 in the other
  // there are 5 rows, the last two with a dash for the second.
  for (const ModelTables& model : models)
    residualRows = std::max(residualRows, model.residuals.size());
  for (std::size_t r = 0; r < residualRows; ++r) {
    rows << ResidualsCaption() + QStringLiteral(" ") + QString::number(r + 1);
    for (std::size_t m = 0; m < models.size(); ++m)
      cells[m].push_back(r < models[m].residuals.size() ? ResidualText(models[m].residuals[r], separator)
                                                        : QStringLiteral("—"));
  }
  // The titles and each model's cells now have the same length: the figures, one Heywood row and
  // the residual rows, for example 8 + 1 + 5 = 14.
  for (qsizetype r = 0; r < rows.size(); ++r) {
    QList<QStandardItem*> line;
    for (std::size_t m = 0; m < models.size(); ++m)
      line << TableCell(cells[m][static_cast<std::size_t>(r)], true);
    FigureModel->appendRow(line);
  }
  FigureModel->setVerticalHeaderLabels(rows);

  // The scales' and the items' figures of the models fitted, each column titled with its model.
  const auto fill = [&](QStandardItemModel* table, const QStringList& rowTitles, auto columnsOf) {
    QStringList titles;
    std::vector<const ModelColumn*> shown;
    for (const ModelTables& model : models) {
      if (!model.defined) continue;
      for (const ModelColumn& column : columnsOf(model)) {
        // Two lines, the model on the second, so that the columns are no wider than their figures.
        titles << (column.caption.contains(model.name)
                       ? QString(column.caption).replace(QStringLiteral(" ("), QStringLiteral("\n("))
                       : column.caption + QLatin1Char('\n') + model.name);
        // The pointer leads into models, which outlives this call. That holds only while columnsOf
        // returns a reference, which is why the lambdas passed below spell out their return type.
        shown.push_back(&column);
      }
    }
    if (shown.empty()) return;
    table->setHorizontalHeaderLabels(titles);
    for (qsizetype r = 0; r < rowTitles.size(); ++r) {
      QList<QStandardItem*> line;
      for (const ModelColumn* column : shown)
        line << TableCell(FixedOrDash(column->values[static_cast<std::size_t>(r)], separator), true);
      table->appendRow(line);
    }
    table->setVerticalHeaderLabels(rowTitles);
  };
  QStringList scaleNames;
  for (const ScaleResult& scale : analysis.scales)
    scaleNames << scale.scale.name;
  fill(ScaleModel, scaleNames,
       [](const ModelTables& m) -> const std::vector<ModelColumn>& { return m.scales; });
  fill(ItemModel, QStringList(analysis.itemLabels.begin(), analysis.itemLabels.end()),
       [](const ModelTables& m) -> const std::vector<ModelColumn>& { return m.items; });
  // Done after filling, as the widths are taken from the contents.
  for (QTableView* table : {FigureTable, ScaleTable, ItemTable})
    table->resizeColumnsToContents();

  QStringList notes;
  for (const ModelTables& model : models)
    notes << model.notes;
  NotesLabel->setText(notes.join(QLatin1Char('\n')));
}

QString ScaleModelsView::Tsv() const {
  QString text = TsvLine({StatusLabel->text()});
  for (const QStandardItemModel* model : {FigureModel, ScaleModel, ItemModel}) {
    // A table left empty by Show has no columns and would add just a blank line.
    if (model->columnCount() == 0) continue;
    text += QLatin1Char('\n') + TableTsv(*model);
  }
  if (!NotesLabel->text().isEmpty()) {
    text += QLatin1Char('\n');
    // The notes were joined with line ends for the label; splitting them again gives each note a
    // line of its own.
    for (const QString& note : NotesLabel->text().split(QLatin1Char('\n')))
      text += TsvLine({note});
  }
  return text;
}

} // namespace alphacalc

#include "moc_scale_models_view.cpp"
