/*
 * Drives the covariance window as a user would, with clicks and keys, and checks what it asks,
 * shows, remembers and writes. In most tests a scripted user answers the prompts: OK asks for the
 * input and then the output, and with both answered it runs the calculation, which ends the
 * program on success or shows an error box on failure. The chosen paths live in the globals
 * CovInputFileName and CovOutputFileName, which all windows share. The last test uses a real
 * message box instead, to check how activation is told apart from a box closing.
 */
#include "covariance/frdcov.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/responders.h"

namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::Fixture;

class CovarianceWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    m_launcher = new TForm;
    m_application.CreateForm(m_launcher);
    m_window = NewWindow();
    m_launcher->Show();
    m_window->Show();
    // These two globals outlive a test, so paths chosen in one would otherwise still be set in the
    // next.
    CovInputFileName.clear();
    CovOutputFileName.clear();
  }

  TFRdCov* NewWindow() {
    auto* window = new TFRdCov;
    m_application.CreateForm(window);
    // FRdCov is pointed at each new window, so it names the newest one.
    FRdCov = window;
    return window;
  }

  QString Path(const QString& name) const { return m_dir.filePath(name); }

  QString Input() const {
    QFile::copy(Fixture("items3.txt"), Path("items3.txt"));
    return Path("items3.txt");
  }

  Application m_application;
  TForm* m_launcher = nullptr;
  TFRdCov* m_window = nullptr;
  // Stands in for the person at the prompts: WillAnswer queues replies that are used in order,
  // std::nullopt being a cancel, and prompts and messages record what was shown.
  ScriptedUser m_user;
  QTemporaryDir m_dir;
};

TEST_F(CovarianceWindowTest, LaidOutAsDesigned) {
  EXPECT_EQ(m_window->windowTitle(), "共分散行列の入力");
  EXPECT_EQ(m_window->frameGeometry().topLeft(), QPoint(200, 107));
  EXPECT_EQ(m_window->frameGeometry().size(), QSize(432, 218));
  EXPECT_EQ(m_window->font().family(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(m_window->font().pixelSize(), 12);
  EXPECT_EQ(m_window->MsgLabel->pos(), QPoint(72, 16));
  EXPECT_EQ(m_window->OKButton->geometry(), QRect(88, 88, 75, 25));
  EXPECT_EQ(m_window->ExitButton->geometry(), QRect(240, 88, 75, 25));
  EXPECT_EQ(m_window->OKButton->text(), "OK");
  EXPECT_EQ(m_window->ExitButton->text(), "Exit");
  for (QWidget* w : {static_cast<QWidget*>(m_window->MsgLabel), static_cast<QWidget*>(m_window->OKButton),
                     static_cast<QWidget*>(m_window->ExitButton)}) {
    EXPECT_EQ(w->font().pixelSize(), 16);
    EXPECT_EQ(w->font().family(), "ＭＳ Ｐゴシック");
  }
  EXPECT_EQ(m_window->OKButton->nextInFocusChain(), m_window->ExitButton);
}

TEST_F(CovarianceWindowTest, ActivationAsksForOkAndFocusesIt) {
  // The launcher is activated first because activating a window that is already active changes
  // nothing, and SetUp may have left this one active.
  QApplication::setActiveWindow(m_launcher);
  QApplication::setActiveWindow(m_window);
  EXPECT_EQ(m_window->MsgLabel->text(), "OKをクリックして下さい");
  EXPECT_EQ(QApplication::focusWidget(), m_window->OKButton);
}

TEST_F(CovarianceWindowTest, EnterOrSpaceOnTheFocusedOkAsksForTheFile) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    QApplication::setActiveWindow(m_launcher);
    QApplication::setActiveWindow(m_window);
    ASSERT_EQ(QApplication::focusWidget(), m_window->OKButton);
    m_user.prompts.clear();
    // Cancelling leaves OK enabled for the next key. It also ends the dialogue after one prompt,
    // so a count of one means the key clicked once.
    m_user.WillAnswer(std::nullopt);
    QTest::keyClick(m_window->OKButton, key);
    ASSERT_EQ(m_user.prompts.size(), 1u) << key;
    EXPECT_EQ(m_user.prompts[0].title, "入力データファイル");
  }
}

TEST_F(CovarianceWindowTest, OkWithBothPromptsAnsweredWritesTheReportAndEndsTheProgram) {
  const QString input = Input();
  const QString report = Path("report.txt");
  m_user.WillAnswer(input);
  m_user.WillAnswer(report);
  QTest::mouseClick(m_window->OKButton, Qt::LeftButton);

  ASSERT_EQ(m_user.prompts.size(), 2u);
  EXPECT_EQ(m_user.prompts[0].title, "入力データファイル");
  EXPECT_EQ(m_user.prompts[1].title, "出力ファイル");
  for (const auto& prompt : m_user.prompts) {
    // The output file is asked for with an open prompt too, not a save prompt, and neither prompt
    // suggests a name or a filter.
    EXPECT_FALSE(prompt.save);
    EXPECT_EQ(prompt.fileName, "");
    EXPECT_EQ(prompt.filter, "");
  }
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_EQ(CovInputFileName, input);
  EXPECT_EQ(CovOutputFileName, report);
  EXPECT_EQ(Content(report),
            testing_files::Replace(Content(Fixture("items3_report.cp932")), "@INPUT@", input.toStdString()));
  EXPECT_TRUE(m_application.Terminated());
  EXPECT_FALSE(m_launcher->isVisible());
}

TEST_F(CovarianceWindowTest, CancellingEitherPromptChangesNothing) {
  m_window->MsgLabel->setText("ready");
  m_user.WillAnswer(std::nullopt);
  QTest::mouseClick(m_window->OKButton, Qt::LeftButton);
  EXPECT_EQ(CovInputFileName, "");

  const QString input = Input();
  m_user.WillAnswer(input);
  m_user.WillAnswer(std::nullopt);
  QTest::mouseClick(m_window->OKButton, Qt::LeftButton);
  // The input's path is remembered as soon as its prompt is answered, even though no run follows.
  EXPECT_EQ(CovInputFileName, input);
  EXPECT_EQ(CovOutputFileName, "");

  // The first click asked once, since its cancel kept the output prompt from appearing, and the
  // second click asked twice.
  EXPECT_EQ(m_user.prompts.size(), 3u);
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_TRUE(m_window->OKButton->isEnabled());
  EXPECT_EQ(m_window->MsgLabel->text(), "ready");
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"items3.txt"}));
  EXPECT_FALSE(m_application.Terminated());
}

TEST_F(CovarianceWindowTest, FailingRunShowsTheErrorBoxAndLeavesOkDisabled) {
  m_user.WillAnswer(Path("missing.txt"));
  m_user.WillAnswer(Path("report.txt"));
  QTest::mouseClick(m_window->OKButton, Qt::LeftButton);

  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
  EXPECT_EQ(m_user.messages[0].caption, "alphacalc");
  EXPECT_EQ(m_user.messages[0].text, "ファイルが見つかりません.");
  // A failed run neither enables OK again nor resets the label, so this window's button cannot
  // start another run.
  EXPECT_FALSE(m_window->OKButton->isEnabled());
  EXPECT_EQ(m_window->MsgLabel->text(), "計算中です");
  EXPECT_FALSE(QFileInfo::exists(Path("report.txt")));
  EXPECT_FALSE(m_application.Terminated());
  EXPECT_TRUE(m_launcher->isVisible());

  // Coming back to the window later does not try to focus the disabled button.
  QApplication::setActiveWindow(m_launcher);
  QApplication::setActiveWindow(m_window);
  EXPECT_NE(QApplication::focusWidget(), m_window->OKButton);
}

TEST_F(CovarianceWindowTest, TwoWindowsShareTheRememberedPaths) {
  TFRdCov* second = NewWindow();
  second->Show();
  // The first window cancels at the output prompt, so it never runs and its OK stays enabled. The
  // second window does run, on a second.txt that does not exist: both shared paths are replaced,
  // and only its own OK is disabled.
  m_user.WillAnswer(Path("first.txt"));
  m_user.WillAnswer(std::nullopt);
  QTest::mouseClick(m_window->OKButton, Qt::LeftButton);
  EXPECT_EQ(CovInputFileName, Path("first.txt"));

  m_user.WillAnswer(Path("second.txt"));
  m_user.WillAnswer(Path("missing-report.txt"));
  QTest::mouseClick(second->OKButton, Qt::LeftButton);
  EXPECT_EQ(CovInputFileName, Path("second.txt"));
  EXPECT_EQ(CovOutputFileName, Path("missing-report.txt"));
  EXPECT_TRUE(m_window->OKButton->isEnabled());
  EXPECT_FALSE(second->OKButton->isEnabled());
  EXPECT_EQ(FRdCov, second);
}

TEST_F(CovarianceWindowTest, ExitHidesTheWindowOnly) {
  QTest::mouseClick(m_window->ExitButton, Qt::LeftButton);
  EXPECT_FALSE(m_window->isVisible());
  EXPECT_FALSE(m_application.Terminated());
  EXPECT_TRUE(m_launcher->isVisible());
}

// The real boxes, not the scripted user: the program's own message box closing does not count
// as the user activating the window.
TEST(CovarianceWindowActivation, ClosingAMessageBoxIsNoActivation) {
  Application application;
  auto* window = new TFRdCov;
  application.CreateForm(window);
  window->Show();
  QApplication::setActiveWindow(window);
  ASSERT_EQ(window->MsgLabel->text(), "OKをクリックして下さい");
  // Activation by the user would overwrite this text, so finding it unchanged at the end shows
  // that the box's closing was not taken for one.
  window->MsgLabel->setText("calculating");

  QString shownText, shownTitle;
  // ShowMessage blocks until its box is closed, so the timer is set beforehand and fires inside
  // the box's event loop, where it reads the texts and accepts the box.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    QApplication::setActiveWindow(box);
    shownText = box->text();
    shownTitle = box->windowTitle();
    box->accept();
  });
  ShowMessage("message");
  // Activation returns to the window as it does after a real box, and queued events are handled
  // before the label is checked.
  QApplication::setActiveWindow(window);
  QCoreApplication::processEvents();
  EXPECT_EQ(shownText, "message");
  EXPECT_EQ(shownTitle, "alphacalc");
  EXPECT_EQ(window->MsgLabel->text(), "calculating");
}

} // namespace
} // namespace alphacalc
