#pragma once

// Names kept from the form-library style (T…, F…, Rd, RawDt, Cov, …Click): see "Names" in README.md.

#include <stdexcept>

#include <QString>

#include "stats/real_matrix.h"
#include "textio/text_file.h"

// The covariance-matrix path without its window: the matrix file is read, the matrix completed,
// and the report written with Cronbach's alpha.
namespace alphacalc {

// The matrix has room for this many variables; every access is range-checked against it.
constexpr int kCovMatrixSize = 50;

// An index of the matrix outside 1..50: "範囲チェックエラー".
class RangeError : public std::runtime_error {
 public:
  RangeError();
};

// A matrix file the reading cannot go on with: a comment block the end of the file cuts off,
// a block width below 1, the data ending where a value is still expected.
class MatrixFileError : public std::runtime_error {
 public:
  explicit MatrixFileError(const QString& message);
};

// The fixed 50 × 50 matrix of a run; At tests both indices.
class CovInputMatrix {
 public:
  CovInputMatrix() : m_values(kCovMatrixSize, kCovMatrixSize) {}
  long double& At(int i, int j);
  const RealMatrix& Matrix() const { return m_values; }

 private:
  RealMatrix m_values;
};

// "Var" and the number, blanks appended up to width; a longer title is returned whole.
QString VarColumnTitle(int number, int width);

// Reads the matrix file from its first line: a comment block, the count line (n, block width w),
// then each block of columns with its comment block and its rows of the lower triangle. Returns n.
int ReadCovarianceMatrix(TextFile& in, CovInputMatrix& matrix);

// The same file, of any number of variables, as the n × n matrix it describes (the upper triangle
// the mirror of the lower; 0 × 0 for n < 1). The memory grows with the values read, not with the
// count line, so a count the data do not bear ends with the data's end, as above. The errors are
// those of ReadCovarianceMatrix but the range error, which does not arise.
RealMatrix ReadCovarianceMatrixOfAnySize(TextFile& in);

// The whole run: opens the matrix file, creates the report (lines 1 to 3 are written before the
// matrix is read), reads and completes the matrix, writes it, computes alpha and writes the alpha
// line. Any failure ends the run where it occurs; the report then holds what was written before.
// Both files are in the settings' code page.
void CalcFromCov(const QString& inputPath, const QString& reportPath, const TextSettings& settings);

} // namespace alphacalc
