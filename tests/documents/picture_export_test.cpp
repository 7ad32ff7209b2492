/*
 * Checks that one paint callback gives a PNG, an SVG and a PDF of the same picture, and that a
 * widget can be exported likewise. The expected values follow from two scales: the PNG has two
 * pixels for each logical one, and the PDF and the Figure use points, 0.75 to a pixel. SVG text is
 * collected by SvgText, since a string in two fonts may be split over several elements. The widget
 * and clipboard tests need a QApplication to exist.
 */
#include "documents/graphics/picture_export.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "documents/rich_clipboard.h"
#include "documents/window/widget_picture.h"
#include "support/screenshots.h"

namespace alphacalc {
namespace {

constexpr QSize kSize(200, 120);

// The texts of an SVG's text elements, one after the other.
QString SvgText(const QByteArray& svg) {
  QDomDocument document;
  EXPECT_TRUE(document.setContent(svg));
  QString text;
  const QDomNodeList texts = document.elementsByTagName(QStringLiteral("text"));
  // Joined without a separator, so a label broken up where the font changes from Latin to Japanese
  // can still be searched as one string.
  for (int i = 0; i < texts.size(); ++i)
    text += texts.item(i).toElement().text();
  return text;
}

// A red block at the top left quarter and a word at the bottom.
void Paint(QPainter& painter) {
  // The background is left unpainted here, so the white that the PNG test finds beside the block
  // has to come from the export.
  painter.fillRect(QRect(0, 0, 100, 60), QColor(255, 0, 0));
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 80, 200, 30), Qt::AlignCenter, QStringLiteral("alpha 項目"));
}

TEST(PictureExport, FormatsByTheNamesEnding) {
  EXPECT_EQ(PictureFormatOf(QStringLiteral("chart.png")), PictureFormat::Png);
  // Case does not matter, and the dot in the folder's name must not be taken for the start of the
  // ending.
  EXPECT_EQ(PictureFormatOf(QStringLiteral("/tmp/a.b/CHART.SVG")), PictureFormat::Svg);
  EXPECT_EQ(PictureFormatOf(QStringLiteral("chart.Pdf")), PictureFormat::Pdf);
  // Just the last ending counts, and a name without a dot, as in the next case, has none even if
  // it spells a format.
  EXPECT_EQ(PictureFormatOf(QStringLiteral("chart.pdf.txt")), std::nullopt);
  EXPECT_EQ(PictureFormatOf(QStringLiteral("png")), std::nullopt);
}

TEST(PictureExport, PngAtTwiceThePixelsOnWhite) {
  QImage image;
  ASSERT_TRUE(image.loadFromData(PictureBytes(PictureFormat::Png, kSize, Paint), "PNG"));
  EXPECT_EQ(image.size(), kSize * 2);
  // Pixel (100, 60) is logical (50, 30), in the middle of the red block; (300, 60) is logical
  // (150, 30), to the right of it.
  EXPECT_EQ(image.pixelColor(100, 60), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(300, 60), QColor(Qt::white));
  // 192 pixels to the inch, as meters.
  EXPECT_EQ(image.dotsPerMeterX(), 7559);
}

TEST(PictureExport, SvgKeepsShapesAndTextAsSuch) {
  const QByteArray svg = PictureBytes(PictureFormat::Svg, kSize, Paint);
  QDomDocument document;
  ASSERT_TRUE(document.setContent(svg));
  const QDomElement root = document.documentElement();
  EXPECT_EQ(root.tagName(), u"svg");
  EXPECT_EQ(root.attribute(QStringLiteral("viewBox")), u"0 0 200 120");
  // The text is text, not outlines or pixels (one element for each run of one font).
  EXPECT_TRUE(SvgText(svg).contains(u"alpha 項目")) << svg.toStdString();
  // An image element would mean that part of the drawing was turned into pixels.
  EXPECT_EQ(document.elementsByTagName(QStringLiteral("image")).size(), 0);
}

TEST(PictureExport, PdfOnePageThePicturesSize) {
  const QByteArray pdf = PictureBytes(PictureFormat::Pdf, kSize, Paint);
  ASSERT_TRUE(pdf.startsWith("%PDF-"));
  // 200 × 120 pixels at 96 to the inch are 150 × 90 points.
  const QRegularExpressionMatch box =
      QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
          .match(QString::fromLatin1(pdf));
  // captured() gives empty strings without a match, so a missing box stops the test here instead
  // of being compared as 0 × 0.
  ASSERT_TRUE(box.hasMatch());
  EXPECT_NEAR(box.captured(1).toDouble(), 150, 0.01);
  EXPECT_NEAR(box.captured(2).toDouble(), 90, 0.01);
  // The character after the name is part of each search, which keeps the page tree's "/Type
  // /Pages" out of the count.
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
  EXPECT_TRUE(pdf.contains("/FontFile2"));
}

TEST(PictureExport, FigureInPoints) {
  const Figure figure = FigureOf(kSize, Paint);
  // 200 × 0.75 = 150 and 120 × 0.75 = 90, the same size as the PDF's page.
  EXPECT_EQ(figure.size, QSizeF(150, 90));
  EXPECT_TRUE(figure.svg.contains("<svg"));
  EXPECT_TRUE(figure.png.startsWith("\x89PNG"));
}

// A widget that paints itself, with a child label: its picture holds both.
class Dots : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setBrush(QColor(0, 0, 255));
    painter.setPen(Qt::NoPen);
    // The circle covers 20 to 60 in both directions, so its centre lands on pixel (80, 80) of the
    // doubled PNG.
    painter.drawEllipse(QPointF(40, 40), 20, 20);
    painter.setPen(Qt::black);
    painter.drawText(QRect(80, 20, 160, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("ω without A1"));
  }
};

TEST(WidgetPicture, AWidgetSavedInEachFormat) {
  Dots widget;
  widget.resize(260, 90);
  testing_window::KeepScreenshot(widget, QStringLiteral("documents_widget_picture"));
  QTemporaryDir folder;
  for (const PictureFormat format : {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf}) {
    // The ending is the enum's number and names no format, so the format passed to
    // SaveWidgetPicture has to decide what is written.
    const QString path = folder.filePath(QStringLiteral("dots.%1").arg(int(format)));
    SaveWidgetPicture(widget, path, format);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (format == PictureFormat::Png) {
      QImage image;
      ASSERT_TRUE(image.loadFromData(bytes));
      // Twice the widget's 260 × 90. Pixel (10, 160) below is logical (5, 80), outside the circle
      // and left of the text.
      EXPECT_EQ(image.size(), QSize(520, 180));
      EXPECT_EQ(image.pixelColor(80, 80), QColor(0, 0, 255));
      EXPECT_EQ(image.pixelColor(10, 160), QColor(Qt::white));
    } else if (format == PictureFormat::Svg) {
      // Text and colour have to survive as SVG content, which shows that the widget was painted as
      // shapes and not grabbed as pixels.
      EXPECT_TRUE(SvgText(bytes).contains(u"ω without A1"));
      EXPECT_TRUE(bytes.contains("#0000ff"));
    } else {
      EXPECT_TRUE(bytes.startsWith("%PDF-"));
    }
  }
  const Figure figure = WidgetFigure(widget);
  // 260 × 0.75 = 195 and 90 × 0.75 = 67.5; the half point must not be rounded away.
  EXPECT_EQ(figure.size, QSizeF(195, 67.5));
}

TEST(WidgetPicture, ATableCopiedAsHtmlAndTabSeparatedText) {
  Table table;
  table.header.push_back({Cell::Text(QStringLiteral("Item")), Cell::Italic(QStringLiteral("r"))});
  table.body.push_back({Cell::Text(QStringLiteral("A1")), Cell::Bounded(0.5, 2)});
  CopyTableToClipboard(table);
  // The clipboard keeps ownership of this object, so the test must not delete it.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), TableTabSeparated(table));
  // The italic heading and the number without its leading zero show that the cells' styles and
  // rendering reach the clipboard's HTML.
  EXPECT_TRUE(data->html().contains(u"<i>r</i>"));
  EXPECT_TRUE(data->html().contains(u">.50</td>"));
}

} // namespace
} // namespace alphacalc
