#include <QApplication>

#include "platform/application.h"
#include "platform/end_signals.h"
#include "shell/form1.h"
#include "textio/code_page.h"
#include "worksheet/window/recovery_keeper.h"

int main(int argc, char** argv) {
  QApplication qtApplication(argc, argv);
  alphacalc::Application application(alphacalc::TextSettingsFromLocale());
  // A terminating signal ends the program the usual way, so the worksheets' recovery copies are written.
  alphacalc::EndSignals endSignals;
  alphacalc::SetRecoveryFolder(alphacalc::DefaultRecoveryFolder());
  alphacalc::Form1 = new alphacalc::TForm1;
  application.CreateForm(alphacalc::Form1);
  return application.Run();
}
