/*
 * Checks the HTML writer by parsing its output back as XML and reading the DOM, so markup that is
 * not well formed fails before any detail is compared. One test takes the whole page, one takes a
 * single table and turns each row into short strings of spans, rules and alignments to set against
 * a list. The last one covers the clipboard, where the same table has to be offered both as HTML
 * and as tab-separated text.
 */
#include "documents/html_writer.h"

#include <QDomDocument>
#include <QStringList>
#include <gtest/gtest.h>

#include "documents/rich_clipboard.h"
#include "dom.h"
#include "fixture_document.h"

#include <QMimeData>

namespace alphacalc {
namespace {

// Namespace processing is off, so elements and attributes are found by their names as written,
// without a namespace URI in each lookup.
QDomDocument Parse(const QByteArray& xml) {
  return testing_documents::ParseXml(xml, false);
}

TEST(HtmlWriter, TheWholePageIsWellFormedWithItsLanguage) {
  const Document document = testing_documents::FixtureDocument();
  QDomDocument page = Parse(HtmlBytes(document));
  EXPECT_EQ(page.documentElement().attribute(QStringLiteral("lang")), u"en");
  // Table 1, Table 2 and 表 3; the count also shows that no other table element is used for layout.
  EXPECT_EQ(page.elementsByTagName(QStringLiteral("table")).size(), 3);
  EXPECT_EQ(page.elementsByTagName(QStringLiteral("title")).item(0).toElement().text(),
            PlainText(document.title));
}

TEST(HtmlWriter, TableRulesSpansAndPointsInLine) {
  const Table model = testing_documents::CoefficientTable();
  // An XML document has exactly one root, so the div lets the fragment parse even if it consists
  // of several elements side by side.
  QDomDocument fragment =
      Parse((QStringLiteral("<div>") + TableHtml(model) + QStringLiteral("</div>")).toUtf8());
  const QDomNodeList rows = fragment.elementsByTagName(QStringLiteral("tr"));
  // Two heading rows and four body rows. This is an ASSERT because the loops below index the
  // expected lists and the model's body by row.
  ASSERT_EQ(rows.size(), 6);
  const std::vector<QStringList> expected = {{"2 t", "2 tb"},          {"1 b", "1 b", "1 b", "1 b"},
                                             {"1 ", "1 ", "1 ", "1 "}, {"1 ", "1 ", "1 ", "1 "},
                                             {"1 ", "1 ", "1 ", "1 "}, {"1 b", "1 b", "1 b", "1 b"}};
  for (int r = 0; r < rows.size(); ++r) {
    QStringList cells;
    for (QDomElement cell = rows.item(r).firstChildElement(); !cell.isNull();
         cell = cell.nextSiblingElement()) {
      EXPECT_EQ(cell.tagName(), r < 2 ? u"th" : u"td");
      const QString style = cell.attribute(QStringLiteral("style"));
      QString rules;
      if (style.contains(u"border-top:")) rules += u't';
      if (style.contains(u"border-bottom:")) rules += u'b';
      // A missing colspan counts as 1. A cell over two columns with rules above and below becomes
      // "2 tb", and a cell with neither leaves "1 " with its trailing blank.
      cells << cell.attribute(QStringLiteral("colspan"), QStringLiteral("1")) + u' ' + rules;
    }
    EXPECT_EQ(cells, expected[static_cast<std::size_t>(r)]) << "row " << r;
  }
  // The estimates to the right, the intervals centred, the texts and the empty cells to the left.
  const std::vector<QStringList> alignment = {{"left", "right", "center", "center"},
                                              {"left", "right", "center", "center"},
                                              {"left", "right", "left", "center"},
                                              {"left", "right", "left", "left"}};
  for (int r = 2; r < 6; ++r) {
    QStringList alignments;
    for (QDomElement cell = rows.item(r).firstChildElement(); !cell.isNull();
         cell = cell.nextSiblingElement()) {
      alignments << cell.attribute(QStringLiteral("align"));
      EXPECT_TRUE(cell.attribute(QStringLiteral("style"))
                      .contains(QStringLiteral("text-align:") + alignments.back()));
    }
    EXPECT_EQ(alignments, alignment[static_cast<std::size_t>(r - 2)]) << "row " << r;
    // The second cell is the estimate. Body row r - 2 of the model belongs to table row r, as the
    // two heading rows come first.
    EXPECT_EQ(rows.item(r).firstChildElement().nextSiblingElement().text(),
              model.body[static_cast<std::size_t>(r - 2)][1].Rendered());
  }
}

TEST(RichClipboard, HtmlAndTabSeparatedCells) {
  Table table;
  table.number = QStringLiteral("Table 1");
  table.header.push_back({Cell::Text(QStringLiteral("Item")), Cell::Text(QStringLiteral("Interval"), 2)});
  // A tab or line break inside a cell would split the field or the row, so "A\t1\nx" has to come
  // out as "A 1 x".
  table.body.push_back({Cell::Text(QStringLiteral("A\t1\nx")), Cell::Bounded(-0.0512345, 2),
                        Cell::Interval(0.725, 0.756, 3, true)});
  // Both the undefined number and the empty cell must give an empty field, with their tabs kept so
  // that the columns stay in line.
  table.body.push_back({Cell::Text(QStringLiteral("A2")),
                        Cell::Number(std::numeric_limits<double>::quiet_NaN(), 2), Cell::Empty()});
  // By hand: every digit of the double and an ASCII minus, for a spreadsheet to read as a number;
  // a spanning heading followed by the empty field of the column it covers.
  EXPECT_EQ(TableTabSeparated(table), u"Item\tInterval\t\nA 1 x\t-0.0512345\t[.725, .756]\nA2\t\t\n");
  const std::unique_ptr<QMimeData> data = TableMimeData(table);
  EXPECT_EQ(data->text(), TableTabSeparated(table));
  ASSERT_TRUE(data->hasHtml());
  QDomDocument html = Parse(data->html().toUtf8());
  // Two body rows of three cells; the heading's cells are th and do not count here.
  EXPECT_EQ(html.elementsByTagName(QStringLiteral("td")).size(), 6);
  EXPECT_TRUE(data->html().contains(TableHtml(table)));
}

} // namespace
} // namespace alphacalc
