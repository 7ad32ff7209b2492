#include "cli/cli.h"

#include <exception>
#include <optional>
#include <stdexcept>

#include <QCoreApplication>
#include <QFileInfo>

#include "base/thread_count.h"
#include "cli/cli_documents.h"
#include "covariance/calc_from_cov.h"
#include "datafiles/import_formats.h"
#include "datafiles/xlsx_export.h"
#include "items/item_analysis.h"
#include "items/item_inputs.h"
#include "items/item_report.h"
#include "items/item_xlsx.h"
#include "items/worksheet_items.h"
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

// What the command line asks for beyond the command and its two files.
struct Options {
  TextSettings settings;
  ItemsFormat format = ItemsFormat::Text;
  // --format xlsx: an Excel workbook instead of one of the text formats.
  bool xlsx = false;
  // --format docx, odt, html or pdf: the analysis' document for a paper.
  std::optional<DocumentFormat> document;
  MissingData missing = MissingData::Error;
  long double level = 0.95L;
  bool matrix = false;
  std::optional<int> observations;
  // The sheet of a spreadsheet, and how a CSV file's fields are read.
  QString sheet;
  CsvQuoting csvQuoting = CsvQuoting::None;
  bool csvQuotingGiven = false;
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
  // The threads of every parallel part (base/thread_count.h).
  int threads = MachineThreads();
  // --help or --version: the text printed instead of running a command.
  enum class Print { Nothing, Usage, Version } print = Print::Nothing;
};

// The commands, one bit each, to say which take an option.
enum Verb : unsigned {
  kCov = 1u << 0,
  kRaw = 1u << 1,
  kList = 1u << 2,
  kCsv = 1u << 3,
  kXlsx = 1u << 4,
  kItems = 1u << 5,
  kScales = 1u << 6,
};
constexpr unsigned kDataFileCommands = kRaw | kList | kCsv | kXlsx | kItems | kScales;
constexpr unsigned kEveryCommand = kCov | kDataFileCommands;

// The part of the usage that lists an option.
enum class Section { Common, Items, Scales };

// What an option's missing value is called in the message.
enum class Missing { Value, OneOfItsValues };

// One option: its name (and another, if any), its argument and help as the usage shows them, the
// commands that take it, and how it is read. An option without an argument is read by set; one
// with an argument by read, which returns the message's first line for a value it does not take.
struct Option {
  const char* name;
  const char* alias;
  // The option and its argument as the usage shows them; nullptr: the usage tells it with the
  // option before it.
  const char* shown;
  // The help's lines, '\n' between them.
  const char* help;
  Section section;
  unsigned verbs;
  Missing missing;
  std::optional<QString> (*read)(const QString& value, Options& options);
  void (*set)(Options& options);
};

// The words of the messages, in the language of the translator installed.
QString Words(const char* source) {
  return QCoreApplication::translate("alphacalc::Cli", source);
}

std::optional<QString> NotTaken(const QString& option) {
  return Words(QT_TRANSLATE_NOOP("alphacalc::Cli", "%1 の値が正しくありません")).arg(option);
}

// An option of a data file given with --matrix.
QString NeedsDataFile(const char* option) {
  return Words(QT_TRANSLATE_NOOP("alphacalc::Cli", "%1 は --matrix ではなくデータファイルに使います"))
      .arg(QLatin1String(option));
}

std::optional<QString> ReadFormat(const QString& value, Options& o) {
  o.xlsx = value == QLatin1String("xlsx");
  o.document = DocumentFormatNamed(value);
  if (o.document) return std::nullopt;
  if (value == QLatin1String("text") || o.xlsx)
    o.format = ItemsFormat::Text;
  else if (value == QLatin1String("csv"))
    o.format = ItemsFormat::Csv;
  else if (value == QLatin1String("json"))
    o.format = ItemsFormat::Json;
  else
    return NotTaken(QStringLiteral("--format"));
  return std::nullopt;
}

std::optional<QString> ReadMissing(const QString& value, Options& o) {
  if (value == QLatin1String("error"))
    o.missing = MissingData::Error;
  else if (value == QLatin1String("listwise"))
    o.missing = MissingData::Listwise;
  else if (value == QLatin1String("pairwise"))
    o.missing = MissingData::Pairwise;
  else if (value == QLatin1String("fiml"))
    o.missing = MissingData::Fiml;
  else
    return NotTaken(QStringLiteral("--missing"));
  return std::nullopt;
}

std::optional<QString> ReadLevel(const QString& value, Options& o) {
  bool ok = false;
  o.level = value.toDouble(&ok);
  if (ok && o.level > 0 && o.level < 1) return std::nullopt;
  return NotTaken(QStringLiteral("--level"));
}

std::optional<QString> ReadObservations(const QString& value, Options& o) {
  bool ok = false;
  o.observations = value.toInt(&ok);
  if (ok && *o.observations >= 1) return std::nullopt;
  return NotTaken(QStringLiteral("--observations"));
}

std::optional<QString> ReadReverse(const QString& value, Options& o) {
  o.reliability.reverseLabels.clear();
  if (value == QLatin1String("none")) {
    o.reliability.reverse = ReverseItems::None;
  } else if (value == QLatin1String("auto")) {
    o.reliability.reverse = ReverseItems::Auto;
  } else {
    o.reliability.reverse = ReverseItems::Listed;
    o.reliability.reverseLabels = value.split(QLatin1Char(','));
    if (value.isEmpty()) return NotTaken(QStringLiteral("--reverse"));
  }
  return std::nullopt;
}

// MIN,MAX with "." as the decimal point, read as the worksheet's numbers are (extended reals), so
// that an answer typed as either end is inside.
std::optional<QString> ReadRange(const QString& value, Options& o) {
  const QStringList ends = value.split(QLatin1Char(','));
  std::optional<long double> min, max;
  if (ends.size() == 2) {
    min = ParseRealToken(ends[0].trimmed().toStdString());
    max = ParseRealToken(ends[1].trimmed().toStdString());
  }
  if (!min || !max || *min > *max) return NotTaken(QStringLiteral("--range"));
  o.reliability.range = AnswerRange{*min, *max};
  return std::nullopt;
}

std::optional<QString> ReadOutOfRange(const QString& value, Options& o) {
  o.outOfRangeGiven = true;
  if (value == QLatin1String("keep"))
    o.reliability.outOfRangeAsMissing = false;
  else if (value == QLatin1String("missing"))
    o.reliability.outOfRangeAsMissing = true;
  else
    return NotTaken(QStringLiteral("--out-of-range"));
  return std::nullopt;
}

std::optional<QString> ReadBootstrap(const QString& value, Options& o) {
  bool ok = false;
  o.reliability.bootstrap = value.toInt(&ok);
  if (ok && o.reliability.bootstrap >= 1) return std::nullopt;
  return NotTaken(QStringLiteral("--bootstrap"));
}

std::optional<QString> ReadSeed(const QString& value, Options& o) {
  bool ok = false;
  o.reliability.seed = value.toULongLong(&ok);
  o.seedGiven = ok;
  if (ok) return std::nullopt;
  return NotTaken(QStringLiteral("--seed"));
}

std::optional<QString> ReadThreads(const QString& value, Options& o) {
  bool ok = false;
  o.threads = value.toInt(&ok);
  if (ok && o.threads >= 1) return std::nullopt;
  return NotTaken(QStringLiteral("--threads"));
}

std::optional<QString> ReadCsvQuoting(const QString& value, Options& o) {
  if (value == QLatin1String("none"))
    o.csvQuoting = CsvQuoting::None;
  else if (value == QLatin1String("rfc4180"))
    o.csvQuoting = CsvQuoting::Rfc4180;
  else
    return NotTaken(QStringLiteral("--csv-quoting"));
  o.csvQuotingGiven = true;
  return std::nullopt;
}

std::optional<QString> ReadDecimal(const QString& value, Options& o) {
  if (value.size() != 1)
    return Words(QT_TRANSLATE_NOOP("alphacalc::Cli", "--decimal には 1 文字を指定してください"));
  o.settings.decimalSeparator = value[0];
  return std::nullopt;
}

std::optional<QString> ReadEncoding(const QString& value, Options& o) {
  try {
    o.settings.codePage = CodePage::Named(value.toStdString());
  } catch (const std::invalid_argument&) {
    return Words(QT_TRANSLATE_NOOP("alphacalc::Cli", "不明な文字コード: %1")).arg(value);
  }
  return std::nullopt;
}

// The usage is made from this table, in its order within each section.
const Option kOptions[] = {
    {"--encoding", nullptr, "--encoding NAME",
     "code page of every file read and written (default: from the locale)", Section::Common, kEveryCommand,
     Missing::Value, ReadEncoding, nullptr},
    {"--decimal", nullptr, "--decimal CHAR",
     "decimal separator of the worksheet renderings (default: from the locale)", Section::Common,
     kEveryCommand, Missing::Value, ReadDecimal, nullptr},
    {"--sheet", nullptr, "--sheet NAME", "the sheet of an .xlsx or .ods data file (default: the first)",
     Section::Common, kDataFileCommands, Missing::Value,
     [](const QString& value, Options& o) -> std::optional<QString> {
       o.sheet = value;
       return std::nullopt;
     },
     nullptr},
    {"--csv-quoting", nullptr, "--csv-quoting none|rfc4180",
     "the fields of a .csv data file: plain texts between commas (default), or\n"
     "quoted as other programs write them (RFC 4180; a UTF-8 byte-order mark\n"
     "makes the file UTF-8); every command that reads a data file",
     Section::Common, kDataFileCommands, Missing::OneOfItsValues, ReadCsvQuoting, nullptr},
    {"--threads", nullptr, "--threads N",
     "threads of the parallel parts, N >= 1 (default: the machine's cores); every\n"
     "command but cov",
     Section::Common, kDataFileCommands, Missing::OneOfItsValues, ReadThreads, nullptr},
    {"--help", "-h", "-h, --help", "print this usage on standard output and exit", Section::Common,
     kEveryCommand, Missing::Value, nullptr, [](Options& o) { o.print = Options::Print::Usage; }},
    {"--version", nullptr, "--version", "print the program's name and version and exit", Section::Common,
     kEveryCommand, Missing::Value, nullptr, [](Options& o) { o.print = Options::Print::Version; }},
    {"--lang", nullptr, "--lang ja|en", "the language of the outputs and messages (default ja)",
     Section::Common, kEveryCommand, Missing::OneOfItsValues,
     [](const QString& value, Options&) -> std::optional<QString> {
       // RunWords installs it before the arguments are read.
       if (IsCliLanguage(value)) return std::nullopt;
       return NotTaken(QStringLiteral("--lang"));
     },
     nullptr},
    {"--format", nullptr, "--format text|csv|json|xlsx|docx|odt|html|pdf",
     "the report (default), a CSV table, JSON in UTF-8, an Excel workbook, or\n"
     "a document for a paper (Word, Writer, HTML, PDF; APA tables)",
     Section::Items, kItems | kScales, Missing::OneOfItsValues, ReadFormat, nullptr},
    {"--missing", nullptr, "--missing error|listwise|pairwise|fiml",
     "an empty cell is an error (default), its observation is left out, or every answer is kept:\n"
     "each covariance from the pairs answered, or by full-information maximum likelihood",
     Section::Items, kItems | kScales, Missing::OneOfItsValues, ReadMissing, nullptr},
    {"--level", nullptr, "--level P", "level of alpha's Feldt interval, 0 < P < 1 (default 0.95)",
     Section::Items, kItems | kScales, Missing::OneOfItsValues, ReadLevel, nullptr},
    {"--matrix", nullptr, "--matrix", "INPUT is a covariance-matrix file", Section::Items, kItems,
     Missing::OneOfItsValues, nullptr, [](Options& o) { o.matrix = true; }},
    {"--observations", nullptr, "--observations N", "observations behind the matrix (for the intervals)",
     Section::Items, kItems, Missing::OneOfItsValues, ReadObservations, nullptr},
    {"--reverse", nullptr, "--reverse none|auto|LABEL[,LABEL...]",
     "items scored the other way, (max + min) - x: none (default), those\n"
     "with a negative loading on the first principal component, or those named",
     Section::Items, kItems, Missing::OneOfItsValues, ReadReverse, nullptr},
    {"--bootstrap", nullptr, "--bootstrap B --seed S",
     "percentile intervals of alpha, omega, lambda2, lambda6 and GLB (with\n"
     "--ordinal, of the ordinal figures too) over B resamples of the\n"
     "observations (data files only), drawn from seed S",
     Section::Items, kItems, Missing::OneOfItsValues, ReadBootstrap, nullptr},
    {"--seed", nullptr, nullptr, nullptr, Section::Items, kItems, Missing::OneOfItsValues, ReadSeed, nullptr},
    {"--factors", nullptr, "--factors G",
     "group factors of the exploratory omega hierarchical (Schmid-Leiman),\n"
     "G >= 2 (default 3)",
     Section::Items, kItems, Missing::OneOfItsValues,
     [](const QString& value, Options& o) -> std::optional<QString> {
       bool ok = false;
       o.reliability.factors = value.toInt(&ok);
       if (ok && o.reliability.factors >= 2) return std::nullopt;
       return NotTaken(QStringLiteral("--factors"));
     },
     nullptr},
    {"--ordinal", nullptr, "--ordinal",
     "also the ordinal figures (data files only, at most 10 answers an item):\n"
     "polychoric correlations, ordinal alpha, lambda2, lambda6, GLB, categorical\n"
     "omega and omega of the latent responses",
     Section::Items, kItems | kScales, Missing::OneOfItsValues, nullptr,
     [](Options& o) { o.reliability.ordinal.wanted = true; }},
    {"--polychoric-correction", nullptr, "--polychoric-correction",
     "with --ordinal: each empty cell of a two-way table counted as 0.5", Section::Items, kItems | kScales,
     Missing::OneOfItsValues, nullptr,
     [](Options& o) { o.reliability.ordinal.emptyCells = EmptyCells::kAddHalf; }},
    {"--columns", nullptr, "--columns LABEL,LABEL,...",
     "analyse only the columns of these variable labels, in this order", Section::Items, kItems,
     Missing::OneOfItsValues,
     [](const QString& value, Options& o) -> std::optional<QString> {
       for (const QString& label : value.split(QLatin1Char(',')))
         o.columns << label.trimmed();
       return std::nullopt;
     },
     nullptr},
    {"--range", nullptr, "--range MIN,MAX",
     "the answers' declared range (\".\" as decimal point, MIN <= MAX): the\n"
     "answers outside it are listed, and reversing takes (MAX + MIN) - x",
     Section::Items, kItems | kScales, Missing::OneOfItsValues, ReadRange, nullptr},
    {"--out-of-range", nullptr, "--out-of-range keep|missing",
     "an answer outside --range is analysed as it is (default), or is taken\n"
     "as an empty cell (see --missing)",
     Section::Items, kItems | kScales, Missing::OneOfItsValues, ReadOutOfRange, nullptr},
    {"--keys", nullptr, "--keys FILE",
     "the scales, one a line in UTF-8: NAME: ITEM ITEM -ITEM ...\n"
     "(-ITEM reversed; a label with blanks in double quotes; # comments)",
     Section::Scales, kScales, Missing::OneOfItsValues,
     [](const QString& value, Options& o) -> std::optional<QString> {
       o.keys = value;
       return std::nullopt;
     },
     nullptr},
    {"--scale", nullptr, "--scale \"NAME: ITEM ...\"", "one scale, instead of --keys; may be repeated",
     Section::Scales, kScales, Missing::OneOfItsValues,
     [](const QString& value, Options& o) -> std::optional<QString> {
       o.scaleDefinitions << value;
       return std::nullopt;
     },
     nullptr},
    {"--scores", nullptr, "--scores FILE",
     "write each observation's scale scores as CSV (FILE.xlsx: a workbook)", Section::Scales, kScales,
     Missing::OneOfItsValues,
     [](const QString& value, Options& o) -> std::optional<QString> {
       o.scores = value;
       return std::nullopt;
     },
     nullptr},
    {"--totals", nullptr, "--totals", "a score is the sum of the keyed items, not their mean",
     Section::Scales, kScales, Missing::OneOfItsValues, nullptr, [](Options& o) { o.totals = true; }},
};

const Option* OptionNamed(const QString& argument) {
  for (const Option& option : kOptions) {
    if (argument == QLatin1String(option.name) ||
        (option.alias != nullptr && argument == QLatin1String(option.alias)))
      return &option;
  }
  return nullptr;
}

// Paths are made absolute, as a file prompt returns them; "-" as the output stays standard output.
QString OutputPath(const QString& argument) {
  if (argument == TextFile::StandardOutputPath()) return argument;
  return QFileInfo(argument).absoluteFilePath();
}

Worksheet Imported(const QString& input, const Options& options) {
  return ImportDataFile(input, options.settings, options.sheet, options.csvQuoting, options.threads);
}

// The worksheet's item analysis of the columns --columns names (all without it), an empty cell
// told as the worksheet window tells it.
ItemAnalysis AnalyseDataFile(const QString& input, const Options& options) {
  const Worksheet sheet = Imported(input, options);
  std::vector<int> columns;
  if (options.columns.isEmpty()) {
    for (int j = 1; j < sheet.ColCount(); ++j)
      columns.push_back(j);
  } else {
    Scale chosen{QStringLiteral("--columns"), {}, QStringLiteral("--columns")};
    for (const QString& label : options.columns)
      chosen.items.push_back({label, false});
    columns = ResolveColumns({chosen}, VariableLabels(sheet)).front();
  }
  return AnalyseWorksheetItems(sheet, columns, options.missing, options.level, options.settings,
                               options.reliability);
}

// "-" as the output is standard output, through the text handle as every command writes it.
void RunItems(const QString& input, const QString& output, const Options& options) {
  const ItemAnalysis analysis = options.matrix
                                    ? AnalyseCovarianceFile(input, options.observations, options.level,
                                                            options.settings, options.reliability)
                                    : AnalyseDataFile(input, options);
  if (options.document) {
    SaveItemAnalysisDocument(analysis, output, *options.document);
  } else if (options.xlsx) {
    SaveItemAnalysisXlsx(analysis, output, options.settings);
  } else {
    SaveItemAnalysis(analysis, output, options.format, options.settings);
  }
}

// The definitions are read and checked before the data; nothing is written before the whole
// analysis is done.
void RunScales(const QString& input, const QString& output, const Options& options) {
  const std::vector<Scale> scales = options.keys.isEmpty()
                                        ? ParseScaleDefinitions(options.scaleDefinitions)
                                        : ReadKeysFile(QFileInfo(options.keys).absoluteFilePath());
  const Worksheet sheet = Imported(input, options);
  ScalesAnalysis analysis =
      AnalyseScales(sheet, scales, options.missing, options.totals ? ScoreKind::Sum : ScoreKind::Mean,
                    options.level, options.settings, options.reliability.range,
                    options.reliability.outOfRangeAsMissing, options.threads, options.reliability.ordinal);
  analysis.models = FitScaleModels(sheet, analysis, options.settings, options.threads);
  const QString scores = options.scores.isEmpty() ? QString() : OutputPath(options.scores);
  if (options.document) {
    SaveScalesAnalysisDocument(analysis, output, *options.document, scores, options.settings);
  } else if (options.xlsx) {
    SaveScalesAnalysisXlsx(analysis, output, scores, options.settings);
  } else {
    SaveScalesAnalysis(analysis, output, options.format, scores, options.settings);
  }
}

struct Command {
  const char* name;
  const char* usage;
  Verb verb;
  void (*run)(const QString& input, const QString& output, const Options& options);
};

const Command kCommands[] = {
    {"cov", "cov  INPUT REPORT    covariance-matrix file → covariance report", kCov,
     [](const QString& input, const QString& output, const Options& options) {
       CalcFromCov(input, output, options.settings);
     }},
    // The data-file commands: the file is imported into a worksheet, as the worksheet window does.
    {"raw", "raw  INPUT REPORT    data file → worksheet → calculation report", kRaw,
     [](const QString& input, const QString& output, const Options& options) {
       CalcFromRawData(Imported(input, options), output, options.settings, options.threads);
     }},
    {"list", "list INPUT LISTING   data file → worksheet → data listing", kList,
     [](const QString& input, const QString& output, const Options& options) {
       const Worksheet sheet = Imported(input, options);
       TextFile listing(options.settings.codePage);
       listing.CreateForWriting(output, TextFile::Replace::WhenComplete);
       WriteDataListing(listing, sheet);
       listing.CloseTextFile();
     }},
    {"csv", "csv  INPUT CSVFILE   data file → worksheet → CSV export", kCsv,
     [](const QString& input, const QString& output, const Options& options) {
       ExportCsvFile(Imported(input, options), output, options.settings);
     }},
    {"xlsx", "xlsx INPUT XLSXFILE  data file → worksheet → Excel workbook (.xlsx)", kXlsx,
     [](const QString& input, const QString& output, const Options& options) {
       ExportXlsxFile(Imported(input, options), output, options.settings);
     }},
    {"items", "items INPUT OUTPUT   data file (or with --matrix a covariance-matrix file) → item analysis",
     kItems, RunItems},
    {"scales", "scales INPUT OUTPUT  data file and scoring keys (--keys or --scale) → analysis of each scale",
     kScales, RunScales},
};

// The lines of a section: each option with its argument, its help beside it from the column
// (below it, from the column, where the two would meet), each further line of help from the
// column.
QString SectionLines(Section section, int column) {
  QString lines;
  for (const Option& option : kOptions) {
    if (option.section != section || option.shown == nullptr) continue;
    QString line = QStringLiteral("  ") + QString::fromUtf8(option.shown);
    if (line.size() > column - 2) {
      lines += line + QLatin1Char('\n');
      line.clear();
    }
    for (const QString& help : QString::fromUtf8(option.help).split(QLatin1Char('\n'))) {
      lines += line.leftJustified(column) + help + QLatin1Char('\n');
      line.clear();
    }
  }
  return lines;
}

// Words put in lines of at most width characters.
QString Wrapped(const QString& text, qsizetype width) {
  QString lines, line;
  for (const QString& word : text.split(QLatin1Char(' '))) {
    if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
      lines += line + QLatin1Char('\n');
      line.clear();
    }
    line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
  }
  return lines + line + QLatin1Char('\n');
}

QString Usage() {
  QString usage = QStringLiteral("usage: alphacalc-cli COMMAND INPUT OUTPUT [options]\n");
  for (const Command& command : kCommands)
    usage += QStringLiteral("  %1\n").arg(QString::fromUtf8(command.usage));
  usage += QStringLiteral(
      "INPUT is a named regular file (a data file is read twice; standard input is not accepted).\n"
      "OUTPUT - writes to standard output.\n"
      "options:\n");
  usage += SectionLines(Section::Common, 20);
  usage += QStringLiteral("options of items:\n") + SectionLines(Section::Items, 29);
  // The options of items that scales takes too.
  QStringList shared;
  for (const Option& option : kOptions) {
    if (option.section == Section::Items && (option.verbs & kScales) != 0)
      shared << QString::fromUtf8(option.name);
  }
  usage += Wrapped(
      QStringLiteral("options of scales (and %1 as for items):").arg(shared.join(QStringLiteral(", "))), 100);
  usage += SectionLines(Section::Scales, 29);
  return usage;
}

// A usage error: the message's first line (if any) over the usage, exit status 2.
int UsageError(const QString& first, QString* message) {
  *message = (first.isEmpty() ? QString() : first + QLatin1Char('\n')) + Usage();
  return 2;
}

// Reads the arguments in their order into options, the positional ones (the command and its two
// files) into positional and the options given into given. Returns the exit status of a usage
// error, 0 for --help and --version (with *message their text), or nullopt to go on.
std::optional<int> ReadArguments(const QStringList& arguments, Options& options, QStringList& positional,
                                 std::vector<const Option*>& given, QString* message) {
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const Option* option = OptionNamed(argument);
    if (option == nullptr) {
      if (argument.startsWith(QLatin1String("--")))
        return UsageError(Words(QT_TRANSLATE_NOOP("alphacalc::Cli", "不明なオプション: %1")).arg(argument),
                          message);
      positional << argument;
      continue;
    }
    given.push_back(option);
    if (option->set != nullptr) {
      option->set(options);
      if (options.print == Options::Print::Nothing) continue;
      *message = options.print == Options::Print::Usage
                     ? Usage()
                     : QStringLiteral("alphacalc-cli " ALPHACALC_VERSION "\n");
      return 0;
    }
    if (i + 1 >= arguments.size()) {
      return UsageError(
          Words(option->missing == Missing::Value
                    ? QT_TRANSLATE_NOOP("alphacalc::Cli", "%1 には値が必要です")
                    : QT_TRANSLATE_NOOP("alphacalc::Cli", "%1 には決められた値のどれかが必要です"))
              .arg(argument),
          message);
    }
    if (const std::optional<QString> refused = option->read(arguments[++i], options))
      return UsageError(*refused, message);
  }
  return std::nullopt;
}

// The first line of the message for options that do not go together, empty when they do.
QString Conflict(const Options& options, const Command& command) {
  if (options.csvQuotingGiven && options.matrix) return NeedsDataFile("--csv-quoting");
  if (command.verb == kScales && options.keys.isEmpty() == options.scaleDefinitions.isEmpty())
    return Words(QT_TRANSLATE_NOOP("alphacalc::Cli",
                                   "scales には --keys か --scale のどちらか一方を指定してください"));
  if (options.matrix && !options.columns.isEmpty()) return NeedsDataFile("--columns");
  if (options.matrix && options.reliability.range) return NeedsDataFile("--range");
  if (options.outOfRangeGiven && !options.reliability.range)
    return Words(QT_TRANSLATE_NOOP("alphacalc::Cli", "--out-of-range は --range と一緒に使います"));
  // The bootstrap draws from its seed: the one given, so that a run can be repeated to the byte.
  if ((options.reliability.bootstrap > 0) != options.seedGiven)
    return Words(QT_TRANSLATE_NOOP("alphacalc::Cli", "--bootstrap と --seed は一緒に指定してください"));
  if (options.reliability.bootstrap > 0 && options.matrix) return NeedsDataFile("--bootstrap");
  if (options.reliability.ordinal.wanted && options.matrix) return NeedsDataFile("--ordinal");
  // The polychoric correlations are taken over complete observations.
  if (options.reliability.ordinal.wanted && options.missing != MissingData::Error &&
      options.missing != MissingData::Listwise)
    return Words(QT_TRANSLATE_NOOP("alphacalc::Cli",
                                   "--ordinal は欠測のない観測に使います (--missing error または listwise)"));
  if (options.reliability.ordinal.emptyCells != EmptyCells::kKeep && !options.reliability.ordinal.wanted)
    return Words(
        QT_TRANSLATE_NOOP("alphacalc::Cli", "--polychoric-correction は --ordinal と一緒に使います"));
  return {};
}

// Runs the command; a failure gives exit status 1 and the message the program would show for it.
int Run(const Command& command, const QStringList& positional, Options& options, QString* message) {
  options.reliability.threads = options.threads;
  try {
    command.run(QFileInfo(positional[1]).absoluteFilePath(), OutputPath(positional[2]), options);
  } catch (const DataError& error) {
    // The window shows the data error in a plain message box, without the error box's full stop.
    *message = QString::fromUtf8(error.what());
    return 1;
  } catch (const EmptyCellError& error) {
    // A data error too, told as the window tells it.
    *message = QString::fromUtf8(error.what());
    return 1;
  } catch (const std::exception& error) {
    *message = ErrorBoxText(error);
    return 1;
  }
  message->clear();
  return 0;
}

} // namespace

int RunCli(const QStringList& arguments, const TextSettings& defaults, QString* message) {
  const RunWords words(arguments);
  Options options;
  options.settings = defaults;
  QStringList positional;
  std::vector<const Option*> given;
  if (const std::optional<int> status = ReadArguments(arguments, options, positional, given, message))
    return *status;

  const Command* command = nullptr;
  for (const Command& candidate : kCommands) {
    if (!positional.isEmpty() && positional[0] == QLatin1String(candidate.name)) command = &candidate;
  }
  if (command == nullptr || positional.size() != 3) return UsageError({}, message);
  for (const Option* option : given) {
    if ((option->verbs & command->verb) == 0) return UsageError({}, message);
  }
  if (const QString conflict = Conflict(options, *command); !conflict.isEmpty())
    return UsageError(conflict, message);
  return Run(*command, positional, options, message);
}

} // namespace alphacalc
