#pragma once

#include <variant>
#include <vector>

#include <QByteArray>
#include <QSizeF>
#include <QString>

// A document for a paper, apart from any file format: a title, headings, paragraphs, tables in the
// style of the APA's Publication Manual (7th edition) and figures. The writers (docx_writer.h,
// odt_writer.h, html_writer.h and, with Qt GUI, graphics/pdf_writer.h) each lay out this one model.
// It holds no words of its own: every text, a table's note included, is given by whoever builds it.
namespace alphacalc {

// A piece of text in one face. The APA's style sets the Latin letters that stand for statistics in
// italics (M, SD, N, p, r) and leaves Greek letters (α, ω, χ²) and abbreviations (CFI, RMSEA, CI)
// upright; the builder of a document says which is which.
struct Run {
  QString text;
  bool italic = false;
  bool bold = false;
};

using Runs = std::vector<Run>;

struct Paragraph {
  Runs runs;
};

struct Heading {
  Runs runs;
  // 1 (a section) or 2 (a part of one).
  int level = 1;
};

// One cell of a table. A number is rendered by the APA's rules (apa_numbers.h): a minus sign, the
// digits given, no leading zero for a value that cannot exceed 1 in size, an interval in brackets;
// a value that is not a number (an undefined figure) is an em dash. Numbers and values are aligned
// on the decimal point in their column (in HTML to the right, which aligns the points of a column
// whose numbers have the same decimals), intervals centred, texts to the left.
struct Cell {
  enum class Kind { Empty, Text, Number, Bounded, Interval };

  Kind kind = Kind::Empty;
  Runs runs;
  double value = 0;
  double upper = 0;
  int digits = 2;
  // For an interval: whether its ends cannot exceed 1 in size (no leading zero).
  bool bounded = false;
  // How many columns the cell takes, from its own on: a heading over several columns.
  int span = 1;

  static Cell Empty(int span = 1);
  static Cell Text(const QString& text, int span = 1);
  static Cell Italic(const QString& text, int span = 1);
  static Cell Styled(Runs runs, int span = 1);
  static Cell Number(double value, int digits);
  static Cell Bounded(double value, int digits);
  static Cell Interval(double lower, double upper, int digits, bool bounded);

  // The cell's text as every format shows it.
  QString Rendered() const;
  bool IsAligned() const { return kind == Kind::Number || kind == Kind::Bounded; }
};

using Row = std::vector<Cell>;

// Which rules a cell has above and below it.
struct CellRules {
  bool top = false;
  bool bottom = false;
};

// A table as the APA lays it out: its number in bold ("Table 1"), its title in italics on the line
// below, the heading rows, the body and the notes under it. Rules are horizontal only: above the
// headings, under them, under the body, and under a heading that spans several columns.
struct Table {
  QString number;
  Runs title;
  std::vector<Row> header;
  std::vector<Row> body;
  std::vector<Paragraph> notes;

  // The columns of the widest row, spans counted.
  int ColumnCount() const;
  // The rules of a cell of the heading rows (inHeader) or the body, in its row rowIndex: above the
  // first heading row, under the last one, under a heading spanning several columns (its columns
  // only), under the last body row; above the first body row of a table without headings.
  CellRules RulesOf(bool inHeader, int rowIndex, const Cell& cell) const;
};

// A figure: its number in bold, its title in italics, the picture and its notes. The picture is
// given as SVG (drawn as vectors where the format takes them) and as PNG (where it does not, and as
// the fallback Word's format asks for beside an SVG); graphics/picture_export.h makes both from one
// painting.
struct Figure {
  QString number;
  Runs title;
  QByteArray svg;
  QByteArray png;
  // The picture's size on the page, in points (1/72 inch); a writer shrinks it to the text's width.
  QSizeF size;
  // What the picture shows, for a reader who does not see it.
  QString description;
  std::vector<Paragraph> notes;
};

using Block = std::variant<Heading, Paragraph, Table, Figure>;

enum class PageSize { A4, Letter };

struct Document {
  Runs title;
  // "en" or "ja": the language the document declares (spelling, the fonts of its text).
  QString language = QStringLiteral("en");
  PageSize pageSize = PageSize::A4;
  std::vector<Block> blocks;
};

// The whole text of some runs.
QString PlainText(const Runs& runs);

// Where a number's decimal point is in its rendering: the texts left and right of it, the point
// going with the right ("−" and ".05"; "12" and ".30"). A rendering without a point is all left.
struct DecimalParts {
  QString left;
  QString right;
};
DecimalParts SplitAtDecimalPoint(const QString& rendered);

} // namespace alphacalc
