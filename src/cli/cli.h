#pragma once

#include <QString>
#include <QStringList>

namespace alphacalc {

// Runs alphacalc-cli on its arguments (the program's name left out). Returns the exit status:
// 0 on success; 1 on a failure, with *message the text the program would show for it; 2 on a
// usage error, with *message the usage.
int RunCli(const QStringList& arguments, QString* message);

} // namespace alphacalc
