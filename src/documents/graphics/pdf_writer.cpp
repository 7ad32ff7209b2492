/*
 * Sets a document on pages in one pass from top to bottom, painting each piece once its place is
 * known. PdfBytes prepares the page and runs PdfLayout::Write, which sends the title and then each
 * block to its drawing method. Text goes through Lay, which breaks it into lines without painting,
 * so that heights can be measured before a page is chosen. The methods share one cursor, m_y,
 * which each piece moves down and NewPage sets back to the top. Lengths are in pixels at
 * kResolution.
 */
#include "documents/graphics/pdf_writer.h"

#include <algorithm>

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextLayout>

#include "documents/document_file.h"

namespace alphacalc {

namespace {

// Pixels per inch, for the writer and the layout alike: a point is 1200 / 72, about 16.7 pixels.
// The two must agree, or the page size and the text would be measured on different scales.
constexpr int kResolution = 1200;

// The faces in the order each character is looked for: a Times-like serif for Latin letters and
// numbers (Liberation Serif has Times New Roman's widths), IPA Mincho for Japanese.
QFont BodyFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                    QStringLiteral("IPAMincho"), QStringLiteral("IPAPMincho")});
  font.setPointSizeF(12);
  font.setStyleHint(QFont::Serif);
  return font;
}

// The text with a word joiner (U+2060, drawn as nothing) after each point that digits follow: Qt's
// line breaking, by the older rules of Unicode, may break a number without its leading zero
// (".968") after its point.
QString Unbroken(const QString& text) {
  // The result can be longer than the text, so positions must be counted in it and not in the
  // original. A point that ends the text gets no joiner, as no digit is seen after it.
  QString joined;
  joined.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    joined += text[i];
    if (text[i] == u'.' && i + 1 < text.size() && text[i + 1].isDigit()) joined += QChar(0x2060);
  }
  return joined;
}

// Text broken into lines but not yet painted. The height is the number of lines times their pitch,
// so it includes the extra space of double spacing.
struct LaidOut {
  std::unique_ptr<QTextLayout> layout;
  double height = 0;
};

// Holds the painter open on the writer for as long as it lives. m_y is the distance from the top
// of the area within the margins, where the painter has its origin.
class PdfLayout {
 public:
  PdfLayout(QPdfWriter& writer, const Document& document)
      : m_writer(writer), m_document(document), m_font(BodyFont()), m_painter(&writer) {
    // The page less its margins: Letter with one inch margins leaves 6.5 by 9 inches, 7800 by
    // 10800 pixels.
    const QRectF page = writer.pageLayout().paintRectPixels(kResolution);
    m_width = page.width();
    m_height = page.height();
    // Measured for the writer, as the metrics of the screen would give a 12 point font far fewer
    // pixels.
    m_line = QFontMetricsF(m_font, &m_writer).lineSpacing();
    m_point = kResolution / 72.0;
    m_painter.setFont(m_font);
  }

  void Write() {
    if (!m_document.title.empty()) {
      Runs title = m_document.title;
      for (Run& run : title)
        run.bold = true;
      TextBlock(title, Qt::AlignHCenter, 0, 2.0, 0);
    }
    for (const Block& block : m_document.blocks)
      std::visit([this](const auto& each) { Draw(each); }, block);
  }

 private:
  // The runs laid out in width, their first line indented by indent.
  LaidOut Lay(const Runs& runs, double width, Qt::Alignment alignment, double indent, double spacing,
              const QFont& font) {
    LaidOut laid;
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const Run& run : runs) {
      const QString piece = Unbroken(run.text);
      if (run.italic || run.bold) {
        QTextLayout::FormatRange range;
        // Counted in the text joined so far, word joiners included, so that the italics and bold
        // stay on their own letters.
        range.start = static_cast<int>(text.size());
        range.length = static_cast<int>(piece.size());
        if (run.italic) range.format.setFontItalic(true);
        if (run.bold) range.format.setFontWeight(QFont::Bold);
        formats.append(range);
      }
      text += piece;
    }
    // QTextLayout breaks a line at the line separator, not at a newline. One character replaces
    // one, so the format ranges still fit.
    text.replace(u'\n', QChar::LineSeparator);
    laid.layout = std::make_unique<QTextLayout>(text, font, &m_writer);
    laid.layout->setFormats(formats);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WordWrap);
    laid.layout->setTextOption(option);
    laid.layout->beginLayout();
    double y = 0;
    bool first = true;
    const double pitch = QFontMetricsF(font, &m_writer).lineSpacing() * spacing;
    for (QTextLine line = laid.layout->createLine(); line.isValid(); line = laid.layout->createLine()) {
      const double offset = first ? indent : 0;
      // Only the first line gives up the indent. The floor of one pixel keeps the width positive
      // where indent or padding has used it up.
      line.setLineWidth(std::max(width - offset, 1.0));
      line.setPosition(QPointF(offset, y));
      y += pitch;
      first = false;
    }
    laid.layout->endLayout();
    laid.height = y;
    return laid;
  }

  void NewPage() {
    m_writer.newPage();
    m_y = 0;
  }

  // Starts a new page if height does not fit on this one. At the top of a page it does nothing,
  // since a piece taller than the page would fit no better on the next and would leave an empty
  // page behind.
  void Room(double height) {
    if (m_y > 0 && m_y + height > m_height) NewPage();
  }

  // A paragraph, broken between its lines where the page ends.
  void TextBlock(const Runs& runs, Qt::Alignment alignment, double indent, double spacing, double before) {
    m_y += before;
    LaidOut laid = Lay(runs, m_width, alignment, indent, spacing, m_font);
    const double pitch = m_line * spacing;
    // What turns a line's place in the layout into its place on the page. At a break it becomes
    // minus the line's own y: if the line at 800 opens the new page, shift is -800, and the line
    // at 1200 lands at 400.
    double shift = m_y;
    for (int i = 0; i < laid.layout->lineCount(); ++i) {
      QTextLine line = laid.layout->lineAt(i);
      // Only the line itself has to fit, not the blank space that double spacing puts below it.
      // The second test keeps a line already at the top from asking for another page.
      if (shift + line.y() + m_line > m_height && shift + line.y() > 0) {
        NewPage();
        shift = -line.y();
      }
      line.draw(&m_painter, QPointF(0, shift));
    }
    m_y = shift + laid.layout->lineCount() * pitch;
  }

  // Keeps the number and title on the page of what they introduce, whose height is following. The
  // room is taken before anything is painted: two single lines for each part, as they are
  // double-spaced, and the 12 points above the number.
  void Caption(const QString& number, const Runs& title, double following) {
    double needed = following;
    if (!number.isEmpty()) needed += 2 * m_line + 12 * m_point;
    if (!title.empty()) needed += 2 * m_line;
    Room(needed);
    if (!number.isEmpty()) TextBlock({{number, false, true}}, Qt::AlignLeft, 0, 2.0, 12 * m_point);
    if (!title.empty()) {
      Runs italic = title;
      for (Run& run : italic)
        run.italic = true;
      TextBlock(italic, Qt::AlignLeft, 0, 2.0, 0);
    }
  }

  void Draw(const Heading& heading) {
    Runs bold = heading.runs;
    for (Run& run : bold)
      run.bold = true;
    // Four single lines roughly cover the space above a heading of one line, its double-spaced
    // line and the first line of text below, so that the heading is not left alone at the foot of
    // a page.
    Room(4 * m_line);
    TextBlock(bold, heading.level <= 1 ? Qt::AlignHCenter : Qt::AlignLeft, 0, 2.0, 12 * m_point);
  }

  void Draw(const Paragraph& paragraph) {
    // The first line is indented by half an inch, 600 pixels.
    TextBlock(paragraph.runs, Qt::AlignJustify, kResolution / 2.0, 2.0, 0);
  }

  void Notes(const std::vector<Paragraph>& notes) {
    for (const Paragraph& note : notes)
      TextBlock(note.runs, Qt::AlignLeft, 0, 2.0, 0);
  }

  void Draw(const Table& table);
  void Draw(const Figure& figure);

  QPdfWriter& m_writer;
  const Document& m_document;
  QFont m_font;
  QPainter m_painter;
  double m_width = 0;
  double m_height = 0;
  double m_line = 0;
  double m_point = 0;
  double m_y = 0;
};

// The measures of one table column. left and right are the widest parts before and after the
// decimal point, which may come from different cells.
struct Column {
  bool aligned = false;
  double width = 0;
  double left = 0;
  double right = 0;
};

// Works in four steps: measure the columns, narrow them to the page, lay out each row, then paint.
// The rows are laid out before the caption is drawn, because the caption needs the height of the
// headings and the first row.
void PdfLayout::Draw(const Table& table) {
  const QFontMetricsF metrics(m_font, &m_writer);
  const double padding = 6 * m_point;
  const double gap = 2 * m_point;
  const auto count = static_cast<std::size_t>(table.ColumnCount());
  std::vector<Column> columns(count);
  // The column where each cell of a row starts: spans of 1, 3 and 1 give 0, 1 and 4. A span below
  // 1 counts as 1. ColumnCount must cover the widest row, as these positions index columns
  // directly.
  const auto columnsOf = [](const Row& row) {
    std::vector<std::size_t> at;
    std::size_t c = 0;
    for (const Cell& cell : row) {
      at.push_back(c);
      c += static_cast<std::size_t>(std::max(cell.span, 1));
    }
    return at;
  };
  for (const std::vector<Row>* rows : {&table.header, &table.body}) {
    for (const Row& row : *rows) {
      const std::vector<std::size_t> at = columnsOf(row);
      for (std::size_t i = 0; i < row.size(); ++i) {
        const Cell& cell = row[i];
        // A cell over several columns widens none of them; its text wraps within their joint
        // width.
        if (cell.span > 1) continue;
        Column& column = columns[at[i]];
        const QString text = cell.Rendered();
        column.width = std::max(column.width, metrics.horizontalAdvance(text));
        if (cell.IsAligned()) {
          column.aligned = true;
          const DecimalParts parts = SplitAtDecimalPoint(text);
          column.left = std::max(column.left, metrics.horizontalAdvance(parts.left));
          column.right = std::max(column.right, metrics.horizontalAdvance(parts.right));
        }
      }
    }
  }
  double total = 0, texts = 0;
  // An aligned column may need more than its longest text: 123.4 above 1.2345 needs room for three
  // digits before the point and four after it.
  for (Column& column : columns) {
    // A point to spare, so that the longest text is not broken for a rounding of its width.
    column.width = std::max(column.width, column.left + column.right) + 2 * padding + m_point;
    total += column.width;
    if (!column.aligned) texts += column.width;
  }
  // Only text columns give way, as their text can wrap, while aligned numbers are painted on one
  // line. Each loses in proportion to its width: with 80 points too many, columns of 300 and 100
  // become 240 and 80. The floor of 36 points goes before fitting the page.
  if (total > m_width && texts > 0) {
    const double excess = total - m_width;
    for (Column& column : columns) {
      if (!column.aligned)
        column.width = std::max(column.width - excess * column.width / texts, 36 * m_point);
    }
  }
  // One entry more than there are columns, the last being the table's right edge, so a cell's end
  // can be looked up even in the last column.
  std::vector<double> starts{0};
  for (const Column& column : columns)
    starts.push_back(starts.back() + column.width);

  // Each row's cells laid out, and the row's height.
  struct LaidRow {
    std::vector<LaidOut> cells;
    double height = 0;
  };
  const auto layRow = [&](const Row& row, bool inHeader) {
    LaidRow laid;
    const std::vector<std::size_t> at = columnsOf(row);
    // At least one line high, so that a row of empty cells still takes its place.
    laid.height = m_line + 2 * gap;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const Cell& cell = row[i];
      const std::size_t last = std::min(at[i] + static_cast<std::size_t>(std::max(cell.span, 1)), count);
      const double width = starts[last] - starts[at[i]] - 2 * padding;
      const bool centred = inHeader || cell.kind == Cell::Kind::Interval;
      // Text cells keep their italics and bold; the other kinds are laid out from their rendered
      // text.
      Runs runs = cell.kind == Cell::Kind::Text ? cell.runs : Runs{{cell.Rendered(), false, false}};
      laid.cells.push_back(Lay(runs, width, centred ? Qt::AlignHCenter : Qt::AlignLeft, 0, 1.0, m_font));
      laid.height = std::max(laid.height, laid.cells.back().height + 2 * gap);
    }
    return laid;
  };
  std::vector<LaidRow> header, body;
  double headerHeight = 0;
  for (const Row& row : table.header) {
    header.push_back(layRow(row, true));
    headerHeight += header.back().height;
  }
  for (const Row& row : table.body)
    body.push_back(layRow(row, false));

  Caption(table.number, table.title, headerHeight + (body.empty() ? 0 : body.front().height));
  QPen rule(Qt::black);
  rule.setWidthF(0.75 * m_point);
  m_painter.setPen(rule);
  const auto drawRow = [&](const Row& row, const LaidRow& laid, bool inHeader, int index) {
    const std::vector<std::size_t> at = columnsOf(row);
    for (std::size_t i = 0; i < row.size(); ++i) {
      const Cell& cell = row[i];
      const std::size_t last = std::min(at[i] + static_cast<std::size_t>(std::max(cell.span, 1)), count);
      const double x = starts[at[i]] + padding;
      // Cells stand at the bottom of the row: a cell of one line beside one of two lines is level
      // with the second.
      const double y = m_y + laid.height - gap - laid.cells[i].height;
      const Column& column = columns[at[i]];
      if (cell.IsAligned() && cell.span <= 1 && column.aligned) {
        // The point at the same place in every row: the left part ends there, the rest begins.
        const DecimalParts parts = SplitAtDecimalPoint(cell.Rendered());
        const double inner = column.width - 2 * padding;
        // The widest left and right parts are centred together. With 100 inside the padding, 30
        // before the point and 40 after, 15 is left on each side and the point stands at x + 45.
        const double point = x + std::max(0.0, (inner - column.left - column.right) / 2) + column.left;
        // drawText places text by its baseline, while y is the top of the cell's line.
        const double baseline = y + metrics.ascent();
        m_painter.drawText(QPointF(point - metrics.horizontalAdvance(parts.left), baseline), parts.left);
        m_painter.drawText(QPointF(point, baseline), parts.right);
      } else {
        laid.cells[i].layout->draw(&m_painter, QPointF(x, y));
      }
      const CellRules rules = table.RulesOf(inHeader, index, cell);
      const bool lastHeader = inHeader && index == static_cast<int>(table.header.size()) - 1;
      // A heading over several columns has its rule under those columns only, a little short of
      // their ends.
      const bool spanner = inHeader && cell.span > 1 && !lastHeader;
      const double from = starts[at[i]] + (spanner ? padding / 2 : 0);
      const double to = starts[last] - (spanner ? padding / 2 : 0);
      const bool top = rules.top, bottom = rules.bottom;
      if (top) m_painter.drawLine(QPointF(starts[at[i]], m_y), QPointF(starts[last], m_y));
      if (bottom) m_painter.drawLine(QPointF(from, m_y + laid.height), QPointF(to, m_y + laid.height));
    }
    m_y += laid.height;
  };
  const auto drawHeader = [&] {
    for (std::size_t r = 0; r < header.size(); ++r)
      drawRow(table.header[r], header[r], true, static_cast<int>(r));
  };
  drawHeader();
  for (std::size_t r = 0; r < body.size(); ++r) {
    // A row is not split: one that does not fit moves whole to the next page, below the repeated
    // headings. Its index still counts from the start of the table, so RulesOf gets the same index
    // wherever pages break.
    if (m_y + body[r].height > m_height) {
      NewPage();
      m_painter.setPen(rule);
      drawHeader();
    }
    drawRow(table.body[r], body[r], false, static_cast<int>(r));
  }
  m_y += m_line * 0.5;
  Notes(table.notes);
}

void PdfLayout::Draw(const Figure& figure) {
  // The size is in points. A figure too large is scaled down with its proportions kept, first to
  // the width and then to the height: 936 by 500 points on a width of 468 becomes 468 by 250. A
  // smaller one is not enlarged.
  double width = figure.size.width() * m_point, height = figure.size.height() * m_point;
  if (width > m_width) {
    height *= m_width / width;
    width = m_width;
  }
  if (height > m_height) {
    width *= m_height / height;
    height = m_height;
  }
  Caption(figure.number, figure.title, height);
  // Needed after the caption too: a figure as tall as the page cannot share it with its caption
  // and goes to the next.
  Room(height);
  const QRectF place(0, m_y, width, height);
  QSvgRenderer svg(figure.svg);
  // An SVG that cannot be read also falls back to the PNG. The figure's space is taken whichever
  // is drawn.
  if (!figure.svg.isEmpty() && svg.isValid()) {
    svg.render(&m_painter, place);
  } else {
    QImage image;
    if (image.loadFromData(figure.png)) m_painter.drawImage(place, image);
  }
  m_y += height + m_line * 0.5;
  Notes(figure.notes);
}

} // namespace

QByteArray PdfBytes(const Document& document) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer lives in its own block so that the painter and then the writer are finished
    // before the buffer is closed and its bytes returned.
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    writer.setCreator(QStringLiteral("alphacalc"));
    writer.setTitle(PlainText(document.title));
    writer.setPageLayout(
        QPageLayout(QPageSize(document.pageSize == PageSize::A4 ? QPageSize::A4 : QPageSize::Letter),
                    QPageLayout::Portrait, QMarginsF(72, 72, 72, 72), QPageLayout::Point));
    PdfLayout(writer, document).Write();
  }
  buffer.close();
  return bytes;
}

void WritePdf(const Document& document, const QString& path) {
  WriteFileWhenComplete(path, PdfBytes(document));
}

} // namespace alphacalc
