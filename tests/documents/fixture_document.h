/*
 * Builds a fixed document model in memory for the writers' tests to export and read back. Small
 * helpers make styled runs, the paragraph and table builders put them together, and
 * FixtureDocument sets the results in order as blocks. The two item tables and the chart draw on
 * the same array, kItems, while the coefficients and the figures of the text are written out where
 * they are used. Tests also call CoefficientTable by itself and compare its spans, rules and
 * estimates cell by cell, so a change of its shape reaches their expected values.
 */
#pragma once

#include <cmath>
#include <limits>

#include <QString>

#include "documents/apa_numbers.h"
#include "documents/document.h"

// A document of the kinds of text, table and figure a reliability analysis ends in, in English and
// in Japanese. Its figures are made up for the fixture (five items of a questionnaire); what the
// tests check is that every format carries them as the model renders them.
namespace alphacalc::testing_documents {

inline Run Plain(const QString& text) {
  return {text, false, false};
}

inline Run Italic(const QString& text) {
  return {text, true, false};
}

// Two runs and not one, since the style belongs to a whole run: in N = 2709 the caller passes an
// italic N, and the equals sign and the value stay upright.
inline Runs Equals(const Run& symbol, const QString& value) {
  return {symbol, Plain(QStringLiteral(" = ") + value)};
}

// The arguments must be two different objects, because the iterators of more have to stay valid
// while runs grows.
inline void Append(Runs& runs, const Runs& more) {
  runs.insert(runs.end(), more.begin(), more.end());
}

// The methods-and-results sentence: the one-factor fit, ω and α with their intervals.
inline Paragraph EnglishParagraph() {
  // The text up to N needs no change of style and so fits in one run; the italic N then splits the
  // rest of the sentence into runs of their own.
  Runs runs{Plain(
      QStringLiteral(
          "Internal consistency of the five items was estimated with McDonald\u2019s \u03c9 from a "
          "one-factor model fitted by maximum likelihood (") +
      ApaChiSquare(5, 86.70) + QStringLiteral(", CFI = ") + ApaBounded(0.968, 3) +
      QStringLiteral(", RMSEA = ") + ApaBounded(0.078, 3) + QStringLiteral(", ") + ApaPercent(0.90) +
      QStringLiteral(" CI ") + ApaInterval(0.064, 0.092, 3, true) + QStringLiteral("): \u03c9 = ") +
      ApaBounded(0.74, 2) + QStringLiteral(", ") + ApaPercent(0.95) + QStringLiteral(" CI ") +
      ApaInterval(0.73, 0.76, 2, true) + QStringLiteral("; Cronbach\u2019s \u03b1 = ") + ApaBounded(0.74, 2) +
      QStringLiteral(", 95% CI ") + ApaInterval(0.72, 0.75, 2, true) + QStringLiteral(" (Feldt), with "))};
  Append(runs, Equals(Italic(QStringLiteral("N")), QStringLiteral("2709")));
  runs.push_back(Plain(QStringLiteral(" complete observations.")));
  return {runs};
}

// Repeats the fit, ω and α of EnglishParagraph without α's interval and N. The numbers are typed
// in both places, so a change in one has to be made in the other by hand.
inline Paragraph JapaneseParagraph() {
  return {
      {Plain(QStringLiteral("5項目の内的一貫性を，最尤法で推定した1因子モデル（") + ApaChiSquare(5, 86.70) +
             QStringLiteral("，CFI = ") + ApaBounded(0.968, 3) + QStringLiteral("，RMSEA = ") +
             ApaBounded(0.078, 3) + QStringLiteral("，90% CI ") + ApaInterval(0.064, 0.092, 3, true) +
             QStringLiteral("）による McDonald の ω で推定した。ω = ") + ApaBounded(0.74, 2) +
             QStringLiteral("，95% CI ") + ApaInterval(0.73, 0.76, 2, true) +
             QStringLiteral("，Cronbach の α = ") + ApaBounded(0.74, 2) + QStringLiteral("であった。"))}};
}

// Plain types let kItems be constexpr. The label is read with QString::fromLatin1, so it has to
// stay within Latin-1.
struct ItemFigures {
  const char* label;
  double mean;
  double sd;
  double r;
  double alphaDeleted;
};

// The chart's axis runs from 0.60 to 0.80 and its plot has room for five rows, so a sixth item, or
// an alphaDeleted outside that range, needs PaintChart changed too.
inline constexpr ItemFigures kItems[] = {
    {"A1", 2.41, 1.41, -0.05, 0.79}, {"A2", 4.80, 1.17, 0.60, 0.67}, {"A3", 4.60, 1.30, 0.63, 0.66},
    {"A4", 4.70, 1.48, 0.49, 0.70},  {"A5", 4.56, 1.26, 0.55, 0.68},
};

// Item statistics: a heading over two columns, italic symbols, a negative correlation.
inline Table ItemTable(const QString& number, const QString& title, const QString& item) {
  Table table;
  table.number = number;
  table.title = {Plain(title)};
  // The spans have to add up to the five columns of the next heading row: 3 over the item, M and
  // SD, then 1 over r and 1 over α.
  table.header.push_back({Cell::Empty(3), Cell::Text(QStringLiteral("Corrected"), 1),
                          Cell::Text(QStringLiteral("If deleted"), 1)});
  table.header.push_back({Cell::Text(item), Cell::Italic(QStringLiteral("M")),
                          Cell::Italic(QStringLiteral("SD")),
                          Cell::Styled({Italic(QStringLiteral("r")), Plain(QStringLiteral(" item-total"))}),
                          Cell::Text(QStringLiteral("\u03b1"))});
  for (const ItemFigures& each : kItems) {
    // Means and deviations can pass 1 and go through Number; r and α go through Bounded, which
    // leaves out the zero before the point, so that 0.5 at two decimals reads .50.
    table.body.push_back({Cell::Text(QString::fromLatin1(each.label)), Cell::Number(each.mean, 2),
                          Cell::Number(each.sd, 2), Cell::Bounded(each.r, 2),
                          Cell::Bounded(each.alphaDeleted, 2)});
  }
  Runs note{Italic(QStringLiteral("Note.")), Plain(QStringLiteral(" "))};
  Append(note, Equals(Italic(QStringLiteral("N")), QStringLiteral("2709")));
  note.push_back(Plain(QStringLiteral(". A1 is keyed in the reverse direction.")));
  table.notes.push_back({note});
  return table;
}

// The coefficients with their intervals, an undefined one among them, the intervals' heading
// spanning two columns.
inline Table CoefficientTable() {
  Table table;
  table.number = QStringLiteral("Table 2");
  table.title = {Plain(QStringLiteral("Reliability Coefficients"))};
  // Two spans of 2 make the four columns: the empty cell stands over Coefficient and Estimate, the
  // interval heading over the two kinds of interval.
  table.header.push_back({Cell::Empty(2), Cell::Text(QStringLiteral("95% CI"), 2)});
  table.header.push_back({Cell::Text(QStringLiteral("Coefficient")), Cell::Text(QStringLiteral("Estimate")),
                          Cell::Text(QStringLiteral("Feldt / delta")),
                          Cell::Text(QStringLiteral("Bootstrap"))});
  // NaN inside an Interval or Bounded cell is an undefined value in a cell that keeps its kind,
  // unlike Cell::Empty(). The HTML test tells them apart: the undefined interval is centred as its
  // column is, the empty cells are set to the left.
  const double undefined = std::numeric_limits<double>::quiet_NaN();
  // The estimate has to stay at index 1 of each body row, where the HTML and ODT tests look it up
  // to compare with what was written.
  table.body.push_back({Cell::Text(QStringLiteral("Cronbach\u2019s \u03b1")), Cell::Bounded(0.7410, 3),
                        Cell::Interval(0.7249, 0.7564, 3, true), Cell::Interval(0.7231, 0.7580, 3, true)});
  table.body.push_back({Cell::Text(QStringLiteral("McDonald\u2019s \u03c9")), Cell::Bounded(0.7437, 3),
                        Cell::Interval(0.7283, 0.7591, 3, true),
                        Cell::Interval(undefined, undefined, 3, true)});
  table.body.push_back({Cell::Text(QStringLiteral("Guttman\u2019s \u03bb6")), Cell::Bounded(0.7127, 3),
                        Cell::Empty(), Cell::Interval(0.6968, 0.7290, 3, true)});
  table.body.push_back({Cell::Text(QStringLiteral("Greatest lower bound")), Cell::Bounded(undefined, 3),
                        Cell::Empty(), Cell::Empty()});
  table.notes.push_back(
      {{Italic(QStringLiteral("Note.")),
        Plain(QStringLiteral(" The bootstrap interval of \u03c9 is undefined in more than half of "
                             "2000 resamples."))}});
  return table;
}

// The document, with figure (if given) after the tables.
inline Document FixtureDocument(const Figure* figure = nullptr) {
  Document document;
  document.title = {Plain(QStringLiteral("Reliability of the Agreeableness Scale / 協調性尺度の信頼性"))};
  document.blocks.push_back(Heading{{Plain(QStringLiteral("Results"))}, 1});
  document.blocks.push_back(EnglishParagraph());
  document.blocks.push_back(
      ItemTable(QStringLiteral("Table 1"), QStringLiteral("Item Statistics"), QStringLiteral("Item")));
  document.blocks.push_back(CoefficientTable());
  // The figure is copied into the blocks, so the pointer has to be valid just for this call. With
  // null the document holds two headings, two paragraphs and three tables.
  if (figure != nullptr) document.blocks.push_back(*figure);
  document.blocks.push_back(Heading{{Plain(QStringLiteral("結果"))}, 1});
  document.blocks.push_back(JapaneseParagraph());
  // The same rows as Table 1 under a Japanese number, title and item heading; the other headings
  // and the note stay in English.
  document.blocks.push_back(
      ItemTable(QStringLiteral("表 3"), QStringLiteral("項目の統計量"), QStringLiteral("項目")));
  return document;
}

} // namespace alphacalc::testing_documents
