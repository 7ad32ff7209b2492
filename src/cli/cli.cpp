#include "cli/cli.h"

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

#include <QFileInfo>

#include "covariance/calc_from_cov.h"
#include "textio/code_page.h"
#include "textio/errors.h"
#include "textio/text_file.h"
#include "worksheet/calculation.h"
#include "worksheet/csv.h"
#include "worksheet/data_listing.h"
#include "worksheet/import.h"

namespace alphacalc {

namespace {

struct Command {
  const char* name;
  const char* usage;
  std::function<void(const QString& input, const QString& output, const TextSettings& settings)> run;
};

const Command kCommands[] = {
    {"cov", "cov  INPUT REPORT    covariance-matrix file → covariance report",
     [](const QString& input, const QString& output, const TextSettings& settings) {
       CalcFromCov(input, output, settings);
     }},
    // The data-file commands: the file is imported into a worksheet, as the worksheet window does.
    {"raw", "raw  INPUT REPORT    data file → worksheet → calculation report",
     [](const QString& input, const QString& output, const TextSettings& settings) {
       CalcFromRawData(ImportDataFile(input, settings), output, settings);
     }},
    {"list", "list INPUT LISTING   data file → worksheet → data listing",
     [](const QString& input, const QString& output, const TextSettings& settings) {
       const Worksheet sheet = ImportDataFile(input, settings);
       TextFile listing(settings.codePage);
       listing.CreateForWriting(output, TextFile::Replace::WhenComplete);
       WriteDataListing(listing, sheet);
       listing.CloseTextFile();
     }},
    {"csv", "csv  INPUT CSVFILE   data file → worksheet → CSV export",
     [](const QString& input, const QString& output, const TextSettings& settings) {
       ExportCsvFile(ImportDataFile(input, settings), output, settings);
     }},
};

QString Usage() {
  QString usage = QStringLiteral("usage: alphacalc-cli COMMAND INPUT OUTPUT [options]\n");
  for (const Command& command : kCommands)
    usage += QStringLiteral("  %1\n").arg(QString::fromUtf8(command.usage));
  usage += QStringLiteral(
      "INPUT is a named regular file (a data file is read twice; standard input is not accepted).\n"
      "OUTPUT - writes to standard output.\n"
      "options:\n"
      "  --encoding NAME   code page of every file read and written (default: from the locale)\n"
      "  --decimal CHAR    decimal separator of the worksheet renderings (default: from the locale)\n"
      "  -h, --help        print this usage on standard output and exit\n"
      "  --version         print the program's name and version and exit\n");
  return usage;
}

// Paths are made absolute, as a file prompt returns them; "-" as the output stays standard output.
QString OutputPath(const QString& argument) {
  if (argument == TextFile::StandardOutputPath()) return argument;
  return QFileInfo(argument).absoluteFilePath();
}

} // namespace

int RunCli(const QStringList& arguments, const TextSettings& defaults, QString* message) {
  TextSettings settings = defaults;
  QStringList positional;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
      *message = Usage();
      return 0;
    }
    if (argument == QLatin1String("--version")) {
      *message = QStringLiteral("alphacalc-cli " ALPHACALC_VERSION "\n");
      return 0;
    }
    if (argument == QLatin1String("--encoding") || argument == QLatin1String("--decimal")) {
      if (i + 1 >= arguments.size()) {
        *message = QStringLiteral("%1 needs a value\n").arg(argument) + Usage();
        return 2;
      }
      const QString value = arguments[++i];
      if (argument == QLatin1String("--decimal")) {
        if (value.size() != 1) {
          *message = QStringLiteral("--decimal takes one character\n") + Usage();
          return 2;
        }
        settings.decimalSeparator = value[0];
      } else {
        try {
          settings.codePage = CodePage::Named(value.toStdString());
        } catch (const std::invalid_argument&) {
          *message = QStringLiteral("unknown encoding: %1\n").arg(value) + Usage();
          return 2;
        }
      }
    } else if (argument.startsWith(QLatin1String("--"))) {
      *message = QStringLiteral("unknown option: %1\n").arg(argument) + Usage();
      return 2;
    } else {
      positional << argument;
    }
  }

  const Command* command = nullptr;
  for (const Command& candidate : kCommands) {
    if (!positional.isEmpty() && positional[0] == QLatin1String(candidate.name)) command = &candidate;
  }
  if (command == nullptr || positional.size() != 3) {
    *message = Usage();
    return 2;
  }

  try {
    command->run(QFileInfo(positional[1]).absoluteFilePath(), OutputPath(positional[2]), settings);
  } catch (const DataError& error) {
    // The window shows the data error in a plain message box, without the error box's full stop.
    *message = QString::fromUtf8(error.what());
    return 1;
  } catch (const std::bad_alloc&) {
    *message = ErrorBoxText(QStringLiteral("メモリが不足しています"));
    return 1;
  } catch (const std::exception& error) {
    *message = ErrorBoxText(error);
    return 1;
  }
  message->clear();
  return 0;
}

} // namespace alphacalc
