// A keys file, any bytes, given to alphacalc-cli scales over a small data file: the definitions
// are the program's own error (exit 1, neither the output nor the scores written) or an analysis
// whose every figure is finite or undefined, written to both files.

#include <cmath>

#include <QFile>

#include "cli/cli.h"
#include "fuzz_support.h"
#include "scales/scale_analysis.h"
#include "scales/scale_keys.h"
#include "stats/arithmetic_fault.h"
#include "worksheet/calculation.h"
#include "worksheet/csv.h"

using namespace alphacalc;

namespace {

const TextSettings kSettings{CodePage::Utf8(), QLatin1Char('.')};

// Labels with a blank, a quote, a minus and a comma among them, an empty cell and a constant item.
const char kData[] = "A1,A2,A3,my item,-B1,\"C,1\",\"q\"\"x\",K\r\n"
                     "1,2,3,4,5,1,2,3\r\n"
                     "2,2,4,,5,2,2,3\r\n"
                     "3,1,5,2,4,3,1,3\r\n"
                     "4,3,5,1,2,2,2,3\r\n"
                     "5,5,1,3,1,1,3,3\r\n";

bool FiniteOrUndefined(const OptionalReal& value) {
  return !value || std::isfinite(*value);
}

void CheckTable(const RealTable& table) {
  for (const auto& row : table) {
    for (const OptionalReal& value : row)
      fuzz::Require(FiniteOrUndefined(value), "a non-finite correlation");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const QString input =
      fuzz::WriteScratchFile("data.csv", reinterpret_cast<const std::uint8_t*>(kData), sizeof kData - 1);
  const QString keys = fuzz::WriteScratchFile("scales.keys", data, size);
  const QString output = fuzz::ScratchPath("scales.json");
  const QString scores = fuzz::ScratchPath("scores.csv");
  QFile::remove(output);
  QFile::remove(scores);

  QString message;
  const int status = RunCli({"scales", input, output, "--keys", keys, "--missing", "listwise", "--format",
                             "json", "--scores", scores, "--encoding", "UTF-8", "--decimal", "."},
                            kSettings, &message);
  fuzz::Require(status == 0 || status == 1, "a keys file gave a usage error");
  fuzz::Require(status == 0 || (!QFile::exists(output) && !QFile::exists(scores)),
                "a failed run wrote a file");
  fuzz::Require(status != 0 || (QFile::exists(output) && QFile::exists(scores)), "a run wrote no file");
  if (status != 0) return 0;

  // The same definitions analysed in memory: every figure finite or undefined.
  Worksheet sheet;
  ImportCsvFile(sheet, input, kSettings);
  try {
    const ScalesAnalysis a =
        AnalyseScales(sheet, ReadKeysFile(keys), MissingData::Listwise, ScoreKind::Mean, 0.95L, kSettings);
    CheckTable(a.scaleCorrelations);
    CheckTable(a.correctedCorrelations);
    CheckTable(a.itemScaleCorrelations);
    for (const ScaleResult& scale : a.scales) {
      fuzz::Require(std::isfinite(scale.analysis.alpha), "a non-finite alpha");
      fuzz::Require(FiniteOrUndefined(scale.scoreMean) && FiniteOrUndefined(scale.scoreSd),
                    "a non-finite score");
    }
  } catch (const ArithmeticFault&) {
    fuzz::Finding("the analysis failed where the command succeeded");
  }
  return 0;
}
