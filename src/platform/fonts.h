#pragma once

#include <QFont>
#include <QString>

class QPushButton;
class QRect;
class QWidget;

// The fonts the windows ask for, by the names of a Japanese desktop (the application object has
// the IPA fonts stand in for them), and the windows' push buttons.
namespace alphacalc {

inline constexpr char16_t kPGothic[] = u"ＭＳ Ｐゴシック";
inline constexpr char16_t kGothic[] = u"ＭＳゴシック";
inline constexpr char16_t kMincho[] = u"ＭＳ 明朝";

inline QString FontName(const char16_t* name) {
  return QString::fromUtf16(name);
}

// The font of that name at a size in pixels.
QFont FontOf(const char16_t* name, int pixelSize);

// A push button of parent with its caption, at geometry, in its window's font.
QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry);

// The width a push button's caption needs, in the button's font, and the width of the room its
// style gives the caption inside the button's frame.
int CaptionWidth(const QPushButton* button);
int CaptionRoom(const QPushButton* button);

// Widens the push buttons placed on window whose captions need more room than they have, about
// their centres, inside the window; buttons of one column (the same left edge and width) widen
// together. A caption that fits leaves its button as placed: the windows are laid out for their
// Japanese captions, which all fit; another language's may be longer.
void FitCaptions(QWidget* window);

} // namespace alphacalc
