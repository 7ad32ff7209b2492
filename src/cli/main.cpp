#include <cstdio>
#include <exception>
#include <langinfo.h>
#include <new>
#include <string_view>

#include <QStringList>

#include "cli/cli.h"
#include "textio/code_page.h"
#include "textio/errors.h"

namespace {

int Run(int argc, char** argv) {
  const alphacalc::TextSettings settings = alphacalc::TextSettingsFromLocale();
  // Messages go to the terminal in the locale's code page, whatever --encoding says of the files.
  const alphacalc::CodePage terminal = settings.codePage;
  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << terminal.Decode(argv[i]);
  QString message;
  const int status = alphacalc::RunCli(arguments, settings, &message);
  if (!message.isEmpty()) {
    if (!message.endsWith(QLatin1Char('\n'))) message += QLatin1Char('\n');
    const std::string bytes = terminal.Encode(message);
    std::fwrite(bytes.data(), 1, bytes.size(), status == 0 ? stdout : stderr);
  }
  return status;
}

} // namespace

// What fails outside RunCli's own handling, before it (the locale's settings, the arguments'
// texts) or in writing its message, ends the program as a command that fails does: the message on
// standard error, exit status 1. Running out of memory is told in bytes that need neither a
// converter nor an allocation, in the code page of the process's locale (CP932 when even the
// locale could not be loaded), as every message is.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    const std::string_view text = alphacalc::OutOfMemoryText(alphacalc::IsUtf8Codeset(nl_langinfo(CODESET)));
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  } catch (const std::exception& error) {
    std::fputs(error.what(), stderr);
    std::fputc('\n', stderr);
  }
  return 1;
}
