/*
 * Runs the items command in-process through RunCli inside a temporary directory and compares what
 * it writes with reference JSON fixtures. The usual path is Items, which builds the command line,
 * runs it and parses out.json, then ExpectAsPsych, which walks that object beside a fixture and
 * hands the numbers to ExpectLambdas and ExpectClose. Tests that need an exit code, a message,
 * another format or a particular thread count call RunCli themselves. Relative output names depend
 * on the current directory that the test class sets, which is state of the whole process.
 */
#include <cmath>
#include <string>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "items/item_report.h"
#include "support/files.h"
#include "support/qt_printers.h"

// The reliability figures as the item analysis's outputs carry them, against the fixtures that
// tests/reliability/reference/psych_fixtures.R wrote from R psych.
namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::FixtureOf;

// The two tolerances must stay different values: ExpectClose compares its argument with kSolver to
// choose the floor, so the constant passed also selects the rule.
constexpr double kClosedForm = 1e-9;
constexpr double kSolver = 1e-6;

// The parse check is EXPECT because ASSERT cannot be used in a function that returns a value.
// After a parse error the object is empty, so later look-ups give undefined values and produce
// further failures; the first message is the one to read.
QJsonObject Parsed(const std::string& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  return document.object();
}

// The name comes without its extension, and the result is looked up under the reliability fixtures
// even where a test takes its input data from another fixture directory.
QJsonObject Fixture(const QString& name) {
  return Parsed(Content(FixtureOf(QStringLiteral("reliability"), name + QStringLiteral(".json"))));
}

// Relative agreement (1e-6 floor; the solver's figures are fractions of the total, floor 1).
void ExpectClose(const QJsonValue& actual, const QJsonValue& expected, double tolerance,
                 const std::string& what) {
  // Null must meet null: a figure that is undefined on one side only is a failure. A key absent
  // from the output is undefined rather than null in Qt, so it does not pass for an expected null,
  // and the isDouble check below stops it where a number is expected. ASSERT leaves only this
  // helper; the caller goes on to its next figure.
  ASSERT_EQ(actual.isNull(), expected.isNull()) << what;
  if (expected.isNull()) return;
  ASSERT_TRUE(actual.isDouble()) << what;
  const double e = expected.toDouble();
  const double floor = tolerance == kSolver ? 1.0 : 1e-6;
  // With kClosedForm an expected 0.8 allows a difference of 8e-10, and an expected 0 allows 1e-9 *
  // 1e-6 = 1e-15, where a purely relative bound would allow none. With kSolver an expected 0.8
  // allows 1e-6, because the floor of 1 outweighs it.
  EXPECT_LE(std::fabs(actual.toDouble() - e), tolerance * std::max(std::fabs(e), floor))
      << what << ": " << actual.toDouble() << " against psych's " << e;
}

// Serves the raw and the standardized coefficients alike; the text in what tells them apart in a
// failure message.
void ExpectLambdas(const QJsonObject& actual, const QJsonObject& expected, const std::string& what) {
  for (const char* key : {"lambda1", "lambda2", "lambda3", "lambda4", "lambda5", "lambda6"})
    ExpectClose(actual[key], expected[key], kClosedForm, what + " " + key);
  for (const char* key : {"max", "min", "mean"}) {
    ExpectClose(actual["split_half"][key], expected["split_half"][key], kClosedForm,
                what + " split_half " + key);
  }
  // The number of splits is a count, so it is compared without a tolerance. The exhaustive flag is
  // required to be true whatever the fixture says, so a scale passed here must be small enough for
  // the command to evaluate all of its splits.
  EXPECT_EQ(actual["split_half"]["splits"].toDouble(), expected["split_half"]["splits"].toDouble()) << what;
  EXPECT_TRUE(actual["split_half"]["exhaustive"].toBool()) << what;
  ExpectClose(actual["glb"], expected["glb"], kSolver, what + " glb");
}

// GoogleTest makes a new object for each test, so each one starts in an empty directory of its own
// and cannot read an out.json left by another.
class ReliabilityOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
  }
  // Runs before m_dir is destroyed. The process has to leave the directory first, since some
  // platforms refuse to remove a current directory.
  void TearDown() override { QDir::setCurrent(m_previous); }

  // The JSON of alphacalc-cli items on arguments (the input first).
  static QJsonObject Items(QStringList arguments) {
    // The order of the two inserts matters: {data, "--missing", "listwise"} becomes {"items",
    // data, "--missing", ...} and then {"items", data, "out.json", "--missing", ...}. The list
    // must therefore hold at least the input.
    arguments.insert(0, QStringLiteral("items"));
    arguments.insert(2, QStringLiteral("out.json"));
    // Format, encoding and decimal mark are given explicitly so that the result can be parsed as
    // JSON without leaning on the defaults in TextSettings.
    arguments << "--format"
              << "json"
              << "--encoding"
              << "UTF-8"
              << "--decimal"
              << ".";
    QString message;
    // A failed run is reported with the command's own message but does not stop here; the read
    // that follows then has no fresh output. A second call overwrites out.json, which is harmless
    // because the earlier result has already been parsed into memory.
    EXPECT_EQ(RunCli(arguments, TextSettings(), &message), 0) << message.toStdString();
    return Parsed(Content("out.json"));
  }

  QTemporaryDir m_dir;
  QString m_previous;
};

// Every figure of a fixture against the output.
void ExpectAsPsych(const QJsonObject& out, const QJsonObject& fixture) {
  ExpectLambdas(out["coefficients"].toObject(), fixture["coefficients"].toObject(), "raw");
  // A null in the fixture means that standardizing is undefined for these data. The output still
  // has to carry the object with explicit nulls inside, since a key left out would be undefined
  // and fail isNull.
  if (fixture["standardized_coefficients"].isNull()) {
    for (const char* key : {"lambda1", "lambda3", "lambda6", "glb"})
      EXPECT_TRUE(out["standardized_coefficients"][key].isNull()) << key;
  } else {
    ExpectLambdas(out["standardized_coefficients"].toObject(),
                  fixture["standardized_coefficients"].toObject(), "standardized");
  }
  for (const char* key : {"lower", "upper", "ase"})
    ExpectClose(out["alpha_ci_duhachek"][key], fixture["alpha_ci_duhachek"][key], kClosedForm, key);

  const QJsonArray items = out["item_statistics"].toArray();
  const QJsonArray labels = fixture["labels"].toArray();
  // Must hold before the loop, which uses one index for the items, the labels and the fixture's
  // arrays. The items are expected in the order of the fixture's labels.
  ASSERT_EQ(items.size(), labels.size());
  const QJsonArray eigenvalues = out["eigenvalues"].toArray();
  for (qsizetype j = 0; j < items.size(); ++j) {
    const QJsonObject item = items[j].toObject();
    const std::string label = labels[j].toString().toStdString();
    EXPECT_EQ(item["label"].toString(), labels[j].toString());
    const QJsonObject deleted = fixture["if_deleted"].toObject();
    ExpectClose(item["lambda2_if_deleted"], deleted["lambda2"][j], kClosedForm,
                label + " lambda2 if deleted");
    ExpectClose(item["lambda6_if_deleted"], deleted["lambda6"][j], kClosedForm,
                label + " lambda6 if deleted");
    ExpectClose(item["glb_if_deleted"], deleted["glb"][j], kSolver, label + " glb if deleted");
    // Loadings and eigenvalues are defined or undefined together. There are as many eigenvalues as
    // items, so j serves for both, although eigenvalue j does not belong to item j.
    if (fixture["pc1_loadings"].isNull()) {
      EXPECT_TRUE(item["pc1_loading"].isNull());
      EXPECT_TRUE(out["eigenvalues"].isNull());
    } else {
      ExpectClose(item["pc1_loading"], fixture["pc1_loadings"][j], kClosedForm, label + " pc1");
      // The loading appears twice in the output, under keys and with the item. Both must be the
      // same number, hence no tolerance.
      EXPECT_EQ(out["keys"]["pc1_loadings"][j], item["pc1_loading"]);
      ExpectClose(eigenvalues[j], fixture["eigenvalues"][j], kClosedForm, "eigenvalue");
    }
    // Without frequencies in the fixture the rest of the loop body is skipped, so a check added
    // for all items belongs above this point.
    if (fixture["frequencies"].isNull()) {
      EXPECT_TRUE(item["frequencies"].isNull());
      continue;
    }
    const QJsonObject expected = fixture["frequencies"][j].toObject();
    const QJsonObject shares = item["frequencies"].toObject();
    const QJsonArray values = expected["values"].toArray();
    // The extra entry is "missing": answers 1 to 5 make six entries. Comparing the size also
    // catches a category that the fixture does not know, which the loop over the expected values
    // would pass over.
    EXPECT_EQ(shares.size(), values.size() + 1) << label;
    for (qsizetype v = 0; v < values.size(); ++v) {
      // Rebuilds the output's key from the number, so 1.0 looks up "1". QString::number keeps six
      // significant digits by default, which is enough for short answer codes like these.
      const QString key = QString::number(values[v].toDouble());
      ExpectClose(shares[key], expected["shares"][v], kClosedForm, label + " share of " + key.toStdString());
    }
    ExpectClose(shares["missing"], expected["missing"], kClosedForm, label + " missing");
  }
}

TEST_F(ReliabilityOutputTest, TheBfiScalesWithPsychsKeysAgreeWithPsych) {
  for (const char* scale : {"A", "C", "E", "N", "O"}) {
    SCOPED_TRACE(scale);
    const QJsonObject fixture = Fixture(QStringLiteral("bfi_%1_keyed").arg(scale));
    QStringList reversed;
    for (const QJsonValue& label : fixture["reversed"].toArray())
      reversed << label.toString();
    const QString data = FixtureOf(QStringLiteral("reliability"), QStringLiteral("bfi_%1.csv").arg(scale));
    QStringList arguments{data, "--missing", "listwise"};
    // The option is left out when nothing is reversed, because an empty --reverse is a usage
    // error, as a test below checks.
    if (!reversed.isEmpty()) arguments << "--reverse" << reversed.join(QLatin1Char(','));
    const QJsonObject out = Items(arguments);
    EXPECT_EQ(out["observations"].toDouble(), fixture["observations"].toDouble());
    EXPECT_EQ(out["keys"]["reversed"].toArray(), fixture["reversed"].toArray());
    ExpectAsPsych(out, fixture);
  }
}

// Without --reverse the suggestion is only reported and the figures stay those of the data as
// given. With auto it is applied, and the output must still list C4 and C5 as suggested, not an
// empty list worked out again after reversing.
TEST_F(ReliabilityOutputTest, AutoReversesWhatThePrincipalComponentSuggests) {
  const QString data = FixtureOf(QStringLiteral("reliability"), QStringLiteral("bfi_C.csv"));
  const QJsonObject asGiven = Items({data, "--missing", "listwise"});
  ExpectAsPsych(asGiven, Fixture(QStringLiteral("bfi_C")));
  const QJsonArray c4c5{QStringLiteral("C4"), QStringLiteral("C5")};
  EXPECT_EQ(asGiven["keys"]["suggested_reverse"].toArray(), c4c5);
  EXPECT_EQ(asGiven["keys"]["reversed"].toArray(), QJsonArray());

  // psych's keys for conscientiousness reverse C4 and C5: the same figures.
  const QJsonObject automatic = Items({data, "--missing", "listwise", "--reverse", "auto"});
  EXPECT_EQ(automatic["keys"]["suggested_reverse"].toArray(), c4c5);
  EXPECT_EQ(automatic["keys"]["reversed"].toArray(), c4c5);
  ExpectAsPsych(automatic, Fixture(QStringLiteral("bfi_C_keyed")));
}

// The inputs come from several fixture directories, while the expected figures come from the
// reliability fixtures under the name in the first column. The matrix file is given its number of
// observations on the command line; the last test shows what is lost without it.
TEST_F(ReliabilityOutputTest, SmallScalesSingularZeroVarianceListwiseAndAMatrixFile) {
  const struct {
    const char* fixture;
    QStringList arguments;
  } cases[] = {
      {"two_items", {FixtureOf("items", "two_items.csv")}},
      {"worked_example", {FixtureOf("items", "worked_example.csv")}},
      {"zero_variance", {FixtureOf("items", "zero_variance.csv")}},
      {"listwise", {FixtureOf("items", "listwise.csv"), "--missing", "listwise"}},
      {"well_conditioned", {FixtureOf("items", "well_conditioned.csv")}},
      {"singular", {FixtureOf("reliability", "singular.csv")}},
      {"items3_n10", {FixtureOf("covariance", "items3.txt"), "--matrix", "--observations", "10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const QJsonObject out = Items(c.arguments);
    ExpectAsPsych(out, Fixture(QString::fromUtf8(c.fixture)));
  }
}

TEST_F(ReliabilityOutputTest, UndefinedFiguresHaveNotesAndReversingNeedsAnItemOfThatLabel) {
  const QJsonObject zero = Items({FixtureOf("items", "zero_variance.csv")});
  EXPECT_FALSE(zero["notes"].toArray().isEmpty());
  EXPECT_TRUE(zero["coefficients"]["lambda6"].isNull());
  EXPECT_TRUE(zero["coefficients"]["omega"]["total"].isNull());
  // Standardizing needs every item's variance: no split is evaluated, neither all nor a sample.
  EXPECT_EQ(zero["standardized_coefficients"]["split_half"]["splits"].toDouble(), 0.0);
  EXPECT_TRUE(zero["standardized_coefficients"]["split_half"]["exhaustive"].isNull());
  // The raw coefficients do not divide by the items' variances, so their splits are still all
  // evaluated for the same data.
  EXPECT_EQ(zero["coefficients"]["split_half"]["exhaustive"], QJsonValue(true));

  QString message;
  // Exit code 1 stands for a well-formed command that the data cannot satisfy, and the message
  // names the label that was not found. Code 2, below, stands for options refused as such.
  EXPECT_EQ(RunCli({"items", FixtureOf("items", "two_items.csv"), "out.json", "--reverse", "A,Z"},
                   TextSettings(), &message),
            1);
  EXPECT_EQ(message, QStringLiteral("逆転する項目 \"Z\" がありません."));
  // Ten resamples are refused, whereas 40 are accepted in the bootstrap test; a seed is refused
  // when no bootstrap is asked for.
  for (const QStringList& usage : {QStringList{"--bootstrap", "10"}, QStringList{"--seed", "1"},
                                   QStringList{"--threads", "0"}, QStringList{"--reverse", ""}}) {
    EXPECT_EQ(RunCli(QStringList{"items", FixtureOf("items", "two_items.csv"), "out.json"} + usage,
                     TextSettings(), &message),
              2)
        << usage.join(' ').toStdString();
  }
}

TEST_F(ReliabilityOutputTest, ReversingScoresMaxPlusMinLessTheValueInEveryOutput) {
  // reverse_keyed.csv holds values 1 to 5, so I4r becomes 6 - x: its answers 1 2 4 3 2 5 3 4 become
  // 5 4 2 3 4 1 3 2 (by hand: mean 3 as before, 1 and 5 once, 2 twice in eight).
  const QJsonObject out = Items({FixtureOf("items", "reverse_keyed.csv"), "--reverse", "I4r"});
  const QJsonObject i4r = out["item_statistics"][3].toObject();
  // These answers lie symmetrically about 3, so the mean and the shares are the same before and
  // after reversing. They show that the values stay in range; the correlation with the other items
  // and the list of keys show that the reversal took place.
  EXPECT_EQ(i4r["mean"].toDouble(), 3.0);
  EXPECT_EQ(i4r["frequencies"]["1"].toDouble(), 0.125);
  EXPECT_EQ(i4r["frequencies"]["2"].toDouble(), 0.25);
  EXPECT_EQ(i4r["frequencies"]["5"].toDouble(), 0.125);
  EXPECT_GT(i4r["r_drop"].toDouble(), 0.9) << "keyed the same way as the others now";
  EXPECT_EQ(out["keys"]["reversed"].toArray(), QJsonArray{QStringLiteral("I4r")});

  // A 9 typed in a row left out listwise lies outside the analysed values 1 to 5: it is counted
  // as typed, not reflected to 6 - 9 = -3; a's 1 to 5 become 5 to 1 (by hand).
  testing_files::Write("typo.csv", "a,b,c\n1,2,3\n2,3,3\n3,3,4\n4,5,4\n5,4,5\n9,,2\n");
  const QJsonObject typo = Items({"typo.csv", "--missing", "listwise", "--reverse", "a"});
  // Qt returns the keys of an object sorted, so the expected list is in sorted order. "missing" is
  // present although no answer to a is blank.
  EXPECT_EQ(typo["item_statistics"][0]["frequencies"].toObject().keys(),
            (QStringList{"1", "2", "3", "4", "5", "9", "missing"}));
  // The share is taken over all six rows typed, including the one that listwise deletion leaves
  // out for its blank b.
  EXPECT_EQ(typo["item_statistics"][0]["frequencies"]["9"].toDouble(), 1.0 / 6.0);

  QString message;
  ASSERT_EQ(RunCli({"items", FixtureOf("items", "reverse_keyed.csv"), "out.csv", "--reverse", "I4r",
                    "--format", "csv", "--encoding", "UTF-8"},
                   TextSettings(), &message),
            0);
  // Lines end in CRLF, so this finds a 1 only where it is the last field of a line.
  EXPECT_NE(Content("out.csv").find(",1\r\n"), std::string::npos) << "the reversed column";
  ASSERT_EQ(RunCli({"items", FixtureOf("items", "reverse_keyed.csv"), "out.txt", "--reverse", "I4r",
                    "--encoding", "UTF-8", "--decimal", "."},
                   TextSettings(), &message),
            0);
  const QString text = QString::fromStdString(Content("out.txt"));
  for (const char* line : {"信頼性係数 ＝", "逆転した項目 ＝\r\n\r\nI4r\r\n", "相関行列の固有値 ＝",
                           "α係数の 95% 信頼区間 (Duhachek) =", "回答の分布 (割合) ＝"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
}

TEST_F(ReliabilityOutputTest, BootstrapIntervalsAreTheSameBytesOnAnyNumberOfThreads) {
  const QString data = FixtureOf(QStringLiteral("reliability"), QStringLiteral("bfi_E.csv"));
  // The empty third element holds the place of the output path, which the loop fills in for each
  // thread count.
  const QStringList common{"items", data,          "",     "--missing", "listwise", "--reverse",
                           "auto",  "--bootstrap", "40",   "--seed",    "11",       "--format",
                           "json",  "--encoding",  "UTF-8"};
  std::string outputs[2];
  for (int threads : {1, 2}) {
    QStringList arguments = common;
    arguments[2] = QStringLiteral("out%1.json").arg(threads);
    arguments << "--threads" << QString::number(threads);
    QString message;
    ASSERT_EQ(RunCli(arguments, TextSettings(), &message), 0) << message.toStdString();
    // The thread count doubles as the index, so the list of counts must stay 1 and 2 unless the
    // array changes with it.
    outputs[threads - 1] = Content(arguments[2]);
  }
  // Comparing bytes rather than figures also means that the output may not mention the thread
  // count or its own file name, which differ between the runs.
  EXPECT_EQ(outputs[0], outputs[1]);
  const QJsonObject out = Parsed(outputs[0]);
  const QJsonObject bootstrap = out["bootstrap"].toObject();
  EXPECT_EQ(bootstrap["resamples"].toInt(), 40);
  EXPECT_EQ(bootstrap["seed"].toInt(), 11);
  EXPECT_EQ(bootstrap["level"].toDouble(), 0.95);
  const QJsonObject intervals = bootstrap["intervals"].toObject();
  EXPECT_EQ(intervals.keys(), (QStringList{"alpha", "glb", "lambda2", "lambda6", "omega"}));
  // Each figure of the whole sample lies inside its interval here (a scale of 2,713 observations).
  const std::pair<const char*, QJsonValue> figures[] = {{"alpha", out["coefficients"]["lambda3"]},
                                                        {"omega", out["coefficients"]["omega"]["total"]},
                                                        {"lambda2", out["coefficients"]["lambda2"]},
                                                        {"lambda6", out["coefficients"]["lambda6"]},
                                                        {"glb", out["coefficients"]["glb"]}};
  // The comparison is strict on both sides. The fixed seed makes the outcome repeatable, so a
  // change to the resampling or the seed could move a bound without any figure being wrong.
  for (const auto& [key, value] : figures) {
    const QJsonArray bounds = intervals[key].toArray();
    ASSERT_EQ(bounds.size(), 2) << key;
    EXPECT_LT(bounds[0].toDouble(), value.toDouble()) << key;
    EXPECT_GT(bounds[1].toDouble(), value.toDouble()) << key;
  }
}

TEST_F(ReliabilityOutputTest, ResamplesThatLackAFigureAreLeftOutOfItsIntervalAndCountedInTheNotes) {
  struct Case {
    const char* name;
    std::string csv;
    bool intervals;   // omega's and lambda6's
    int fewest, most; // resamples of 400 without them
  };
  // Item c answers 4 twice among 25 observations: a resample draws neither with probability
  // (23/25)^25 = 0.124 (by hand), and then c has no variance, so omega and lambda6 are undefined:
  // about 50 of 400, the bounds 4 standard deviations of the binomial either side. Four
  // observations of three items give a nonsingular matrix only when all four are drawn,
  // 4! / 4^4 = 0.094 of the resamples: too few for an interval (about 362 without them).
  std::string rare = "a,b,c\n";
  // The i / 5 shifts b by one in each block of five, so every pair of answers to a and b occurs
  // exactly once and the two are uncorrelated: row 0 gives 1,1 and row 5 gives 1,2. Rows 3 and 17
  // hold the two 4s of c.
  for (int i = 0; i < 25; ++i)
    rare += std::to_string(1 + i % 5) + "," + std::to_string(1 + (i * 3 + i / 5) % 5) + "," +
            (i == 3 || i == 17 ? "4" : "5") + "\n";
  const Case cases[] = {{"rare", rare, true, 25, 75},
                        {"four", "a,b,c\n1,2,3\n2,1,3\n3,3,1\n4,5,5\n", false, 330, 390}};
  for (const Case& c : cases) {
    testing_files::Write(QString::fromUtf8(c.name) + ".csv", c.csv);
    const QJsonObject out = Items({QString::fromUtf8(c.name) + ".csv", "--bootstrap", "400", "--seed", "3"});
    const QJsonObject intervals = out["bootstrap"]["intervals"].toObject();
    EXPECT_EQ(intervals["alpha"].toArray().size(), 2) << c.name;
    QStringList notes;
    for (const QJsonValue& note : out["notes"].toArray())
      notes << note.toString();
    for (const char* figure : {"omega", "lambda6"}) {
      // Both bounds must be numbers when an interval is expected. Otherwise at least one must not
      // be, which a check on the array's size alone would not show.
      EXPECT_EQ(intervals[figure][0].isDouble() && intervals[figure][1].isDouble(), c.intervals)
          << c.name << " " << figure;
      // The comparison goes through std::string because comparing two char pointers would compare
      // addresses.
      const QString name = QString::fromUtf8(figure == std::string("omega") ? "ω (全体)" : "λ6");
      const QStringList mine = notes.filter("ブートストラップ: " + name + " は 400 回のうち ");
      ASSERT_EQ(mine.size(), 1) << c.name << " " << notes.join('|').toStdString();
      // Takes the number between the fixed words and the next space: "400 回のうち 12 回で" gives 12.
      // Text that is not a number gives 0, which the lower bound below rejects.
      const int lacking = mine[0].section(QStringLiteral("400 回のうち "), 1).section(' ', 0, 0).toInt();
      EXPECT_GE(lacking, c.fewest) << c.name << " " << mine[0].toStdString();
      EXPECT_LE(lacking, c.most) << c.name << " " << mine[0].toStdString();
      // The note's ending must agree with the interval itself: it says that none is given exactly
      // when the bounds are absent.
      EXPECT_EQ(mine[0].endsWith("区間を求めません"), !c.intervals) << mine[0].toStdString();
    }
    // Alpha needs only a score with variance, which every resample of the 25 has.
    if (c.intervals) {
      // The four-row case is left out because its first two rows both total 6. A resample drawn
      // from those two alone, or from a single other row, has a constant score: (16 + 1 + 1) / 256
      // = 0.07, about 28 of 400.
      EXPECT_TRUE(notes.filter("ブートストラップ: α係数 (λ3) は").isEmpty()) << c.name;
    }
  }
}

// The same matrix is run with --observations 10 in the table of small scales, where the interval
// is compared with the fixture. Here contains matches a whole note, so its wording must be exact.
TEST_F(ReliabilityOutputTest, AMatrixWithoutItsNumberOfObservationsSaysWhyItHasNoIntervals) {
  const QJsonObject out = Items({FixtureOf("covariance", "items3.txt"), "--matrix"});
  EXPECT_TRUE(out["alpha_ci_duhachek"]["lower"].isNull());
  EXPECT_TRUE(out["notes"].toArray().contains(
      QStringLiteral("観測数が分からないため、ω と α係数 (Duhachek) の信頼区間は求めません")));
}

} // namespace
} // namespace alphacalc
