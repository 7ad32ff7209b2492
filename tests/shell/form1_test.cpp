/*
 * Drives the launcher window with the mouse clicks, key presses and close request a user would
 * give it, then reads what happened from shared state. A press on a calculation button shows up as
 * a new pointer in the global FRdCov or FRdRawDt, and the end of the program as Terminated() on
 * the fixture's Application. Because a further press replaces the global, a test that compares
 * windows must save the old pointer first. The layout and caption tests press nothing and look
 * only at the launcher as first shown.
 */
#include "shell/form1.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "covariance/frdcov.h"
#include "platform/application.h"
#include "support/drawn_text.h"
#include "support/qt_printers.h"
#include "support/screenshots.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {
namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own Application and its
// own launcher, already registered and shown. The tests reach the launcher through the global
// Form1, which SetUp assigns anew.
class LauncherTest : public testing::Test {
 protected:
  void SetUp() override {
    Form1 = new TForm1;
    m_application.CreateForm(Form1);
    Form1->Show();
  }

  Application m_application;
};

TEST_F(LauncherTest, LaidOutAsDesigned) {
  EXPECT_EQ(Form1->windowTitle(), "Form1");
  EXPECT_EQ(Form1->geometry().size(), QSize(442, 250));
  EXPECT_EQ(Form1->font().family(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(Form1->font().pixelSize(), 12);
  EXPECT_EQ(Form1->GOCorButton->geometry(), QRect(272, 80, 121, 25));
  EXPECT_EQ(Form1->GORawButton->geometry(), QRect(72, 80, 105, 25));
  EXPECT_EQ(Form1->ExitButton->geometry(), QRect(176, 160, 75, 25));
  EXPECT_EQ(Form1->GOCorButton->text(), "計算（共分散行列）");
  EXPECT_EQ(Form1->GORawButton->text(), "計算（変数値）");
  EXPECT_EQ(Form1->ExitButton->text(), "終\u3000了");
  // Tab order: covariance button, raw data button, exit button.
  EXPECT_EQ(Form1->GOCorButton->nextInFocusChain(), Form1->GORawButton);
  EXPECT_EQ(Form1->GORawButton->nextInFocusChain(), Form1->ExitButton);
  // Qt reports a focus widget only for the active window, so the launcher is activated before the
  // initial focus is read.
  QApplication::setActiveWindow(Form1);
  EXPECT_EQ(QApplication::focusWidget(), Form1->GOCorButton);
}

// As drawn: each caption whole on its button, and on the screen.
TEST_F(LauncherTest, EachCaptionIsDrawnWholeOnItsButton) {
  testing_paint::TextRecordingStyle style;
  const std::vector<QPushButton*> buttons = {Form1->GOCorButton, Form1->GORawButton, Form1->ExitButton};
  for (QPushButton* button : buttons)
    button->setStyle(&style);
  // The styles must be in place before this: the loop below searches style.drawn for what was
  // painted through them.
  const QImage image = testing_window::KeepScreenshot(*Form1, "launcher");
  for (QPushButton* button : buttons) {
    const auto drawn =
        std::find_if(style.drawn.begin(), style.drawn.end(),
                     [&](const testing_paint::DrawnText& d) { return d.text == button->text(); });
    ASSERT_NE(drawn, style.drawn.end()) << button->text().toStdString() << " is not drawn";
    EXPECT_LE(drawn->width, drawn->rect.width()) << button->text().toStdString() << " does not fit";
    // Some of the caption's pixels are dark on the light button.
    EXPECT_GT(testing_window::DarkPixels(image, drawn->rect.translated(button->pos())), 20)
        << button->text().toStdString() << " is not on the picture";
    // setStyle takes no ownership, and style dies with this function, so the button must let go of
    // it first.
    button->setStyle(nullptr);
  }
}

TEST_F(LauncherTest, EveryPressOpensAnotherWorkWindow) {
  QTest::mouseClick(Form1->GOCorButton, Qt::LeftButton);
  TFRdCov* first = FRdCov;
  QTest::mouseClick(Form1->GOCorButton, Qt::LeftButton);
  ASSERT_NE(FRdCov, first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(FRdCov->isVisible());

  QTest::mouseClick(Form1->GORawButton, Qt::LeftButton);
  TFRdRawDt* sheet = FRdRawDt;
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->isVisible());

  // Closing a work window only hides it; the next press makes a fresh one.
  QTest::mouseClick(sheet->ExitButton, Qt::LeftButton);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_FALSE(m_application.Terminated());
  QTest::mouseClick(Form1->GORawButton, Qt::LeftButton);
  EXPECT_NE(FRdRawDt, sheet);
}

// The worksheet window sits below the item analysis and the scales and knows nothing of them; the
// launcher's program puts the analysis and the scales into its grid menu, then the window's own
// entries for other programs' data files, once, however many windows it opens.
TEST_F(LauncherTest, TheWorksheetWindowsItOpensOfferTheItemAnalysisTheScalesAndTheDataFilesOnce) {
  // The second round shows that entries don't pile up: adding them again at each press would give
  // more than five. The size is asserted because the checks after it index up to 4.
  for (int press = 0; press < 2; ++press) {
    QTest::mouseClick(Form1->GORawButton, Qt::LeftButton);
    ASSERT_NE(FRdRawDt, nullptr);
    const QList<QAction*> entries = FRdRawDt->GridMenu->actions();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0]->text(), "項目分析...");
    EXPECT_EQ(entries[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    EXPECT_EQ(entries[1]->text(), "尺度の定義...");
    EXPECT_EQ(entries[2]->text(), "尺度ごとの分析");
    EXPECT_EQ(entries[3]->text(), "データファイルを開く...");
    EXPECT_EQ(entries[4]->text(), "データファイルに保存...");
  }
}

// Both kinds of work window are open when exit is pressed, and Terminated() is read straight after
// the click, with no question answered in between.
TEST_F(LauncherTest, ExitEndsTheProgramAtOnceWhateverTheWorkWindowsHold) {
  QTest::mouseClick(Form1->GORawButton, Qt::LeftButton);
  QTest::mouseClick(Form1->GOCorButton, Qt::LeftButton);
  QTest::mouseClick(Form1->ExitButton, Qt::LeftButton);
  EXPECT_TRUE(m_application.Terminated());
}

TEST_F(LauncherTest, EnterAndSpacePressTheFocusedButton) {
  QApplication::setActiveWindow(Form1);
  Form1->GORawButton->setFocus();
  // A QPushButton takes Return only when it is default or auto-default, which outside a dialog it
  // isn't unless set, so this needs its own check beside Space.
  QTest::keyClick(Form1->GORawButton, Qt::Key_Return);
  TFRdRawDt* first = FRdRawDt;
  ASSERT_NE(first, nullptr);
  // The work window just opened may have become the active one, so activation and focus are set
  // again before the next key.
  QApplication::setActiveWindow(Form1);
  Form1->GORawButton->setFocus();
  QTest::keyClick(Form1->GORawButton, Qt::Key_Space);
  EXPECT_NE(FRdRawDt, first);

  QApplication::setActiveWindow(Form1);
  Form1->ExitButton->setFocus();
  // Qt gives the keypad's Enter a key code of its own, distinct from Key_Return.
  QTest::keyClick(Form1->ExitButton, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(m_application.Terminated());
}

TEST_F(LauncherTest, TitleBarCloseEndsTheProgram) {
  Form1->close();
  EXPECT_TRUE(m_application.Terminated());
}

} // namespace
} // namespace alphacalc
