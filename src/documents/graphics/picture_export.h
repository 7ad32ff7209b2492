#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QSize>
#include <QString>

#include "documents/document.h"

class QPainter;

// Any painting saved as a picture: PNG, SVG (Qt SVG's generator, vectors and texts as such) or
// PDF (one page the picture's size, vectors and embedded fonts). A painting paints a picture of
// `size` device-independent pixels (96 to the inch) from its top left corner, as a widget's
// paintEvent does; window/widget_picture.h paints a widget so. Needs a QGuiApplication.
namespace alphacalc {

enum class PictureFormat { Png, Svg, Pdf };

using Painting = std::function<void(QPainter&)>;

// The format a file name's ending names (".png", ".svg", ".pdf", in any case), if any.
std::optional<PictureFormat> PictureFormatOf(const QString& path);

// The picture's bytes. A PNG has twice the pixels (192 to the inch, which it says) on white;
// an SVG and a PDF keep the painting's own background (none where it paints none).
QByteArray PictureBytes(PictureFormat format, QSize size, const Painting& paint);

// Writes the picture to path, replacing an existing file only once the new one is complete.
void SavePicture(const QString& path, PictureFormat format, QSize size, const Painting& paint);

// A document's figure of the painting: its SVG and PNG, its size in points (at 96 pixels to the
// inch), without number, title or notes.
Figure FigureOf(QSize size, const Painting& paint);

} // namespace alphacalc
