/*
 * Builds a .docx package in memory, a zip of XML parts and pictures, and hands its bytes on to be
 * written. DocxBytes runs DocumentPart first: while that writes the body block by block, it also
 * collects the picture files and the ids by which the body refers to them. The content types, the
 * relationships and the media entries are made from those lists, so they have to come after the
 * body. Elements are streamed in the order WordprocessingML prescribes and cannot be rearranged
 * freely. Style ids tie the paragraphs to the definitions that StylesPart writes.
 */
#include "documents/docx_writer.h"

#include <QBuffer>
#include <QXmlStreamWriter>

#include "documents/document_file.h"
#include "documents/table_layout.h"
#include "documents/zip_package.h"

namespace alphacalc {

namespace {

const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
// This is the namespace of the r:embed attributes inside the body. The .rels parts use
// kRelationships instead, and the two are not interchangeable.
const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kWp = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString kA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString kPic = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");
const QString kAsvg = QStringLiteral("http://schemas.microsoft.com/office/drawing/2016/SVG/main");
const QString kRelationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kImageType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");
// A cell's margins, left and right, in twentieths of a point (Word's default).
constexpr int kCellMargin = 108;
// One point in the EMUs of DrawingML.
constexpr long long kEmuPerPoint = 12700;

// An XML part being written, ready for the zip once Finish is called.
class Part {
 public:
  // The buffer has to be open before the XML declaration is written, since the writer sends its
  // output to the device as it goes.
  Part() : m_buffer(&m_bytes), m_xml(&m_buffer) {
    m_buffer.open(QIODevice::WriteOnly);
    m_xml.writeStartDocument(QStringLiteral("1.0"), true);
  }
  QXmlStreamWriter& xml() { return m_xml; }
  // Call this once, as the last step: writeEndDocument closes what is still open, including a
  // pending empty element, and the closed buffer takes no more output.
  QByteArray Finish() {
    m_xml.writeEndDocument();
    m_buffer.close();
    return m_bytes;
  }

 private:
  // The order of these members matters. They are initialised as declared, and the buffer points at
  // the bytes while the writer points at the buffer.
  QByteArray m_bytes;
  QBuffer m_buffer;
  QXmlStreamWriter m_xml;
};

// Writes the common form <w:name w:val="value"/>. The attribute still belongs to the empty element
// because the writer leaves a tag open until the next element or text is written.
void Element(QXmlStreamWriter& xml, const QString& name, const QString& value) {
  xml.writeEmptyElement(kW, name);
  xml.writeAttribute(kW, QStringLiteral("val"), value);
}

// Links a picture in the body to its file. The ids are relationship ids; the names are relative to
// the word folder, as the targets in document.xml.rels must be. svgId and svgName stay empty
// unless an SVG accompanies a PNG.
struct Picture {
  QString id;
  QString svgId;
  QString name;
  QString svgName;
};

// Writes word/document.xml. It keeps references to the document and to the caller's two lists, so
// these must outlive it; the lists are filled as a side effect of Write.
class DocumentPart {
 public:
  DocumentPart(const Document& document, std::vector<ZipEntry>& media, std::vector<Picture>& pictures)
      : m_document(document), m_media(media), m_pictures(pictures) {}

  QByteArray Write();

 private:
  // The members Runs and Block hide the types of the same names, hence the alphacalc:: qualifier
  // wherever the types are meant inside this class.
  void Runs(const alphacalc::Runs& runs);
  void Text(const QString& text, bool italic, bool bold);
  void StyledParagraph(const QString& style, const alphacalc::Runs& runs, bool keepNext = false);
  void Block(const Heading& heading);
  void Block(const Paragraph& paragraph);
  void Block(const Table& table);
  void Block(const Figure& figure);
  void TableCell(const std::vector<ColumnLayout>& columns, const LaidOutCell& cell);
  void Border(const QString& side);

  const Document& m_document;
  std::vector<ZipEntry>& m_media;
  std::vector<Picture>& m_pictures;
  Part m_part;
};

void DocumentPart::Text(const QString& text, bool italic, bool bold) {
  QXmlStreamWriter& xml = m_part.xml();
  xml.writeStartElement(kW, QStringLiteral("r"));
  // The run's properties have to precede its text, and b comes before i in the schema's order.
  if (italic || bold) {
    xml.writeStartElement(kW, QStringLiteral("rPr"));
    if (bold) xml.writeEmptyElement(kW, QStringLiteral("b"));
    if (italic) xml.writeEmptyElement(kW, QStringLiteral("i"));
    xml.writeEndElement();
  }
  // A line feed inside w:t would show only as a space, so each one becomes a w:br. "a\n\nb" gives
  // a, two breaks and b; the empty piece between them writes no text element.
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) xml.writeEmptyElement(kW, QStringLiteral("br"));
    if (lines[i].isEmpty()) continue;
    xml.writeStartElement(kW, QStringLiteral("t"));
    // Without this, Word drops spaces at the ends of a run. The run " < .001" after an italic p
    // would then stick to the letter.
    xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    xml.writeCharacters(lines[i]);
    xml.writeEndElement();
  }
  xml.writeEndElement();
}

void DocumentPart::Runs(const alphacalc::Runs& runs) {
  for (const Run& run : runs)
    Text(run.text, run.italic, run.bold);
}

// The style must be one of the docxId values that StylesPart writes, or the paragraph has no
// definition to refer to. With keepNext the paragraph stays on the page of the one that follows,
// which holds a heading or a caption to what it introduces.
void DocumentPart::StyledParagraph(const QString& style, const alphacalc::Runs& runs, bool keepNext) {
  QXmlStreamWriter& xml = m_part.xml();
  xml.writeStartElement(kW, QStringLiteral("p"));
  xml.writeStartElement(kW, QStringLiteral("pPr"));
  Element(xml, QStringLiteral("pStyle"), style);
  if (keepNext) xml.writeEmptyElement(kW, QStringLiteral("keepNext"));
  xml.writeEndElement();
  Runs(runs);
  xml.writeEndElement();
}

void DocumentPart::Block(const Heading& heading) {
  // A level of 1 or less is a Heading1, and any deeper level falls back to Heading2.
  StyledParagraph(heading.level <= 1 ? QStringLiteral("Heading1") : QStringLiteral("Heading2"), heading.runs,
                  true);
}

void DocumentPart::Block(const Paragraph& paragraph) {
  StyledParagraph(QStringLiteral("Normal"), paragraph.runs);
}

void DocumentPart::Border(const QString& side) {
  QXmlStreamWriter& xml = m_part.xml();
  xml.writeEmptyElement(kW, side);
  xml.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("single"));
  // Border sizes are in eighths of a point, so 6 is a line of 0.75 points.
  xml.writeAttribute(kW, QStringLiteral("sz"), QStringLiteral("6"));
  xml.writeAttribute(kW, QStringLiteral("space"), QStringLiteral("0"));
  xml.writeAttribute(kW, QStringLiteral("color"), QStringLiteral("000000"));
}

// Writes one w:tc, first its properties and then its single paragraph. The width is that of all
// the columns the cell spans, taken from the same layout as the table's grid, so that cells and
// grid agree.
void DocumentPart::TableCell(const std::vector<ColumnLayout>& columns, const LaidOutCell& laid) {
  QXmlStreamWriter& xml = m_part.xml();
  const Cell& cell = *laid.cell;
  xml.writeStartElement(kW, QStringLiteral("tc"));
  xml.writeStartElement(kW, QStringLiteral("tcPr"));
  xml.writeEmptyElement(kW, QStringLiteral("tcW"));
  xml.writeAttribute(kW, QStringLiteral("w"), QString::number(SpannedWidth(columns, laid.column, cell.span)));
  xml.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("dxa"));
  // The span is counted in gridCol entries. The cells of a row therefore have to account for the
  // grid's columns, and a cell of one column needs no gridSpan.
  if (cell.span > 1) Element(xml, QStringLiteral("gridSpan"), QString::number(cell.span));
  if (laid.rules.top || laid.rules.bottom) {
    xml.writeStartElement(kW, QStringLiteral("tcBorders"));
    if (laid.rules.top) Border(QStringLiteral("top"));
    if (laid.rules.bottom) Border(QStringLiteral("bottom"));
    xml.writeEndElement();
  }
  Element(xml, QStringLiteral("vAlign"), QStringLiteral("bottom"));
  xml.writeEndElement();

  // The paragraph is written even for an empty cell, because a w:tc without one makes the file
  // invalid.
  xml.writeStartElement(kW, QStringLiteral("p"));
  xml.writeStartElement(kW, QStringLiteral("pPr"));
  Element(xml, QStringLiteral("pStyle"), QStringLiteral("TableText"));
  // A decimal tab in a table cell aligns the cell's number on its point, without a tab before it
  // (Word's rule, which LibreOffice follows; a tab character there breaks the line in LibreOffice).
  if (laid.aligned) {
    // The tab stop belongs to the column and not to the cell: numbers in one column share a
    // position and line up on their points whatever their lengths. The tabs element has to come
    // before jc.
    xml.writeStartElement(kW, QStringLiteral("tabs"));
    xml.writeEmptyElement(kW, QStringLiteral("tab"));
    xml.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("decimal"));
    xml.writeAttribute(kW, QStringLiteral("pos"),
                       QString::number(columns[static_cast<std::size_t>(laid.column)].decimalTab));
    xml.writeEndElement();
  }
  if (laid.centred) Element(xml, QStringLiteral("jc"), QStringLiteral("center"));
  xml.writeEndElement();
  Runs(laid.Content());
  xml.writeEndElement();
  xml.writeEndElement();
}

// Writes the caption paragraphs, the table and its notes. The column layout is worked out once,
// before any table element, because the grid, the cell widths and the decimal tabs all draw on it.
void DocumentPart::Block(const Table& table) {
  QXmlStreamWriter& xml = m_part.xml();
  // Number and title are both kept with the next paragraph, so the caption cannot be left alone at
  // the foot of a page. Either one is left out when it is empty.
  if (!table.number.isEmpty())
    StyledParagraph(QStringLiteral("TableNumber"), {{table.number, false, true}}, true);
  if (!table.title.empty()) StyledParagraph(QStringLiteral("TableTitle"), table.title, true);
  const std::vector<ColumnLayout> columns =
      LayOutColumns(table, TextWidthTwips(m_document.pageSize), 2 * kCellMargin);
  xml.writeStartElement(kW, QStringLiteral("tbl"));
  xml.writeStartElement(kW, QStringLiteral("tblPr"));
  // A width of 0 with type auto states no total of its own. Together with the fixed layout below,
  // Word takes the widths of the grid and does not refit the columns to their contents.
  xml.writeEmptyElement(kW, QStringLiteral("tblW"));
  xml.writeAttribute(kW, QStringLiteral("w"), QStringLiteral("0"));
  xml.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("auto"));
  xml.writeEmptyElement(kW, QStringLiteral("tblLayout"));
  xml.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("fixed"));
  xml.writeEndElement();
  // The grid has to stand before the first row and has one entry for each laid-out column.
  xml.writeStartElement(kW, QStringLiteral("tblGrid"));
  for (const ColumnLayout& column : columns) {
    xml.writeEmptyElement(kW, QStringLiteral("gridCol"));
    xml.writeAttribute(kW, QStringLiteral("w"), QString::number(column.width));
  }
  xml.writeEndElement();
  ForEachLaidOutRow(table, columns, [&](bool inHeader, int, const std::vector<LaidOutCell>& cells) {
    xml.writeStartElement(kW, QStringLiteral("tr"));
    xml.writeStartElement(kW, QStringLiteral("trPr"));
    // The headings repeat on every page the table runs onto; a row is never split.
    xml.writeEmptyElement(kW, QStringLiteral("cantSplit"));
    // Word repeats only heading rows that stand at the top of the table without a gap, so the
    // header rows must come first.
    if (inHeader) xml.writeEmptyElement(kW, QStringLiteral("tblHeader"));
    xml.writeEndElement();
    for (const LaidOutCell& cell : cells)
      TableCell(columns, cell);
    xml.writeEndElement();
  });
  xml.writeEndElement();
  for (const Paragraph& note : table.notes)
    StyledParagraph(QStringLiteral("TableNote"), note.runs);
}

// Registers the picture's files for the package and writes the caption, an inline drawing that
// refers to them, and the notes. Nothing of the image data goes into the body itself, only
// relationship ids.
void DocumentPart::Block(const Figure& figure) {
  QXmlStreamWriter& xml = m_part.xml();
  if (!figure.number.isEmpty())
    StyledParagraph(QStringLiteral("TableNumber"), {{figure.number, false, true}}, true);
  if (!figure.title.empty()) StyledParagraph(QStringLiteral("TableTitle"), figure.title, true);
  // The number is taken before the picture is added to the list, so the first figure gets 1. It
  // makes the relationship id, the file name and the drawing's id unique within the document.
  const int number = static_cast<int>(m_pictures.size()) + 1;
  Picture picture;
  picture.id = QStringLiteral("rIdPicture%1").arg(number);
  const bool png = !figure.png.isEmpty();
  picture.name = QStringLiteral("media/figure%1.%2").arg(number).arg(png ? u"png" : u"svg");
  // The zip entry needs the full path, "word/media/figure1.png", while picture.name stays
  // "media/figure1.png" because relationship targets are resolved from the folder of document.xml.
  m_media.push_back({QStringLiteral("word/") + picture.name, png ? figure.png : figure.svg, false});
  // With both formats the PNG is the main picture and the SVG gets an id of its own, such as
  // "rIdPicture1s". With an SVG alone, the SVG is the main picture and svgId stays empty.
  if (png && !figure.svg.isEmpty()) {
    picture.svgId = picture.id + u's';
    picture.svgName = QStringLiteral("media/figure%1.svg").arg(number);
    m_media.push_back({QStringLiteral("word/") + picture.svgName, figure.svg, false});
  }
  m_pictures.push_back(picture);

  // The picture at its size, shrunk to the text's width.
  const double widest = TextWidthTwips(m_document.pageSize) / 20.0;
  double width = figure.size.width(), height = figure.size.height();
  // The height is scaled first, while width still holds the original value. With a text width of
  // 450 points, a picture of 600 by 300 becomes 450 by 225. Smaller pictures are not enlarged.
  if (width > widest) {
    height *= widest / width;
    width = widest;
  }
  // The format wants whole EMUs, so the fraction is cut off: 450 points become 5715000.
  const QString cx = QString::number(static_cast<long long>(width * kEmuPerPoint));
  const QString cy = QString::number(static_cast<long long>(height * kEmuPerPoint));
  const QString id = QString::number(number);

  xml.writeStartElement(kW, QStringLiteral("p"));
  xml.writeStartElement(kW, QStringLiteral("pPr"));
  Element(xml, QStringLiteral("pStyle"), QStringLiteral("Picture"));
  // Keeps the picture on the page of its first note.
  if (!figure.notes.empty()) xml.writeEmptyElement(kW, QStringLiteral("keepNext"));
  xml.writeEndElement();
  xml.writeStartElement(kW, QStringLiteral("r"));
  xml.writeStartElement(kW, QStringLiteral("drawing"));
  // An inline drawing sits in the line of text like a large character, so it moves with its
  // paragraph and needs no position. Its own attributes carry no namespace, unlike those of the w:
  // elements.
  xml.writeStartElement(kWp, QStringLiteral("inline"));
  for (const char* side : {"distT", "distB", "distL", "distR"})
    xml.writeAttribute(QString::fromLatin1(side), QStringLiteral("0"));
  xml.writeEmptyElement(kWp, QStringLiteral("extent"));
  xml.writeAttribute(QStringLiteral("cx"), cx);
  xml.writeAttribute(QStringLiteral("cy"), cy);
  xml.writeEmptyElement(kWp, QStringLiteral("docPr"));
  xml.writeAttribute(QStringLiteral("id"), id);
  xml.writeAttribute(QStringLiteral("name"),
                     figure.number.isEmpty() ? QStringLiteral("Figure ") + id : figure.number);
  xml.writeAttribute(QStringLiteral("descr"), figure.description);
  xml.writeStartElement(kWp, QStringLiteral("cNvGraphicFramePr"));
  xml.writeEmptyElement(kA, QStringLiteral("graphicFrameLocks"));
  xml.writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
  xml.writeEndElement();
  xml.writeStartElement(kA, QStringLiteral("graphic"));
  xml.writeStartElement(kA, QStringLiteral("graphicData"));
  xml.writeAttribute(QStringLiteral("uri"), kPic);
  xml.writeStartElement(kPic, QStringLiteral("pic"));
  xml.writeStartElement(kPic, QStringLiteral("nvPicPr"));
  xml.writeEmptyElement(kPic, QStringLiteral("cNvPr"));
  xml.writeAttribute(QStringLiteral("id"), id);
  // Cuts off "media/", which is 6 characters, and leaves "figure1.png". A change of the folder in
  // picture.name has to be followed here.
  xml.writeAttribute(QStringLiteral("name"), picture.name.mid(6));
  xml.writeAttribute(QStringLiteral("descr"), figure.description);
  xml.writeEmptyElement(kPic, QStringLiteral("cNvPicPr"));
  xml.writeEndElement();
  xml.writeStartElement(kPic, QStringLiteral("blipFill"));
  xml.writeStartElement(kA, QStringLiteral("blip"));
  xml.writeAttribute(kR, QStringLiteral("embed"), picture.id);
  // The SVG is attached as an extension of the blip. A program that does not know svgBlip passes
  // over it and shows the PNG embedded above. The uri tells which extension this is and must stay
  // exactly as it is.
  if (!picture.svgId.isEmpty()) {
    xml.writeStartElement(kA, QStringLiteral("extLst"));
    xml.writeStartElement(kA, QStringLiteral("ext"));
    xml.writeAttribute(QStringLiteral("uri"), QStringLiteral("{96DAC541-7B7A-43D3-8B79-37D633B846F1}"));
    xml.writeEmptyElement(kAsvg, QStringLiteral("svgBlip"));
    xml.writeAttribute(kR, QStringLiteral("embed"), picture.svgId);
    xml.writeEndElement();
    xml.writeEndElement();
  }
  xml.writeEndElement();
  // Stretches the image over the whole shape, so the size given in spPr decides how large it
  // appears.
  xml.writeStartElement(kA, QStringLiteral("stretch"));
  xml.writeEmptyElement(kA, QStringLiteral("fillRect"));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeStartElement(kPic, QStringLiteral("spPr"));
  xml.writeStartElement(kA, QStringLiteral("xfrm"));
  xml.writeEmptyElement(kA, QStringLiteral("off"));
  xml.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
  xml.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
  // This a:ext is a size, in spite of sharing its name with the extension element inside extLst.
  // It repeats the values of wp:extent, and the two should stay equal.
  xml.writeEmptyElement(kA, QStringLiteral("ext"));
  xml.writeAttribute(QStringLiteral("cx"), cx);
  xml.writeAttribute(QStringLiteral("cy"), cy);
  xml.writeEndElement();
  xml.writeStartElement(kA, QStringLiteral("prstGeom"));
  xml.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
  xml.writeEmptyElement(kA, QStringLiteral("avLst"));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement(); // pic
  xml.writeEndElement(); // graphicData
  xml.writeEndElement(); // graphic
  xml.writeEndElement(); // inline
  xml.writeEndElement(); // drawing
  xml.writeEndElement(); // r
  xml.writeEndElement(); // p
  for (const Paragraph& note : figure.notes)
    StyledParagraph(QStringLiteral("TableNote"), note.runs);
}

QByteArray DocumentPart::Write() {
  QXmlStreamWriter& xml = m_part.xml();
  // Namespaces declared before the first start element end up on the root. Without these calls the
  // writer would make up prefixes of its own where a namespace first occurs.
  xml.writeNamespace(kW, QStringLiteral("w"));
  xml.writeNamespace(kR, QStringLiteral("r"));
  xml.writeNamespace(kWp, QStringLiteral("wp"));
  xml.writeNamespace(kA, QStringLiteral("a"));
  xml.writeNamespace(kPic, QStringLiteral("pic"));
  xml.writeNamespace(kAsvg, QStringLiteral("asvg"));
  xml.writeStartElement(kW, QStringLiteral("document"));
  xml.writeStartElement(kW, QStringLiteral("body"));
  if (!m_document.title.empty()) StyledParagraph(QStringLiteral("Title"), m_document.title);
  // The visitor selects the Block overload by the type held in the variant, so a new kind of block
  // fails to compile until it gets an overload here.
  for (const alphacalc::Block& block : m_document.blocks)
    std::visit([this](const auto& each) { Block(each); }, block);
  // The section's properties must be the last child of body; they then apply to the whole
  // document.
  xml.writeStartElement(kW, QStringLiteral("sectPr"));
  xml.writeEmptyElement(kW, QStringLiteral("pgSz"));
  xml.writeAttribute(kW, QStringLiteral("w"), QString::number(PageWidthTwips(m_document.pageSize)));
  xml.writeAttribute(kW, QStringLiteral("h"), QString::number(PageHeightTwips(m_document.pageSize)));
  xml.writeEmptyElement(kW, QStringLiteral("pgMar"));
  // The margins are one inch, 1440 twentieths of a point. Tables and pictures are fitted to
  // TextWidthTwips, so a change here has to go together with a change there.
  for (const char* side : {"top", "right", "bottom", "left"})
    xml.writeAttribute(kW, QString::fromLatin1(side), QStringLiteral("1440"));
  for (const char* side : {"header", "footer"})
    xml.writeAttribute(kW, QString::fromLatin1(side), QStringLiteral("720"));
  xml.writeAttribute(kW, QStringLiteral("gutter"), QStringLiteral("0"));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();
  return m_part.Finish();
}

// Writes word/styles.xml: the defaults of the whole document first, then one paragraph style for
// each entry of ParagraphStyles. The defaults reach the text through the styles, so a style states
// only what it sets itself.
QByteArray StylesPart(const Document& document) {
  Part part;
  QXmlStreamWriter& xml = part.xml();
  xml.writeNamespace(kW, QStringLiteral("w"));
  xml.writeStartElement(kW, QStringLiteral("styles"));
  xml.writeStartElement(kW, QStringLiteral("docDefaults"));
  xml.writeStartElement(kW, QStringLiteral("rPrDefault"));
  xml.writeStartElement(kW, QStringLiteral("rPr"));
  xml.writeEmptyElement(kW, QStringLiteral("rFonts"));
  for (const char* script : {"ascii", "hAnsi", "cs"})
    xml.writeAttribute(kW, QString::fromLatin1(script), QStringLiteral("Times New Roman"));
  xml.writeAttribute(kW, QStringLiteral("eastAsia"), QStringLiteral("MS Mincho"));
  // Font sizes are in half points: 24 is 12 points. The szCs element gives the same size to
  // complex scripts.
  Element(xml, QStringLiteral("sz"), QStringLiteral("24"));
  Element(xml, QStringLiteral("szCs"), QStringLiteral("24"));
  xml.writeEmptyElement(kW, QStringLiteral("lang"));
  // The val attribute is the language of Latin text, and any language other than "ja" is declared
  // as en-US. East Asian characters are marked as Japanese in both cases.
  xml.writeAttribute(kW, QStringLiteral("val"),
                     document.language == u"ja" ? QStringLiteral("ja-JP") : QStringLiteral("en-US"));
  xml.writeAttribute(kW, QStringLiteral("eastAsia"), QStringLiteral("ja-JP"));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeStartElement(kW, QStringLiteral("pPrDefault"));
  xml.writeStartElement(kW, QStringLiteral("pPr"));
  xml.writeEmptyElement(kW, QStringLiteral("spacing"));
  xml.writeAttribute(kW, QStringLiteral("after"), QStringLiteral("0"));
  // With the rule auto, line spacing is counted in 240ths of a line, so 480 is double spacing.
  xml.writeAttribute(kW, QStringLiteral("line"), QStringLiteral("480"));
  xml.writeAttribute(kW, QStringLiteral("lineRule"), QStringLiteral("auto"));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();

  const std::span<const ParagraphStyle> styles = ParagraphStyles();
  for (const ParagraphStyle& style : styles) {
    // The first entry is the default style and the base of the others. It is recognised by its
    // address, so the loop has to go over references and not copies.
    const bool normal = &style == &styles[0];
    xml.writeStartElement(kW, QStringLiteral("style"));
    xml.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("paragraph"));
    if (normal) xml.writeAttribute(kW, QStringLiteral("default"), QStringLiteral("1"));
    xml.writeAttribute(kW, QStringLiteral("styleId"), QString::fromLatin1(style.docxId));
    Element(xml, QStringLiteral("name"), QString::fromLatin1(style.docxName));
    if (!normal) Element(xml, QStringLiteral("basedOn"), QString::fromLatin1(styles[0].docxId));
    xml.writeEmptyElement(kW, QStringLiteral("qFormat"));
    xml.writeStartElement(kW, QStringLiteral("pPr"));
    xml.writeEmptyElement(kW, QStringLiteral("spacing"));
    // The space before is converted from points to twentieths, 12 becoming 240, and the spacing
    // from lines to 240ths, 2 becoming 480. The indent below is written unconverted, so it must
    // already be in twentieths.
    xml.writeAttribute(kW, QStringLiteral("before"), QString::number(20 * style.before));
    xml.writeAttribute(kW, QStringLiteral("after"), QStringLiteral("0"));
    xml.writeAttribute(kW, QStringLiteral("line"), QString::number(240 * style.lines));
    xml.writeAttribute(kW, QStringLiteral("lineRule"), QStringLiteral("auto"));
    xml.writeEmptyElement(kW, QStringLiteral("ind"));
    xml.writeAttribute(kW, QStringLiteral("firstLine"), QString::number(style.indent));
    // The default's text starts at the left, as Word's does.
    if (!normal)
      Element(xml, QStringLiteral("jc"), style.centred ? QStringLiteral("center") : QStringLiteral("left"));
    xml.writeEndElement();
    if (style.bold || style.italic) {
      xml.writeStartElement(kW, QStringLiteral("rPr"));
      if (style.bold) xml.writeEmptyElement(kW, QStringLiteral("b"));
      if (style.italic) xml.writeEmptyElement(kW, QStringLiteral("i"));
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();
  return part.Finish();
}

// Word refuses a package with a part whose content type is not declared. Pictures are covered by
// their file extensions, which are listed only when the media contain such a file.
QByteArray ContentTypes(const std::vector<ZipEntry>& media) {
  Part part;
  QXmlStreamWriter& xml = part.xml();
  const QString ns = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
  xml.writeDefaultNamespace(ns);
  xml.writeStartElement(ns, QStringLiteral("Types"));
  const auto add = [&](const char* extension, const char* type) {
    xml.writeEmptyElement(ns, QStringLiteral("Default"));
    xml.writeAttribute(QStringLiteral("Extension"), QString::fromLatin1(extension));
    xml.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
  };
  add("rels", "application/vnd.openxmlformats-package.relationships+xml");
  add("xml", "application/xml");
  bool png = false, svg = false;
  for (const ZipEntry& entry : media) {
    png = png || entry.name.endsWith(u".png");
    svg = svg || entry.name.endsWith(u".svg");
  }
  if (png) add("png", "image/png");
  if (svg) add("svg", "image/svg+xml");
  const auto override = [&](const char* name, const char* type) {
    xml.writeEmptyElement(ns, QStringLiteral("Override"));
    xml.writeAttribute(QStringLiteral("PartName"), QString::fromLatin1(name));
    xml.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
  };
  // These two parts would otherwise count as plain application/xml through the default for their
  // extension, and Word would not find its main document.
  override("/word/document.xml",
           "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  override("/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
  xml.writeEndElement();
  return part.Finish();
}

// Each entry is an id with a pair of type and target. Ids have to be unique within one .rels part,
// and a target is relative to the folder of the part that the .rels file belongs to.
QByteArray Relationships(const std::vector<std::pair<QString, std::pair<QString, QString>>>& relationships) {
  Part part;
  QXmlStreamWriter& xml = part.xml();
  xml.writeDefaultNamespace(kRelationships);
  xml.writeStartElement(kRelationships, QStringLiteral("Relationships"));
  for (const auto& [id, typeAndTarget] : relationships) {
    xml.writeEmptyElement(kRelationships, QStringLiteral("Relationship"));
    xml.writeAttribute(QStringLiteral("Id"), id);
    xml.writeAttribute(QStringLiteral("Type"), typeAndTarget.first);
    xml.writeAttribute(QStringLiteral("Target"), typeAndTarget.second);
  }
  xml.writeEndElement();
  return part.Finish();
}

} // namespace

QByteArray DocxBytes(const Document& document) {
  std::vector<ZipEntry> media;
  std::vector<Picture> pictures;
  // This has to run before the lists are read: Write fills media and pictures, and everything
  // below is derived from them.
  const QByteArray body = DocumentPart(document, media, pictures).Write();
  std::vector<std::pair<QString, std::pair<QString, QString>>> links{
      {QStringLiteral("rIdStyles"),
       {QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"),
        QStringLiteral("styles.xml")}}};
  // These ids are the ones the body's r:embed attributes name. A picture missing here would show
  // as a broken image in Word.
  for (const Picture& picture : pictures) {
    links.push_back({picture.id, {kImageType, picture.name}});
    if (!picture.svgId.isEmpty()) links.push_back({picture.svgId, {kImageType, picture.svgName}});
  }
  std::vector<ZipEntry> entries{
      {QStringLiteral("[Content_Types].xml"), ContentTypes(media), false},
      {QStringLiteral("_rels/.rels"),
       Relationships(
           {{QStringLiteral("rIdDocument"),
             {QStringLiteral(
                  "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"),
              QStringLiteral("word/document.xml")}}}),
       false},
      {QStringLiteral("word/document.xml"), body, false},
      {QStringLiteral("word/styles.xml"), StylesPart(document), false},
      {QStringLiteral("word/_rels/document.xml.rels"), Relationships(links), false},
  };
  entries.insert(entries.end(), media.begin(), media.end());
  return ZipPackage(entries);
}

void WriteDocx(const Document& document, const QString& path) {
  // The whole package is built in memory before the file is touched, so an exception while
  // building leaves an existing file alone.
  WriteFileWhenComplete(path, DocxBytes(document));
}

} // namespace alphacalc
