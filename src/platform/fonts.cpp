#include "platform/fonts.h"

#include <QPushButton>
#include <QRect>

namespace alphacalc {

QFont FontOf(const char16_t* name, int pixelSize) {
  QFont font(FontName(name));
  font.setPixelSize(pixelSize);
  return font;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(geometry);
  return button;
}

} // namespace alphacalc
