#include "documents/docx_writer.h"

#include <QDomDocument>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "dom.h"
#include "fixture_document.h"
#include "textio/errors.h"
#include "zip_entries.h"

namespace alphacalc {
namespace {

using testing_documents::ReadZip;
using testing_documents::ZipContents;

const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

QDomDocument Parse(const QByteArray& xml) {
  return testing_documents::ParseXml(xml);
}

QList<QDomElement> Children(const QDomElement& parent, const QString& name) {
  QList<QDomElement> found;
  for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
    if (child.namespaceURI() == kW && child.localName() == name) found.append(child);
  }
  return found;
}

QDomElement Child(const QDomElement& parent, const QString& name) {
  const QList<QDomElement> found = Children(parent, name);
  return found.isEmpty() ? QDomElement() : found.front();
}

QString Val(const QDomElement& element, const QString& attribute = QStringLiteral("val")) {
  return element.attributeNS(kW, attribute);
}

Document OneTable(const Table& table, PageSize size = PageSize::A4) {
  Document document;
  document.pageSize = size;
  document.blocks.push_back(table);
  return document;
}

QDomElement FirstTable(const ZipContents& docx) {
  QDomDocument body = Parse(docx.entries.at("word/document.xml"));
  return body.elementsByTagNameNS(kW, QStringLiteral("tbl")).item(0).toElement();
}

TEST(DocxWriter, TableRulesSpansAndHeadingRows) {
  const ZipContents docx = ReadZip(DocxBytes(OneTable(testing_documents::CoefficientTable())));
  const QDomElement table = FirstTable(docx);
  ASSERT_FALSE(table.isNull());
  EXPECT_EQ(Children(Child(table, QStringLiteral("tblGrid")), QStringLiteral("gridCol")).size(), 4);
  const QList<QDomElement> rows = Children(table, QStringLiteral("tr"));
  ASSERT_EQ(rows.size(), 6);
  // What each row's cells have: their span and their rules ("t" above, "b" under).
  const std::vector<std::vector<QString>> expected = {
      {QStringLiteral("2 t"), QStringLiteral("2 tb")},
      {QStringLiteral("1 b"), QStringLiteral("1 b"), QStringLiteral("1 b"), QStringLiteral("1 b")},
      {QStringLiteral("1 "), QStringLiteral("1 "), QStringLiteral("1 "), QStringLiteral("1 ")},
      {QStringLiteral("1 "), QStringLiteral("1 "), QStringLiteral("1 "), QStringLiteral("1 ")},
      {QStringLiteral("1 "), QStringLiteral("1 "), QStringLiteral("1 "), QStringLiteral("1 ")},
      {QStringLiteral("1 b"), QStringLiteral("1 b"), QStringLiteral("1 b"), QStringLiteral("1 b")},
  };
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const bool heading = !Child(Child(rows[r], QStringLiteral("trPr")), QStringLiteral("tblHeader")).isNull();
    EXPECT_EQ(heading, r < 2) << "row " << r;
    std::vector<QString> cells;
    for (const QDomElement& cell : Children(rows[r], QStringLiteral("tc"))) {
      const QDomElement properties = Child(cell, QStringLiteral("tcPr"));
      const QDomElement span = Child(properties, QStringLiteral("gridSpan"));
      const QDomElement borders = Child(properties, QStringLiteral("tcBorders"));
      QString rules;
      if (!Child(borders, QStringLiteral("top")).isNull()) rules += u't';
      if (!Child(borders, QStringLiteral("bottom")).isNull()) rules += u'b';
      cells.push_back((span.isNull() ? QStringLiteral("1") : Val(span)) + u' ' + rules);
    }
    EXPECT_EQ(cells, expected[static_cast<std::size_t>(r)]) << "row " << r;
  }
}

// The text of a cell's paragraph (a tab as "\t"), its paragraph's decimal tab position (empty
// where none) and alignment.
struct CellParagraph {
  QString text;
  QString decimalTab;
  QString justification;
};

CellParagraph ParagraphOf(const QDomElement& cell) {
  CellParagraph read;
  const QDomElement paragraph = Child(cell, QStringLiteral("p"));
  const QDomElement properties = Child(paragraph, QStringLiteral("pPr"));
  const QDomElement tab = Child(Child(properties, QStringLiteral("tabs")), QStringLiteral("tab"));
  if (!tab.isNull() && Val(tab) == u"decimal") read.decimalTab = Val(tab, QStringLiteral("pos"));
  read.justification = Val(Child(properties, QStringLiteral("jc")));
  for (const QDomElement& run : Children(paragraph, QStringLiteral("r"))) {
    for (QDomElement part = run.firstChildElement(); !part.isNull(); part = part.nextSiblingElement()) {
      if (part.localName() == u"tab") read.text += u'\t';
      if (part.localName() == u"t") read.text += part.text();
    }
  }
  return read;
}

TEST(DocxWriter, NumbersOnOneDecimalTabPerColumnIntervalsCentred) {
  const Table model = testing_documents::ItemTable(QStringLiteral("Table 1"), QStringLiteral("Items"),
                                                   QStringLiteral("Item"));
  const QList<QDomElement> rows =
      Children(FirstTable(ReadZip(DocxBytes(OneTable(model)))), QStringLiteral("tr"));
  ASSERT_EQ(rows.size(), 7);
  std::vector<QString> tabs(5);
  for (qsizetype r = 2; r < rows.size(); ++r) {
    const QList<QDomElement> cells = Children(rows[r], QStringLiteral("tc"));
    ASSERT_EQ(cells.size(), 5);
    const Row& modelRow = model.body[static_cast<std::size_t>(r - 2)];
    EXPECT_EQ(ParagraphOf(cells[0]).text, modelRow[0].Rendered());
    EXPECT_TRUE(ParagraphOf(cells[0]).decimalTab.isEmpty());
    for (std::size_t c = 1; c < 5; ++c) {
      const CellParagraph read = ParagraphOf(cells[static_cast<qsizetype>(c)]);
      EXPECT_EQ(read.text, modelRow[c].Rendered()) << "row " << r << " column " << c;
      ASSERT_FALSE(read.decimalTab.isEmpty());
      if (tabs[c].isEmpty()) tabs[c] = read.decimalTab;
      EXPECT_EQ(read.decimalTab, tabs[c]) << "row " << r << " column " << c;
    }
  }
  const QList<QDomElement> intervals = Children(
      FirstTable(ReadZip(DocxBytes(OneTable(testing_documents::CoefficientTable())))), QStringLiteral("tr"));
  const CellParagraph interval = ParagraphOf(Children(intervals[2], QStringLiteral("tc"))[2]);
  EXPECT_EQ(interval.text, u"[.725, .756]");
  EXPECT_EQ(interval.justification, u"center");
  EXPECT_TRUE(interval.decimalTab.isEmpty());
}

TEST(DocxWriter, ItalicRunsAndTheCaption) {
  const ZipContents docx = ReadZip(DocxBytes(testing_documents::FixtureDocument()));
  QDomDocument body = Parse(docx.entries.at("word/document.xml"));
  QStringList italic, captions;
  const QDomNodeList runs = body.elementsByTagNameNS(kW, QStringLiteral("r"));
  for (int i = 0; i < runs.size(); ++i) {
    const QDomElement run = runs.item(i).toElement();
    if (!Child(Child(run, QStringLiteral("rPr")), QStringLiteral("i")).isNull())
      italic << Child(run, QStringLiteral("t")).text();
  }
  const QDomNodeList paragraphs = body.elementsByTagNameNS(kW, QStringLiteral("p"));
  for (int i = 0; i < paragraphs.size(); ++i) {
    const QDomElement paragraph = paragraphs.item(i).toElement();
    const QString style = Val(Child(Child(paragraph, QStringLiteral("pPr")), QStringLiteral("pStyle")));
    if (style == u"TableNumber" || style == u"TableTitle") captions << style + u':' + paragraph.text();
  }
  // The italic runs of the fixture, in order: the paragraph's N, the item table's M, SD, r and its
  // note's "Note." and N, the coefficients' note, the Japanese item table's.
  EXPECT_EQ(italic, QStringList({"N", "M", "SD", "r", "Note.", "N", "Note.", "M", "SD", "r", "Note.", "N"}));
  EXPECT_EQ(captions, QStringList({"TableNumber:Table 1", "TableTitle:Item Statistics", "TableNumber:Table 2",
                                   "TableTitle:Reliability Coefficients", "TableNumber:表 3",
                                   "TableTitle:項目の統計量"}));
}

TEST(DocxWriter, PagesOfA4AndLetter) {
  // 210 × 297 mm and 8.5 × 11 in, in twentieths of a point.
  for (const auto& [size, width, height] :
       std::initializer_list<std::tuple<PageSize, const char*, const char*>>{
           {PageSize::A4, "11906", "16838"}, {PageSize::Letter, "12240", "15840"}}) {
    QDomDocument body = Parse(ReadZip(DocxBytes(OneTable(testing_documents::CoefficientTable(), size)))
                                  .entries.at("word/document.xml"));
    const QDomElement page = body.elementsByTagNameNS(kW, QStringLiteral("pgSz")).item(0).toElement();
    EXPECT_EQ(Val(page, QStringLiteral("w")), QLatin1String(width));
    EXPECT_EQ(Val(page, QStringLiteral("h")), QLatin1String(height));
  }
}

TEST(DocxWriter, AWideTableNarrowsItsTextsToThePage) {
  Table table;
  const QString longText(200, u'x');
  table.header.push_back({Cell::Text(QStringLiteral("Item")), Cell::Text(QStringLiteral("Wording")),
                          Cell::Text(QStringLiteral("r"))});
  table.body.push_back({Cell::Text(QStringLiteral("A1")), Cell::Text(longText), Cell::Bounded(0.5, 2)});
  const QDomElement grid = Child(FirstTable(ReadZip(DocxBytes(OneTable(table)))), QStringLiteral("tblGrid"));
  int total = 0;
  for (const QDomElement& column : Children(grid, QStringLiteral("gridCol")))
    total += Val(column, QStringLiteral("w")).toInt();
  // A4's text width at one inch margins: 11906 − 2 × 1440.
  EXPECT_LE(total, 9026);
  EXPECT_GT(total, 9026 - 100);
}

TEST(DocxWriter, PicturesWithTheirSvgAndTheSameBytesEachTime) {
  Figure figure;
  figure.number = QStringLiteral("Figure 1");
  figure.png = QByteArray("\x89PNG fixture bytes");
  figure.svg = QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  figure.size = QSizeF(360, 210);
  figure.description = QStringLiteral("dots");
  Document document;
  document.blocks.push_back(figure);
  const QByteArray bytes = DocxBytes(document);
  EXPECT_EQ(DocxBytes(document), bytes);
  const ZipContents docx = ReadZip(bytes);
  EXPECT_EQ(docx.entries.at("word/media/figure1.png"), figure.png);
  EXPECT_EQ(docx.entries.at("word/media/figure1.svg"), figure.svg);
  const QString types = QString::fromUtf8(docx.entries.at("[Content_Types].xml"));
  EXPECT_TRUE(types.contains(u"Extension=\"png\" ContentType=\"image/png\""));
  EXPECT_TRUE(types.contains(u"Extension=\"svg\" ContentType=\"image/svg+xml\""));
  // The picture's ids lead to its two files.
  QDomDocument links = Parse(docx.entries.at("word/_rels/document.xml.rels"));
  std::map<QString, QString> targets;
  const QDomNodeList relationships = links.documentElement().childNodes();
  for (int i = 0; i < relationships.size(); ++i) {
    const QDomElement link = relationships.item(i).toElement();
    targets[link.attribute(QStringLiteral("Id"))] = link.attribute(QStringLiteral("Target"));
  }
  QDomDocument body = Parse(docx.entries.at("word/document.xml"));
  const QDomElement blip =
      body.elementsByTagNameNS(QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main"),
                               QStringLiteral("blip"))
          .item(0)
          .toElement();
  const QDomElement svgBlip =
      body.elementsByTagNameNS(QStringLiteral("http://schemas.microsoft.com/office/drawing/2016/SVG/main"),
                               QStringLiteral("svgBlip"))
          .item(0)
          .toElement();
  EXPECT_EQ(targets[blip.attributeNS(kR, QStringLiteral("embed"))], u"media/figure1.png");
  EXPECT_EQ(targets[svgBlip.attributeNS(kR, QStringLiteral("embed"))], u"media/figure1.svg");
  // 360 × 210 points in EMUs (12,700 a point).
  const QDomElement extent =
      body.elementsByTagNameNS(
              QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"),
              QStringLiteral("extent"))
          .item(0)
          .toElement();
  EXPECT_EQ(extent.attribute(QStringLiteral("cx")), u"4572000");
  EXPECT_EQ(extent.attribute(QStringLiteral("cy")), u"2667000");
}

TEST(DocxWriter, AFileIsReplacedWholeOrNotAtAll) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("paper.docx"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older paper");
  }
  const Document document = testing_documents::FixtureDocument();
  WriteDocx(document, path);
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), DocxBytes(document));
  EXPECT_THROW(WriteDocx(document, folder.filePath(QStringLiteral("missing/paper.docx"))), InputOutputError);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("paper.docx")});
}

} // namespace
} // namespace alphacalc
