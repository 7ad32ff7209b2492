#include "platform/messages.h"

#include <functional>
#include <new>
#include <stdexcept>

#include <QMessageBox>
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
  EXPECT_EQ(box->text(), "ファイルが見つかりません.");
  const auto message = MakeMessageBox("データエラー");
  EXPECT_EQ(message->icon(), QMessageBox::NoIcon);
  EXPECT_EQ(message->text(), "データエラー");
}

TEST(GuardedHandler, ShowsWhatTheHandlerDoesNotCatchInTheErrorBox) {
  const struct {
    const char* name;
    std::function<void()> handler;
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

} // namespace
} // namespace alphacalc
