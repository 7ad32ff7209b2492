// The usage and the parser agree: every option the usage shows is one the parser reads, and each
// command takes the options the usage gives it and refuses the others with the usage.
#include "cli/cli.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace alphacalc {
namespace {

QString Usage() {
  QString usage;
  EXPECT_EQ(RunCli({"--help"}, TextSettings(), &usage), 0);
  return usage;
}

TEST(CliUsage, EveryOptionTheUsageShowsIsOneTheParserReads) {
  // An option's line starts with two blanks and a dash; "--bootstrap B --seed S" shows two.
  const QRegularExpression name(QStringLiteral("(?:^|\\s)(--?[a-z][a-z-]*)"));
  QStringList shown;
  for (const QString& line : Usage().split(QLatin1Char('\n'))) {
    if (!line.startsWith(QLatin1String("  -"))) continue;
    const QString option = line.section(QStringLiteral("   "), 0, 0);
    for (const QRegularExpressionMatch& match : name.globalMatch(option))
      shown << match.captured(1);
  }
  // The options as the usage lists them, read by hand from it.
  EXPECT_EQ(
      shown,
      QStringList({"--encoding",  "--decimal", "--sheet",        "--csv-quoting",  "--threads",
                   "-h",          "--help",    "--version",      "--lang",         "--format",
                   "--missing",   "--level",   "--matrix",       "--observations", "--reverse",
                   "--bootstrap", "--seed",    "--factors",      "--ordinal",      "--polychoric-correction",
                   "--columns",   "--range",   "--out-of-range", "--keys",         "--scale",
                   "--scores",    "--totals"}));
  for (const QString& option : shown) {
    QString message;
    RunCli({option}, TextSettings(), &message);
    EXPECT_FALSE(message.startsWith(QStringLiteral("不明なオプション"))) << option.toStdString();
  }
}

// A command given an option it does not take gets the usage alone; one it takes goes on to its
// input, which does not exist here.
TEST(CliUsage, EachCommandTakesItsOptionsAndRefusesTheOthers) {
  const struct {
    QStringList arguments;
    bool taken;
  } cases[] = {
      {{"cov", "--encoding", "UTF-8"}, true},
      {{"cov", "--decimal", ","}, true},
      {{"cov", "--sheet", "A"}, false},
      {{"cov", "--csv-quoting", "rfc4180"}, false},
      {{"cov", "--threads", "2"}, false},
      {{"cov", "--format", "csv"}, false},
      {{"raw", "--sheet", "A"}, true},
      {{"list", "--csv-quoting", "rfc4180"}, true},
      {{"xlsx", "--threads", "2"}, true},
      {{"csv", "--missing", "listwise"}, false},
      {{"items", "--matrix"}, true},
      {{"items", "--columns", "A,B"}, true},
      {{"items", "--totals"}, false},
      {{"items", "--keys", "keys.txt"}, false},
      {{"items", "--scores", "scores.csv"}, false},
      {{"scales", "--scale", "x: A B", "--range", "1,5", "--format", "json"}, true},
      {{"scales", "--scale", "x: A B", "--columns", "A,B"}, false},
      {{"scales", "--scale", "x: A B", "--matrix"}, false},
      {{"scales", "--scale", "x: A B", "--bootstrap", "10", "--seed", "1"}, false},
      {{"scales", "--scale", "x: A B", "--observations", "10"}, false},
  };
  const QString usage = Usage();
  for (const auto& c : cases) {
    QStringList arguments = c.arguments;
    arguments.insert(1, QStringLiteral("no_such_input.csv"));
    arguments.insert(2, QStringLiteral("no_such_output"));
    SCOPED_TRACE(arguments.join(' ').toStdString());
    QString message;
    const int status = RunCli(arguments, TextSettings(), &message);
    if (c.taken) {
      EXPECT_EQ(status, 1);
      EXPECT_FALSE(message.contains(QLatin1String("usage:"))) << message.toStdString();
    } else {
      EXPECT_EQ(status, 2);
      EXPECT_EQ(message, usage);
    }
  }
}

} // namespace
} // namespace alphacalc
