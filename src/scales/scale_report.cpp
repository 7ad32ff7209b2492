/*
 * Renders a finished analysis of the scales as a text report, CSV, JSON or an Excel workbook, and
 * the scale scores as CSV or a workbook. The line formats are built as lists of strings and then
 * written out, while workbooks are filled cell by cell. The report and the workbook draw their
 * titles and correlation tables from the same helpers, so they agree in order and wording. In the
 * tables built here an undefined figure is a dash in the report and an empty cell in a workbook.
 * Saving an analysis treats the main output and the optional scores file as a pair.
 */
#include "scales/scale_report.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

#include "datafiles/xlsx_export.h"
#include "items/columns.h"
#include "items/figures.h"
#include "items/item_tables.h"
#include "items/item_xlsx.h"
#include "items/ordinal_outputs.h"
#include "scales/gap_scales.h"
#include "scales/scale_model_report.h"
#include "textio/number_text.h"

namespace alphacalc {

namespace {

constexpr int kField = 15;

// The dash for an undefined figure is justified like a number, so that the columns after it stay
// in line.
QString Fixed(const OptionalReal& value, QChar separator) {
  return Justified(value ? FormatFixed(*value, separator) : QStringLiteral("—"), kField);
}

// The names come in the order of the analysis's scales, which is also the column order of every
// table across the scales; reordering them here would put figures under the wrong scale.
QStringList ScaleNames(const ScalesAnalysis& a) {
  QStringList names;
  for (const ScaleResult& scale : a.scales)
    names << scale.scale.name;
  return names;
}

// A table of figures with a title per row and a scale per column, each field right-justified.
void ReportTable(QStringList& lines, const QString& title, const QStringList& rows, const RealTable& table,
                 const QStringList& columns, QChar separator) {
  lines << QString() << QString() << title << QString();
  QString heading = Justified(QString(), kField);
  for (const QString& column : columns)
    heading += Justified(column, kField);
  lines << heading;
  // The row titles drive the loop, so the table must have at least as many rows as there are
  // titles.
  for (qsizetype u = 0; u < rows.size(); ++u) {
    QString line = Justified(rows[u], kField);
    for (const OptionalReal& value : table[static_cast<std::size_t>(u)])
      line += Fixed(value, separator);
    lines << line;
  }
}

// A table to be shown, which borrows its figures: values points into the analysis, so a Table must
// not outlive the analysis it was made from.
struct Table {
  QString title;
  QStringList rows;
  const RealTable* values;
};

// The report and the workbook both walk this list, so its order is the order of the tables in
// each. The first two tables have a row for each scale and the last a row for each item. CSV and
// JSON name the same three tables themselves, so a table added here does not reach them.
std::vector<Table> CorrelationTables(const ScalesAnalysis& a) {
  const QStringList names = ScaleNames(a);
  return {{QCoreApplication::translate("ScaleReport", "尺度得点の相関"), names, &a.scaleCorrelations},
          {QCoreApplication::translate("ScaleReport", "希薄化を修正した尺度得点の相関 (対角はα係数)"), names,
           &a.correctedCorrelations},
          {QCoreApplication::translate("ScaleReport", "項目と尺度得点の相関"),
           QStringList(a.itemLabels.begin(), a.itemLabels.end()), &a.itemScaleCorrelations}};
}

QStringList ReportLines(const ScalesAnalysis& a, const TextSettings& settings) {
  const QChar separator = settings.decimalSeparator;
  QStringList lines{QCoreApplication::translate("ScaleReport", "尺度ごとの分析 ＝"), QString()};
  lines << QCoreApplication::translate("ScaleReport", "尺度の数 =") +
               Justified(QString::number(a.scales.size()), 9)
        << QCoreApplication::translate("ScaleReport", "観測数 =") +
               Justified(QString::number(a.Observations()), 9)
        << QCoreApplication::translate("ScaleReport", "尺度得点 = %1")
               .arg(a.scoreKind == ScoreKind::Mean ? QCoreApplication::translate("ScaleReport", "項目の平均")
                                                   : QCoreApplication::translate("ScaleReport", "項目の合計"))
        << QCoreApplication::translate("ScaleReport",
                                       "逆転項目 = (最大値 + 最小値) − 値、最大値 + 最小値 = %1")
               .arg(FormatGeneral(a.reflection, separator));
  // The declared range gives the reflection; each scale's item analysis lists the answers outside it.
  if (a.range)
    lines << AnswerRangeTitles().front() + QStringLiteral(" = ") + FormatGeneral(a.range->min, separator) +
                 QStringLiteral(" ～ ") + FormatGeneral(a.range->max, separator);

  lines << QString() << QString() << QCoreApplication::translate("ScaleReport", "尺度 ＝") << QString();
  // Each column as wide as its title needs, two blanks before it, and no narrower than a field.
  const QStringList titles = ScaleTableTitles();
  // With a field of 15, a title of display width 10 gets a column of 15 and one of width 14 gets
  // 16. The widths are kept because the rows below must be justified to the same columns as the
  // heading.
  std::vector<int> widths;
  QString heading;
  for (const QString& title : titles) {
    widths.push_back(std::max(kField, DisplayWidth(title) + 2));
    heading += Justified(title, widths.back());
  }
  lines << heading;
  // Alpha and omega are shown in the fixed format, the score's mean and SD in the general one;
  // both formats give a dash for an undefined value.
  const auto fixed = [separator](const OptionalReal& value) {
    return value ? FormatFixed(*value, separator) : QStringLiteral("—");
  };
  const auto general = [separator](const OptionalReal& value) {
    return value ? FormatGeneral(*value, separator) : QStringLiteral("—");
  };
  for (const ScaleResult& scale : a.scales) {
    // The cells must follow the order of ScaleTableTitles and be no more than its titles, since
    // each cell takes its width from the title at the same index.
    const QStringList cells{scale.scale.name,
                            QString::number(scale.scale.items.size()),
                            QString::number(scale.scored),
                            general(scale.scoreMean),
                            general(scale.scoreSd),
                            fixed(scale.Alpha()),
                            fixed(scale.Omega())};
    QString line;
    for (qsizetype c = 0; c < cells.size(); ++c)
      line += Justified(cells[c], widths[static_cast<std::size_t>(c)]);
    lines << line;
  }
  for (const Table& table : CorrelationTables(a))
    ReportTable(lines, table.title + QStringLiteral(" ＝"), table.rows, *table.values, ScaleNames(a),
                separator);
  lines << ScaleModelReportLines(a, separator);

  // The tables that compare the scales are complete by now; what follows is one section for each
  // scale, opened by its keys, with any lines on partial scores before the item analysis.
  for (const ScaleResult& scale : a.scales) {
    lines << QString() << QString()
          << QCoreApplication::translate("ScaleReport", "尺度 ＝ %1").arg(KeysLine(scale.scale)) << QString();
    lines << PartialScoreLines(scale);
    lines << ItemAnalysisLines(scale.analysis, ItemsFormat::Text, settings);
  }
  return lines;
}

QString CsvRow(const QString& first, const std::vector<OptionalReal>& values) {
  QStringList fields{CsvField(first)};
  for (const OptionalReal& value : values)
    fields << ShortestNumber(value);
  return fields.join(QLatin1Char(','));
}

// The table's identifier stands in the heading's first field, above the row labels, so that each
// scale's name falls over its own figures. The blank line before the heading parts the table from
// the one above it.
void CsvTable(QStringList& lines, const QString& title, const QStringList& rows, const RealTable& table,
              const QStringList& columns) {
  QStringList heading{title};
  for (const QString& column : columns)
    heading << CsvField(column);
  lines << QString() << heading.join(QLatin1Char(','));
  for (qsizetype u = 0; u < rows.size(); ++u)
    lines << CsvRow(rows[u], table[static_cast<std::size_t>(u)]);
}

QStringList CsvLines(const ScalesAnalysis& a, const TextSettings& settings) {
  QStringList lines{QStringLiteral("scale,items,observations,dropped,score_mean,score_sd,alpha,omega")};
  for (const ScaleResult& scale : a.scales) {
    lines << QStringList{CsvField(scale.scale.name),      QString::number(scale.scale.items.size()),
                         QString::number(scale.scored),   QString::number(scale.analysis.dropped),
                         ShortestNumber(scale.scoreMean), ShortestNumber(scale.scoreSd),
                         ShortestNumber(scale.Alpha()),   ShortestNumber(scale.Omega())}
                 .join(QLatin1Char(','));
  }
  const QStringList names = ScaleNames(a);
  CsvTable(lines, QStringLiteral("scale_correlations"), names, a.scaleCorrelations, names);
  CsvTable(lines, QStringLiteral("corrected_correlations"), names, a.correctedCorrelations, names);
  CsvTable(lines, QStringLiteral("item_scale_correlations"),
           QStringList(a.itemLabels.begin(), a.itemLabels.end()), a.itemScaleCorrelations, names);
  lines << ScaleModelCsvLines(a);
  for (const ScaleResult& scale : a.scales) {
    // A line "scale," with the name opens each scale's block, which tells a reader of the CSV
    // whose item analysis follows. The count of partial scores is written only when the analysis
    // has gaps.
    lines << QString() << QStringLiteral("scale,") + CsvField(scale.scale.name);
    if (scale.analysis.gaps) lines << QStringLiteral("partial_scores,") + QString::number(scale.partial);
    lines << ItemAnalysisLines(scale.analysis, ItemsFormat::Csv, settings);
  }
  return lines;
}

// Builds the array as text because OrderedObject takes it through AddText. Each row is serialised
// compactly and the rows are joined by hand, so a table of two rows becomes [[1,0.5], [0.5,1]],
// and a table without rows becomes [].
QString JsonTable(const RealTable& table) {
  QStringList rows;
  for (const std::vector<OptionalReal>& row : table) {
    QJsonArray values;
    for (const OptionalReal& value : row)
      values.append(JsonNumber(value));
    rows << QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
  }
  return QLatin1Char('[') + rows.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Each scale's object is spliced from two texts: one built here with the name, the items and the
// score's figures, and the item analysis's own object. One closing brace and one opening brace
// have to go for the two to form a single object.
QString Json(const ScalesAnalysis& a, const TextSettings& settings) {
  QStringList scales;
  for (const ScaleResult& scale : a.scales) {
    QStringList items;
    for (const ScaleItem& item : scale.scale.items)
      items << OrderedObject()
                   .Add(QStringLiteral("label"), item.label)
                   .Add(QStringLiteral("reversed"), item.reversed)
                   .Text();
    // The item analysis's own object, its members after the scale's name and items; its first
    // member, the number of items, is left out, as the list of items gives it and an object must
    // not have two members "items".
    QString analysis = ItemAnalysisLines(scale.analysis, ItemsFormat::Json, settings).join(QString());
    // The pattern takes the opening brace together with the first member: {"items": 5, "alpha":
    // 0.8} becomes "alpha": 0.8}. It depends on the exact spacing and on "items" coming first; if
    // the item analysis's output changes there, nothing is removed and the joined text is no
    // longer valid JSON.
    analysis.remove(QRegularExpression(QStringLiteral("^\\{\"items\": \\d+, ")));
    // The scale's row of the table beside them: its score's mean and SD and its omega.
    QString object = OrderedObject()
                         .Add(QStringLiteral("name"), scale.scale.name)
                         .AddText(QStringLiteral("items"),
                                  QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']'))
                         .Add(QStringLiteral("score_mean"), JsonNumber(scale.scoreMean))
                         .Add(QStringLiteral("score_sd"), JsonNumber(scale.scoreSd))
                         .Add(QStringLiteral("omega"), JsonNumber(scale.Omega()))
                         .Text();
    // The insertion goes in just before the object's closing brace, so it has to be made before
    // that brace is chopped off.
    if (scale.analysis.gaps)
      object.insert(object.size() - 1,
                    QStringLiteral(", \"partial_scores\": ") + QString::number(scale.partial));
    // Without its own closing brace the object stays open, and the brace that ends the item
    // analysis's text closes it.
    object.chop(1);
    scales << object + QStringLiteral(", ") + analysis;
  }
  OrderedObject json;
  json.AddText(QStringLiteral("scales"),
               QLatin1Char('[') + scales.join(QStringLiteral(", ")) + QLatin1Char(']'))
      .AddText(QStringLiteral("scale_correlations"), JsonTable(a.scaleCorrelations))
      .AddText(QStringLiteral("corrected_correlations"), JsonTable(a.correctedCorrelations))
      .AddText(QStringLiteral("item_scale_correlations"), JsonTable(a.itemScaleCorrelations));
  AddScaleModelJson(json, a);
  return json.Text();
}

void WriteLines(TextFile& out, const QStringList& lines) {
  for (const QString& line : lines) {
    out.WriteText(line);
    out.EndLine();
  }
}

} // namespace

// The order of these seven titles is a contract: the report's cells and the workbook's columns 0
// to 6 are filled by position to match it. A new title needs a new cell in both places.
QStringList ScaleTableTitles() {
  const auto figure = [](const char* id) {
    for (const ScaleFigureEntry& entry : ScaleFigureCatalogue()) {
      if (std::string_view(entry.id) == id) return Caption(entry.caption);
    }
    // An id that is not in the catalogue gives an empty title, not an error, so a renamed id shows
    // only as a blank heading.
    return QString();
  };
  return {QCoreApplication::translate("ScaleReport", "尺度"),
          figure("items"),
          figure("observations"),
          QCoreApplication::translate("ScaleReport", "得点の平均"),
          QCoreApplication::translate("ScaleReport", "得点の標準偏差"),
          figure("alpha"),
          Caption(FindCoefficient("omega").caption)};
}

// JSON comes back as a list of one string, so that all three formats can be written by the same
// line writer.
QStringList ScalesAnalysisLines(const ScalesAnalysis& analysis, ItemsFormat format,
                                const TextSettings& settings) {
  switch (format) {
  case ItemsFormat::Text:
    return ReportLines(analysis, settings);
  case ItemsFormat::Csv:
    return CsvLines(analysis, settings);
  case ItemsFormat::Json:
    return {Json(analysis, settings)};
  }
  return {};
}

void WriteScores(TextFile& out, const ScalesAnalysis& analysis) {
  QStringList heading{QStringLiteral("observation")};
  for (const ScaleResult& scale : analysis.scales)
    heading << CsvField(scale.scale.name);
  WriteLines(out, {heading.join(QLatin1Char(','))});
  QString line;
  for (int i = 1; i <= analysis.Observations(); ++i) {
    // setNum replaces the whole string, so each row starts afresh from its observation's number
    // while the one string is reused for all rows.
    line.setNum(i);
    for (std::size_t s = 0; s < analysis.scales.size(); ++s)
      line += QLatin1Char(',') + ShortestNumber(analysis.Score(s, i));
    out.WriteText(line);
    out.EndLine();
  }
}

namespace {

// A sheet's name for a scale: Excel allows at most 31 characters, none of : \ / ? * [ ], no
// apostrophe at either end, and no two names alike but for case. A name that is taken gets " (2)",
// " (3)", ... within the 31.
QString SheetName(const QString& name, QStringList& taken) {
  // The forbidden characters are replaced before the apostrophes are trimmed, and the name is
  // tested for being empty only after that: a name of nothing but apostrophes also gets the
  // default name.
  QString base = name;
  for (QChar& c : base) {
    if (QStringLiteral(":\\/?*[]").contains(c)) c = QLatin1Char('_');
  }
  while (base.startsWith(QLatin1Char('\'')))
    base.remove(0, 1);
  while (base.endsWith(QLatin1Char('\'')))
    base.chop(1);
  if (base.isEmpty()) base = QCoreApplication::translate("ScaleReport", "尺度");
  // The first characters of the name, never half of a surrogate pair.
  const auto left = [&base](qsizetype n) {
    QString part = base.left(n);
    if (part.size() < base.size() && !part.isEmpty() && part.back().isHighSurrogate()) part.chop(1);
    return part;
  };
  constexpr qsizetype kLongest = 31;
  QString candidate = left(kLongest);
  // The base is cut anew for each suffix: " (2)" takes 4 characters and leaves 27 of the 31, while
  // " (10)" takes 5 and leaves 26. The comparison ignores case, so "Abc" and "ABC" count as the
  // same name.
  for (int n = 2; taken.contains(candidate, Qt::CaseInsensitive); ++n) {
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    candidate = left(kLongest - suffix.size()) + suffix;
  }
  // The name is recorded in the caller's list, so one list has to serve all the sheets of a
  // workbook.
  taken << candidate;
  return candidate;
}

// An undefined figure leaves its cell empty, so that the columns of figures hold numbers only.
void WriteFigure(XlsxWorkbook& book, int row, int column, const OptionalReal& value) {
  if (value) book.WriteNumber(row, column, static_cast<double>(*value));
}

// The sheet "尺度": the scales' table, then each table across the scales under its title, an empty
// row before each; then a sheet of each scale's item analysis, named after the scale.
void WriteScalesWorkbook(XlsxWorkbook& book, const ScalesAnalysis& a) {
  // The summary sheet takes its name first, so a scale that is itself called "尺度" gets the sheet
  // "尺度 (2)".
  QStringList taken;
  book.AddSheet(SheetName(QCoreApplication::translate("ScaleReport", "尺度"), taken));
  const QStringList titles = ScaleTableTitles();
  for (int column = 0; column < titles.size(); ++column)
    book.WriteText(0, column, titles[column]);
  int row = 0;
  for (const ScaleResult& scale : a.scales) {
    ++row;
    book.WriteText(row, 0, scale.scale.name);
    book.WriteNumber(row, 1, static_cast<double>(scale.scale.items.size()));
    book.WriteNumber(row, 2, scale.scored);
    WriteFigure(book, row, 3, scale.scoreMean);
    WriteFigure(book, row, 4, scale.scoreSd);
    WriteFigure(book, row, 5, scale.Alpha());
    // Partial scores stand in column 7, to the right of the seven titled columns. Their title is
    // written along with the first such scale, and writing it again for later ones puts the same
    // text in the same cell.
    if (scale.analysis.gaps) {
      book.WriteText(0, 7, PartialScoresTitle());
      book.WriteNumber(row, 7, static_cast<double>(scale.partial));
    }
    WriteFigure(book, row, 6, scale.Omega());
  }
  const QStringList names = ScaleNames(a);
  for (const Table& table : CorrelationTables(a)) {
    // row is the last row written, counted from 0. After three scales it is 3, so the next table's
    // title goes to row 5 and row 4 stays empty; the scales' names follow in row 6 and the figures
    // from row 7.
    row += 2;
    book.WriteText(row, 0, table.title);
    ++row;
    for (int column = 0; column < names.size(); ++column)
      book.WriteText(row, column + 1, names[column]);
    for (qsizetype u = 0; u < table.rows.size(); ++u) {
      ++row;
      book.WriteText(row, 0, table.rows[u]);
      const std::vector<OptionalReal>& values = (*table.values)[static_cast<std::size_t>(u)];
      for (std::size_t s = 0; s < values.size(); ++s)
        WriteFigure(book, row, static_cast<int>(s) + 1, values[s]);
    }
  }
  book.SetColumnWidth(0, 0, 24);
  // The width must reach both the last titled column, 6, and the last column of the correlation
  // tables, which equals the number of scales: with 3 scales it runs to column 6, with 9 to column
  // 9.
  book.SetColumnWidth(1, static_cast<int>(std::max<qsizetype>(names.size(), titles.size() - 1)), 14);
  for (const ScaleResult& scale : a.scales) {
    book.AddSheet(SheetName(scale.scale.name, taken));
    WriteItemAnalysisSheet(book, scale.analysis);
  }
  // The models over the scales last, so that the scales' sheets keep their places.
  if (a.models)
    WriteScaleModelSheet(
        book, a, SheetName(QCoreApplication::translate("ScaleReport", "双因子・高次因子モデル"), taken));
  // Each scale's ordinal figures, when asked for, on a sheet of their own after the scales'.
  for (const ScaleResult& scale : a.scales) {
    // The ordinal sheet's name is the scale's name with a suffix and passes through SheetName too,
    // as the longer text may exceed 31 characters or, once cut, meet a name already taken.
    if (scale.analysis.ordinal)
      WriteOrdinalSheet(book, scale.analysis,
                        SheetName(scale.scale.name + QLatin1Char(' ') + OrdinalSheetName(), taken));
  }
}

// The sheet "尺度得点": "observation" and the scales' names, then one row per observation, its
// number and its scores, an empty cell where it has none.
void WriteScoresWorkbook(XlsxWorkbook& book, const ScalesAnalysis& a) {
  book.AddSheet(QCoreApplication::translate("ScaleReport", "尺度得点"));
  book.WriteText(0, 0, QStringLiteral("observation"));
  for (std::size_t s = 0; s < a.scales.size(); ++s)
    book.WriteText(0, static_cast<int>(s) + 1, a.scales[s].scale.name);
  // Observations count from 1 and row 0 holds the headings, so observation i falls in row i with
  // no shift.
  for (int i = 1; i <= a.Observations(); ++i) {
    book.WriteNumber(i, 0, i);
    for (std::size_t s = 0; s < a.scales.size(); ++s)
      WriteFigure(book, i, static_cast<int>(s) + 1, a.Score(s, i));
  }
}

// The ending alone decides the kind of the scores file, whatever its case, so "scores.XLSX" is a
// workbook and any other name gets CSV.
bool IsWorkbookName(const QString& path) {
  return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

// Writes the output with write and the scores beside it; every file is written beside its target
// and renamed over it once complete, so that after any failure none is changed. A workbook is
// made whole (in a folder of its own) before any target is opened.
void SaveOutputs(const ScalesAnalysis& analysis, const QString& path, const CodePage& codePage,
                 const std::function<void(TextFile&)>& write, const QString& scoresPath,
                 const TextSettings& settings) {
  // An empty scoresPath means that no scores are wanted; each later step on the scores file
  // depends on this flag.
  const bool scores = !scoresPath.isEmpty();
  std::optional<XlsxWorkbook> scoresBook;
  if (scores && IsWorkbookName(scoresPath)) {
    // The room is checked before the workbook is built. The columns are the scales and one more
    // for the observation's number, so 4 scales need 5.
    RequireXlsxRoom(analysis.Observations(), static_cast<int>(analysis.scales.size()) + 1);
    scoresBook.emplace();
    WriteScoresWorkbook(*scoresBook, analysis);
  }
  TextFile out(codePage);
  out.CreateForWriting(path, TextFile::Replace::WhenComplete);
  // The scores file uses the settings' code page, which may differ from the one passed in for the
  // main output's format.
  TextFile scoresFile(settings.codePage);
  if (scores) scoresFile.CreateForWriting(scoresPath, TextFile::Replace::WhenComplete);
  // write runs after both files have been opened but before either is completed, so a failure
  // while the output is being produced still comes before any target is replaced.
  write(out);
  if (scoresBook) {
    scoresBook->WriteTo(scoresFile);
  } else if (scores) {
    WriteScores(scoresFile, analysis);
  }
  // Both files are completed before either is closed. Closing the output straight after its own
  // completion would let a later failure in the scores file leave a new analysis beside old
  // scores.
  out.Complete();
  if (scores) scoresFile.Complete();
  out.CloseTextFile();
  if (scores) scoresFile.CloseTextFile();
}

} // namespace

// With a single target there is no second file to wait for, so the steps of SaveOutputs that keep
// a pair together are not needed here.
void SaveScaleScores(const ScalesAnalysis& analysis, const QString& path, const TextSettings& settings) {
  if (IsWorkbookName(path)) {
    RequireXlsxRoom(analysis.Observations(), static_cast<int>(analysis.scales.size()) + 1);
    XlsxWorkbook book;
    WriteScoresWorkbook(book, analysis);
    book.Save(path, settings);
    return;
  }
  TextFile out(settings.codePage);
  out.CreateForWriting(path, TextFile::Replace::WhenComplete);
  WriteScores(out, analysis);
  out.CloseTextFile();
}

void SaveScalesAnalysis(const ScalesAnalysis& analysis, const QString& path, ItemsFormat format,
                        const QString& scoresPath, const TextSettings& settings) {
  // The code page follows the format. The lambda captures by reference, which holds because
  // SaveOutputs calls it before returning and does not keep it.
  SaveOutputs(
      analysis, path, ItemOutputCodePage(format, settings),
      [&](TextFile& out) { WriteLines(out, ScalesAnalysisLines(analysis, format, settings)); }, scoresPath,
      settings);
}

void SaveScalesAnalysisXlsx(const ScalesAnalysis& analysis, const QString& path, const QString& scoresPath,
                            const TextSettings& settings) {
  // The workbook is filled before SaveOutputs opens any target, so an error while building the
  // sheets leaves the existing files untouched; the lambda only copies the finished book out.
  XlsxWorkbook book;
  WriteScalesWorkbook(book, analysis);
  SaveOutputs(
      analysis, path, settings.codePage, [&](TextFile& out) { book.WriteTo(out); }, scoresPath, settings);
}

} // namespace alphacalc
