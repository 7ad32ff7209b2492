#include <exception>

#include <QApplication>

#include "shell/program.h"

int main(int argc, char** argv) {
  try {
    QApplication qtApplication(argc, argv);
    return alphacalc::RunProgram();
  } catch (const std::exception& error) {
    // QApplication itself could not be made.
    alphacalc::ReportFailure(error);
  }
  return 1;
}
