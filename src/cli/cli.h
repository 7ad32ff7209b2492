#pragma once

#include <QString>
#include <QStringList>

#include "textio/code_page.h"

namespace alphacalc {

// Runs alphacalc-cli on its arguments (the program's name left out), with the settings that
// --encoding and --decimal do not override. Returns the exit status: 0 on success, with *message
// empty, or for --help, -h and --version with *message the text for standard output; 1 on a
// failure, with *message the text the program would show for it; 2 on a usage error, with
// *message the usage (both for standard error).
int RunCli(const QStringList& arguments, const TextSettings& settings, QString* message);

} // namespace alphacalc
