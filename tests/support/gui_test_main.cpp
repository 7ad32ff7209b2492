// main() of the window tests: the QApplication exists before GoogleTest starts, under Qt's
// offscreen platform unless QT_QPA_PLATFORM says otherwise. Each test makes the program's
// Application object it needs.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A test whose program ended (QCoreApplication::exit with no loop running) leaves Qt refusing
// every event loop, a message box's among them, until the application runs again; it runs once,
// empty, so that the next test in the same process starts as a fresh program does.
class FreshEventLoops : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
    if (probe.exec() != -1) return;
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
};

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qtApplication(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshEventLoops);
  return RUN_ALL_TESTS();
}
