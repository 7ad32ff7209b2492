#include "platform/fonts.h"

#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

// Buttons placed by hand for their captions: a caption longer than its button widens the button
// about its centre, and the buttons of its column with it; a caption that fits moves nothing.
namespace alphacalc {
namespace {

struct Placed {
  const char* caption;
  QRect designed;
};

TEST(FitCaptions, OnlyButtonsWhoseCaptionsLackRoomWidenAndTheirColumnsWithThem) {
  QWidget window;
  window.setFont(FontOf(kPGothic, 12));
  window.resize(300, 200);
  const Placed placed[] = {
      {"OK", {10, 10, 75, 25}},                                    // fits: stays
      {"A caption far longer than its button", {100, 10, 60, 25}}, // alone: widens about its centre
      {"Short", {200, 60, 80, 25}},                                // a column whose other button
      {"Another caption longer than that", {200, 100, 80, 25}},    // lacks room: both widen, inside
  };
  std::vector<QPushButton*> buttons;
  for (const Placed& p : placed)
    buttons.push_back(MakeButton(&window, QString::fromLatin1(p.caption), p.designed));
  FitCaptions(&window);

  EXPECT_EQ(buttons[0]->geometry(), placed[0].designed);
  for (QPushButton* button : buttons)
    EXPECT_LE(CaptionWidth(button), CaptionRoom(button)) << button->text().toStdString();
  EXPECT_GT(buttons[1]->width(), placed[1].designed.width());
  EXPECT_LE(std::abs(buttons[1]->geometry().center().x() - placed[1].designed.center().x()), 1);
  EXPECT_EQ(buttons[1]->y(), 10);
  EXPECT_EQ(buttons[1]->height(), 25);
  // The column keeps one left edge and width, inside the window's right edge.
  EXPECT_EQ(buttons[2]->x(), buttons[3]->x());
  EXPECT_EQ(buttons[2]->width(), buttons[3]->width());
  EXPECT_GT(buttons[3]->width(), placed[3].designed.width());
  EXPECT_LE(buttons[3]->geometry().right(), window.width() - 1);
  EXPECT_EQ(buttons[2]->y(), 60);
}

} // namespace
} // namespace alphacalc
