#include "documents/graphics/pdf_writer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "documents/docx_writer.h"
#include "documents/graphics/document_formats.h"
#include "documents/graphics/picture_export.h"
#include "documents/html_writer.h"
#include "documents/odt_writer.h"
#include "fixture_chart.h"
#include "fixture_document.h"

namespace alphacalc {
namespace {

int Pages(const QByteArray& pdf) {
  return static_cast<int>(
      QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

QSizeF MediaBox(const QByteArray& pdf) {
  const QRegularExpressionMatch box =
      QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
          .match(QString::fromLatin1(pdf));
  return box.hasMatch() ? QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble()) : QSizeF();
}

TEST(PdfWriter, PagesOfA4AndLetterWithTheFontsInside) {
  Document document = testing_documents::FixtureDocument();
  const QByteArray a4 = PdfBytes(document);
  ASSERT_TRUE(a4.startsWith("%PDF-"));
  // 210 × 297 mm and 8.5 × 11 in, in points (Qt takes A4 as 595 × 842 whole points).
  EXPECT_NEAR(MediaBox(a4).width(), 595.28, 0.5);
  EXPECT_NEAR(MediaBox(a4).height(), 841.89, 0.5);
  document.pageSize = PageSize::Letter;
  const QByteArray letter = PdfBytes(document);
  EXPECT_NEAR(MediaBox(letter).width(), 612, 0.1);
  EXPECT_NEAR(MediaBox(letter).height(), 792, 0.1);
  // The fonts' programs are in the file (TrueType), one for the Latin text and one for Japanese.
  EXPECT_GE(a4.count("/FontFile2"), 2);
}

TEST(PdfWriter, ALongTableRunsOntoMorePages) {
  Table table;
  table.header.push_back({Cell::Text(QStringLiteral("Item")), Cell::Italic(QStringLiteral("r"))});
  Document document;
  document.blocks.push_back(table);
  const int one = Pages(PdfBytes(document));
  EXPECT_EQ(one, 1);
  // At 12 points single-spaced with a little padding, a row takes about 18 points; an A4 page's
  // text is 698 points high: 120 rows take three or four pages.
  for (int i = 0; i < 120; ++i)
    std::get<Table>(document.blocks[0])
        .body.push_back({Cell::Text(QStringLiteral("x%1").arg(i)), Cell::Bounded(0.5, 2)});
  const int pages = Pages(PdfBytes(document));
  EXPECT_GE(pages, 3);
  EXPECT_LE(pages, 4);
}

TEST(PdfWriter, AFigureDrawnFromItsSvgAsVectors) {
  const Figure chart = FigureOf(testing_documents::kChartSize, testing_documents::PaintChart);
  const auto pdfOf = [](const Figure& figure) {
    Document document;
    document.blocks.push_back(figure);
    return PdfBytes(document);
  };
  Figure svgOnly = chart, pngOnly = chart;
  svgOnly.png.clear();
  pngOnly.svg.clear();
  // From the SVG: no picture of pixels in the page (Qt SVG's renderer draws the labels as
  // outlines).
  EXPECT_FALSE(pdfOf(svgOnly).contains("/Subtype /Image"));
  // Without an SVG, the PNG.
  EXPECT_TRUE(pdfOf(pngOnly).contains("/Subtype /Image"));
}

TEST(DocumentFormats, ByTheNamesEndingEachWrittenAsItsWriterWritesIt) {
  EXPECT_EQ(DocumentFormatOf(QStringLiteral("paper.docx")), DocumentFormat::Docx);
  EXPECT_EQ(DocumentFormatOf(QStringLiteral("paper.ODT")), DocumentFormat::Odt);
  EXPECT_EQ(DocumentFormatOf(QStringLiteral("paper.htm")), DocumentFormat::Html);
  EXPECT_EQ(DocumentFormatOf(QStringLiteral("paper.html")), DocumentFormat::Html);
  EXPECT_EQ(DocumentFormatOf(QStringLiteral("paper.pdf")), DocumentFormat::Pdf);
  EXPECT_EQ(DocumentFormatOf(QStringLiteral("paper.doc")), std::nullopt);
  EXPECT_EQ(DocumentFormatOf(QStringLiteral("paper.docx.txt")), std::nullopt);
  const Document document = testing_documents::FixtureDocument();
  QTemporaryDir folder;
  const auto written = [&](DocumentFormat format) {
    const QString path = folder.filePath(QStringLiteral("paper"));
    WriteDocument(document, path, format);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  };
  EXPECT_EQ(written(DocumentFormat::Docx), DocxBytes(document));
  EXPECT_EQ(written(DocumentFormat::Odt), OdtBytes(document));
  EXPECT_EQ(written(DocumentFormat::Html), HtmlBytes(document));
  EXPECT_TRUE(written(DocumentFormat::Pdf).startsWith("%PDF-"));
}

} // namespace
} // namespace alphacalc
