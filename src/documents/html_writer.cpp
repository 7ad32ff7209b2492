/*
 * Builds HTML as strings, from single text runs up to a whole page, and hands the finished bytes
 * to the file writer. HtmlBytes goes through the document's blocks in order and leaves tables and
 * figures to helpers that put the number and title above them and the notes below. TableHtml is
 * one of these steps as well as an entry point, so a table alone has the same markup as in the
 * page. Document text is escaped where it enters the markup, and nothing is kept between calls.
 */
#include "documents/html_writer.h"

#include "documents/document_file.h"

namespace alphacalc {

namespace {

const QString kRule = QStringLiteral("1px solid #000");

// Escaping comes first: the other way round, the angle brackets of the line breaks would be
// escaped too and show as text.
QString Escaped(const QString& text) {
  QString escaped = text.toHtmlEscaped();
  escaped.replace(u'\n', QStringLiteral("<br />"));
  return escaped;
}

// Italic goes inside bold, so a run with both closes its tags in the reverse order of opening, as
// well-formed XML needs.
QString RunsHtml(const Runs& runs) {
  QString html;
  for (const Run& run : runs) {
    QString text = Escaped(run.text);
    if (run.italic) text = QStringLiteral("<i>") + text + QStringLiteral("</i>");
    if (run.bold) text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
    html += text;
  }
  return html;
}

// An empty number or title gets no paragraph, so a table or figure without both starts directly
// with its content.
QString Caption(const QString& number, const Runs& title) {
  QString html;
  if (!number.isEmpty())
    html +=
        QStringLiteral("<p style=\"margin:12pt 0 0 0\"><b>") + Escaped(number) + QStringLiteral("</b></p>\n");
  if (!title.empty())
    html += QStringLiteral("<p style=\"margin:0\"><i>") + RunsHtml(title) + QStringLiteral("</i></p>\n");
  return html;
}

QString Notes(const std::vector<Paragraph>& notes) {
  QString html;
  for (const Paragraph& note : notes)
    html += QStringLiteral("<p style=\"margin:0\">") + RunsHtml(note.runs) + QStringLiteral("</p>\n");
  return html;
}

QString CellHtml(const Table& table, bool inHeader, int rowIndex, const Cell& cell) {
  const CellRules rules = table.RulesOf(inHeader, rowIndex, cell);
  // A number spanning several columns is not aligned on its point, as it belongs to no single
  // column; outside the header it falls to the left.
  const bool aligned = cell.IsAligned() && cell.span <= 1;
  // Centring wins over alignment below: an aligned number in the header is centred, and keeps just
  // the ban on wrapping.
  const bool centred = inHeader || cell.kind == Cell::Kind::Interval;
  // A number to the right: the numbers of a column, which have the same decimals, stand on their
  // points in a browser and in a word processor taking a paste alike (a box for each side of the
  // point would align any numbers in a browser, but a word processor drops the boxes' widths).
  const QString alignment = centred   ? QStringLiteral("center")
                            : aligned ? QStringLiteral("right")
                                      : QStringLiteral("left");
  QString style =
      QStringLiteral("padding:1pt 6pt;line-height:1.3;vertical-align:bottom;font-weight:normal;text-align:") +
      alignment;
  if (rules.top) style += QStringLiteral(";border-top:") + kRule;
  if (rules.bottom) style += QStringLiteral(";border-bottom:") + kRule;
  if (aligned) style += QStringLiteral(";white-space:nowrap");
  const QString tag = inHeader ? QStringLiteral("th") : QStringLiteral("td");
  QString html = u'<' + tag;
  if (cell.span > 1) html += QStringLiteral(" colspan=\"%1\"").arg(cell.span);
  html +=
      QStringLiteral(" align=\"") + alignment + QStringLiteral("\" style=\"") + style + QStringLiteral("\">");
  if (cell.kind == Cell::Kind::Text) {
    html += RunsHtml(cell.runs);
  } else {
    html += Escaped(cell.Rendered());
  }
  return html + QStringLiteral("</") + tag + u'>';
}

QString FigureHtml(const Figure& figure) {
  QString html = Caption(figure.number, figure.title);
  // The SVG is preferred, and the type named in the data URI follows the same choice as the bytes.
  const bool svg = !figure.svg.isEmpty();
  const QByteArray& bytes = svg ? figure.svg : figure.png;
  // The size in CSS pixels (96 to the inch) as attributes too, for the programs that read no style.
  const auto pixels = [](double points) { return QString::number(qRound(points * 96 / 72)); };
  // A width of 360 points becomes 480 pixels. The five values go in with one arg call, so a
  // percent sign and digit in the description are not taken for a placeholder. The description
  // keeps its line ends as they are, since an attribute cannot hold a line break element.
  html +=
      QStringLiteral(
          "<p style=\"margin:0\"><img width=\"%1\" height=\"%2\" style=\"max-width:100%;height:auto\" "
          "alt=\"%3\" src=\"data:%4;base64,%5\" /></p>\n")
          .arg(pixels(figure.size.width()), pixels(figure.size.height()), figure.description.toHtmlEscaped(),
               svg ? QStringLiteral("image/svg+xml") : QStringLiteral("image/png"),
               QString::fromLatin1(bytes.toBase64()));
  return html + Notes(figure.notes);
}

} // namespace

QString TableHtml(const Table& table) {
  QString html = Caption(table.number, table.title);
  html += QStringLiteral("<table style=\"border-collapse:collapse;border-spacing:0;line-height:1.3;"
                         "font-variant-numeric:tabular-nums\">\n");
  // The header comes first. Row indices start again at 0 in each group, which is why RulesOf is
  // also told the group. A group without rows is skipped, leaving no empty element.
  for (const bool inHeader : {true, false}) {
    const std::vector<Row>& rows = inHeader ? table.header : table.body;
    if (rows.empty()) continue;
    html += inHeader ? QStringLiteral("<thead>\n") : QStringLiteral("<tbody>\n");
    for (std::size_t r = 0; r < rows.size(); ++r) {
      html += QStringLiteral("<tr>");
      for (std::size_t i = 0; i < rows[r].size(); ++i)
        html += CellHtml(table, inHeader, static_cast<int>(r), rows[r][i]);
      html += QStringLiteral("</tr>\n");
    }
    html += inHeader ? QStringLiteral("</thead>\n") : QStringLiteral("</tbody>\n");
  }
  html += QStringLiteral("</table>\n");
  return html + Notes(table.notes);
}

QByteArray HtmlBytes(const Document& document) {
  const QString letter = document.pageSize == PageSize::A4 ? QStringLiteral("A4") : QStringLiteral("letter");
  // The title element takes no markup, hence the plain text. It is joined on between the two arg
  // calls, so percent signs in it stay as they are.
  QString html =
      QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\" />\n<title>")
          .arg(document.language.toHtmlEscaped()) +
      Escaped(PlainText(document.title)) +
      QStringLiteral(
          "</title>\n<style>\n"
          "@page { size: %1; margin: 1in; }\n"
          "body { font-family: 'Times New Roman', 'Liberation Serif', 'MS Mincho', 'IPAMincho', serif; "
          "font-size: 12pt; line-height: 2; max-width: 6.5in; margin: 0 auto; }\n"
          "p { margin: 0; }\n"
          "h1, h2 { font-size: 12pt; margin: 12pt 0 0 0; }\n"
          "h1 { text-align: center; }\n"
          "</style>\n</head>\n<body>\n")
          .arg(letter);
  if (!document.title.empty())
    html += QStringLiteral("<h1>") + RunsHtml(document.title) + QStringLiteral("</h1>\n");
  for (const Block& block : document.blocks) {
    if (const auto* heading = std::get_if<Heading>(&block)) {
      // Levels of 1 or less share the first heading style, and deeper ones share the second.
      const QString tag = heading->level <= 1 ? QStringLiteral("h1") : QStringLiteral("h2");
      html +=
          u'<' + tag + u'>' + RunsHtml(heading->runs) + QStringLiteral("</") + tag + QStringLiteral(">\n");
    } else if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
      html += QStringLiteral("<p style=\"text-indent:0.5in\">") + RunsHtml(paragraph->runs) +
              QStringLiteral("</p>\n");
    } else if (const auto* table = std::get_if<Table>(&block)) {
      html += TableHtml(*table);
    } else {
      // The last case is taken for granted: a block of a kind not tested above would make std::get
      // throw.
      html += FigureHtml(std::get<Figure>(block));
    }
  }
  html += QStringLiteral("</body>\n</html>\n");
  return html.toUtf8();
}

void WriteHtml(const Document& document, const QString& path) {
  WriteFileWhenComplete(path, HtmlBytes(document));
}

} // namespace alphacalc
