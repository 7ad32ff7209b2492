#include "cli/cli.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

#include <QFileInfo>

#include "covariance/calc_from_cov.h"
#include "items/item_analysis.h"
#include "items/item_report.h"
#include "textio/code_page.h"
#include "textio/errors.h"
#include "worksheet/calculation.h"
#include "worksheet/csv.h"
#include "worksheet/data_listing.h"
#include "worksheet/text_import.h"

namespace alphacalc {

namespace {

// The options of the item analysis (items only).
struct ItemsOptions {
  ItemsFormat format = ItemsFormat::Text;
  MissingData missing = MissingData::Error;
  long double level = 0.95L;
  bool matrix = false;
  std::optional<int> observations;
};

struct Settings {
  CodePage codePage = SystemCodePage();
  QChar decimalSeparator = DecimalSeparator();
  ItemsOptions items;
};

// Standard output as a text handle's lines: encoded in the code page, each ended by CR LF.
class StandardOutput : public LineSink {
 public:
  explicit StandardOutput(CodePage codePage) : m_codePage(std::move(codePage)) {}
  void WriteLine(const QString& line) override {
    const std::string bytes = m_codePage.Encode(line) + "\r\n";
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) Fail();
  }
  void Close() override {
    if (std::fflush(stdout) != 0) Fail();
  }

 private:
  [[noreturn]] void Fail() {
    const QString path = QStringLiteral("-");
    throw InputOutputError(InputOutputError::CodeForErrno(errno, path), path);
  }
  CodePage m_codePage;
};

void RunItems(const QString& input, const QString& output, const Settings& settings) {
  const TextSettings text{settings.codePage, settings.decimalSeparator};
  const ItemsOptions& options = settings.items;
  const ItemAnalysis analysis =
      options.matrix ? AnalyseCovarianceFile(input, options.observations, options.level, text)
                     : AnalyseWorksheet(ImportDataFile(input, text.decimalSeparator, text.codePage),
                                        options.missing, options.level, text);
  if (output != QLatin1String("-")) {
    SaveItemAnalysis(analysis, output, options.format, text);
    return;
  }
  TextFile out;
  out.CreateForWriting(std::make_unique<StandardOutput>(ItemOutputCodePage(options.format, text)));
  WriteItemAnalysis(out, analysis, options.format, text);
  out.CloseTextFile();
}

// Reads the value of an option of the item analysis; false when it is not one of them or its
// value is not allowed.
bool ReadItemsOption(const QString& option, const QString& value, ItemsOptions& items) {
  bool ok = true;
  if (option == QLatin1String("--format")) {
    if (value == QLatin1String("text"))
      items.format = ItemsFormat::Text;
    else if (value == QLatin1String("csv"))
      items.format = ItemsFormat::Csv;
    else if (value == QLatin1String("json"))
      items.format = ItemsFormat::Json;
    else
      ok = false;
  } else if (option == QLatin1String("--missing")) {
    if (value == QLatin1String("error"))
      items.missing = MissingData::Error;
    else if (value == QLatin1String("listwise"))
      items.missing = MissingData::Listwise;
    else
      ok = false;
  } else if (option == QLatin1String("--level")) {
    items.level = value.toDouble(&ok);
    ok = ok && items.level > 0 && items.level < 1;
  } else if (option == QLatin1String("--observations")) {
    items.observations = value.toInt(&ok);
    ok = ok && *items.observations >= 1;
  } else {
    ok = false;
  }
  return ok;
}

struct Command {
  const char* name;
  const char* usage;
  std::function<void(const QString& input, const QString& output, const Settings& settings)> run;
};

const Command kCommands[] = {
    {"cov", "cov  INPUT REPORT    covariance-matrix file → covariance report",
     [](const QString& input, const QString& output, const Settings& settings) {
       CalcFromCov(input, output, settings.codePage);
     }},
    // The raw-data commands follow.
    {"raw", "raw  INPUT REPORT    data file → worksheet → calculation report",
     [](const QString& input, const QString& output, const Settings& settings) {
       CalcFromRawData(ImportDataFile(input, settings.decimalSeparator, settings.codePage), output,
                       settings.decimalSeparator, settings.codePage);
     }},
    {"list", "list INPUT LISTING   data file → worksheet → data listing",
     [](const QString& input, const QString& output, const Settings& settings) {
       const Worksheet sheet = ImportDataFile(input, settings.decimalSeparator, settings.codePage);
       TextFile listing(settings.codePage);
       listing.CreateForWriting(output);
       WriteDataListing(listing, sheet);
       listing.CloseTextFile();
     }},
    {"csv", "csv  INPUT CSVFILE   data file → worksheet → CSV export",
     [](const QString& input, const QString& output, const Settings& settings) {
       ExportCsvFile(ImportDataFile(input, settings.decimalSeparator, settings.codePage), output,
                     settings.codePage);
     }},
    {"items", "items INPUT OUTPUT   data file (or with --matrix a covariance-matrix file) → item analysis",
     RunItems},
};

QString Usage() {
  QString usage = QStringLiteral("usage: alphacalc-cli COMMAND INPUT OUTPUT [options]\n");
  for (const Command& command : kCommands)
    usage += QStringLiteral("  %1\n").arg(QString::fromUtf8(command.usage));
  usage += QStringLiteral(
      "options:\n"
      "  --encoding NAME   code page of every file read and written (default: from the locale)\n"
      "  --decimal CHAR    decimal separator of the worksheet renderings (default: from the locale)\n"
      "options of items (OUTPUT - is standard output):\n"
      "  --format text|csv|json     the report (default), a CSV table, or JSON in UTF-8\n"
      "  --missing error|listwise   an empty cell is an error (default), or its observation is left out\n"
      "  --level P                  level of alpha's Feldt interval, 0 < P < 1 (default 0.95)\n"
      "  --matrix                   INPUT is a covariance-matrix file\n"
      "  --observations N           observations behind the matrix (for the interval)\n");
  return usage;
}

} // namespace

Worksheet ImportDataFile(const QString& path, QChar decimalSeparator, const CodePage& codePage) {
  Worksheet sheet;
  sheet.Initialise();
  if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
    ImportCsvFile(sheet, path, codePage);
  } else {
    ImportTextFile(sheet, path, decimalSeparator, codePage);
  }
  return sheet;
}

int RunCli(const QStringList& arguments, QString* message) {
  Settings settings;
  QStringList positional;
  bool itemsOptions = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    static const QStringList kItemsOptions{QStringLiteral("--format"), QStringLiteral("--missing"),
                                           QStringLiteral("--level"), QStringLiteral("--observations")};
    if (argument == QLatin1String("--matrix")) {
      settings.items.matrix = itemsOptions = true;
    } else if (kItemsOptions.contains(argument)) {
      itemsOptions = true;
      if (i + 1 >= arguments.size() || !ReadItemsOption(argument, arguments[i + 1], settings.items)) {
        *message = QStringLiteral("%1 needs one of its values\n").arg(argument) + Usage();
        return 2;
      }
      ++i;
    } else if (argument == QLatin1String("--encoding") || argument == QLatin1String("--decimal")) {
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
  if (command == nullptr || positional.size() != 3 ||
      (itemsOptions && positional[0] != QLatin1String("items"))) {
    *message = Usage();
    return 2;
  }

  try {
    // Paths are made absolute, as a file prompt returns them.
    // "-" as the output is standard output, for the commands that take it.
    const QString output =
        positional[2] == QLatin1String("-") ? positional[2] : QFileInfo(positional[2]).absoluteFilePath();
    command->run(QFileInfo(positional[1]).absoluteFilePath(), output, settings);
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
