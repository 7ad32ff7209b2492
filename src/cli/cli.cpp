#include "cli/cli.h"

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

#include <QFileInfo>

#include "base/thread_count.h"
#include "covariance/calc_from_cov.h"
#include "datafiles/import_formats.h"
#include "datafiles/xlsx_export.h"
#include "items/item_analysis.h"
#include "items/item_inputs.h"
#include "items/item_report.h"
#include "items/item_xlsx.h"
#include "scales/scale_analysis.h"
#include "scales/scale_keys.h"
#include "scales/scale_report.h"
#include "textio/code_page.h"
#include "textio/errors.h"
#include "textio/number_parsing.h"
#include "textio/text_file.h"
#include "worksheet/calculation.h"
#include "worksheet/csv.h"
#include "worksheet/data_listing.h"

namespace alphacalc {

namespace {

// The options of the item analysis and of the scales.
struct ItemsOptions {
  ItemsFormat format = ItemsFormat::Text;
  // --format xlsx: an Excel workbook instead of one of the text formats.
  bool xlsx = false;
  MissingData missing = MissingData::Error;
  long double level = 0.95L;
  bool matrix = false;
  std::optional<int> observations;
  // --sheet, which every command that reads a data file takes: the sheet of a spreadsheet.
  QString sheet;
  // --csv-quoting, which every command that reads a data file takes: how a CSV file's fields are read.
  CsvQuoting csvQuoting = CsvQuoting::None;
  // --range and --out-of-range go into reliability; whether --out-of-range was given.
  ReliabilityRequest reliability;
  bool outOfRangeGiven = false;
  bool seedGiven = false;
  // items: the labels of the columns analysed (all when empty).
  QStringList columns;
  // scales: the keys file or the definitions given one by one, the scores' file, sums for means.
  QString keys;
  QStringList scaleDefinitions;
  QString scores;
  bool totals = false;
  // --threads: the threads of every parallel part (0: one per core).
  int threads = 0;
};

// Reads the value of an option of the item analysis; false when it is not one of them or its
// value is not allowed.
bool ReadItemsOption(const QString& option, const QString& value, ItemsOptions& items) {
  bool ok = true;
  if (option == QLatin1String("--format")) {
    items.xlsx = value == QLatin1String("xlsx");
    if (value == QLatin1String("text") || items.xlsx)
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
  } else if (option == QLatin1String("--reverse")) {
    items.reliability.reverseLabels.clear();
    if (value == QLatin1String("none")) {
      items.reliability.reverse = ReverseItems::None;
    } else if (value == QLatin1String("auto")) {
      items.reliability.reverse = ReverseItems::Auto;
    } else {
      items.reliability.reverse = ReverseItems::Listed;
      items.reliability.reverseLabels = value.split(QLatin1Char(','));
      ok = !value.isEmpty();
    }
  } else if (option == QLatin1String("--range")) {
    // MIN,MAX with "." as the decimal point, read as the worksheet's numbers are (extended reals),
    // so that an answer typed as either end is inside.
    const QStringList ends = value.split(QLatin1Char(','));
    std::optional<long double> min, max;
    if (ends.size() == 2) {
      min = ParseRealToken(ends[0].trimmed().toStdString());
      max = ParseRealToken(ends[1].trimmed().toStdString());
    }
    ok = min && max && *min <= *max;
    if (ok) items.reliability.range = AnswerRange{*min, *max};
  } else if (option == QLatin1String("--out-of-range")) {
    items.outOfRangeGiven = true;
    if (value == QLatin1String("keep"))
      items.reliability.outOfRangeAsMissing = false;
    else if (value == QLatin1String("missing"))
      items.reliability.outOfRangeAsMissing = true;
    else
      ok = false;
  } else if (option == QLatin1String("--bootstrap")) {
    items.reliability.bootstrap = value.toInt(&ok);
    ok = ok && items.reliability.bootstrap >= 1;
  } else if (option == QLatin1String("--seed")) {
    items.reliability.seed = value.toULongLong(&ok);
    items.seedGiven = ok;
  } else if (option == QLatin1String("--threads")) {
    items.threads = value.toInt(&ok);
    ok = ok && items.threads >= 1;
  } else if (option == QLatin1String("--columns")) {
    for (const QString& label : value.split(QLatin1Char(',')))
      items.columns << label.trimmed();
  } else if (option == QLatin1String("--keys")) {
    items.keys = value;
  } else if (option == QLatin1String("--scale")) {
    items.scaleDefinitions << value;
  } else if (option == QLatin1String("--scores")) {
    items.scores = value;
  } else {
    ok = false;
  }
  return ok;
}

// Paths are made absolute, as a file prompt returns them; "-" as the output stays standard output.
QString OutputPath(const QString& argument) {
  if (argument == TextFile::StandardOutputPath()) return argument;
  return QFileInfo(argument).absoluteFilePath();
}

// The worksheet's item analysis of the columns --columns names (all without it).
ItemAnalysis AnalyseDataFile(const QString& input, const TextSettings& settings,
                             const ItemsOptions& options) {
  const Worksheet sheet = ImportDataFile(input, settings, options.sheet, options.csvQuoting);
  if (options.columns.isEmpty())
    return AnalyseWorksheet(sheet, options.missing, options.level, settings, options.reliability);
  Scale chosen{QStringLiteral("--columns"), {}, QStringLiteral("--columns")};
  for (const QString& label : options.columns)
    chosen.items.push_back({label, false});
  return AnalyseWorksheetColumns(sheet, ResolveColumns({chosen}, VariableLabels(sheet)).front(),
                                 options.missing, options.level, settings, options.reliability);
}

// "-" as the output is standard output, through the text handle as every command writes it.
void RunItems(const QString& input, const QString& output, const TextSettings& settings,
              const ItemsOptions& options) {
  const ItemAnalysis analysis =
      options.matrix
          ? AnalyseCovarianceFile(input, options.observations, options.level, settings, options.reliability)
          : AnalyseDataFile(input, settings, options);
  if (options.xlsx) {
    SaveItemAnalysisXlsx(analysis, output, settings);
  } else {
    SaveItemAnalysis(analysis, output, options.format, settings);
  }
}

// The definitions are read and checked before the data; nothing is written before the whole
// analysis is done.
void RunScales(const QString& input, const QString& output, const TextSettings& settings,
               const ItemsOptions& options) {
  const std::vector<Scale> scales = options.keys.isEmpty()
                                        ? ParseScaleDefinitions(options.scaleDefinitions)
                                        : ReadKeysFile(QFileInfo(options.keys).absoluteFilePath());
  const ScalesAnalysis analysis =
      AnalyseScales(ImportDataFile(input, settings, options.sheet, options.csvQuoting), scales,
                    options.missing, options.totals ? ScoreKind::Sum : ScoreKind::Mean, options.level,
                    settings, options.reliability.range, options.reliability.outOfRangeAsMissing);
  const QString scores = options.scores.isEmpty() ? QString() : OutputPath(options.scores);
  if (options.xlsx) {
    SaveScalesAnalysisXlsx(analysis, output, scores, settings);
  } else {
    SaveScalesAnalysis(analysis, output, options.format, scores, settings);
  }
}

struct Command {
  const char* name;
  const char* usage;
  // The options of the analyses that the command takes.
  QStringList options;
  std::function<void(const QString& input, const QString& output, const TextSettings& settings,
                     const ItemsOptions& items)>
      run;
};

const Command kCommands[] = {
    {"cov",
     "cov  INPUT REPORT    covariance-matrix file → covariance report",
     {},
     [](const QString& input, const QString& output, const TextSettings& settings, const ItemsOptions&) {
       CalcFromCov(input, output, settings);
     }},
    // The data-file commands: the file is imported into a worksheet, as the worksheet window does.
    {"raw",
     "raw  INPUT REPORT    data file → worksheet → calculation report",
     {"--threads"},
     [](const QString& input, const QString& output, const TextSettings& settings,
        const ItemsOptions& options) {
       CalcFromRawData(ImportDataFile(input, settings, options.sheet, options.csvQuoting), output, settings);
     }},
    {"list",
     "list INPUT LISTING   data file → worksheet → data listing",
     {"--threads"},
     [](const QString& input, const QString& output, const TextSettings& settings,
        const ItemsOptions& options) {
       const Worksheet sheet = ImportDataFile(input, settings, options.sheet, options.csvQuoting);
       TextFile listing(settings.codePage);
       listing.CreateForWriting(output, TextFile::Replace::WhenComplete);
       WriteDataListing(listing, sheet);
       listing.CloseTextFile();
     }},
    {"csv",
     "csv  INPUT CSVFILE   data file → worksheet → CSV export",
     {"--threads"},
     [](const QString& input, const QString& output, const TextSettings& settings,
        const ItemsOptions& options) {
       ExportCsvFile(ImportDataFile(input, settings, options.sheet, options.csvQuoting), output, settings);
     }},
    {"xlsx",
     "xlsx INPUT XLSXFILE  data file → worksheet → Excel workbook (.xlsx)",
     {"--threads"},
     [](const QString& input, const QString& output, const TextSettings& settings,
        const ItemsOptions& options) {
       ExportXlsxFile(ImportDataFile(input, settings, options.sheet, options.csvQuoting), output, settings);
     }},
    {"items",
     "items INPUT OUTPUT   data file (or with --matrix a covariance-matrix file) → item analysis",
     {"--format", "--missing", "--level", "--matrix", "--observations", "--columns", "--reverse",
      "--bootstrap", "--seed", "--threads", "--range", "--out-of-range"},
     RunItems},
    {"scales",
     "scales INPUT OUTPUT  data file and scoring keys (--keys or --scale) → analysis of each scale",
     {"--format", "--missing", "--level", "--keys", "--scale", "--scores", "--totals", "--threads", "--range",
      "--out-of-range"},
     RunScales},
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
      "  --sheet NAME      the sheet of an .xlsx or .ods data file (default: the first)\n"
      "  --csv-quoting none|rfc4180\n"
      "                    the fields of a .csv data file: plain texts between commas (default), or\n"
      "                    quoted as other programs write them (RFC 4180; a UTF-8 byte-order mark\n"
      "                    makes the file UTF-8); every command that reads a data file\n"
      "  --threads N       threads of the parallel parts, N >= 1 (default: the machine's cores); every\n"
      "                    command but cov\n"
      "  -h, --help        print this usage on standard output and exit\n"
      "  --version         print the program's name and version and exit\n"
      "options of items:\n"
      "  --format text|csv|json|xlsx the report (default), a CSV table, JSON in UTF-8, or an Excel workbook\n"
      "  --missing error|listwise   an empty cell is an error (default), or its observation is left out\n"
      "  --level P                  level of alpha's Feldt interval, 0 < P < 1 (default 0.95)\n"
      "  --matrix                   INPUT is a covariance-matrix file\n"
      "  --observations N           observations behind the matrix (for the intervals)\n"
      "  --reverse none|auto|LABEL[,LABEL...]\n"
      "                             items scored the other way, (max + min) - x: none (default), those\n"
      "                             with a negative loading on the first principal component, or those "
      "named\n"
      "  --bootstrap B --seed S     percentile intervals of alpha, omega, lambda2, lambda6 and GLB over B\n"
      "                             resamples of the observations (data files only), drawn from seed S\n"
      "  --columns LABEL,LABEL,...  analyse only the columns of these variable labels, in this order\n"
      "  --range MIN,MAX            the answers' declared range (\".\" as decimal point, MIN <= MAX): the\n"
      "                             answers outside it are listed, and reversing takes (MAX + MIN) - x\n"
      "  --out-of-range keep|missing\n"
      "                             an answer outside --range is analysed as it is (default), or is taken\n"
      "                             as an empty cell (see --missing)\n"
      "options of scales (and --format, --missing, --level, --threads, --range, --out-of-range as for\n"
      "items):\n"
      "  --keys FILE                the scales, one a line in UTF-8: NAME: ITEM ITEM -ITEM ...\n"
      "                             (-ITEM reversed; a label with blanks in double quotes; # comments)\n"
      "  --scale \"NAME: ITEM ...\"   one scale, instead of --keys; may be repeated\n"
      "  --scores FILE              write each observation's scale scores as CSV (FILE.xlsx: a workbook)\n"
      "  --totals                   a score is the sum of the keyed items, not their mean\n");
  return usage;
}

} // namespace

int RunCli(const QStringList& arguments, const TextSettings& defaults, QString* message) {
  TextSettings settings = defaults;
  ItemsOptions items;
  QStringList positional;
  QStringList analysisOptions;
  bool csvQuotingGiven = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    static const QStringList kItemsOptions{
        QStringLiteral("--format"),       QStringLiteral("--missing"),     QStringLiteral("--level"),
        QStringLiteral("--observations"), QStringLiteral("--reverse"),     QStringLiteral("--bootstrap"),
        QStringLiteral("--seed"),         QStringLiteral("--threads"),     QStringLiteral("--columns"),
        QStringLiteral("--keys"),         QStringLiteral("--scale"),       QStringLiteral("--scores"),
        QStringLiteral("--range"),        QStringLiteral("--out-of-range")};
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
      *message = Usage();
      return 0;
    }
    if (argument == QLatin1String("--version")) {
      *message = QStringLiteral("alphacalc-cli " ALPHACALC_VERSION "\n");
      return 0;
    }
    if (argument == QLatin1String("--matrix") || argument == QLatin1String("--totals")) {
      analysisOptions << argument;
      (argument == QLatin1String("--matrix") ? items.matrix : items.totals) = true;
    } else if (kItemsOptions.contains(argument)) {
      analysisOptions << argument;
      if (i + 1 >= arguments.size() || !ReadItemsOption(argument, arguments[i + 1], items)) {
        *message = QStringLiteral("%1 needs one of its values\n").arg(argument) + Usage();
        return 2;
      }
      ++i;
    } else if (argument == QLatin1String("--sheet")) {
      if (i + 1 >= arguments.size()) {
        *message = QStringLiteral("%1 needs a value\n").arg(argument) + Usage();
        return 2;
      }
      items.sheet = arguments[++i];
    } else if (argument == QLatin1String("--csv-quoting")) {
      const QString value = i + 1 < arguments.size() ? arguments[i + 1] : QString();
      if (value == QLatin1String("none")) {
        items.csvQuoting = CsvQuoting::None;
      } else if (value == QLatin1String("rfc4180")) {
        items.csvQuoting = CsvQuoting::Rfc4180;
      } else {
        *message = QStringLiteral("%1 needs one of its values\n").arg(argument) + Usage();
        return 2;
      }
      csvQuotingGiven = true;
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
      ((!items.sheet.isEmpty() || csvQuotingGiven) && positional[0] == QLatin1String("cov"))) {
    *message = Usage();
    return 2;
  }
  if (csvQuotingGiven && items.matrix) {
    *message = QStringLiteral("--csv-quoting needs a data file, not --matrix\n") + Usage();
    return 2;
  }
  for (const QString& option : analysisOptions) {
    if (!command->options.contains(option)) {
      *message = Usage();
      return 2;
    }
  }
  if (positional[0] == QLatin1String("scales") && items.keys.isEmpty() == items.scaleDefinitions.isEmpty()) {
    *message = QStringLiteral("scales takes either --keys or --scale\n") + Usage();
    return 2;
  }
  if (items.matrix && !items.columns.isEmpty()) {
    *message = QStringLiteral("--columns needs a data file, not --matrix\n") + Usage();
    return 2;
  }
  if (items.matrix && items.reliability.range) {
    *message = QStringLiteral("--range needs a data file, not --matrix\n") + Usage();
    return 2;
  }
  if (items.outOfRangeGiven && !items.reliability.range) {
    *message = QStringLiteral("--out-of-range goes with --range\n") + Usage();
    return 2;
  }
  // The bootstrap draws from its seed: the one given, so that a run can be repeated to the byte.
  if ((items.reliability.bootstrap > 0) != items.seedGiven) {
    *message = QStringLiteral("--bootstrap and --seed go together\n") + Usage();
    return 2;
  }
  if (items.reliability.bootstrap > 0 && items.matrix) {
    *message = QStringLiteral("--bootstrap needs a data file, not --matrix\n") + Usage();
    return 2;
  }

  SetThreadCount(items.threads);
  try {
    command->run(QFileInfo(positional[1]).absoluteFilePath(), OutputPath(positional[2]), settings, items);
  } catch (const DataError& error) {
    // The window shows the data error in a plain message box, without the error box's full stop.
    *message = QString::fromUtf8(error.what());
    return 1;
  } catch (const std::exception& error) {
    *message = ErrorBoxText(error);
    return 1;
  }
  message->clear();
  return 0;
}

} // namespace alphacalc
