/*
 * Writes a document as an OpenDocument text: XML parts and pictures, packed into one zip. OdtBytes
 * has ContentPart write the body first, because that also collects the pictures; then come the
 * styles, and last the manifest, which lists the parts before it. Within ContentPart,
 * AutomaticStyles lays out the tables and names their styles, and the Block overloads later take
 * these layouts in the same order. The parts are tied together by names alone: style names,
 * picture paths and the page layout have to be spelt alike where they are defined and where they
 * are used.
 */
#include "documents/odt_writer.h"

#include <initializer_list>
#include <tuple>
#include <utility>

#include <QBuffer>
#include <QXmlStreamWriter>

#include "documents/document_file.h"
#include "documents/table_layout.h"
#include "documents/zip_package.h"

namespace alphacalc {

namespace {

// The XML writer finds a prefix by comparing these URIs, so elements and attributes have to use
// the same constants that XmlPart declares.
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kDraw = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kXlink = QStringLiteral("http://www.w3.org/1999/xlink");
const QString kSvg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString kManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const QString kMimeType = QStringLiteral("application/vnd.oasis.opendocument.text");
// A cell's margins, left and right, in twentieths of a point.
constexpr int kCellPadding = 108;

// Twips are twentieths of a point: the cell padding of 108 becomes "5.40pt". QString::number
// writes a decimal point whatever the user's locale, as the format needs.
QString Points(double twips) {
  return QString::number(twips / 20.0, 'f', 2) + QStringLiteral("pt");
}

// An XML document written into memory, with the prefixes of the content and styles parts declared.
// The writer holds a pointer to the buffer and the buffer one to the bytes, so the object has to
// stay where it was built, and a reference from xml() is good just as long as it lives.
class XmlPart {
 public:
  XmlPart() : m_buffer(&m_bytes), m_xml(&m_buffer) {
    m_buffer.open(QIODevice::WriteOnly);
    m_xml.writeStartDocument(QStringLiteral("1.0"));
    // Declared before an element is open, the namespaces go onto the root element that follows.
    // Without this, the writer would make up prefixes of its own where a namespace is first used.
    for (const auto& [uri, prefix] :
         std::initializer_list<std::pair<QString, const char*>>{{kOffice, "office"},
                                                                {kStyle, "style"},
                                                                {kText, "text"},
                                                                {kTable, "table"},
                                                                {kDraw, "draw"},
                                                                {kFo, "fo"},
                                                                {kXlink, "xlink"},
                                                                {kSvg, "svg"}})
      m_xml.writeNamespace(uri, QString::fromLatin1(prefix));
  }
  QXmlStreamWriter& xml() { return m_xml; }
  // Ends the part: writeEndDocument closes elements still open, and nothing may be written through
  // xml() afterwards.
  QByteArray Finish() {
    m_xml.writeEndDocument();
    m_buffer.close();
    return m_bytes;
  }

 private:
  // The order of these three matters: members are built from top to bottom and destroyed in
  // reverse, so the bytes outlive the buffer, and the buffer outlives the writer.
  QByteArray m_bytes;
  QBuffer m_buffer;
  QXmlStreamWriter m_xml;
};

// Text, with the blanks ODF would collapse, tabs and line ends as its elements.
void WriteText(QXmlStreamWriter& xml, const QString& text) {
  QString pending;
  // Starting as if after a blank turns a leading blank into an element, since ODF drops plain
  // blanks at the start of a paragraph. The state begins anew with each run, so blanks on both
  // sides of a run's border are kept as well.
  bool afterBlank = true;
  // Text gathered so far has to be written before an element, or the element would come ahead of
  // it.
  const auto flush = [&] {
    if (!pending.isEmpty()) xml.writeCharacters(pending);
    pending.clear();
  };
  for (const QChar c : text) {
    // The first blank after other text stays a plain character, and those following it become
    // elements. For "a", two blanks and "b", the output is "a" with one blank, one element, then
    // "b".
    if (c == u' ' && afterBlank) {
      flush();
      xml.writeEmptyElement(kText, QStringLiteral("s"));
    } else if (c == u'\t') {
      flush();
      xml.writeEmptyElement(kText, QStringLiteral("tab"));
    } else if (c == u'\n') {
      flush();
      xml.writeEmptyElement(kText, QStringLiteral("line-break"));
    } else {
      pending += c;
    }
    // A tab or line end counts as no blank here, so a single blank after one stays plain text.
    afterBlank = c == u' ';
  }
  flush();
}

void WriteRuns(QXmlStreamWriter& xml, const Runs& runs) {
  for (const Run& run : runs) {
    // Plain runs need no span and take the look of their paragraph. The three names below are the
    // text styles that AutomaticStyles defines.
    if (!run.italic && !run.bold) {
      WriteText(xml, run.text);
      continue;
    }
    xml.writeStartElement(kText, QStringLiteral("span"));
    xml.writeAttribute(kText, QStringLiteral("style-name"),
                       run.bold && run.italic ? QStringLiteral("BoldItalic")
                       : run.bold             ? QStringLiteral("Bold")
                                              : QStringLiteral("Italic"));
    WriteText(xml, run.text);
    xml.writeEndElement();
  }
}

// The style is given by its internal name, in which ODF writes a blank as _20_, as in
// Table_20_Title.
void StyledParagraph(QXmlStreamWriter& xml, const QString& style, const Runs& runs) {
  xml.writeStartElement(kText, QStringLiteral("p"));
  xml.writeAttribute(kText, QStringLiteral("style-name"), style);
  WriteRuns(xml, runs);
  xml.writeEndElement();
}

// Attributes can still be added after writeEmptyElement, as the writer closes the tag at the next
// thing written. ODF keeps the weight and slant of East Asian text apart from those of Western
// text, so both are set; otherwise Japanese text would stay upright and light.
void TextProperties(QXmlStreamWriter& xml, bool bold, bool italic) {
  xml.writeEmptyElement(kStyle, QStringLiteral("text-properties"));
  if (bold) {
    xml.writeAttribute(kFo, QStringLiteral("font-weight"), QStringLiteral("bold"));
    xml.writeAttribute(kStyle, QStringLiteral("font-weight-asian"), QStringLiteral("bold"));
  }
  if (italic) {
    xml.writeAttribute(kFo, QStringLiteral("font-style"), QStringLiteral("italic"));
    xml.writeAttribute(kStyle, QStringLiteral("font-style-asian"), QStringLiteral("italic"));
  }
}

struct Picture {
  QString svg;
  QString png;
};

// Writes content.xml and adds the pictures it refers to to the caller's list. It keeps references
// to the document and that list, so both have to outlive it. An object serves for one call of
// Write, which moves the counters on and closes the XML.
class ContentPart {
 public:
  ContentPart(const Document& document, std::vector<ZipEntry>& media)
      : m_document(document), m_media(media) {}
  QByteArray Write();

 private:
  void AutomaticStyles();
  void Block(const Heading& heading);
  void Block(const Paragraph& paragraph);
  void Block(const Table& table);
  void Block(const Figure& figure);

  const Document& m_document;
  std::vector<ZipEntry>& m_media;
  // One layout for each table of the document, in block order: filled by AutomaticStyles and read
  // by Block, so both see the same column widths.
  std::vector<std::vector<ColumnLayout>> m_layouts;
  // The number of tables written so far, thus also the index of the next one's layout.
  std::size_t m_table = 0;
  // The number of figures written so far; it names the frames and the picture files.
  int m_figure = 0;
  XmlPart m_part;
};

// Has to run before the blocks are written: they refer to the styles defined here and read
// m_layouts, which is filled here. ODF also wants this element ahead of the body.
void ContentPart::AutomaticStyles() {
  QXmlStreamWriter& xml = m_part.xml();
  xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
  for (const auto& [name, bold, italic] : std::initializer_list<std::tuple<const char*, bool, bool>>{
           {"Italic", false, true}, {"Bold", true, false}, {"BoldItalic", true, true}}) {
    xml.writeStartElement(kStyle, QStringLiteral("style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QString::fromLatin1(name));
    xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("text"));
    TextProperties(xml, bold, italic);
    xml.writeEndElement();
  }
  // The cells: padding, and the rules above or under them.
  for (const auto& [name, top, bottom] :
       std::initializer_list<std::tuple<const char*, bool, bool>>{{"Cell", false, false},
                                                                  {"CellTop", true, false},
                                                                  {"CellBottom", false, true},
                                                                  {"CellTopBottom", true, true}}) {
    // A cell's borders are part of its style in ODF, so each combination of rules above and below
    // needs a style of its own. Block chooses among these four names.
    xml.writeStartElement(kStyle, QStringLiteral("style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QString::fromLatin1(name));
    xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-cell"));
    xml.writeEmptyElement(kStyle, QStringLiteral("table-cell-properties"));
    xml.writeAttribute(kFo, QStringLiteral("padding-left"), Points(kCellPadding));
    xml.writeAttribute(kFo, QStringLiteral("padding-right"), Points(kCellPadding));
    xml.writeAttribute(kFo, QStringLiteral("padding-top"), QStringLiteral("1pt"));
    xml.writeAttribute(kFo, QStringLiteral("padding-bottom"), QStringLiteral("1pt"));
    xml.writeAttribute(kStyle, QStringLiteral("vertical-align"), QStringLiteral("bottom"));
    xml.writeAttribute(kFo, QStringLiteral("border-top"),
                       top ? QStringLiteral("0.75pt solid #000000") : QStringLiteral("none"));
    xml.writeAttribute(kFo, QStringLiteral("border-bottom"),
                       bottom ? QStringLiteral("0.75pt solid #000000") : QStringLiteral("none"));
    xml.writeAttribute(kFo, QStringLiteral("border-left"), QStringLiteral("none"));
    xml.writeAttribute(kFo, QStringLiteral("border-right"), QStringLiteral("none"));
    xml.writeEndElement();
  }
  // The paragraph style of centred cells. It changes the alignment and takes the rest from its
  // parent, a common style that belongs in the styles part.
  xml.writeStartElement(kStyle, QStringLiteral("style"));
  xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("CellCentre"));
  xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
  xml.writeAttribute(kStyle, QStringLiteral("parent-style-name"), QStringLiteral("Table_20_Text"));
  xml.writeEmptyElement(kStyle, QStringLiteral("paragraph-properties"));
  xml.writeAttribute(kFo, QStringLiteral("text-align"), QStringLiteral("center"));
  xml.writeEndElement();
  // Each table: its width, its columns' widths, and a paragraph style with the decimal tab of each
  // aligned column, on which a table cell's number is aligned without a tab character before it.
  std::size_t t = 0;
  // The type needs its namespace here, because inside the class the plain name Block means the
  // member functions.
  for (const alphacalc::Block& block : m_document.blocks) {
    const Table* table = std::get_if<Table>(&block);
    if (table == nullptr) continue;
    // The columns are laid out for the text width of the page, with the padding of both sides, 216
    // twips or 10.80 points, as the last argument.
    const std::vector<ColumnLayout> columns =
        LayOutColumns(*table, TextWidthTwips(m_document.pageSize), 2 * kCellPadding);
    // Counting before use makes the first table "Table1". Block forms the same names from its own
    // counter, so both passes have to meet the tables in the same order.
    const QString name = QStringLiteral("Table%1").arg(++t);
    xml.writeStartElement(kStyle, QStringLiteral("style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), name);
    xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table"));
    xml.writeEmptyElement(kStyle, QStringLiteral("table-properties"));
    // The table's width is the sum over its whole range of columns, so it agrees with the widths
    // given to the single columns below.
    xml.writeAttribute(kStyle, QStringLiteral("width"),
                       Points(SpannedWidth(columns, 0, static_cast<int>(columns.size()))));
    xml.writeAttribute(kTable, QStringLiteral("align"), QStringLiteral("left"));
    xml.writeAttribute(kTable, QStringLiteral("border-model"), QStringLiteral("collapsing"));
    xml.writeEndElement();
    for (std::size_t c = 0; c < columns.size(); ++c) {
      xml.writeStartElement(kStyle, QStringLiteral("style"));
      // Column numbers in names start at 1: the first column of the first table has the styles
      // Table1.C1 and, if it is aligned, Table1.P1.
      xml.writeAttribute(kStyle, QStringLiteral("name"), name + QStringLiteral(".C%1").arg(c + 1));
      xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-column"));
      xml.writeEmptyElement(kStyle, QStringLiteral("table-column-properties"));
      xml.writeAttribute(kStyle, QStringLiteral("column-width"), Points(columns[c].width));
      xml.writeEndElement();
      // Columns without aligned numbers get no paragraph style of their own; their cells use the
      // shared ones.
      if (!columns[c].aligned) continue;
      xml.writeStartElement(kStyle, QStringLiteral("style"));
      xml.writeAttribute(kStyle, QStringLiteral("name"), name + QStringLiteral(".P%1").arg(c + 1));
      xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
      xml.writeAttribute(kStyle, QStringLiteral("parent-style-name"), QStringLiteral("Table_20_Text"));
      xml.writeStartElement(kStyle, QStringLiteral("paragraph-properties"));
      xml.writeStartElement(kStyle, QStringLiteral("tab-stops"));
      xml.writeEmptyElement(kStyle, QStringLiteral("tab-stop"));
      xml.writeAttribute(kStyle, QStringLiteral("position"), Points(columns[c].decimalTab));
      // A tab stop of type "char" puts the given character at the position, here the decimal
      // point, so numbers with different counts of decimals line up too.
      xml.writeAttribute(kStyle, QStringLiteral("type"), QStringLiteral("char"));
      xml.writeAttribute(kStyle, QStringLiteral("char"), QStringLiteral("."));
      xml.writeEndElement();
      xml.writeEndElement();
      xml.writeEndElement();
    }
    // Tables alone add an entry, not other blocks, which keeps the index equal to the table's
    // place among the tables.
    m_layouts.push_back(columns);
  }
  xml.writeEndElement();
}

void ContentPart::Block(const Heading& heading) {
  QXmlStreamWriter& xml = m_part.xml();
  // Two heading styles are used, so a level below 1 counts as 1 and one above 2 as 2. The outline
  // level follows the style, and a program's navigation shows the same structure as the page.
  const int level = heading.level <= 1 ? 1 : 2;
  xml.writeStartElement(kText, QStringLiteral("h"));
  xml.writeAttribute(kText, QStringLiteral("style-name"), QStringLiteral("Heading_20_%1").arg(level));
  xml.writeAttribute(kText, QStringLiteral("outline-level"), QString::number(level));
  WriteRuns(xml, heading.runs);
  xml.writeEndElement();
}

void ContentPart::Block(const Paragraph& paragraph) {
  StyledParagraph(m_part.xml(), QStringLiteral("Standard"), paragraph.runs);
}

void ContentPart::Block(const Table& table) {
  QXmlStreamWriter& xml = m_part.xml();
  if (!table.number.isEmpty())
    StyledParagraph(xml, QStringLiteral("Table_20_Number"), {{table.number, false, false}});
  if (!table.title.empty()) StyledParagraph(xml, QStringLiteral("Table_20_Title"), table.title);
  // The old count is the index of the layout and the new one the number in the name: the first
  // table reads m_layouts[0] and is called "Table1".
  const std::vector<ColumnLayout>& columns = m_layouts[m_table++];
  const QString name = QStringLiteral("Table%1").arg(m_table);
  xml.writeStartElement(kTable, QStringLiteral("table"));
  xml.writeAttribute(kTable, QStringLiteral("name"), name);
  xml.writeAttribute(kTable, QStringLiteral("style-name"), name);
  // ODF wants the columns declared before the rows, one element for each here, as their widths
  // come from the column styles.
  for (std::size_t c = 0; c < columns.size(); ++c) {
    xml.writeEmptyElement(kTable, QStringLiteral("table-column"));
    xml.writeAttribute(kTable, QStringLiteral("style-name"), name + QStringLiteral(".C%1").arg(c + 1));
  }
  ForEachLaidOutRow(table, columns, [&](bool inHeader, int r, const std::vector<LaidOutCell>& cells) {
    // The heading rows in one group, which repeats on every page the table runs onto.
    if (inHeader && r == 0) xml.writeStartElement(kTable, QStringLiteral("table-header-rows"));
    xml.writeStartElement(kTable, QStringLiteral("table-row"));
    for (const LaidOutCell& laid : cells) {
      const Cell& cell = *laid.cell;
      xml.writeStartElement(kTable, QStringLiteral("table-cell"));
      // Both rules have to be tested first; otherwise a cell with rules above and below would get
      // the style with the upper one alone.
      xml.writeAttribute(kTable, QStringLiteral("style-name"),
                         laid.rules.top && laid.rules.bottom ? QStringLiteral("CellTopBottom")
                         : laid.rules.top                    ? QStringLiteral("CellTop")
                         : laid.rules.bottom                 ? QStringLiteral("CellBottom")
                                                             : QStringLiteral("Cell"));
      if (cell.span > 1)
        xml.writeAttribute(kTable, QStringLiteral("number-columns-spanned"), QString::number(cell.span));
      // Declared as a string, the content is shown as written, with its decimals, and not as a
      // number to be formatted anew.
      xml.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("string"));
      xml.writeStartElement(kText, QStringLiteral("p"));
      // An aligned cell takes the style with the decimal tab of its column. That style exists for
      // aligned columns alone, so the layout must not mark a cell as aligned elsewhere.
      xml.writeAttribute(kText, QStringLiteral("style-name"),
                         laid.aligned   ? name + QStringLiteral(".P%1").arg(laid.column + 1)
                         : laid.centred ? QStringLiteral("CellCentre")
                                        : QStringLiteral("Table_20_Text"));
      WriteRuns(xml, laid.Content());
      xml.writeEndElement();
      xml.writeEndElement();
      // ODF keeps a place for each column that a spanning cell hides: a span of 3 is followed by
      // two covered cells. Without them, the cells after it would move to the left.
      for (int covered = 1; covered < cell.span; ++covered)
        xml.writeEmptyElement(kTable, QStringLiteral("covered-table-cell"));
    }
    xml.writeEndElement();
    // Closes the group opened at header row 0, after the last header row. A table without header
    // rows neither opens nor closes it, so the elements stay balanced.
    if (inHeader && r + 1 == static_cast<int>(table.header.size())) xml.writeEndElement();
  });
  xml.writeEndElement();
  for (const Paragraph& note : table.notes)
    StyledParagraph(xml, QStringLiteral("Table_20_Note"), note.runs);
}

void ContentPart::Block(const Figure& figure) {
  QXmlStreamWriter& xml = m_part.xml();
  if (!figure.number.isEmpty())
    StyledParagraph(xml, QStringLiteral("Table_20_Number"), {{figure.number, false, false}});
  if (!figure.title.empty()) StyledParagraph(xml, QStringLiteral("Table_20_Title"), figure.title);
  // Counted once for each figure, so its SVG and PNG share a number: Pictures/figure1.svg and
  // Pictures/figure1.png.
  const int number = ++m_figure;
  const double widest = TextWidthTwips(m_document.pageSize) / 20.0;
  double width = figure.size.width(), height = figure.size.height();
  // A picture wider than the text is scaled down in proportion, and a smaller one keeps its size.
  // The height is changed first, since the factor needs the old width: with 468 points of text
  // width, 624 by 400 becomes 468 by 300.
  if (width > widest) {
    height *= widest / width;
    width = widest;
  }
  xml.writeStartElement(kText, QStringLiteral("p"));
  xml.writeAttribute(kText, QStringLiteral("style-name"), QStringLiteral("Picture"));
  xml.writeStartElement(kDraw, QStringLiteral("frame"));
  xml.writeAttribute(kDraw, QStringLiteral("name"), QStringLiteral("Figure%1").arg(number));
  // Anchored as a character, the picture stands in its own paragraph and moves with the text,
  // between its title and its notes.
  xml.writeAttribute(kText, QStringLiteral("anchor-type"), QStringLiteral("as-char"));
  xml.writeAttribute(kSvg, QStringLiteral("width"), QString::number(width, 'f', 2) + QStringLiteral("pt"));
  xml.writeAttribute(kSvg, QStringLiteral("height"), QString::number(height, 'f', 2) + QStringLiteral("pt"));
  // The SVG first, drawn by the programs that can; the PNG after it, their replacement.
  for (const auto& [bytes, extension, type] :
       std::initializer_list<std::tuple<const QByteArray*, const char*, const char*>>{
           {&figure.svg, "svg", "image/svg+xml"}, {&figure.png, "png", "image/png"}}) {
    // A format that the figure lacks gets neither an image element nor a file in the package.
    if (bytes->isEmpty()) continue;
    const QString name = QStringLiteral("Pictures/figure%1.%2").arg(number).arg(QLatin1String(extension));
    // The path serves both as the entry's name in the package and as the link below, which is
    // relative to the package's root; the two must stay equal.
    m_media.push_back({name, *bytes, false});
    xml.writeEmptyElement(kDraw, QStringLiteral("image"));
    xml.writeAttribute(kXlink, QStringLiteral("href"), name);
    xml.writeAttribute(kXlink, QStringLiteral("type"), QStringLiteral("simple"));
    xml.writeAttribute(kXlink, QStringLiteral("show"), QStringLiteral("embed"));
    xml.writeAttribute(kXlink, QStringLiteral("actuate"), QStringLiteral("onLoad"));
    xml.writeAttribute(kDraw, QStringLiteral("mime-type"), QString::fromLatin1(type));
  }
  // The ODF schema places the description after the images within a frame. It is what a screen
  // reader can read out.
  if (!figure.description.isEmpty()) xml.writeTextElement(kSvg, QStringLiteral("desc"), figure.description);
  xml.writeEndElement();
  xml.writeEndElement();
  for (const Paragraph& note : figure.notes)
    StyledParagraph(xml, QStringLiteral("Table_20_Note"), note.runs);
}

QByteArray ContentPart::Write() {
  QXmlStreamWriter& xml = m_part.xml();
  xml.writeStartElement(kOffice, QStringLiteral("document-content"));
  xml.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.3"));
  AutomaticStyles();
  xml.writeStartElement(kOffice, QStringLiteral("body"));
  xml.writeStartElement(kOffice, QStringLiteral("text"));
  if (!m_document.title.empty()) StyledParagraph(xml, QStringLiteral("Title"), m_document.title);
  // The visit picks the Block overload by the type held, so a new kind of block without a fitting
  // overload fails to compile instead of being left out.
  for (const alphacalc::Block& block : m_document.blocks)
    std::visit([this](const auto& each) { Block(each); }, block);
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();
  return m_part.Finish();
}

// Writes styles.xml: the fonts, the default text, the named paragraph styles and the page. It uses
// the page size and language of the document and nothing from its blocks, so it does not depend on
// ContentPart.
QByteArray StylesPart(const Document& document) {
  XmlPart part;
  QXmlStreamWriter& xml = part.xml();
  xml.writeStartElement(kOffice, QStringLiteral("document-styles"));
  xml.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.3"));
  xml.writeStartElement(kOffice, QStringLiteral("font-face-decls"));
  for (const auto& [name, generic] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Times New Roman", "roman"}, {"MS Mincho", "roman"}}) {
    xml.writeEmptyElement(kStyle, QStringLiteral("font-face"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QString::fromLatin1(name));
    // The family is quoted inside the attribute because the names contain blanks. The styles below
    // refer to a font by the name given here, not by the family.
    xml.writeAttribute(kSvg, QStringLiteral("font-family"), QStringLiteral("'%1'").arg(QLatin1String(name)));
    xml.writeAttribute(kStyle, QStringLiteral("font-family-generic"), QString::fromLatin1(generic));
  }
  xml.writeEndElement();

  xml.writeStartElement(kOffice, QStringLiteral("styles"));
  // The defaults lie beneath the named paragraph styles, which therefore set no font or size
  // themselves.
  xml.writeStartElement(kStyle, QStringLiteral("default-style"));
  xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
  xml.writeEmptyElement(kStyle, QStringLiteral("text-properties"));
  xml.writeAttribute(kStyle, QStringLiteral("font-name"), QStringLiteral("Times New Roman"));
  xml.writeAttribute(kFo, QStringLiteral("font-size"), QStringLiteral("12pt"));
  xml.writeAttribute(kStyle, QStringLiteral("font-name-asian"), QStringLiteral("MS Mincho"));
  xml.writeAttribute(kStyle, QStringLiteral("font-size-asian"), QStringLiteral("12pt"));
  // The comparison is exact: "ja" gives Japanese as used in Japan, and another value gives
  // American English. The language of East Asian text is Japanese in both cases, so Japanese words
  // in an English document are still treated as such.
  const bool japanese = document.language == u"ja";
  xml.writeAttribute(kFo, QStringLiteral("language"), japanese ? QStringLiteral("ja") : QStringLiteral("en"));
  xml.writeAttribute(kFo, QStringLiteral("country"), japanese ? QStringLiteral("JP") : QStringLiteral("US"));
  xml.writeAttribute(kStyle, QStringLiteral("language-asian"), QStringLiteral("ja"));
  xml.writeAttribute(kStyle, QStringLiteral("country-asian"), QStringLiteral("JP"));
  xml.writeEndElement();
  const std::span<const ParagraphStyle> styles = ParagraphStyles();
  for (const ParagraphStyle& style : styles) {
    xml.writeStartElement(kStyle, QStringLiteral("style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QString::fromLatin1(style.odtName));
    xml.writeAttribute(kStyle, QStringLiteral("display-name"), QString::fromLatin1(style.odtDisplayName));
    xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
    // The first style is the parent of the others and has none itself. The test compares
    // addresses, so the loop has to go by reference; with a copy, the first style would name
    // itself as its parent.
    if (&style != &styles[0])
      xml.writeAttribute(kStyle, QStringLiteral("parent-style-name"), QString::fromLatin1(styles[0].odtName));
    xml.writeEmptyElement(kStyle, QStringLiteral("paragraph-properties"));
    // The units differ: the indent is in twips and goes through Points, whereas the space before
    // is in points already and is written as it is.
    xml.writeAttribute(kFo, QStringLiteral("text-indent"), Points(style.indent));
    xml.writeAttribute(kFo, QStringLiteral("text-align"),
                       style.centred ? QStringLiteral("center") : QStringLiteral("start"));
    // Line spacing is a multiple of the line, given in percent: 2 becomes 200%.
    xml.writeAttribute(kFo, QStringLiteral("line-height"), QStringLiteral("%1%").arg(100 * style.lines));
    xml.writeAttribute(kFo, QStringLiteral("margin-top"), QStringLiteral("%1pt").arg(style.before));
    xml.writeAttribute(kFo, QStringLiteral("margin-bottom"), QStringLiteral("0pt"));
    // Paragraphs of these styles stay on one page with the start of what follows them, so a page
    // break does not part the two.
    if (style.before > 0 || style.italic)
      xml.writeAttribute(kFo, QStringLiteral("keep-with-next"), QStringLiteral("always"));
    // The ODF schema wants the text properties after the paragraph properties, which fixes this
    // order.
    TextProperties(xml, style.bold, style.italic);
    xml.writeEndElement();
  }
  xml.writeEndElement();

  xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
  // A page layout is an automatic style of the styles part, and the master page below refers to it
  // by its name.
  xml.writeStartElement(kStyle, QStringLiteral("page-layout"));
  xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Page"));
  xml.writeEmptyElement(kStyle, QStringLiteral("page-layout-properties"));
  xml.writeAttribute(kFo, QStringLiteral("page-width"), Points(PageWidthTwips(document.pageSize)));
  xml.writeAttribute(kFo, QStringLiteral("page-height"), Points(PageHeightTwips(document.pageSize)));
  xml.writeAttribute(kStyle, QStringLiteral("print-orientation"), QStringLiteral("portrait"));
  // The margins are one inch. Tables and figures are fitted to TextWidthTwips, so a change here
  // needs a matching change there, or they would no longer fit the text.
  for (const char* side : {"margin-top", "margin-bottom", "margin-left", "margin-right"})
    xml.writeAttribute(kFo, QString::fromLatin1(side), QStringLiteral("72pt"));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeStartElement(kOffice, QStringLiteral("master-styles"));
  xml.writeEmptyElement(kStyle, QStringLiteral("master-page"));
  // Master pages and paragraph styles are named apart from each other, so this Standard does not
  // clash with the one that body paragraphs use.
  xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Standard"));
  xml.writeAttribute(kStyle, QStringLiteral("page-layout-name"), QStringLiteral("Page"));
  xml.writeEndElement();
  xml.writeEndElement();
  return part.Finish();
}

// Writes the package's table of contents. It uses its own writer because it needs the manifest
// namespace alone, none of those that XmlPart declares.
QByteArray ManifestPart(const std::vector<ZipEntry>& entries) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QXmlStreamWriter xml(&buffer);
  xml.writeStartDocument(QStringLiteral("1.0"));
  xml.writeNamespace(kManifest, QStringLiteral("manifest"));
  xml.writeStartElement(kManifest, QStringLiteral("manifest"));
  xml.writeAttribute(kManifest, QStringLiteral("version"), QStringLiteral("1.3"));
  const auto entry = [&](const QString& path, const QString& type) {
    xml.writeEmptyElement(kManifest, QStringLiteral("file-entry"));
    xml.writeAttribute(kManifest, QStringLiteral("full-path"), path);
    // The entry "/" stands for the whole package: it has the document's media type and, alone
    // among the entries, the version.
    if (path == u"/") xml.writeAttribute(kManifest, QStringLiteral("version"), QStringLiteral("1.3"));
    xml.writeAttribute(kManifest, QStringLiteral("media-type"), type);
  };
  entry(QStringLiteral("/"), kMimeType);
  for (const ZipEntry& each : entries) {
    // The type is derived from the ending of the name, and what is neither .xml nor .svg counts as
    // PNG. Another kind of picture would need its own case here.
    entry(each.name, each.name.endsWith(u".xml")   ? QStringLiteral("text/xml")
                     : each.name.endsWith(u".svg") ? QStringLiteral("image/svg+xml")
                                                   : QStringLiteral("image/png"));
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

} // namespace

QByteArray OdtBytes(const Document& document) {
  std::vector<ZipEntry> media;
  // Has to come before the parts are gathered, because writing the content is what fills the media
  // list.
  const QByteArray content = ContentPart(document, media).Write();
  std::vector<ZipEntry> parts{{QStringLiteral("content.xml"), content, false},
                              {QStringLiteral("styles.xml"), StylesPart(document), false}};
  parts.insert(parts.end(), media.begin(), media.end());
  // ODF wants this entry first and uncompressed, so that a program can tell the file's type from
  // its first bytes. The flag is true for it and false for the others.
  std::vector<ZipEntry> entries{{QStringLiteral("mimetype"), kMimeType.toLatin1(), true}};
  entries.insert(entries.end(), parts.begin(), parts.end());
  // The manifest is made from parts, not from entries, since it lists neither the mimetype entry
  // nor itself.
  entries.push_back({QStringLiteral("META-INF/manifest.xml"), ManifestPart(parts), false});
  return ZipPackage(entries);
}

// The whole package is built in memory before the file is dealt with, so an exception while
// building it leaves an existing file as it was.
void WriteOdt(const Document& document, const QString& path) {
  WriteFileWhenComplete(path, OdtBytes(document));
}

} // namespace alphacalc
