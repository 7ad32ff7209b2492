/*
 * Turns the gap details of an item analysis into report lines, JSON members, CSV lines and
 * worksheet rows. The four writers are independent of each other, and each returns early when gaps
 * is empty, adding nothing. Otherwise they share one order: the method, the figures that Present
 * picks from the catalogue, and the answer counts per item, which JSON alone puts before the
 * figures.
 */
#include "items/gap_outputs.h"

#include <QJsonArray>
#include <QJsonValue>

#include "datafiles/xlsx_export.h"
#include "items/figures.h"
#include "textio/number_text.h"

namespace alphacalc {

namespace {

// The pointers refer to the catalogue's own entries, so they hold only while the catalogue lives;
// catalogue order is kept.
std::vector<const GapFigureEntry*> Present(const GapFigures& gaps) {
  std::vector<const GapFigureEntry*> present;
  for (const GapFigureEntry& entry : GapFigureCatalogue()) {
    if (entry.present(gaps)) present.push_back(&entry);
  }
  return present;
}

// The cast drops any fraction, so 41.0 shows as 41; an undefined figure shows as a dash.
QString CountText(const OptionalReal& value) {
  return value ? QString::number(static_cast<long long>(*value)) : QStringLiteral("—");
}

} // namespace

QStringList GapReportLines(const ItemAnalysis& a, QChar) {
  if (!a.gaps) return {};
  QStringList lines;
  lines << GapMethodTitle() + QStringLiteral(" = ") + GapMethodCaption(a.gaps->method);
  for (const GapFigureEntry* entry : Present(*a.gaps))
    lines << Caption(entry->caption) + QStringLiteral(" = ") + CountText(entry->value(*a.gaps));
  QStringList answers;
  // Labels and counts pair by position, so the shorter list ends the loop.
  for (std::size_t j = 0; j < a.items.size() && j < a.gaps->answers.size(); ++j)
    answers << a.items[j].label + QStringLiteral(" ") + QString::number(a.gaps->answers[j]);
  lines << AnswersCaption() + QStringLiteral(" = ") + answers.join(QStringLiteral(", "));
  return lines;
}

void AddGapJson(OrderedObject& json, const ItemAnalysis& a) {
  if (!a.gaps) return;
  json.Add(QStringLiteral("missing"), QString::fromLatin1(GapMethodId(a.gaps->method)));
  QJsonArray answers;
  // A double holds whole counts exactly up to 2^53.
  for (const long long count : a.gaps->answers)
    answers.append(static_cast<double>(count));
  json.AddText(QStringLiteral("n_per_item"), JsonText(answers));
  for (const GapFigureEntry* entry : Present(*a.gaps)) {
    json.Add(QString::fromLatin1(entry->id), JsonNumber(entry->value(*a.gaps)));
  }
}

QStringList GapCsvLines(const ItemAnalysis& a) {
  if (!a.gaps) return {};
  QStringList heading{QStringLiteral("missing")}, values{QString::fromLatin1(GapMethodId(a.gaps->method))};
  for (const GapFigureEntry* entry : Present(*a.gaps)) {
    heading << QString::fromLatin1(entry->id);
    const OptionalReal value = entry->value(*a.gaps);
    // An undefined figure still adds an empty field, keeping the values under their headings.
    values << (value ? QString::number(static_cast<long long>(*value)) : QString());
  }
  QStringList lines{QString(), heading.join(QLatin1Char(',')), values.join(QLatin1Char(',')), QString(),
                    QStringLiteral("label,n")};
  for (std::size_t j = 0; j < a.items.size() && j < a.gaps->answers.size(); ++j)
    lines << CsvField(a.items[j].label) + QLatin1Char(',') + QString::number(a.gaps->answers[j]);
  return lines;
}

// With two figures and row 10, the method takes 10, the figures 11 and 12, the answers 13, and 14
// is returned.
int WriteGapRows(XlsxWorkbook& book, int row, const ItemAnalysis& a) {
  if (!a.gaps) return row;
  book.WriteText(row, 0, GapMethodTitle());
  book.WriteText(row++, 1, GapMethodCaption(a.gaps->method));
  for (const GapFigureEntry* entry : Present(*a.gaps)) {
    book.WriteText(row, 0, Caption(entry->caption));
    // An undefined figure leaves its cell unwritten, but the row still advances past its title.
    if (const OptionalReal value = entry->value(*a.gaps))
      book.WriteNumber(row, 1, static_cast<double>(*value));
    ++row;
  }
  book.WriteText(row, 0, AnswersCaption());
  // Counts run rightwards from column 1 without labels, so item j (0-based) lands in column 1 + j.
  for (std::size_t j = 0; j < a.gaps->answers.size(); ++j)
    book.WriteNumber(row, 1 + static_cast<int>(j), static_cast<double>(a.gaps->answers[j]));
  return row + 1;
}

} // namespace alphacalc
