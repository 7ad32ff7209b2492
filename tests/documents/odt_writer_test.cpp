/*
 * Checks the ODT writer by unpacking the bytes it returns and reading the package's entries. The
 * first test looks at the container: entry order, compression, manifest and pictures. The others
 * parse content.xml, where an element carries just the name of its style, so borders, tab stops
 * and italics have to be followed through StylesByName. Parsing is namespace-aware and lookups go
 * by URI and local name, which leaves the writer free in its choice of prefixes.
 */
#include "documents/odt_writer.h"

#include <QDomDocument>
#include <QStringList>
#include <gtest/gtest.h>

#include "dom.h"
#include "fixture_document.h"
#include "zip_entries.h"

namespace alphacalc {
namespace {

using testing_documents::ReadZip;
using testing_documents::ZipContents;

// Namespace URIs are compared as exact strings, so a slip in one of them makes lookups come back
// empty instead of raising an error.
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");

QDomDocument Parse(const QByteArray& xml) {
  return testing_documents::ParseXml(xml);
}

// The picture bytes are no real image; they just have to arrive in the package unchanged. The
// figure is local, which is enough because FixtureDocument copies it into the document.
Document WithFigure() {
  Figure figure;
  figure.png = QByteArray("\x89PNG fixture");
  figure.svg = QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  figure.size = QSizeF(200, 100);
  return testing_documents::FixtureDocument(&figure);
}

TEST(OdtWriter, PackageAsOpenDocumentAsksIt) {
  const QByteArray bytes = OdtBytes(WithFigure());
  // The first entry "mimetype", stored, its name and content at fixed places from the start (a
  // local header of 30 bytes without extra field), so that a program can tell the file by them.
  EXPECT_EQ(bytes.mid(30, 8), "mimetype");
  // The name takes bytes 30 to 37, so the content starts at 38; the media type is 39 characters
  // long. A compressed entry or an extra field would shift or change these bytes.
  EXPECT_EQ(bytes.mid(38, 39), "application/vnd.oasis.opendocument.text");
  const ZipContents odt = ReadZip(bytes);
  // Calling front() on an empty list is undefined, so an archive without entries has to end the
  // test here.
  ASSERT_FALSE(odt.order.empty());
  EXPECT_EQ(odt.order.front(), "mimetype");
  EXPECT_EQ(odt.methods.front(), ZIP_CM_STORE);
  // The manifest lists every other entry, with its type.
  QDomDocument manifest = Parse(odt.entries.at("META-INF/manifest.xml"));
  std::map<QString, QString> listed;
  const QDomNodeList files = manifest.elementsByTagNameNS(kManifest, QStringLiteral("file-entry"));
  for (int i = 0; i < files.size(); ++i) {
    const QDomElement file = files.item(i).toElement();
    // Full path to media type; both attributes are in the manifest's namespace and would read as
    // empty without it.
    listed[file.attributeNS(kManifest, QStringLiteral("full-path"))] =
        file.attributeNS(kManifest, QStringLiteral("media-type"));
  }
  // Goes from the package to the manifest, not the other way, because the manifest also lists "/",
  // the package itself, which is no entry of the archive.
  for (const std::string& name : odt.order) {
    if (name == "mimetype" || name == "META-INF/manifest.xml") continue;
    EXPECT_TRUE(listed.count(QString::fromStdString(name))) << name;
  }
  // operator[] adds an empty value for a path that is missing. These lookups therefore come after
  // the loop, whose count() would otherwise find paths the manifest never listed.
  EXPECT_EQ(listed[QStringLiteral("/")], u"application/vnd.oasis.opendocument.text");
  EXPECT_EQ(listed[QStringLiteral("Pictures/figure1.svg")], u"image/svg+xml");
  EXPECT_EQ(listed[QStringLiteral("Pictures/figure1.png")], u"image/png");
  EXPECT_EQ(odt.entries.at("Pictures/figure1.png"), QByteArray("\x89PNG fixture"));
}

// The style of each automatic style by name, for the cells' borders and the paragraphs' tabs.
std::map<QString, QDomElement> StylesByName(QDomDocument content) {
  // The elements are handles into the parsed tree and not copies of it. If two styles share a
  // name, the later one in document order stays.
  std::map<QString, QDomElement> styles;
  const QDomNodeList all = content.elementsByTagNameNS(kStyle, QStringLiteral("style"));
  for (int i = 0; i < all.size(); ++i)
    styles[all.item(i).toElement().attributeNS(kStyle, QStringLiteral("name"))] = all.item(i).toElement();
  return styles;
}

TEST(OdtWriter, TableRulesSpansAndDecimalTabs) {
  Document document;
  document.blocks.push_back(testing_documents::CoefficientTable());
  QDomDocument content = Parse(ReadZip(OdtBytes(document)).entries.at("content.xml"));
  const std::map<QString, QDomElement> styles = StylesByName(content);
  const QDomElement table = content.elementsByTagNameNS(kTable, QStringLiteral("table")).item(0).toElement();
  // The heading's spans must not reduce the columns: four are declared, as many as the unspanned
  // rows have cells.
  EXPECT_EQ(table.elementsByTagNameNS(kTable, QStringLiteral("table-column")).size(), 4);
  EXPECT_EQ(table.firstChildElement(QStringLiteral("table-header-rows"), kTable)
                .elementsByTagNameNS(kTable, QStringLiteral("table-row"))
                .size(),
            2);
  // The search goes down through the whole table, so it finds the two rows inside
  // table-header-rows as well as the four of the body.
  const QDomNodeList rows = table.elementsByTagNameNS(kTable, QStringLiteral("table-row"));
  ASSERT_EQ(rows.size(), 6);
  // Each row's cells: "covered" for a cell under a span, else the span and the rules ("t", "b").
  const std::vector<QStringList> expected = {{"2 t", "covered", "2 tb", "covered"},
                                             {"1 b", "1 b", "1 b", "1 b"},
                                             {"1 ", "1 ", "1 ", "1 "},
                                             {"1 ", "1 ", "1 ", "1 "},
                                             {"1 ", "1 ", "1 ", "1 "},
                                             {"1 b", "1 b", "1 b", "1 b"}};
  QStringList decimalTabs;
  for (int r = 0; r < rows.size(); ++r) {
    QStringList cells;
    for (QDomElement cell = rows.item(r).firstChildElement(); !cell.isNull();
         cell = cell.nextSiblingElement()) {
      // ODF keeps an element for each position under a span, where HTML leaves it out. The first
      // row therefore has four entries here and two in the HTML test.
      if (cell.localName() == u"covered-table-cell") {
        cells << QStringLiteral("covered");
        continue;
      }
      // at() throws for a style name that is not defined, which fails the test instead of reading
      // borders from a null element.
      const QDomElement properties = styles.at(cell.attributeNS(kTable, QStringLiteral("style-name")))
                                         .firstChildElement(QStringLiteral("table-cell-properties"), kStyle);
      QString rules;
      // A missing border attribute reads as an empty string and would count as a rule, so the
      // writer has to state "none" on sides without one.
      if (properties.attributeNS(kFo, QStringLiteral("border-top")) != u"none") rules += u't';
      if (properties.attributeNS(kFo, QStringLiteral("border-bottom")) != u"none") rules += u'b';
      cells << cell.attributeNS(kTable, QStringLiteral("number-columns-spanned"), QStringLiteral("1")) +
                   u' ' + rules;
      // The estimate's column: the value alone in a paragraph with a tab on the point.
      if (r >= 2 && cells.size() == 2) {
        const QDomElement paragraph = cell.firstChildElement();
        // No child element means no span and no tab element: the number is bare text, and the
        // paragraph's style alone places it.
        EXPECT_TRUE(paragraph.firstChildElement().isNull());
        const QDomElement stop = styles.at(paragraph.attributeNS(kText, QStringLiteral("style-name")))
                                     .elementsByTagNameNS(kStyle, QStringLiteral("tab-stop"))
                                     .item(0)
                                     .toElement();
        EXPECT_EQ(stop.attributeNS(kStyle, QStringLiteral("type")), u"char");
        EXPECT_EQ(stop.attributeNS(kStyle, QStringLiteral("char")), u".");
        decimalTabs << stop.attributeNS(kStyle, QStringLiteral("position"));
        EXPECT_EQ(paragraph.text(),
                  testing_documents::CoefficientTable().body[static_cast<std::size_t>(r - 2)][1].Rendered());
      }
    }
    EXPECT_EQ(cells, expected[static_cast<std::size_t>(r)]) << "row " << r;
  }
  // One stop from each body row, the undefined estimate's included. Equal positions in the four
  // rows are what puts the decimal points under one another.
  ASSERT_EQ(decimalTabs.size(), 4);
  EXPECT_EQ(decimalTabs.count(decimalTabs.front()), 4);
}

TEST(OdtWriter, BlanksKeptAndItalicSpans) {
  Document document;
  document.blocks.push_back(
      Paragraph{{{QStringLiteral(" two  blanks"), false, false}, {QStringLiteral("M"), true, false}}});
  QDomDocument content = Parse(ReadZip(OdtBytes(document)).entries.at("content.xml"));
  const QDomElement paragraph = content.elementsByTagNameNS(kText, QStringLiteral("p")).item(0).toElement();
  // ODF collapses blanks: the leading one and the second of two are <text:s/>.
  QString read;
  // Walks nodes and not just elements, since the words are text nodes between the elements. The
  // pieces are a blank element, "two ", a blank element, "blanks" and the span, which read as
  // "_two _blanks<M>".
  for (QDomNode node = paragraph.firstChild(); !node.isNull(); node = node.nextSibling()) {
    if (node.isText())
      read += node.nodeValue();
    else if (node.localName() == u"s")
      read += u'_';
    else if (node.localName() == u"span")
      read += u'<' + node.toElement().text() + u'>';
  }
  EXPECT_EQ(read, u"_two _blanks<M>");
  const QDomElement span = paragraph.firstChildElement(QStringLiteral("span"), kText);
  // The span names a style and says nothing of italics itself, so the font-style is read from the
  // properties element inside that style.
  const QDomElement italic = StylesByName(content).at(span.attributeNS(kText, QStringLiteral("style-name")));
  EXPECT_EQ(italic.firstChildElement().attributeNS(kFo, QStringLiteral("font-style")), u"italic");
}

} // namespace
} // namespace alphacalc
