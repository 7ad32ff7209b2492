/*
 * Turns the fit of omega's one-factor model and the exploratory omega hierarchical into table
 * rows, JSON text, report lines, CSV tables and a workbook sheet. Two static catalogues pair each
 * headline figure's id and caption with a rendering and a getter, and the outputs loop over them,
 * so they agree on the figures and their order. Residuals and group omegas pass through shared row
 * builders in the same way, while the JSON reads the item loadings straight from the model. An
 * undefined value travels as an empty optional until an output renders it: a dash in the report,
 * an empty cell in the sheet. Nothing but the catalogues outlives a call, so the outputs can be
 * made in any order.
 */
#include "items/model_figures.h"

#include <string_view>

#include <QCoreApplication>
#include <QJsonArray>

#include "datafiles/xlsx_export.h"
#include "items/columns.h"
#include "items/item_report.h"
#include "items/item_xlsx.h"
#include "items/note_words.h"
#include "textio/number_text.h"

namespace alphacalc {

namespace {

using Fit = const FitIndices&;
using Hierarchical = const HierarchicalOmega&;

// Keeps the number stored in an undefined fit from reaching an output: the flag decides, not the
// value. The catalogue's getters go through here unless the field is itself optional.
std::optional<double> IfDefined(Fit fit, double value) {
  return fit.defined ? std::optional<double>(value) : std::nullopt;
}

// The same gate for omega hierarchical, chosen by the type of the first argument.
std::optional<double> IfDefined(Hierarchical omega, double value) {
  return omega.defined ? std::optional<double>(value) : std::nullopt;
}

// A figure as the report renders its kind ("—" where undefined).
QString Rendered(Rendering rendering, const std::optional<double>& value, QChar separator) {
  // The empty case has to come first, because each branch below dereferences the value.
  if (!value) return QStringLiteral("—");
  switch (rendering) {
  case Rendering::Count:
    // Getters return double even for counts, so the cast restores a whole number: 35.0 is printed
    // as "35", without decimals or a separator.
    return QString::number(static_cast<long long>(*value));
  case Rendering::General:
    return FormatGeneral(*value, separator);
  case Rendering::Alpha:
  case Rendering::Fixed:
    break;
  }
  return FormatFixed(*value, separator);
}

// Goes through AsReal so that JSON takes the same route from an optional figure as the table rows
// and the CSV do.
QJsonValue Number(const std::optional<double>& value) {
  return JsonNumber(AsReal(value));
}

// Falls back to the item's number, counted from 1, when the list has no label for it: with three
// labels, item 1 gives labels[1] and item 4 gives "5". Callers can therefore pass indices without
// checking them against the list.
QString Label(const QStringList& labels, int item) {
  return item >= 0 && item < labels.size() ? labels[item] : QString::number(item + 1);
}

// The report's field widths: captions, then figures.
constexpr int kCaptionField = 28;
// Headings and figures are padded to this same width, which is what keeps the report's columns
// aligned; a heading set to another width would shift against its numbers.
constexpr int kField = 15;

} // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid. The
// order of the entries is the order of the JSON members, the CSV columns, the report lines and the
// sheet rows; a new entry appears in all of them without further code.
const std::vector<FitFigureEntry>& FitFigureCatalogue() {
  // Captions are stored as source text that is only marked for translation, and each output passes
  // them through Caption when it writes. The two p values are optional fields of their own, so
  // they can be empty although the fit is defined; the other getters depend on the flag alone.
  // Captureless lambdas are required here, since the entry holds plain function pointers.
  static const std::vector<FitFigureEntry> entries{
      {"chisq", QT_TRANSLATE_NOOP("Figures", "χ²"), Rendering::General,
       [](Fit f) { return IfDefined(f, f.chisq); }, nullptr},
      {"df", QT_TRANSLATE_NOOP("Figures", "自由度"), Rendering::Count,
       [](Fit f) { return IfDefined(f, f.df); }, nullptr},
      {"pvalue", QT_TRANSLATE_NOOP("Figures", "χ² の p 値"), Rendering::Fixed,
       [](Fit f) { return f.defined ? f.pvalue : std::nullopt; }, nullptr},
      {"cfi", QT_TRANSLATE_NOOP("Figures", "CFI"), Rendering::Fixed,
       [](Fit f) { return IfDefined(f, f.cfi); }, nullptr},
      {"tli", QT_TRANSLATE_NOOP("Figures", "TLI"), Rendering::Fixed,
       [](Fit f) { return IfDefined(f, f.tli); }, nullptr},
      {"rmsea", QT_TRANSLATE_NOOP("Figures", "RMSEA"), Rendering::Fixed,
       [](Fit f) { return IfDefined(f, f.rmsea); }, nullptr},
      {"rmsea_ci", QT_TRANSLATE_NOOP("Figures", "RMSEA の 90% 信頼区間"), Rendering::Fixed,
       [](Fit f) { return IfDefined(f, f.rmseaLower); }, [](Fit f) { return IfDefined(f, f.rmseaUpper); }},
      {"rmsea_pvalue", QT_TRANSLATE_NOOP("Figures", "RMSEA ≤ 0.05 の p 値"), Rendering::Fixed,
       [](Fit f) { return f.defined ? f.rmseaPvalue : std::nullopt; }, nullptr},
      {"srmr", QT_TRANSLATE_NOOP("Figures", "SRMR"), Rendering::Fixed,
       [](Fit f) { return IfDefined(f, f.srmr); }, nullptr},
  };
  return entries;
}

const std::vector<HierarchicalFigureEntry>& HierarchicalFigureCatalogue() {
  // The number of factors is the one figure not tied to the defined flag: it is reported even when
  // the solution is undefined, next to three empty figures.
  static const std::vector<HierarchicalFigureEntry> entries{
      {"factors", QT_TRANSLATE_NOOP("Figures", "群因子の数"), Rendering::Count,
       [](Hierarchical h) { return std::optional<double>(h.factors); }},
      {"omega_h", QT_TRANSLATE_NOOP("Figures", "ωh (階層的 ω)"), Rendering::Fixed,
       [](Hierarchical h) { return IfDefined(h, h.omegaH); }},
      {"omega_total", QT_TRANSLATE_NOOP("Figures", "ω (全体)"), Rendering::Fixed,
       [](Hierarchical h) { return IfDefined(h, h.omegaTotal); }},
      {"ecv", QT_TRANSLATE_NOOP("Figures", "ECV (一般因子の共通分散の割合)"), Rendering::Fixed,
       [](Hierarchical h) { return IfDefined(h, h.ecv); }},
  };
  return entries;
}

QStringList ResidualTitles() {
  return {QCoreApplication::translate("Figures", "項目"), QCoreApplication::translate("Figures", "項目"),
          QCoreApplication::translate("Figures", "残差相関")};
}

QString FitSectionTitle() {
  return QCoreApplication::translate("Figures", "ω のモデルの適合度 (%1)")
      .arg(ModelName(OmegaModel::OneFactor));
}

QString HierarchicalSectionTitle() {
  return QCoreApplication::translate("Figures", "階層的 ω (%1)").arg(ModelName(OmegaModel::SchmidLeiman));
}

// The number of titles follows the loading matrix: two group factors give general, F1*, F2*, h2
// and u2. HierarchicalLoadings must push its values in the same order and number, because the
// report and the sheet match the two by position.
QStringList HierarchicalLoadingTitles(const HierarchicalOmega& omega) {
  QStringList titles{QCoreApplication::translate("Figures", "一般因子")};
  for (Eigen::Index f = 0; f < omega.groupLoadings.cols(); ++f)
    titles << QStringLiteral("F%1*").arg(f + 1);
  return titles << QStringLiteral("h2") << QStringLiteral("u2");
}

QStringList GroupOmegaTitles() {
  return {QCoreApplication::translate("Figures", "因子"), QCoreApplication::translate("Figures", "項目"),
          QCoreApplication::translate("Figures", "ω (全体)"),
          QCoreApplication::translate("Figures", "ω (一般因子)"),
          QCoreApplication::translate("Figures", "ω (群因子)")};
}

// The nine catalogue entries give ten rows, as the RMSEA interval takes one row for each bound. An
// undefined fit gives the same rows without values, so the table's shape does not change.
std::vector<TitledFigure> FitFigureRows(const FitIndices& fit) {
  std::vector<TitledFigure> rows;
  for (const FitFigureEntry& entry : FitFigureCatalogue()) {
    // A non-null upper getter is what marks an interval; in that case the entry's value is the
    // lower bound.
    if (entry.upper) {
      rows.push_back({Caption(entry.caption) + QCoreApplication::translate("Figures", " 下限"),
                      AsReal(entry.value(fit))});
      rows.push_back({Caption(entry.caption) + QCoreApplication::translate("Figures", " 上限"),
                      AsReal(entry.upper(fit))});
    } else {
      rows.push_back({Caption(entry.caption), AsReal(entry.value(fit))});
    }
  }
  return rows;
}

std::vector<ResidualRow> ResidualRows(const FitIndices& fit, const QStringList& labels) {
  std::vector<ResidualRow> rows;
  // An undefined fit yields no rows whatever its residual list holds, and callers take the empty
  // result as the sign that there is no table to show.
  if (!fit.defined) return rows;
  for (const ResidualCorrelation& r : fit.largestResiduals)
    rows.push_back({Label(labels, r.first), Label(labels, r.second), r.residual});
  return rows;
}

std::vector<TitledFigure> HierarchicalFigureRows(const HierarchicalOmega& omega) {
  std::vector<TitledFigure> rows;
  for (const HierarchicalFigureEntry& entry : HierarchicalFigureCatalogue())
    rows.push_back({Caption(entry.caption), AsReal(entry.value(omega))});
  return rows;
}

// The result has one cell for each loading title after the item column, also when item j is out of
// range or the solution undefined. Then the cells are merely empty, and the line keeps its
// columns.
std::vector<std::optional<double>> HierarchicalLoadings(const HierarchicalOmega& omega, std::size_t j) {
  const auto i = static_cast<Eigen::Index>(j);
  // One condition guards both the vector and the matrix, so the reads below need no check of their
  // own. The matrix is indexed by Eigen's signed type and the vectors by size_t, hence the two
  // forms of the same index.
  const bool defined = omega.defined && j < omega.generalLoadings.size() && i < omega.groupLoadings.rows();
  std::vector<std::optional<double>> loadings;
  loadings.push_back(defined ? std::optional<double>(omega.generalLoadings[j]) : std::nullopt);
  for (Eigen::Index f = 0; f < omega.groupLoadings.cols(); ++f)
    loadings.push_back(defined ? std::optional<double>(omega.groupLoadings(i, f)) : std::nullopt);
  // The communalities have a length of their own, so it is checked here besides the general
  // condition.
  const auto at = [&](const std::vector<double>& values) {
    return defined && j < values.size() ? std::optional<double>(values[j]) : std::nullopt;
  };
  loadings.push_back(at(omega.communalities));
  // The uniqueness is derived rather than stored: a communality of 0.64 gives 0.36. It is thus
  // empty exactly when h2 is.
  loadings.push_back(defined && j < omega.communalities.size()
                         ? std::optional<double>(1.0 - omega.communalities[j])
                         : std::nullopt);
  return loadings;
}

// Factor captions come from the position in the list, counted from 1, just as the loading titles
// number the matrix columns; the two match only while groups and columns stay in the same order.
std::vector<GroupOmegaRow> GroupOmegaRows(const HierarchicalOmega& omega, const QStringList& labels) {
  std::vector<GroupOmegaRow> rows;
  if (!omega.defined) return rows;
  for (std::size_t f = 0; f < omega.groups.size(); ++f) {
    const FactorGroupOmega& group = omega.groups[f];
    QStringList items;
    for (int item : group.items)
      items << Label(labels, item);
    rows.push_back({QStringLiteral("F%1*").arg(f + 1), items, group.total, group.general, group.group});
  }
  return rows;
}

QString FitJson(const FitIndices& fit, const QStringList& labels) {
  OrderedObject object;
  for (const FitFigureEntry& entry : FitFigureCatalogue()) {
    // An interval becomes a single member holding a two-element array, unlike the tables, where it
    // takes two rows or columns. Both elements are converted separately, so the pair keeps its
    // length for an undefined fit.
    if (entry.upper)
      object.Add(QString::fromLatin1(entry.id),
                 QJsonArray{Number(entry.value(fit)), Number(entry.upper(fit))});
    else
      object.Add(QString::fromLatin1(entry.id), Number(entry.value(fit)));
  }
  // Each pair becomes an object rendered to text at once, and the array is assembled by hand
  // around the texts. No residuals give "[]", so the member is present in any case.
  QStringList residuals;
  for (const ResidualRow& row : ResidualRows(fit, labels))
    residuals << OrderedObject()
                     .Add(QStringLiteral("items"), QJsonArray{row.first, row.second})
                     .Add(QStringLiteral("residual"), row.residual)
                     .Text();
  object.AddText(QStringLiteral("largest_residuals"),
                 QLatin1Char('[') + residuals.join(QStringLiteral(", ")) + QLatin1Char(']'));
  return object.Text();
}

// The members are the same whether or not the solution is defined: without one the figures are
// undefined and the arrays empty, so a reader need not test for missing keys.
QString HierarchicalJson(const HierarchicalOmega& omega, const QStringList& labels) {
  OrderedObject object;
  object.Add(QStringLiteral("model"), QString::fromLatin1(ModelKey(OmegaModel::SchmidLeiman)));
  for (const HierarchicalFigureEntry& entry : HierarchicalFigureCatalogue()) {
    // Compared as a string_view because == on two char pointers would compare addresses. The count
    // is added directly as the model's own value instead of passing through an optional double.
    if (std::string_view(entry.id) == "factors")
      object.Add(QStringLiteral("factors"), omega.factors);
    else
      object.Add(QString::fromLatin1(entry.id), Number(entry.value(omega)));
  }
  QJsonArray general, groups;
  if (omega.defined) {
    for (double value : omega.generalLoadings)
      general.append(value);
    // One inner array for each item, with a column for each group factor, parallel to
    // general_loadings. Ten items and three factors give ten arrays of three numbers.
    for (Eigen::Index i = 0; i < omega.groupLoadings.rows(); ++i) {
      QJsonArray row;
      for (Eigen::Index f = 0; f < omega.groupLoadings.cols(); ++f)
        row.append(omega.groupLoadings(i, f));
      groups.append(row);
    }
  }
  object.Add(QStringLiteral("general_loadings"), general).Add(QStringLiteral("group_loadings"), groups);
  QStringList groupOmegas;
  for (const GroupOmegaRow& row : GroupOmegaRows(omega, labels)) {
    QJsonArray items;
    for (const QString& item : row.items)
      items.append(item);
    groupOmegas << OrderedObject()
                       .Add(QStringLiteral("factor"), row.factor)
                       .Add(QStringLiteral("items"), items)
                       .Add(QStringLiteral("total"), Number(row.total))
                       .Add(QStringLiteral("general"), Number(row.general))
                       .Add(QStringLiteral("group"), Number(row.group))
                       .Text();
  }
  object.AddText(QStringLiteral("group_omega"),
                 QLatin1Char('[') + groupOmegas.join(QStringLiteral(", ")) + QLatin1Char(']'));
  QJsonArray key;
  // The key is withheld along with the loadings, since its signs only have a meaning beside them.
  if (omega.defined) {
    for (int sign : omega.key)
      key.append(sign);
  }
  object.Add(QStringLiteral("key"), key);
  return object.Text();
}

// The list opens with two empty lines, so the section can be appended directly to the text before
// it. An undefined fit still lists its captions, with dashes in place of figures.
QStringList FitReportLines(const FitIndices& fit, const QStringList& labels, QChar separator) {
  QStringList lines{QString(), QString(), FitSectionTitle() + QStringLiteral(" ＝"), QString()};
  for (const FitFigureEntry& entry : FitFigureCatalogue()) {
    QString field = Justified(Rendered(entry.rendering, entry.value(fit), separator), kField);
    // The upper bound gets a full field of its own after the wave dash, so the lower bound stays
    // aligned with the single figures above it.
    if (entry.upper)
      field +=
          QStringLiteral(" ～") + Justified(Rendered(entry.rendering, entry.upper(fit), separator), kField);
    lines << Justified(Caption(entry.caption), kCaptionField) + QStringLiteral(" =") + field;
  }
  const std::vector<ResidualRow> residuals = ResidualRows(fit, labels);
  // Stops before the table's title, so that no heading stands over an empty table.
  if (residuals.empty()) return lines;
  lines << QString() << QCoreApplication::translate("Figures", "残差相関の大きい項目の組 ＝");
  QString heading;
  for (const QString& title : ResidualTitles())
    heading += Justified(title, kField);
  lines << heading;
  for (const ResidualRow& row : residuals)
    lines << Justified(row.first, kField) + Justified(row.second, kField) +
                 Justified(FormatFixed(row.residual, separator), kField);
  return lines;
}

QStringList HierarchicalReportLines(const HierarchicalOmega& omega, const QStringList& labels,
                                    QChar separator) {
  QStringList lines{QString(), QString(), HierarchicalSectionTitle() + QStringLiteral(" ＝"), QString()};
  for (const HierarchicalFigureEntry& entry : HierarchicalFigureCatalogue())
    lines << Justified(Caption(entry.caption), kCaptionField) + QStringLiteral(" =") +
                 Justified(Rendered(entry.rendering, entry.value(omega), separator), kField);
  // The figures above are shown either way, including the number of factors; the two tables below
  // need a solution.
  if (!omega.defined) return lines;
  lines << QString();
  QString heading = Justified(QCoreApplication::translate("Figures", "項目"), kField);
  for (const QString& title : HierarchicalLoadingTitles(omega))
    heading += Justified(title, kField);
  lines << heading;
  // Runs over the solution's loadings rather than the labels. If there are fewer labels than
  // loadings, Label supplies item numbers and no row is lost.
  for (std::size_t j = 0; j < omega.generalLoadings.size(); ++j) {
    QString line = Justified(Label(labels, static_cast<int>(j)), kField);
    for (const std::optional<double>& value : HierarchicalLoadings(omega, j))
      line += Justified(Rendered(Rendering::Fixed, value, separator), kField);
    lines << line;
  }
  lines << QString();
  heading.clear();
  const QStringList titles = GroupOmegaTitles();
  // The items' column (index 1) is left out of the padded fields and put at the end of the line.
  // Its text grows with the group, and in the middle it would push the omegas out of line.
  for (int t = 0; t < titles.size(); ++t)
    if (t != 1) heading += Justified(titles[t], kField);
  lines << heading + QStringLiteral("  ") + titles[1];
  for (const GroupOmegaRow& row : GroupOmegaRows(omega, labels))
    lines << Justified(row.factor, kField) +
                 Justified(Rendered(Rendering::Fixed, row.total, separator), kField) +
                 Justified(Rendered(Rendering::Fixed, row.general, separator), kField) +
                 Justified(Rendered(Rendering::Fixed, row.group, separator), kField) + QStringLiteral("  ") +
                 row.items.join(QStringLiteral(", "));
  return lines;
}

// Appends to the caller's lines, each table after an empty line. Headings are fixed ids instead of
// translated captions, so the columns keep their names in any interface language.
void AddModelCsv(QStringList& lines, const FitIndices& fit, const HierarchicalOmega& omega,
                 const QStringList& labels) {
  const auto join = [&lines](const QStringList& fields) { lines << fields.join(QLatin1Char(',')); };
  // Takes no decimal separator, unlike the report: the comma already separates the fields.
  const auto number = [](const std::optional<double>& value) { return ShortestNumber(AsReal(value)); };
  // The fit: one row of the model's figures, an interval as its two bounds.
  QStringList heading{QStringLiteral("model")}, values{QString::fromLatin1(ModelKey(OmegaModel::OneFactor))};
  for (const FitFigureEntry& entry : FitFigureCatalogue()) {
    // Heading and values must grow by the same number of fields in each branch. The interval adds
    // two: rmsea_ci becomes rmsea_ci_lower and rmsea_ci_upper.
    if (entry.upper) {
      heading << QString::fromLatin1(entry.id) + QStringLiteral("_lower")
              << QString::fromLatin1(entry.id) + QStringLiteral("_upper");
      values << number(entry.value(fit)) << number(entry.upper(fit));
    } else {
      heading << QString::fromLatin1(entry.id);
      values << number(entry.value(fit));
    }
  }
  lines << QString();
  join(heading);
  join(values);
  // Written even when no rows follow, in contrast to the report and the sheet, which drop the
  // whole table.
  lines << QString() << QStringLiteral("residual_item1,residual_item2,residual");
  for (const ResidualRow& row : ResidualRows(fit, labels))
    join({CsvField(row.first), CsvField(row.second), number(row.residual)});

  // Omega hierarchical: its figures, the items' loadings, the groups' omegas.
  heading = QStringList{QStringLiteral("model")};
  values = QStringList{QString::fromLatin1(ModelKey(OmegaModel::SchmidLeiman))};
  for (const HierarchicalFigureEntry& entry : HierarchicalFigureCatalogue()) {
    heading << QString::fromLatin1(entry.id);
    values << number(entry.value(omega));
  }
  lines << QString();
  join(heading);
  join(values);
  if (!omega.defined) return;
  heading = QStringList{QStringLiteral("label"), QStringLiteral("general")};
  // The names lack the asterisk of the translated titles, but the column order is the same, as the
  // rows below also come from HierarchicalLoadings.
  for (Eigen::Index f = 0; f < omega.groupLoadings.cols(); ++f)
    heading << QStringLiteral("F%1").arg(f + 1);
  heading << QStringLiteral("h2") << QStringLiteral("u2");
  lines << QString();
  join(heading);
  for (std::size_t j = 0; j < omega.generalLoadings.size(); ++j) {
    QStringList fields{CsvField(Label(labels, static_cast<int>(j)))};
    for (const std::optional<double>& value : HierarchicalLoadings(omega, j))
      fields << number(value);
    join(fields);
  }
  lines << QString() << QStringLiteral("group,items,total,general,group_omega");
  // The item list is joined with commas and so has to pass through CsvField to remain one field.
  // The factor caption is generated here and holds no comma.
  for (const GroupOmegaRow& row : GroupOmegaRows(omega, labels))
    join({row.factor, CsvField(row.items.join(QStringLiteral(", "))), number(row.total), number(row.general),
          number(row.group)});
}

} // namespace alphacalc

namespace alphacalc {

// Fills the sheet from top to bottom with a single row counter. The blocks differ in length, so
// each starts from where the one before left the counter, and their order cannot be changed
// without adjusting the steps between them.
void WriteModelSheet(XlsxWorkbook& book, const ItemAnalysis& analysis) {
  const FitIndices& fit = analysis.reliability.fit;
  const HierarchicalOmega& omega = analysis.reliability.hierarchical;
  QStringList labels;
  for (const ItemStatistics& item : analysis.items)
    labels << item.label;
  // Skipping the write is what makes an undefined figure an empty cell; writing 0 instead would
  // enter a spreadsheet's sums and means.
  const auto number = [&book](int row, int column, const std::optional<double>& value) {
    if (value) book.WriteNumber(row, column, *value);
  };
  // Writes a title and its figures and leaves the counter on the first row after them: begun at
  // row 0 with ten figures, it ends at 11.
  const auto figures = [&](int& row, const QString& title, const std::vector<TitledFigure>& rows) {
    book.WriteText(row++, 0, title);
    for (const TitledFigure& figure : rows) {
      book.WriteText(row, 0, figure.title);
      number(row++, 1, AsDouble(figure.value));
    }
  };
  int row = 0;
  figures(row, FitSectionTitle(), FitFigureRows(fit));
  const std::vector<ResidualRow> residuals = ResidualRows(fit, labels);
  if (!residuals.empty()) {
    // Leaves one empty row. In this table the counter stays on the row last written and moves
    // before each residual, so the step after the loop is needed to reach the first free row
    // again.
    ++row;
    const QStringList titles = ResidualTitles();
    for (int column = 0; column < titles.size(); ++column)
      book.WriteText(row, column, titles[column]);
    for (const ResidualRow& residual : residuals) {
      ++row;
      book.WriteText(row, 0, residual.first);
      book.WriteText(row, 1, residual.second);
      book.WriteNumber(row, 2, residual.residual);
    }
    ++row;
  }
  // Both paths arrive here on the first free row, so this step leaves one empty row whether or not
  // there were residuals. With the title in row 12 and two residuals in 13 and 14, the next
  // section starts in row 16.
  ++row;
  figures(row, HierarchicalSectionTitle(), HierarchicalFigureRows(omega));
  if (omega.defined) {
    ++row;
    const QStringList titles = QStringList{ItemCaption()} + HierarchicalLoadingTitles(omega);
    for (int column = 0; column < titles.size(); ++column)
      book.WriteText(row, column, titles[column]);
    // Runs over the analysis's items, so each has a row even if the solution holds no loadings for
    // it; those cells stay empty.
    for (std::size_t j = 0; j < analysis.items.size(); ++j) {
      book.WriteText(++row, 0, labels[static_cast<qsizetype>(j)]);
      int column = 1;
      for (const std::optional<double>& value : HierarchicalLoadings(omega, j))
        number(row, column++, value);
    }
    // The counter is still on the last item's row, so two steps are needed for one empty row.
    row += 2;
    const QStringList groupTitles = GroupOmegaTitles();
    for (int column = 0; column < groupTitles.size(); ++column)
      book.WriteText(row, column, groupTitles[column]);
    for (const GroupOmegaRow& group : GroupOmegaRows(omega, labels)) {
      book.WriteText(++row, 0, group.factor);
      book.WriteText(row, 1, group.items.join(QStringLiteral(", ")));
      number(row, 2, group.total);
      number(row, 3, group.general);
      number(row, 4, group.group);
    }
  }
  book.SetColumnWidth(0, 0, 36);
  // With five group factors the loading table ends in column 8: general in 1, F1* to F5* in 2 to
  // 6, h2 and u2 in 7 and 8.
  book.SetColumnWidth(1, 8, 14);
}

} // namespace alphacalc
