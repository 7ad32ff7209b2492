/*
 * Builds fonts sized in pixels and push buttons at fixed places, and widens the buttons whose
 * captions do not fit. FitCaptions measures first and changes afterwards: CaptionWidth less
 * CaptionRoom gives a button's lack, the largest in a column is kept, and a second pass applies
 * it. Call it once captions, fonts and geometry are set, since it measures all three.
 */
#include "platform/fonts.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QStyleOptionButton>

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

int CaptionWidth(const QPushButton* button) {
  // An ampersand marks the mnemonic and is not drawn.
  return button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
}

int CaptionRoom(const QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

void FitCaptions(QWidget* window) {
  // A little room on either side of a caption that had too little.
  constexpr int kMargin = 3;
  const QList<QPushButton*> buttons = window->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
  const auto columnOf = [](const QPushButton* button) {
    return std::pair(button->geometry().left(), button->geometry().width());
  };
  std::map<std::pair<int, int>, int> growth;
  for (const QPushButton* button : buttons) {
    const int lack = CaptionWidth(button) - CaptionRoom(button);
    int& grow = growth[columnOf(button)];
    if (lack > 0) grow = std::max(grow, lack + 2 * kMargin);
  }
  for (QPushButton* button : buttons) {
    // The key is read before this button moves, so it still matches the one the first pass used.
    const int grow = growth[columnOf(button)];
    if (grow == 0) continue;
    // An odd growth puts its extra pixel on the right: a lack of 5 gives 11, so 5 to the left and
    // 6 to the right.
    QRect at = button->geometry().adjusted(-grow / 2, 0, grow - grow / 2, 0);
    if (at.right() >= window->width()) at.moveRight(window->width() - 1);
    if (at.left() < 0) at.moveLeft(0);
    button->setGeometry(at);
  }
}

} // namespace alphacalc
