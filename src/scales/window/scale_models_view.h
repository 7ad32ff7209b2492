#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "scales/scale_analysis.h"
#include "textio/code_page.h"

class QLabel;
class QStandardItemModel;
class QTableView;
class QThread;

namespace alphacalc {

// The tab "双因子・高次因子モデル" of the window "尺度ごとの分析": the bifactor and higher-order models
// over the scales, fitted on a thread of their own so that the window stays live (a line says
// they are being fitted), then shown: their figures side by side, a column a model titled with
// its name (each omega of a column is that model's), the fit indices and the largest residual
// correlations below them; the scales' figures; the items' loadings and residual variances; and
// the notes (a Heywood case, 不適解, among them).
class ScaleModelsView : public QWidget {
  Q_OBJECT
 public:
  explicit ScaleModelsView(QWidget* parent = nullptr);
  // Waits for a fit still running; nothing it would tell arrives after.
  ~ScaleModelsView() override;

  // Fits the models of the analysis over the data (the worksheet as analysed) on a thread of its
  // own; once done, `fitted` receives them on the window's thread (a failure: the error box's text
  // instead) and the view shows the analysis `fitted` returns. A fit already running is waited
  // for first.
  using Fitted = std::function<const ScalesAnalysis&(ScaleModels)>;
  void Fit(std::shared_ptr<const Worksheet> data, const ScalesAnalysis& analysis, TextSettings settings,
           int threads, Fitted fitted);
  bool Fitting() const { return m_thread != nullptr; }
  // Waits for a fit still running and takes in its result.
  void Finish();

  // Shows the models of the analysis (nothing but the line while they are not fitted).
  void Show(const ScalesAnalysis& analysis, QChar decimalSeparator);
  // The tables as shown, each after a blank line, tab-separated, with their titles; the notes last.
  QString Tsv() const;

  QLabel* StatusLabel;
  QTableView* FigureTable;
  QStandardItemModel* FigureModel;
  QTableView* ScaleTable;
  QStandardItemModel* ScaleModel;
  QTableView* ItemTable;
  QStandardItemModel* ItemModel;
  QLabel* NotesLabel;

 private:
  void Done(std::shared_ptr<ScaleModels> models, const QString& error);

  QThread* m_thread = nullptr;
  Fitted m_fitted;
  QChar m_separator = QLatin1Char('.');
};

} // namespace alphacalc
