/*
 * Renders one finished analysis as report text, JSON, CSV, a workbook sheet and clipboard text.
 * The functions only read the analysis, and the output functions return early or empty when it has
 * no ordinal figures. Figures are walked in catalogue order, and the bootstrap bounds are matched
 * to them by index alone. The sheet and the clipboard text share OrdinalRows, while
 * OrdinalNoteLines supplies the notes wherever they are shown.
 */
#include "items/ordinal_outputs.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QJsonArray>

#include "items/columns.h"
#include "items/figures.h"
#include "items/item_report.h"
#include "items/note_words.h"
#include "textio/number_fields.h"
#include "textio/number_text.h"

namespace alphacalc {

namespace {

// The report's fields, as its other sections have them: the captions', the alpha line's (width 9,
// 5 decimals) and the item tables' (15).
constexpr int kCaptionField = 28;
constexpr int kAlphaWidth = 9;
constexpr int kAlphaDecimals = 5;
constexpr int kField = 15;

const QString kUndefined = QStringLiteral("—");

// Maps NaN and the infinities to no value, which the outputs then show as undefined instead of
// printing them as numbers.
std::optional<double> Defined(double value) {
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Takes no decimal separator, so the one passed to the report affects the threshold and
// correlation tables but not these fields.
QString AlphaField(const std::optional<double>& value) {
  if (!value) return Justified(kUndefined, kAlphaWidth);
  return QString::fromStdString(RealField(static_cast<long double>(*value), kAlphaWidth, kAlphaDecimals));
}

QString FixedField(const std::optional<double>& value, QChar separator) {
  return Justified(value ? FormatFixed(static_cast<long double>(*value), separator) : kUndefined, kField);
}

// Two blank lines set the title off from what precedes it and one from its rows.
void Section(QStringList& lines, const QString& title) {
  lines << QString() << QString() << title << QString();
}

// The ordinal figures must be present. The public functions test a.ordinal before they reach this
// or a helper that calls it, and a new one has to do the same.
const OrdinalReliability& Figures(const ItemAnalysis& a) {
  return a.ordinal->figures;
}

// Tells whether the bootstrap holds a bound for each catalogue entry; one that ran without the
// ordinal figures counts as none. The loops index ordinalUpper on the strength of this test too,
// so both vectors must be filled together.
bool Resampled(const ItemAnalysis& a) {
  return a.bootstrap && a.bootstrap->ordinalLower.size() == OrdinalFigureCatalogue().size();
}

// The widest row of the threshold table: items with 4 and 2 thresholds give 4, and no items give
// 0.
std::size_t MostThresholds(const ItemAnalysis& a) {
  std::size_t most = 0;
  for (const std::vector<double>& thresholds : Figures(a).polychoric.thresholds)
    most = std::max(most, thresholds.size());
  return most;
}

// Falls back to the position counted from 1 when the matrix has more items than a.items.
QString Label(const ItemAnalysis& a, std::size_t j) {
  return j < a.items.size() ? a.items[j].label : QString::number(j + 1);
}

std::optional<double> Rho(const ItemAnalysis& a, Eigen::Index i, Eigen::Index j) {
  return Defined(Figures(a).polychoric.rho(i, j));
}

} // namespace

QString OrdinalTitle() {
  return QCoreApplication::translate("Figures", "順序尺度の信頼性係数 (ポリコリック相関)");
}

// Each line is built from fields of fixed width, so the columns align only while headings and rows
// use the same widths.
QStringList OrdinalReportLines(const ItemAnalysis& a, QChar separator) {
  if (!a.ordinal) return {};
  QStringList lines;
  Section(lines, OrdinalTitle() + QStringLiteral(" ＝"));
  for (const OrdinalFigureEntry& entry : OrdinalFigureCatalogue())
    lines << Justified(Caption(entry.caption), kCaptionField) + AlphaField(entry.value(Figures(a)));
  if (Resampled(a)) {
    // The level is stored as a fraction: 0.95 is shown as 95%.
    Section(lines, QCoreApplication::translate(
                       "ItemReport", "順序尺度の係数のブートストラップ信頼区間 (%1 回, シード %2, %3%) ＝")
                       .arg(a.bootstrap->resamples)
                       .arg(a.bootstrap->seed)
                       .arg(FormatGeneral(a.bootstrap->level * 100.0L, separator)));
    for (std::size_t i = 0; i < OrdinalFigureCatalogue().size(); ++i) {
      lines << Justified(Caption(OrdinalFigureCatalogue()[i].caption), kCaptionField) +
                   AlphaField(a.bootstrap->ordinalLower[i]) + QStringLiteral(" ～") +
                   AlphaField(a.bootstrap->ordinalUpper[i]);
    }
  }

  const PolychoricMatrix& polychoric = Figures(a).polychoric;
  Section(lines, QCoreApplication::translate("ItemReport", "閾値 ＝"));
  for (std::size_t j = 0; j < polychoric.thresholds.size(); ++j) {
    QString line = Justified(Label(a, j), kField);
    // An item without thresholds gets one dash, so that its line does not end at the label.
    if (polychoric.thresholds[j].empty()) line += Justified(kUndefined, kField);
    for (double threshold : polychoric.thresholds[j])
      line += FixedField(threshold, separator);
    lines << line;
  }

  Section(lines, QCoreApplication::translate("ItemReport", "ポリコリック相関行列 ＝"));
  const auto k = static_cast<std::size_t>(polychoric.rho.rows());
  // The empty first field stands above the row labels and puts each item's label over its own
  // column.
  QString heading = Justified(QString(), kField);
  for (std::size_t j = 0; j < k; ++j)
    heading += Justified(Label(a, j), kField);
  lines << heading;
  for (std::size_t i = 0; i < k; ++i) {
    QString line = Justified(Label(a, i), kField);
    for (std::size_t j = 0; j < k; ++j)
      line += FixedField(Rho(a, static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)), separator);
    lines << line;
  }

  Section(lines, QCoreApplication::translate("ItemReport", "順序尺度の注 ＝"));
  lines << OrdinalNoteLines(a);
  return lines;
}

// Undefined figures and correlations pass through JsonNumber as missing values, so their keys and
// matrix cells keep their places. An item without thresholds contributes an empty array, which
// keeps the outer index equal to the item's.
QString OrdinalJson(const ItemAnalysis& a) {
  if (!a.ordinal) return {};
  const PolychoricMatrix& polychoric = Figures(a).polychoric;
  QJsonArray rho;
  for (Eigen::Index i = 0; i < polychoric.rho.rows(); ++i) {
    QJsonArray row;
    for (Eigen::Index j = 0; j < polychoric.rho.cols(); ++j)
      row.append(JsonNumber(AsReal(Rho(a, i, j))));
    rho.append(row);
  }
  QJsonArray thresholds;
  for (const std::vector<double>& item : polychoric.thresholds) {
    QJsonArray row;
    for (double threshold : item)
      row.append(threshold);
    thresholds.append(row);
  }
  OrderedObject json;
  json.Add(QStringLiteral("polychoric"), rho).Add(QStringLiteral("thresholds"), thresholds);
  for (const OrdinalFigureEntry& entry : OrdinalFigureCatalogue())
    json.Add(QString::fromLatin1(entry.id), JsonNumber(AsReal(entry.value(Figures(a)))));
  QJsonArray notes;
  for (const QString& note : OrdinalNoteLines(a))
    notes.append(note);
  json.Add(QStringLiteral("notes"), notes);
  // The key is left out entirely without ordinal bounds, so a reader must not expect it to be
  // there.
  if (Resampled(a)) {
    OrderedObject intervals;
    for (std::size_t i = 0; i < OrdinalFigureCatalogue().size(); ++i) {
      intervals.Add(QString::fromLatin1(OrdinalFigureCatalogue()[i].id),
                    QJsonArray{JsonNumber(AsReal(a.bootstrap->ordinalLower[i])),
                               JsonNumber(AsReal(a.bootstrap->ordinalUpper[i]))});
    }
    json.AddText(QStringLiteral("bootstrap"), intervals.Text());
  }
  return json.Text();
}

// Three tables of different widths follow each other, each introduced by an empty line and its own
// heading. Numbers are written without regard to the report's decimal separator, since the comma
// divides the fields.
QStringList OrdinalCsvLines(const ItemAnalysis& a) {
  if (!a.ordinal) return {};
  QStringList lines;
  const bool resampled = Resampled(a);
  lines << QString()
        << (resampled ? QStringLiteral("ordinal_figure,value,bootstrap_lower,bootstrap_upper")
                      : QStringLiteral("ordinal_figure,value"));
  for (std::size_t i = 0; i < OrdinalFigureCatalogue().size(); ++i) {
    const OrdinalFigureEntry& entry = OrdinalFigureCatalogue()[i];
    QStringList fields{QString::fromLatin1(entry.id), ShortestNumber(AsReal(entry.value(Figures(a))))};
    // The same flag chose the heading above, so rows and heading agree on two or four fields.
    if (resampled)
      fields << ShortestNumber(AsReal(a.bootstrap->ordinalLower[i]))
             << ShortestNumber(AsReal(a.bootstrap->ordinalUpper[i]));
    lines << fields.join(QLatin1Char(','));
  }

  const PolychoricMatrix& polychoric = Figures(a).polychoric;
  QStringList heading{QStringLiteral("ordinal_thresholds")};
  // Numbered from 1 up to the longest item: with at most 3 thresholds the columns end at
  // threshold_3. Items with fewer get shorter rows, not padded ones.
  for (std::size_t t = 1; t <= MostThresholds(a); ++t)
    heading << QStringLiteral("threshold_%1").arg(t);
  lines << QString() << heading.join(QLatin1Char(','));
  for (std::size_t j = 0; j < polychoric.thresholds.size(); ++j) {
    // Labels are free text and go through CsvField; the figures' ids are fixed words and are
    // written as they are.
    QStringList fields{CsvField(Label(a, j))};
    for (double threshold : polychoric.thresholds[j])
      fields << ShortestNumber(OptionalReal(threshold));
    lines << fields.join(QLatin1Char(','));
  }

  heading = QStringList{QStringLiteral("ordinal_polychoric")};
  // The heading counts threshold lists while the rows below count columns of rho, so there must be
  // one list per item of the matrix.
  for (std::size_t j = 0; j < polychoric.thresholds.size(); ++j)
    heading << CsvField(Label(a, j));
  lines << QString() << heading.join(QLatin1Char(','));
  for (Eigen::Index i = 0; i < polychoric.rho.rows(); ++i) {
    QStringList fields{CsvField(Label(a, static_cast<std::size_t>(i)))};
    for (Eigen::Index j = 0; j < polychoric.rho.cols(); ++j)
      fields << ShortestNumber(AsReal(Rho(a, i, j)));
    lines << fields.join(QLatin1Char(','));
  }
  return lines;
}

QString OrdinalSheetName() {
  return QCoreApplication::translate("Figures", "順序尺度");
}

// Writes from the top down with a single row counter. Up to the notes it points at the last row
// written, and adding 2 leaves one blank row before the next block. With six figures and three
// items, the title is in row 0, the figures in 1 to 6, the threshold heading in 8, the correlation
// heading in 13 and the notes start in 18.
void WriteOrdinalSheet(XlsxWorkbook& book, const ItemAnalysis& a, const QString& sheetName) {
  if (!a.ordinal) return;
  book.AddSheet(sheetName.isEmpty() ? OrdinalSheetName() : sheetName);
  // An undefined value leaves its cell empty, where the report prints a dash, so the column holds
  // nothing but numbers.
  const auto decimal = [&book](int row, int column, const std::optional<double>& value) {
    if (value) book.WriteNumber(row, column, *value);
  };
  int row = 0;
  book.WriteText(row, 0, OrdinalTitle());
  if (Resampled(a)) {
    book.WriteText(row, 2, QCoreApplication::translate("ItemReport", "ブートストラップ下限"));
    book.WriteText(row, 3, QCoreApplication::translate("ItemReport", "ブートストラップ上限"));
  }
  for (const OrdinalRow& figure : OrdinalRows(a)) {
    ++row;
    book.WriteText(row, 0, figure.name);
    decimal(row, 1, figure.value);
    // Without the bootstrap both bounds are empty and these two calls write nothing, matching the
    // absent headings.
    decimal(row, 2, figure.lower);
    decimal(row, 3, figure.upper);
  }
  const PolychoricMatrix& polychoric = Figures(a).polychoric;
  row += 2;
  book.WriteText(row, 0, QCoreApplication::translate("ItemReport", "閾値"));
  for (std::size_t j = 0; j < polychoric.thresholds.size(); ++j) {
    ++row;
    book.WriteText(row, 0, Label(a, j));
    int column = 1;
    for (double threshold : polychoric.thresholds[j])
      book.WriteNumber(row, column++, threshold);
  }
  row += 2;
  book.WriteText(row, 0, QCoreApplication::translate("ItemReport", "ポリコリック相関行列"));
  // The labels share the row of the block's title, starting one column to the right of it.
  for (Eigen::Index j = 0; j < polychoric.rho.cols(); ++j)
    book.WriteText(row, 1 + static_cast<int>(j), Label(a, static_cast<std::size_t>(j)));
  for (Eigen::Index i = 0; i < polychoric.rho.rows(); ++i) {
    ++row;
    book.WriteText(row, 0, Label(a, static_cast<std::size_t>(i)));
    for (Eigen::Index j = 0; j < polychoric.rho.cols(); ++j)
      decimal(row, 1 + static_cast<int>(j), Rho(a, i, j));
  }
  row += 2;
  // From here the counter is raised after writing, so it points at the next free row.
  for (const QString& note : OrdinalNoteLines(a))
    book.WriteText(row++, 0, note);
  book.SetColumnWidth(0, 0, 36);
  // Covers at least columns 1 to 3, which hold the value and its bounds even when there are fewer
  // than three items.
  book.SetColumnWidth(1, std::max(3, static_cast<int>(polychoric.rho.cols())), 14);
}

QString OrdinalTsv(const ItemAnalysis& a) {
  if (!a.ordinal) return {};
  QString text = QLatin1Char('\n') + TsvLine({OrdinalTitle()});
  for (const OrdinalRow& figure : OrdinalRows(a)) {
    QStringList fields{figure.name, ShortestNumber(AsReal(figure.value))};
    // Lines have two fields without the bootstrap and four with it; the bounds carry no heading of
    // their own.
    if (Resampled(a)) fields << ShortestNumber(AsReal(figure.lower)) << ShortestNumber(AsReal(figure.upper));
    text += TsvLine(fields);
  }
  for (const QString& note : OrdinalNoteLines(a))
    text += TsvLine({note});
  return text;
}

// Gives one row per catalogue entry, defined or not, with captions translated at the time of the
// call. The bounds stay empty unless Resampled holds.
std::vector<OrdinalRow> OrdinalRows(const ItemAnalysis& a) {
  std::vector<OrdinalRow> rows;
  if (!a.ordinal) return rows;
  const bool resampled = Resampled(a);
  for (std::size_t i = 0; i < OrdinalFigureCatalogue().size(); ++i) {
    const OrdinalFigureEntry& entry = OrdinalFigureCatalogue()[i];
    OrdinalRow row{Caption(entry.caption), entry.value(Figures(a)), std::nullopt, std::nullopt};
    if (resampled) {
      row.lower = a.bootstrap->ordinalLower[i];
      row.upper = a.bootstrap->ordinalUpper[i];
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Keeps the order in which the analysis stored the notes, and puts them into words anew on each
// call, so the text follows the translator then installed.
QStringList OrdinalNoteLines(const ItemAnalysis& a) {
  QStringList lines;
  if (!a.ordinal) return lines;
  for (const Note& note : a.ordinal->notes)
    lines << NoteWords(note);
  return lines;
}

} // namespace alphacalc
