// main() of the window tests: the QApplication exists before GoogleTest starts, under Qt's
// offscreen platform unless QT_QPA_PLATFORM says otherwise. Each test makes the program's
// Application object it needs.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/event_loops.h"

namespace {

// A test whose program ended lets the next test in the same process start as a fresh program does.
class FreshEventLoops : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { alphacalc::testing_window::LetEventLoopsRunAgain(); }
};

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qtApplication(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshEventLoops);
  return RUN_ALL_TESTS();
}
