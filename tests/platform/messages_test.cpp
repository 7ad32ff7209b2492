/*
 * Checks the program's message boxes both as objects and in use. Boxes from the Make functions are
 * inspected without being shown; Guarded and AskYesNo are run with a ScriptedUser in scope, which
 * records and answers, or, for the keyboard check, with a real modal box. Each test creates its
 * Application before any box, because Qt widgets need one.
 */
#include "platform/messages.h"

#include <functional>
#include <new>
#include <stdexcept>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "support/qt_printers.h"
#include "support/responders.h"
#include "textio/errors.h"

namespace alphacalc {
namespace {

TEST(ErrorBox, CaptionIconButtonAndFullStop) {
  Application application;
  const auto box = MakeErrorBox("ファイルが見つかりません");
  EXPECT_EQ(box->windowTitle(), "alphacalc");
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  // The error box adds the full stop itself; the plain message box below leaves its text as given.
  EXPECT_EQ(box->text(), "ファイルが見つかりません.");
  const auto message = MakeMessageBox("データエラー");
  EXPECT_EQ(message->icon(), QMessageBox::NoIcon);
  EXPECT_EQ(message->text(), "データエラー");
}

TEST(GuardedHandler, ShowsWhatTheHandlerDoesNotCatchInTheErrorBox) {
  const struct {
    const char* name;
    std::function<void()> handler;
    // The standard exception's text arrives exactly as thrown, with no full stop added. The "x"
    // given to the first error doesn't show, and 42, which carries no message, gets a fixed text.
    QString text;
  } cases[] = {
      // The message of an error of the system's own kinds, and of any other standard exception.
      {"own kind", [] { throw InputOutputError(InputOutputError::TooManyOpenFiles, "x"); },
       "開かれたファイルが多すぎます。."},
      {"standard exception", [] { throw std::runtime_error("I/O エラー (28)"); }, "I/O エラー (28)"},
      {"allocation", [] { throw std::bad_alloc(); }, "メモリが不足しています."},
      {"anything else", [] { throw 42; }, "予期しないエラー."},
  };
  Application application;
  for (const auto& c : cases) {
    // A fresh user for each case starts the count at zero, so exactly one message must come from
    // this handler.
    ScriptedUser user;
    Guarded(c.handler);
    ASSERT_EQ(user.messages.size(), 1u) << c.name;
    EXPECT_EQ(user.messages[0].kind, MessageResponder::Kind::Error) << c.name;
    EXPECT_EQ(user.messages[0].caption, "alphacalc") << c.name;
    EXPECT_EQ(user.messages[0].text, c.text) << c.name;
  }
  ScriptedUser user;
  Guarded([] {});
  EXPECT_TRUE(user.messages.empty());
}

TEST(QuestionBox, CaptionButtonsAndTheKeysThatAnswer) {
  Application application;
  const auto box = MakeQuestionBox("復元しますか？");
  EXPECT_EQ(box->windowTitle(), "alphacalc");
  EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
  EXPECT_EQ(box->text(), "復元しますか？");
  QStringList captions;
  for (QAbstractButton* button : box->buttons())
    captions << button->text();
  EXPECT_EQ(captions, (QStringList{"はい", "いいえ"}));
  ASSERT_NE(box->defaultButton(), nullptr);
  EXPECT_EQ(box->defaultButton()->text(), "はい");
  ASSERT_NE(box->escapeButton(), nullptr);
  EXPECT_EQ(box->escapeButton()->text(), "いいえ");

  // The box as AskYesNo shows it, answered from the keyboard.
  const struct {
    Qt::Key key;
    bool yes;
  } keys[] = {{Qt::Key_Return, true}, {Qt::Key_Enter, true}, {Qt::Key_Escape, false}};
  for (const auto& k : keys) {
    QString shown;
    // AskYesNo blocks until it is answered, so the key press is queued beforehand and fires in the
    // box's own event loop. If no message box is up by then, shown stays empty and the comparison
    // below fails.
    QTimer::singleShot(0, [&] {
      auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!question) return;
      shown = question->text();
      QTest::keyClick(question, k.key);
    });
    EXPECT_EQ(AskYesNo("復元しますか？"), k.yes) << k.key;
    EXPECT_EQ(shown, "復元しますか？") << k.key;
  }
}

TEST(QuestionBox, ResponderSeesTheQuestionAndAnswersWithTheDefaultUnlessScripted) {
  Application application;
  ScriptedUser user;
  EXPECT_TRUE(AskYesNo("復元しますか？"));
  // Without a script the answer is yes, the default button's; the scripted no applies to the
  // question that follows.
  user.WillAnswerQuestion(false);
  EXPECT_FALSE(AskYesNo("もう一度？"));
  ASSERT_EQ(user.messages.size(), 2u);
  EXPECT_EQ(user.messages[0].kind, MessageResponder::Kind::Question);
  EXPECT_EQ(user.messages[0].caption, "alphacalc");
  EXPECT_EQ(user.messages[0].text, "復元しますか？");
  EXPECT_EQ(user.messages[1].text, "もう一度？");
}

} // namespace
} // namespace alphacalc
