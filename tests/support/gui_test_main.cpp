// main() of the window tests: the QApplication exists before GoogleTest starts, under Qt's
// offscreen platform unless QT_QPA_PLATFORM says otherwise. Each test makes the program's
// Application object it needs.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qtApplication(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
