#include "shell/program.h"

#include <cstdio>
#include <langinfo.h>
#include <new>
#include <string_view>

#include <QApplication>
#include <QSettings>

#include "platform/application.h"
#include "platform/end_signals.h"
#include "platform/messages.h"
#include "shell/form1.h"
#include "shell/language.h"
#include "textio/code_page.h"
#include "textio/errors.h"
#include "worksheet/window/recovery_keeper.h"

namespace alphacalc {

namespace {

void WriteToStandardError(const std::exception& error) noexcept {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    const std::string_view text = OutOfMemoryText(IsUtf8Codeset(nl_langinfo(CODESET)));
    std::fwrite(text.data(), 1, text.size(), stderr);
  } else {
    std::fputs(error.what(), stderr);
  }
  std::fputc('\n', stderr);
}

} // namespace

void ReportFailure(const std::exception& error) noexcept {
  if (QApplication::instance() != nullptr) {
    try {
      ShowErrorBox(ErrorBoxText(error));
      return;
    } catch (...) {
    }
  }
  WriteToStandardError(error);
}

int RunProgram() {
  try {
    Application application(TextSettingsFromLocale());
    application.SetLanguage(StartLanguage(QCoreApplication::arguments(), *UserSettings()));
    // A terminating signal ends the program the usual way, so the worksheets' recovery copies are
    // written.
    EndSignals endSignals;
    SetRecoveryFolder(DefaultRecoveryFolder());
    Form1 = new TForm1;
    application.CreateForm(Form1);
    return application.Run();
  } catch (const UsageError& error) {
    // Before any window.
    std::fprintf(stderr, "alphacalc: %s\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    // The application object has deleted the launcher with its other forms.
    Form1 = nullptr;
    ReportFailure(error);
  }
  return 1;
}

} // namespace alphacalc
