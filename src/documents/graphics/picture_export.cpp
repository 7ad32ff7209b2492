/*
 * Runs one painting function against a PNG image, an SVG or a PDF page and returns the bytes. The
 * function draws in the same coordinates for each, 96 units to the inch, within size. FigureOf
 * runs it twice, so it must draw the same picture each time.
 */
#include "documents/graphics/picture_export.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "documents/document_file.h"

namespace alphacalc {

namespace {

constexpr int kScreenDpi = 96;
constexpr int kPngScale = 2;

} // namespace

std::optional<PictureFormat> PictureFormatOf(const QString& path) {
  if (path.endsWith(u".png", Qt::CaseInsensitive)) return PictureFormat::Png;
  if (path.endsWith(u".svg", Qt::CaseInsensitive)) return PictureFormat::Svg;
  if (path.endsWith(u".pdf", Qt::CaseInsensitive)) return PictureFormat::Pdf;
  return std::nullopt;
}

QByteArray PictureBytes(PictureFormat format, QSize size, const Painting& paint) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (format) {
  case PictureFormat::Png: {
    // A size of 300 by 200 gives 600 by 400 pixels; the device pixel ratio lets the painting still
    // draw in 300 by 200.
    QImage image(size * kPngScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kPngScale);
    // PNG stores its density per metre: 192 dots per inch round to 7559.
    const int dotsPerMeter = static_cast<int>(kScreenDpi * kPngScale / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
      // The painter must end before the image is saved, hence the block.
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      paint(painter);
    }
    image.save(&buffer, "PNG");
    break;
  }
  case PictureFormat::Svg: {
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(kScreenDpi);
    QPainter painter(&generator);
    paint(painter);
    break;
  }
  case PictureFormat::Pdf: {
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("alphacalc"));
    writer.setResolution(kScreenDpi);
    // 96 units are 72 points, so 480 by 360 becomes a page of 360 by 270 points. ExactMatch keeps
    // that size from being replaced by a similar standard one.
    const QSizeF points = QSizeF(size) * 72.0 / kScreenDpi;
    writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    paint(painter);
    break;
  }
  }
  buffer.close();
  return bytes;
}

void SavePicture(const QString& path, PictureFormat format, QSize size, const Painting& paint) {
  WriteFileWhenComplete(path, PictureBytes(format, size, paint));
}

Figure FigureOf(QSize size, const Painting& paint) {
  Figure figure;
  figure.svg = PictureBytes(PictureFormat::Svg, size, paint);
  figure.png = PictureBytes(PictureFormat::Png, size, paint);
  // In points, the unit in which the PDF layout reads a figure's size.
  figure.size = QSizeF(size) * 72.0 / kScreenDpi;
  return figure;
}

} // namespace alphacalc
