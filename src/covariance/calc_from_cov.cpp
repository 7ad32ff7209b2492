#include "covariance/calc_from_cov.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

#include "stats/statistics.h"
#include "textio/errors.h"
#include "textio/report.h"

namespace alphacalc {

RangeError::RangeError() : std::runtime_error("範囲チェックエラー") {}

MatrixFileError::MatrixFileError(const QString& message) : std::runtime_error(message.toStdString()) {}

long double& CovInputMatrix::At(int i, int j) {
  if (i < 1 || i > kCovMatrixSize || j < 1 || j > kCovMatrixSize) throw RangeError();
  return m_values(i, j);
}

QString VarColumnTitle(int number, int width) {
  QString title = QStringLiteral("Var") + QString::number(number);
  if (title.size() < width) title += QString(width - title.size(), QLatin1Char(' '));
  return title;
}

namespace {

void ReadCommentBlock(TextFile& in) {
  if (!SkipCommentBlock(in)) throw MatrixFileError(UnclosedCommentMessage());
}

// One element: read, range test, store, and only then the read's own failure, so that an index
// beyond the matrix is reported before what the token held.
template <typename Store> void ReadElement(TextFile& in, const Store& store, int i, int j) {
  std::exception_ptr readFailure;
  long double value = 0;
  if (in.SkipBlanksAndTestEnd()) {
    readFailure = std::make_exception_ptr(
        MatrixFileError(QStringLiteral("行列のデータが途中で終わっています (行 %1, 列 %2)").arg(i).arg(j)));
  } else {
    try {
      value = in.ReadReal();
    } catch (const InputOutputError&) {
      readFailure = std::current_exception();
    }
  }
  store(i, j, value);
  if (readFailure) std::rethrow_exception(readFailure);
}

// The matrix file, each element of the lower triangle given to store(i, j, value) as read.
template <typename Store> int ReadMatrixFile(TextFile& in, const Store& store) {
  ReadCommentBlock(in);

  // Both counts and the rest of their line are consumed before the first failure is reported.
  std::exception_ptr countFailure;
  std::int32_t counts[2] = {0, 0};
  for (std::int32_t& count : counts) {
    try {
      count = in.ReadInt();
    } catch (const InputOutputError&) {
      if (!countFailure) countFailure = std::current_exception();
    }
  }
  in.SkipLine();
  if (countFailure) std::rethrow_exception(countFailure);
  const int n = counts[0];
  int w = std::min(counts[1], n);
  if (n >= 1 && w < 1) {
    throw MatrixFileError(
        QStringLiteral("1 ブロックの列数 %1 が 1 より小さいため、行列を読めません").arg(counts[1]));
  }

  if (n < 1) return n;
  ForEachBlock(n, w, [&](int c1, int c2) {
    ReadCommentBlock(in);
    for (int i = c1; i <= n; ++i) {
      for (int j = c1; j <= std::min(i, c2); ++j)
        ReadElement(in, store, i, j);
      in.SkipLine();
    }
  });
  return n;
}

} // namespace

int ReadCovarianceMatrix(TextFile& in, CovInputMatrix& matrix) {
  return ReadMatrixFile(in, [&](int i, int j, long double value) { matrix.At(i, j) = value; });
}

RealMatrix ReadCovarianceMatrixOfAnySize(TextFile& in) {
  // Row i of the lower triangle holds columns 1.. as far as the blocks read reach; each block
  // reads its rows' columns in order, after the columns of the blocks before it.
  std::vector<std::vector<long double>> rows;
  const int n = ReadMatrixFile(in, [&](int i, int, long double value) {
    if (rows.size() < static_cast<std::size_t>(i)) rows.resize(static_cast<std::size_t>(i));
    rows[static_cast<std::size_t>(i) - 1].push_back(value);
  });
  RealMatrix matrix(std::max(n, 0), std::max(n, 0));
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= i; ++j) {
      matrix(i, j) = rows[static_cast<std::size_t>(i) - 1][static_cast<std::size_t>(j) - 1];
      matrix(j, i) = matrix(i, j);
    }
  }
  return matrix;
}

void CalcFromCov(const QString& inputPath, const QString& reportPath, const TextSettings& settings) {
  TextFile in(settings.codePage);
  TextFile report(settings.codePage);
  in.OpenForReading(inputPath);
  report.CreateForWriting(reportPath);

  report.WriteText(u"Input Data...");
  report.WriteText(inputPath);
  report.EndLine();
  report.EndLine();
  report.EndLine();

  CovInputMatrix matrix;
  const int n = ReadCovarianceMatrix(in, matrix);
  in.CloseTextFile();
  for (int i = 2; i <= n; ++i) {
    for (int j = 1; j <= i - 1; ++j)
      matrix.At(j, i) = matrix.At(i, j);
  }

  report.EndLine();
  report.EndLine();
  report.WriteText(u"共分散行列...");
  report.EndLine();
  report.EndLine();
  // Blocks of 7 columns, two empty lines apart; every row of the matrix in each block.
  ForEachBlock(n, 7, [&](int c1, int c2) {
    if (c1 > 1) {
      report.EndLine();
      report.EndLine();
    }
    report.WriteText(u"          ");
    for (int c = c1; c <= c2; ++c)
      report.WriteText(VarColumnTitle(c, 10));
    report.EndLine();
    for (int r = 1; r <= n; ++r) {
      report.WriteText(VarColumnTitle(r, 5));
      for (int c = c1; c <= c2; ++c)
        report.WriteReal(matrix.At(r, c), 10, 5);
      report.EndLine();
    }
  });

  WriteAlphaLine(report, CronbachAlpha(matrix.Matrix(), n));
  report.CloseTextFile();
}

} // namespace alphacalc
