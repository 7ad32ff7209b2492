#pragma once

#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// The picture of a window as it is drawn, kept for a person to look at: each window test keeps one,
// as NAME.png in screenshots/ of the build folder (build/screenshots/), written again on each run.
namespace alphacalc::testing_window {

inline QString ScreenshotFolder() {
  return QStringLiteral(ALPHACALC_SCREENSHOTS);
}

inline QString ScreenshotPath(const QString& name) {
  return ScreenshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
}

// Renders widget (QWidget::grab()), saves it as ScreenshotPath(name) and returns the image, for
// the test's own checks of what was drawn.
inline QImage KeepScreenshot(QWidget& widget, const QString& name) {
  const QImage image = widget.grab().toImage();
  EXPECT_FALSE(image.isNull()) << name.toStdString();
  EXPECT_TRUE(QDir().mkpath(ScreenshotFolder())) << ScreenshotFolder().toStdString();
  EXPECT_TRUE(image.save(ScreenshotPath(name))) << ScreenshotPath(name).toStdString();
  return image;
}

// The dark pixels of image within rect: a text drawn in black on a light ground has some, a blank
// area none.
inline int DarkPixels(const QImage& image, const QRect& rect) {
  int dark = 0;
  const QRect inside = rect.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x)
      dark += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
  }
  return dark;
}

} // namespace alphacalc::testing_window
