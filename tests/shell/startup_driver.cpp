// The program's start-up as main() runs it (RunProgram), in a fresh process, for the tests of a
// start-up that runs out of memory. Under the offscreen platform, message boxes recorded instead of
// shown, with the user's data folder wherever XDG_DATA_HOME says.
//   startup_driver count   prints how many allocations the locale's text settings make, the first
//                          thing the start-up makes, in a process that has made none of them yet;
//   startup_driver fail N  runs the start-up with allocation N of it failing (failing_allocation.h),
//                          its message loop ended as soon as it starts, and prints one line per
//                          message box ("box: " and its text, UTF-8); the exit status is the
//                          start-up's.
#include <cstdio>
#include <limits>
#include <optional>

#include <QApplication>
#include <QTimer>

#include "platform/messages.h"
#include "shell/program.h"
#include "support/failing_allocation.h"
#include "textio/code_page.h"

namespace {

class PrintedBoxes : public alphacalc::MessageResponder {
 public:
  void MessageShown(Kind, const QString&, const QString& text) override {
    std::printf("box: %s\n", text.toUtf8().constData());
  }
};

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qtApplication(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.value(1) == QLatin1String("count")) {
    alphacalc::testing_memory::FailingAllocation counting(std::numeric_limits<long>::max());
    alphacalc::TextSettingsFromLocale();
    std::printf("%ld\n", counting.Made());
    return 0;
  }
  PrintedBoxes boxes;
  alphacalc::SetMessageResponder(&boxes);
  std::optional<alphacalc::testing_memory::FailingAllocation> failing;
  QTimer::singleShot(0, [&failing] {
    failing.reset();
    QCoreApplication::exit(0);
  });
  failing.emplace(arguments.value(2).toLong());
  const int status = alphacalc::RunProgram();
  std::fflush(stdout);
  return status;
}
