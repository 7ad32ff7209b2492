/*
 * Presents the bifactor and the higher-order model of a scales analysis as report lines, CSV, JSON
 * and a worksheet. Bifactor and HigherOrder first turn the numeric results into ModelTables, with
 * ids, captions, values and notes in words. The four writers each start from ScaleModelTables and
 * walk those tables, so a figure added there reaches all of them. Table columns hold one value per
 * scale or per item, in the order of the analysis, and the writers index them by row without a
 * check. An analysis without models gives no tables, and then no writer puts anything out.
 */
#include "scales/scale_model_report.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <string_view>

#include "datafiles/xlsx_export.h"
#include "items/columns.h"
#include "textio/number_text.h"

namespace alphacalc {

namespace {

// Must equal the context written out in each QT_TRANSLATE_NOOP: lupdate collects the texts under
// that literal, while the lookup at run time uses this one. If they differ, the translation is not
// found and the source text is shown.
const char* const kContext = "alphacalc::ScaleModels";

// lupdate cannot see a text passed through a variable, so each caller marks its literal with
// QT_TRANSLATE_NOOP.
QString Words(const char* source) {
  return QCoreApplication::translate(kContext, source);
}

// The result is as long as values either way; with defined false each entry is empty.
std::vector<std::optional<double>> Present(const std::vector<double>& values, bool defined) {
  std::vector<std::optional<double>> present;
  for (const double value : values)
    present.push_back(defined ? std::optional<double>(value) : std::nullopt);
  return present;
}

std::optional<double> If(bool defined, double value) {
  return defined ? std::optional<double>(value) : std::nullopt;
}

// The fit indices in the order of lavaan's fitMeasures, the interval's bounds apart.
std::vector<ModelFigure> FitFigures(const FitIndices& fit) {
  // An empty list stands for a fit that was not computed; AddScaleModelJson turns it into null.
  if (!fit.defined) return {};
  // The ids and their order matter to the writers: the CSV takes its fit rows from this list, and
  // the JSON joins the two bounds of the interval, which works only while the lower one comes
  // before the upper. The degrees of freedom carry the count flag, so the report prints them
  // without decimals.
  return {
      {"chisq", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "χ²")), fit.chisq},
      {"df", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "自由度")), static_cast<double>(fit.df), true},
      {"pvalue", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "p 値")), fit.pvalue},
      {"cfi", QStringLiteral("CFI"), fit.cfi},
      {"tli", QStringLiteral("TLI"), fit.tli},
      {"rmsea", QStringLiteral("RMSEA"), fit.rmsea},
      {"rmsea_ci_lower", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "RMSEA の 90% 信頼区間 (下限)")),
       fit.rmseaLower},
      {"rmsea_ci_upper", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "RMSEA の 90% 信頼区間 (上限)")),
       fit.rmseaUpper},
      {"rmsea_pvalue", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "p 値 (RMSEA ≤ 0.05)")),
       fit.rmseaPvalue},
      {"srmr", QStringLiteral("SRMR"), fit.srmr}};
}

// The words of a model's note; items are named by their labels.
QString NoteWords(const Note& note, const QString& model, bool bifactor, const std::vector<QString>& labels) {
  // An argument the note does not carry becomes an empty text, so a short list never reads out of
  // range.
  const auto argument = [&note](std::size_t i) {
    return i < note.arguments.size() ? QString::fromStdString(note.arguments[i]) : QString();
  };
  switch (note.code) {
  case NoteCode::FactorsOutOfRange:
    return bifactor ? Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels",
                                              "双因子モデルには尺度が 2 つ以上必要です (尺度 %1)"))
                          .arg(argument(1))
                    : Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels",
                                              "高次因子モデルには尺度が 3 つ以上必要です (尺度 %1)"))
                          .arg(argument(1));
  case NoteCode::ModelHeywood: {
    // The argument is the item's number from 1, as text: "3" gives index 2 and so the third label.
    // Text that is no number converts to 0, and 0 - 1 wraps round to the largest std::size_t; that
    // fails the test against the label count, and the argument itself is shown.
    const auto item = static_cast<std::size_t>(argument(0).toLongLong()) - 1;
    return Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels",
                                   "%1: 不適解 (項目 %2 の残差分散が 0 です。0 に固定して推定しました)"))
        .arg(model, item < labels.size() ? labels[item] : argument(0));
  }
  case NoteCode::PoorFit:
    return Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels",
                                   "%1の適合がよくありません (CFI = %2, RMSEA = %3, SRMR = %4; 目安は CFI ≥ "
                                   "0.95, RMSEA ≤ 0.08, SRMR ≤ 0.08)"))
        .arg(model, argument(0), argument(1), argument(2));
  case NoteCode::ModelMatrixUnusable:
    return Words(QT_TRANSLATE_NOOP(
                     "alphacalc::ScaleModels",
                     "%1: 共分散行列が正定値でない (または分散が 0 の項目がある) ため、当てはめられません"))
        .arg(model);
  case NoteCode::FitObservationsUnknown:
    return Words(
               QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "%1: 観測数が分からないため、適合度は求めません"))
        .arg(model);
  case NoteCode::ModelNotConverged:
    return Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "%1: 推定が収束しませんでした")).arg(model);
  // Codes without words here give an empty text, which Notes leaves out.
  default:
    break;
  }
  return {};
}

QStringList Notes(const ScaleModels& models, const std::vector<Note>& notes, const FitIndices& fit,
                  const QString& model, bool bifactor, const std::vector<QString>& labels) {
  QStringList words;
  // This note belongs to both models at once, so each of them repeats it under its own name, ahead
  // of its own notes.
  switch (models.note) {
  case ScaleModelsNote::kSharedItem:
    words << Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels",
                                     "%1: 項目 %2 が複数の尺度にあるため、当てはめません"))
                 .arg(model, models.sharedItem);
    break;
  case ScaleModelsNote::kTooFewObservations:
    words << Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels",
                                     "%1: すべての尺度の項目がそろった観測が 2 つ未満のため、当てはめません"))
                 .arg(model);
    break;
  case ScaleModelsNote::kNone:
    break;
  }
  // The model's notes come before those of its fit.
  for (const std::vector<Note>* list : {&notes, &fit.notes}) {
    for (const Note& note : *list) {
      if (const QString text = NoteWords(note, model, bifactor, labels); !text.isEmpty()) words << text;
    }
  }
  return words;
}

std::vector<ModelTables::Residual> Residuals(const FitIndices& fit, const std::vector<QString>& labels) {
  std::vector<ModelTables::Residual> residuals;
  if (!fit.defined) return residuals;
  for (const ResidualCorrelation& r : fit.largestResiduals) {
    // Indices count from 0 here, unlike the item numbers in notes. One outside the labels is shown
    // as a number from 1: index 4 with three labels gives "5".
    const auto label = [&labels](int j) {
      return j >= 0 && static_cast<std::size_t>(j) < labels.size() ? labels[static_cast<std::size_t>(j)]
                                                                   : QString::number(j + 1);
    };
    residuals.push_back({label(r.first), label(r.second), r.residual});
  }
  return residuals;
}

ModelTables Bifactor(const ScalesAnalysis& a, const ScaleModels& m) {
  const BifactorOmega& b = m.bifactor;
  const bool d = b.defined;
  ModelTables t;
  // The id serves as CSV column heading, as prefix of the CSV's table columns and as JSON key, so
  // changing it changes the output for whoever reads those formats.
  t.id = "bifactor";
  t.name = Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "双因子モデル"));
  t.description =
      Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "一般因子がすべての項目に、尺度の因子がその尺度の項目"
                                                        "に負荷し、因子はすべて直交 (最尤法、因子の分散 1)"));
  t.defined = d;
  t.heywood = b.heywood;
  t.observations = m.observations;
  t.figures = {
      {"omega_h", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "ω_h (双因子モデル)")), If(d, b.omegaH)},
      {"omega_total", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "ω total (双因子モデル)")),
       If(d, b.omegaTotal)},
      {"ecv", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "ECV (一般因子の共通分散の割合)")),
       If(d, b.ecv)}};
  // An undefined model still gets a column with one empty value per scale. The CSV walks the rows
  // of both models together and would read past the end of a shorter column. For a defined model
  // the results must therefore hold a value for each scale.
  t.scales = {{"subscale_omega_h",
               Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "尺度の ω_h (双因子モデル)")),
               d ? Present(b.subscaleOmegaH, true) : std::vector<std::optional<double>>(a.scales.size())}};
  const std::size_t k = a.itemLabels.size();
  // The same rule for items: k values, filled or empty.
  const auto items = [&](const std::vector<double>& values) {
    return d ? Present(values, true) : std::vector<std::optional<double>>(k);
  };
  t.items = {{"general_loadings", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "一般因子の負荷量")),
              items(b.generalLoadings)},
             {"group_loadings", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "尺度の因子の負荷量")),
              items(b.groupLoadings)},
             {"residual_variances", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "残差分散")),
              items(b.residualVariances)}};
  // Fit and residuals stay empty without a defined model, which is how the writers know to leave
  // them out.
  if (d) t.fit = FitFigures(b.fit);
  if (d) t.residuals = Residuals(b.fit, a.itemLabels);
  // Set even when the model is undefined, since the notes then tell why there are no figures. The
  // true picks the bifactor wording for too few scales.
  t.notes = Notes(m, b.notes, b.fit, t.name, true, a.itemLabels);
  return t;
}

// Built like Bifactor, with the same rule on column lengths, but it has two columns per scale (the
// scale's omega and its loading on the second-order factor) and two per item.
ModelTables HigherOrder(const ScalesAnalysis& a, const ScaleModels& m) {
  const HigherOrderOmega& h = m.higherOrder;
  const bool d = h.defined;
  ModelTables t;
  t.id = "higher_order";
  t.name = Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "高次因子モデル"));
  t.description = Words(QT_TRANSLATE_NOOP(
      "alphacalc::ScaleModels", "尺度ごとの因子と、それらに負荷する二次因子 (最尤法、因子の分散 1)"));
  t.defined = d;
  t.heywood = h.heywood;
  t.observations = m.observations;
  t.figures = {{"omega_higher_order",
                Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "ω_ho (高次因子モデル、二次因子)")),
                If(d, h.omegaHigher)},
               {"omega_total", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "ω total (高次因子モデル)")),
                If(d, h.omegaTotal)}};
  const auto scales = [&](const std::vector<double>& values) {
    // One empty value per scale when the model is undefined, so that the rows of the CSV still
    // line up.
    return d ? Present(values, true) : std::vector<std::optional<double>>(a.scales.size());
  };
  t.scales = {{"scale_omega", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "尺度の ω (高次因子モデル)")),
               scales(h.scaleOmega)},
              {"factor_loadings", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "二次因子の負荷量")),
               scales(h.factorLoadings)}};
  const std::size_t k = a.itemLabels.size();
  const auto items = [&](const std::vector<double>& values) {
    return d ? Present(values, true) : std::vector<std::optional<double>>(k);
  };
  t.items = {{"loadings", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "尺度の因子の負荷量")),
              items(h.loadings)},
             {"residual_variances", Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "残差分散")),
              items(h.residualVariances)}};
  if (d) t.fit = FitFigures(h.fit);
  if (d) t.residuals = Residuals(h.fit, a.itemLabels);
  // The false picks the higher-order wording for too few scales.
  t.notes = Notes(m, h.notes, h.fit, t.name, false, a.itemLabels);
  return t;
}

// The least width of a number field in the text report, in display columns. ScaleModelReportLines
// also uses it to tell a short value from a long one.
constexpr int kField = 15;
// Stands for a missing value in the text report only; the CSV and JSON writers pass the absence on
// to their number functions, and the worksheet leaves the cell alone.
const QString kUndefined = QStringLiteral("—");

QString Shown(const ModelFigure& figure, QChar separator) {
  if (!figure.value) return kUndefined;
  // A count is held as a double like the other figures; the cast makes 24.0 print as "24".
  if (figure.count) return QString::number(static_cast<long long>(*figure.value));
  return FormatFixed(static_cast<long double>(*figure.value), separator);
}

QString Shown(const std::optional<double>& value, QChar separator) {
  return value ? FormatFixed(static_cast<long double>(*value), separator) : kUndefined;
}

QStringList ScaleNames(const ScalesAnalysis& a) {
  QStringList names;
  for (const ScaleResult& scale : a.scales)
    names << scale.scale.name;
  return names;
}

// A table with a title per row and a column per ModelColumn, each field right-justified.
void TextTable(QStringList& lines, const QString& corner, const QStringList& rows,
               const std::vector<ModelColumn>& columns, QChar separator) {
  // Widths are measured with DisplayWidth, not by counting characters, and the added 2 keeps
  // blanks between neighbouring columns. A corner of width 4 gives 15, since kField is larger; a
  // row title of width 20 widens the first column to 22.
  std::vector<int> widths{std::max(kField, DisplayWidth(corner) + 2)};
  for (const QString& row : rows)
    widths[0] = std::max(widths[0], DisplayWidth(row) + 2);
  QString heading = Justified(corner, widths[0]);
  for (const ModelColumn& column : columns) {
    // Only the caption can widen a value column; the values are not measured.
    widths.push_back(std::max(kField, DisplayWidth(column.caption) + 2));
    heading += Justified(column.caption, widths.back());
  }
  lines << QString() << heading;
  for (qsizetype r = 0; r < rows.size(); ++r) {
    QString line = Justified(rows[r], widths[0]);
    // widths[0] belongs to the row titles, hence c + 1. Each column must hold at least as many
    // values as there are rows.
    for (std::size_t c = 0; c < columns.size(); ++c)
      line += Justified(Shown(columns[c].values[static_cast<std::size_t>(r)], separator), widths[c + 1]);
    lines << line;
  }
}

// Keeps a missing value missing instead of turning it into 0; JsonValue does the same for JSON.
QString CsvNumber(const std::optional<double>& value) {
  return ShortestNumber(value ? OptionalReal(static_cast<long double>(*value)) : std::nullopt);
}

QJsonValue JsonValue(const std::optional<double>& value) {
  return JsonNumber(value ? OptionalReal(static_cast<long double>(*value)) : std::nullopt);
}

QString ObservationsCaption() {
  return Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "観測数 (すべての尺度の項目がそろった観測)"));
}

} // namespace

// Builds the tables anew at each call. When there are models, both entries come back, bifactor
// first, even if one of them is undefined.
std::vector<ModelTables> ScaleModelTables(const ScalesAnalysis& analysis) {
  if (!analysis.models) return {};
  return {Bifactor(analysis, *analysis.models), HigherOrder(analysis, *analysis.models)};
}

QString ResidualsCaption() {
  return Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "残差相関の大きい項目対"));
}

QString ResidualText(const ModelTables::Residual& residual, QChar decimalSeparator) {
  return residual.first + QStringLiteral("–") + residual.second + QLatin1Char(' ') +
         FormatFixed(static_cast<long double>(residual.residual), decimalSeparator);
}

QStringList ScaleModelReportLines(const ScalesAnalysis& analysis, QChar separator) {
  QStringList lines;
  const QStringList scaleNames = ScaleNames(analysis);
  const QStringList itemNames(analysis.itemLabels.begin(), analysis.itemLabels.end());
  for (const ModelTables& model : ScaleModelTables(analysis)) {
    lines << QString() << QString() << model.name + QStringLiteral(" ＝") << QString() << model.description
          << QString();
    // The caption and value pairs are gathered first because the equals signs can be aligned only
    // once the widest caption is known. The number of observations is shown for an undefined model
    // too.
    std::vector<std::pair<QString, QString>> figures{
        {ObservationsCaption(), QString::number(model.observations)}};
    // Without this test an undefined model would list a dash for each of its figures; its fit and
    // residuals are empty already.
    if (model.defined) {
      for (const ModelFigure& figure : model.figures)
        figures.emplace_back(figure.caption, Shown(figure, separator));
    }
    for (const ModelFigure& figure : model.fit)
      figures.emplace_back(figure.caption, Shown(figure, separator));
    if (!model.residuals.empty()) {
      QStringList residuals;
      for (const ModelTables::Residual& residual : model.residuals)
        residuals << ResidualText(residual, separator);
      // All the pairs go on one line, as a single value that is often longer than a number field.
      figures.emplace_back(ResidualsCaption(), residuals.join(QStringLiteral(", ")));
    }
    int width = 0;
    for (const auto& [caption, value] : figures)
      width = std::max(width, DisplayWidth(caption));
    for (const auto& [caption, value] : figures) {
      // A value shorter than kField is right-justified so that the numbers line up. A longer one,
      // such as the list of residuals, follows the equals sign after one blank.
      const QString field = value.size() < kField ? Justified(value, kField) : QLatin1Char(' ') + value;
      // The padding cannot be negative, as width is the largest of these captions' widths.
      lines << caption + QString(width - DisplayWidth(caption), QLatin1Char(' ')) + QStringLiteral(" =") +
                   field;
    }
    if (model.defined) {
      TextTable(lines, Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "尺度")), scaleNames, model.scales,
                separator);
      TextTable(lines, Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "項目")), itemNames, model.items,
                separator);
    }
    // Outside the test for a defined model, so the reason for a missing fit is still printed.
    if (!model.notes.isEmpty()) {
      lines << QString() << Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "注 ＝"));
      lines << model.notes;
    }
  }
  return lines;
}

QStringList ScaleModelCsvLines(const ScalesAnalysis& analysis) {
  const std::vector<ModelTables> models = ScaleModelTables(analysis);
  if (models.empty()) return {};
  QStringList lines;
  // The figures: a row a figure (in the order they first come), a column a model.
  QStringList heading{QStringLiteral("model_figure")};
  // Collects the row ids, each once. The bifactor model brings omega_h, omega_total and ecv; the
  // higher-order model adds omega_higher_order, while its omega_total is found already and shares
  // the row.
  std::vector<const char*> ids{"observations"};
  for (const ModelTables& model : models) {
    heading << QString::fromLatin1(model.id);
    for (const std::vector<ModelFigure>* list : {&model.figures}) {
      for (const ModelFigure& figure : *list) {
        // Compared as text: two equal literals need not have the same address.
        if (std::none_of(ids.begin(), ids.end(),
                         [&](const char* id) { return std::string_view(id) == figure.id; }))
          ids.push_back(figure.id);
      }
    }
  }
  ids.push_back("heywood");
  // An empty fit marked as defined, used just to get the ids out of FitFigures. The fit rows are
  // thus there even when neither model has a fit, and the rows of the CSV do not depend on the
  // data.
  FitIndices anyFit;
  anyFit.defined = true;
  for (const ModelFigure& figure : FitFigures(anyFit))
    ids.push_back(figure.id);
  lines << QString() << heading.join(QLatin1Char(','));
  for (const char* id : ids) {
    QStringList row{QString::fromLatin1(id)};
    for (const ModelTables& model : models) {
      const std::string_view name(id);
      if (name == "observations") {
        row << QString::number(model.observations);
      } else if (name == "heywood") {
        // Left empty for an undefined model, as "false" would claim a proper solution where there
        // is none.
        row << (model.defined ? (model.heywood ? QStringLiteral("true") : QStringLiteral("false"))
                              : QString());
      } else {
        // Stays empty when the model has no such figure, as with ecv for the higher-order model,
        // so each row keeps one field per model.
        QString value;
        for (const std::vector<ModelFigure>* list : {&model.figures, &model.fit}) {
          for (const ModelFigure& figure : *list) {
            if (name == figure.id) value = CsvNumber(figure.value);
          }
        }
        row << value;
      }
    }
    lines << row.join(QLatin1Char(','));
  }
  // The scales' and the items' figures, each column named after its model.
  const auto table = [&](const char* corner, const QStringList& rows, auto columnsOf) {
    QStringList head{QString::fromLatin1(corner)};
    for (const ModelTables& model : models) {
      for (const ModelColumn& column : columnsOf(model))
        head << QString::fromLatin1(model.id) + QLatin1Char('_') + QString::fromLatin1(column.id);
    }
    lines << QString() << head.join(QLatin1Char(','));
    for (qsizetype r = 0; r < rows.size(); ++r) {
      // Row titles are the user's own names and may hold a comma, so they go through CsvField; the
      // ids in the headings do not need it.
      QStringList row{CsvField(rows[r])};
      for (const ModelTables& model : models) {
        for (const ModelColumn& column : columnsOf(model))
          row << CsvNumber(column.values[static_cast<std::size_t>(r)]);
      }
      lines << row.join(QLatin1Char(','));
    }
  };
  // The return type is spelled out to hand back a reference. A plain lambda would copy the columns
  // at each call, and it is called for each model in each row.
  table("model_scale", ScaleNames(analysis),
        [](const ModelTables& m) -> const std::vector<ModelColumn>& { return m.scales; });
  table("model_item", QStringList(analysis.itemLabels.begin(), analysis.itemLabels.end()),
        [](const ModelTables& m) -> const std::vector<ModelColumn>& { return m.items; });
  // This heading is written even when no residuals follow.
  lines << QString() << QStringLiteral("largest_residuals,first_item,second_item,residual");
  for (const ModelTables& model : models) {
    for (const ModelTables::Residual& residual : model.residuals)
      lines << QStringList{QString::fromLatin1(model.id), CsvField(residual.first), CsvField(residual.second),
                           CsvNumber(residual.residual)}
                   .join(QLatin1Char(','));
  }
  return lines;
}

// Adds one entry per model under the model's id. An undefined model keeps its keys, with nulls for
// the columns and the fit, so a reader finds the same structure in both cases.
void AddScaleModelJson(OrderedObject& json, const ScalesAnalysis& analysis) {
  for (const ModelTables& model : ScaleModelTables(analysis)) {
    OrderedObject object;
    object.Add(QStringLiteral("model"), QString::fromLatin1(model.id))
        .Add(QStringLiteral("observations"), static_cast<double>(model.observations));
    for (const ModelFigure& figure : model.figures)
      object.Add(QString::fromLatin1(figure.id), JsonValue(figure.value));
    for (const std::vector<ModelColumn>* columns : {&model.scales, &model.items}) {
      for (const ModelColumn& column : *columns) {
        QJsonArray values;
        for (const std::optional<double>& value : column.values)
          values.append(JsonValue(value));
        // One null for the whole column when the model is undefined, not an array of nulls.
        object.Add(QString::fromLatin1(column.id), model.defined ? QJsonValue(values) : QJsonValue());
      }
    }
    object.Add(QStringLiteral("heywood"), model.heywood);
    if (model.fit.empty()) {
      object.Add(QStringLiteral("fit"), QJsonValue());
    } else {
      OrderedObject fit;
      // Holds the lower bound until the upper one comes; the two then go out as one array,
      // rmsea_ci, at the upper bound's place.
      std::optional<double> lower;
      for (const ModelFigure& figure : model.fit) {
        const std::string_view id(figure.id);
        if (id == "rmsea_ci_lower") {
          lower = figure.value;
        } else if (id == "rmsea_ci_upper") {
          fit.Add(QStringLiteral("rmsea_ci"), QJsonArray{JsonValue(lower), JsonValue(figure.value)});
        } else {
          fit.Add(QString::fromLatin1(figure.id), JsonValue(figure.value));
        }
      }
      QStringList residualTexts;
      // QJsonObject would sort its keys, so each pair is rendered through OrderedObject as text.
      // The texts are joined into an array by hand and added with AddText, which takes finished
      // JSON. Without any pairs the result is "[]".
      for (const ModelTables::Residual& residual : model.residuals)
        residualTexts << OrderedObject()
                             .Add(QStringLiteral("items"), QJsonArray{residual.first, residual.second})
                             .Add(QStringLiteral("residual"), residual.residual)
                             .Text();
      fit.AddText(QStringLiteral("largest_residuals"),
                  QLatin1Char('[') + residualTexts.join(QStringLiteral(", ")) + QLatin1Char(']'));
      object.AddText(QStringLiteral("fit"), fit.Text());
    }
    // Written even when there are no notes, as an empty array.
    QJsonArray notes;
    for (const QString& note : model.notes)
      notes.append(note);
    object.Add(QStringLiteral("notes"), notes);
    json.AddText(QString::fromLatin1(model.id), object.Text());
  }
}

void WriteScaleModelSheet(XlsxWorkbook& book, const ScalesAnalysis& analysis, const QString& sheetName) {
  const std::vector<ModelTables> models = ScaleModelTables(analysis);
  if (models.empty()) return;
  book.AddSheet(sheetName);
  // A missing value leaves its cell unwritten, so it cannot be taken for a 0 in a formula.
  const auto number = [&book](int row, int column, const std::optional<double>& value) {
    if (value) book.WriteNumber(row, column, *value);
  };
  const QStringList scaleNames = ScaleNames(analysis);
  // From here on row is the last row written. Starting at -2, the first step of 2 puts the first
  // title on row 0; for the second model the same step leaves one blank row between the two. For
  // the first model the description is then on row 1, the observations on row 2 and the figures
  // from row 3.
  int row = -2;
  for (const ModelTables& model : models) {
    row += 2;
    book.WriteText(row, 0, model.name);
    book.WriteText(++row, 0, model.description);
    book.WriteText(++row, 0, ObservationsCaption());
    book.WriteNumber(row, 1, static_cast<double>(model.observations));
    for (const std::vector<ModelFigure>* list : {&model.figures, &model.fit}) {
      for (const ModelFigure& figure : *list) {
        book.WriteText(++row, 0, figure.caption);
        number(row, 1, figure.value);
      }
    }
    for (const ModelTables::Residual& residual : model.residuals) {
      // One row per pair with the caption repeated, unlike the text report, which puts them all on
      // one line. The labels and the number get cells of their own.
      book.WriteText(++row, 0, ResidualsCaption());
      book.WriteText(row, 1, residual.first);
      book.WriteText(row, 2, residual.second);
      book.WriteNumber(row, 3, residual.residual);
    }
    // Captures row by reference and moves it on, so the next table or note starts below this one.
    // The step of 2 leaves a blank row above the heading.
    const auto table = [&](const QString& corner, const QStringList& rows,
                           const std::vector<ModelColumn>& columns) {
      row += 2;
      book.WriteText(row, 0, corner);
      for (std::size_t c = 0; c < columns.size(); ++c)
        book.WriteText(row, static_cast<int>(c) + 1, columns[c].caption);
      for (qsizetype r = 0; r < rows.size(); ++r) {
        book.WriteText(++row, 0, rows[r]);
        for (std::size_t c = 0; c < columns.size(); ++c)
          number(row, static_cast<int>(c) + 1, columns[c].values[static_cast<std::size_t>(r)]);
      }
    };
    // An undefined model has columns of empty values, which would give tables of titles alone.
    if (model.defined) {
      table(Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "尺度")), scaleNames, model.scales);
      table(Words(QT_TRANSLATE_NOOP("alphacalc::ScaleModels", "項目")),
            QStringList(analysis.itemLabels.begin(), analysis.itemLabels.end()), model.items);
    }
    // Leaves a blank row before the first note; each note then takes the next row.
    if (!model.notes.isEmpty()) ++row;
    for (const QString& note : model.notes)
      book.WriteText(++row, 0, note);
  }
  book.SetColumnWidth(0, 0, 40);
  book.SetColumnWidth(1, 4, 16);
}

} // namespace alphacalc
