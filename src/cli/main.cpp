#include <cstdio>

#include <QStringList>

#include "cli/cli.h"
#include "textio/code_page.h"

int main(int argc, char** argv) {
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
