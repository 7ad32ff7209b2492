#pragma once

#include <exception>

namespace alphacalc {

// The program once QApplication is made, as main() runs it: the application object with the
// locale's text settings, speaking the language of `--lang` or the one kept from the launcher's
// menu (StartLanguage), the signals that end it the usual way, the recovery folder, the launcher;
// then the message loop, whose exit status it returns. A command line it cannot follow is told on
// standard error and ends it with exit status 2, before any window. Whatever fails on the way to
// the loop (running out of memory in the locale's code page, in the launcher...) is told as any
// uncaught error is (ReportFailure) and ends the program with exit status 1.
int RunProgram();

// The error box with the error's message; when not even that can be shown (or there is no
// QApplication), the message on standard error, running out of memory in the bytes of the
// locale's code page that need neither a converter nor an allocation.
void ReportFailure(const std::exception& error) noexcept;

} // namespace alphacalc
