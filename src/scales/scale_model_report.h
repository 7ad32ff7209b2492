#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "items/item_report.h"
#include "scales/scale_analysis.h"

// The bifactor and higher-order models over the scales as the outputs of the scales show them:
// each model's figures once, with their captions (each omega naming its model, "双因子モデル" or
// "高次因子モデル"), JSON keys and CSV names, which the text report, CSV, JSON, the workbook and the
// window walk. Nothing is shown of models that were not fitted (ScalesAnalysis::models empty).
namespace alphacalc {

class XlsxWorkbook;

// A figure of a model or of its fit: its JSON key and CSV name, its caption, its value (empty where
// undefined), and whether it is a count.
struct ModelFigure {
  const char* id;
  QString caption;
  std::optional<double> value;
  bool count = false;
};

// A column of a model's table of scales or of items: its JSON key and CSV name, its caption, one
// value a scale or an item.
struct ModelColumn {
  const char* id;
  QString caption;
  std::vector<std::optional<double>> values;
};

// What is shown of one model.
struct ModelTables {
  const char* id; // "bifactor", "higher_order": the JSON member and the first CSV column
  QString name;   // "双因子モデル", "高次因子モデル"
  QString description;
  bool defined = false;
  bool heywood = false;
  long long observations = 0;
  std::vector<ModelFigure> figures; // the omegas (and ECV)
  std::vector<ModelColumn> scales;  // a row a scale, in the scales' order
  std::vector<ModelColumn> items;   // a row an item, in the order of the analysis's item labels
  std::vector<ModelFigure> fit;     // the fit indices; empty where the fit is undefined
  // The largest residual correlations: the items' labels and the residual.
  struct Residual {
    QString first, second;
    double residual;
  };
  std::vector<Residual> residuals;
  QStringList notes; // the notes' words (the Heywood items, a poor fit, why undefined)
};

// The bifactor and the higher-order model's tables; none without models.
std::vector<ModelTables> ScaleModelTables(const ScalesAnalysis& analysis);

// The models' caption of the largest residual correlations, and one residual as shown ("x4–x7
// 0.147").
QString ResidualsCaption();
QString ResidualText(const ModelTables::Residual& residual, QChar decimalSeparator);

// The text report's sections of the models (after the tables across the scales).
QStringList ScaleModelReportLines(const ScalesAnalysis& analysis, QChar decimalSeparator);
// CSV's tables of the models, each after a blank line: the figures ("model_figure" and one column a
// model), the scales' figures, the items' figures and the largest residuals.
QStringList ScaleModelCsvLines(const ScalesAnalysis& analysis);
// JSON's members "bifactor" and "higher_order".
void AddScaleModelJson(OrderedObject& json, const ScalesAnalysis& analysis);
// A sheet of the models, named sheetName, laid out as the text report: each model's figures, its
// scales' and items' tables and its fit, every figure a number.
void WriteScaleModelSheet(XlsxWorkbook& book, const ScalesAnalysis& analysis, const QString& sheetName);

} // namespace alphacalc
