// The covariance-matrix file, read and reported whole: whatever the file holds, the run ends with
// the report or with one of the errors of the matrix path.

#include "covariance/calc_from_cov.h"
#include "fuzz_support.h"
#include "stats/arithmetic_fault.h"
#include "textio/errors.h"

using namespace alphacalc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString input = fuzz::WriteScratchFile("matrix.txt", data, size);
  try {
    CalcFromCov(input, fuzz::ScratchPath("matrix_report.txt"),
                TextSettings{CodePage::Cp932(), QLatin1Char('.')});
  } catch (const InputOutputError& error) {
    fuzz::Require(error.code() == InputOutputError::InvalidNumber,
                  "an input/output error other than a bad number");
  } catch (const RangeError&) {
  } catch (const MatrixFileError&) {
  } catch (const ArithmeticFault&) {
  }
  return 0;
}
