#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace alphacalc::testing_window {

// A program that ended (QCoreApplication::exit with no loop running) leaves Qt refusing every event
// loop, a message box's among them, until the application runs again; it runs once, empty, so that
// the next program in the same process starts as a fresh one does.
inline void LetEventLoopsRunAgain() {
  QEventLoop probe;
  QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
  if (probe.exec() != -1) return;
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

} // namespace alphacalc::testing_window
