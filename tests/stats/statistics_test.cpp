/*
 * Holds the means, covariances, correlations and Cronbach's alpha to three standards: hand-worked
 * figures, plain reference loops matched bit for bit, and the ArithmeticFault expected when a step
 * has no finite result. Data flows one way: observations give the means, the means feed the
 * covariances, and the correlations and alpha each read the covariances, so a test that runs the
 * whole chain keeps that order. The same values go in as a RealMatrix or as an ObservationMatrix,
 * with varying storage and thread counts, and neither may change a bit. The last test takes the
 * moments through BackgroundMoments and checks at which call a fault appears.
 */
#include "stats/statistics.h"

#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "stats/background_moments.h"
#include "stats/plain_statistics.h"
#include "support/qt_printers.h"
#include "textio/number_text.h"

namespace alphacalc {
namespace {

using Kind = ArithmeticFault::Kind;

// Copies zero-based nested vectors into a matrix indexed from 1. The first row sets the column
// count, so a shorter later row would be read past its end. No rows at all gives 0 × 0, while {{}}
// gives one row of no columns.
RealMatrix DataMatrix(const std::vector<std::vector<long double>>& rows) {
  const int cols = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  RealMatrix x(static_cast<int>(rows.size()), cols);
  for (int i = 1; i <= x.Rows(); ++i) {
    for (int j = 1; j <= cols; ++j)
      x(i, j) = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
  }
  return x;
}

// Compares the 10 bytes that carry an 80-bit extended value; the bytes after them in a long double
// are padding and may differ between equal values. Unlike ==, this tells -0 from +0.
bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;
}

// Needs to be default-constructible, because one test declares it first and assigns it inside
// ASSERT_NO_THROW.
struct Results {
  RealVector means;
  RealMatrix covariances;
  RealMatrix correlations;
  long double alpha = 0;
};

// Runs the four operations on one thread in the order of their dependencies. A fault in any of
// them leaves through this function, so no partly filled result comes back.
Results RunAll(const RealMatrix& x) {
  const int N = x.Rows();
  const int k = x.Cols();
  Results r{RealVector(k), RealMatrix(k, k), RealMatrix(k, k)};
  ComputeMeans(x, N, k, r.means, 1);
  ComputeCovariances(x, r.means, N, k, r.covariances, 1);
  ComputeCorrelations(r.covariances, k, r.correlations);
  r.alpha = CronbachAlpha(r.covariances, k);
  return r;
}

// The column sums are 14, 16 and 18, which over 4 give 3.5, 4 and 4.5. These and the covariances
// are exact in binary, so they can be compared with ==.
TEST(Statistics, WorkedExampleOfFourObservationsOfThreeItems) {
  const Results r = RunAll(DataMatrix({{2, 3, 4}, {4, 4, 5}, {3, 5, 6}, {5, 4, 3}}));

  EXPECT_EQ(r.means(1), 3.5L);
  EXPECT_EQ(r.means(2), 4.0L);
  EXPECT_EQ(r.means(3), 4.5L);

  // The sums of products are divided by N, not N - 1: the first item deviates by -1.5, 0.5, -0.5
  // and 1.5, whose squares add up to 5, and 5 / 4 = 1.25.
  const long double covariances[3][3] = {{1.25L, 0.25L, -0.5L}, {0.25L, 0.5L, 0.5L}, {-0.5L, 0.5L, 1.25L}};
  for (int p = 1; p <= 3; ++p) {
    for (int q = 1; q <= 3; ++q)
      EXPECT_EQ(r.covariances(p, q), covariances[p - 1][q - 1]) << p << "," << q;
  }

  // For items 1 and 2, 0.25 / sqrt(1.25 × 0.5) = 0.316227766 to nine significant digits. The
  // general format drops trailing zeros, so the diagonal reads "1"; the fixed one below keeps
  // seven decimals.
  const char* correlations[3][3] = {
      {"1", "0.316227766", "-0.4"}, {"0.316227766", "1", "0.632455532"}, {"-0.4", "0.632455532", "1"}};
  const char* correlationsFixed[3][3] = {{"1.0000000", "0.3162278", "-0.4000000"},
                                         {"0.3162278", "1.0000000", "0.6324555"},
                                         {"-0.4000000", "0.6324555", "1.0000000"}};
  for (int p = 1; p <= 3; ++p) {
    for (int q = 1; q <= 3; ++q) {
      EXPECT_EQ(FormatGeneral(r.correlations(p, q), '.'), QString(correlations[p - 1][q - 1]))
          << p << "," << q;
      EXPECT_EQ(FormatFixed(r.correlations(p, q), '.'), QString(correlationsFixed[p - 1][q - 1]))
          << p << "," << q;
    }
  }

  // The off-diagonal cells add up to 0.5 and all nine to 3.5; with k / (k - 1) = 1.5 that makes
  // 0.214285714.
  EXPECT_EQ(FormatGeneral(r.alpha, '.'), "0.214285714");
  EXPECT_EQ(RealField(r.alpha, 9, 5), "  0.21429");
  // Taken in the order f × g: 1.5 × (0.5 / 3.5), not through 1 − ratio.
  EXPECT_TRUE(SameBits(r.alpha, 1.5L * (0.5L / 3.5L)));
}

// The mean 4/3 has no exact binary form, so the deviations depend on how it was rounded. The
// expected variance is built from that same rounded mean.
TEST(Statistics, RoundedMeanIsTakenOnceAndReusedForTheDeviations) {
  const RealMatrix x = DataMatrix({{1}, {1}, {2}});
  RealVector m(1);
  ComputeMeans(x, 3, 1, m, 1);
  const long double mean = 4.0L / 3.0L;
  ASSERT_TRUE(SameBits(m(1), mean));

  RealMatrix c(1, 1);
  ComputeCovariances(x, m, 3, 1, c, 1);
  const long double d1 = 1.0L - mean;
  const long double d3 = 2.0L - mean;
  // The squares are added in row order, since another order could round differently and the
  // comparison is by bits.
  long double sum = 0.0L;
  sum += d1 * d1;
  sum += d1 * d1;
  sum += d3 * d3;
  EXPECT_TRUE(SameBits(c(1, 1), sum / 3.0L));
  // A one-pass formula (mean of squares minus squared mean) lands elsewhere in the last bits.
  const long double onePass = (1.0L + 1.0L + 4.0L) / 3.0L - mean * mean;
  // Both formulas equal 2/9 on paper. This line makes sure the data can tell them apart; otherwise
  // the check above would prove little.
  EXPECT_FALSE(SameBits(c(1, 1), onePass));
}

// Summing 0.1L seven times and dividing rounds to a mean slightly off 0.1L, so the variance is
// tiny but not zero and the correlations have something to divide by. A column of exact values
// such as 3, 3, 3 gives a variance of exactly 0 and does fault, as the ConstantVariable case
// shows.
TEST(Statistics, SevenCopiesOfOneTenthGiveATinyVarianceAndNoFault) {
  const RealMatrix x =
      DataMatrix({{0.1L, 1}, {0.1L, 2}, {0.1L, 3}, {0.1L, 1}, {0.1L, 2}, {0.1L, 3}, {0.1L, 5}});
  Results r;
  ASSERT_NO_THROW(r = RunAll(x));
  EXPECT_GT(r.covariances(1, 1), 0.0L);
  EXPECT_LT(r.covariances(1, 1), 1e-30L);
}

// The off-diagonal sum is -0.5 and the total 1.5, so alpha is 2 × (-0.5 / 1.5). A negative alpha
// is a valid result, neither a fault nor clamped to 0.
TEST(Statistics, NegativeOffDiagonalSumGivesNegativeAlpha) {
  RealMatrix c(2, 2);
  c(1, 1) = 1;
  c(1, 2) = c(2, 1) = -0.25L;
  c(2, 2) = 1;
  EXPECT_EQ(FormatGeneral(CronbachAlpha(c, 2), '.'), "-0.666666667");
}

TEST(Statistics, AlphaSumsAnUnsymmetricalMatrixAsStored) {
  RealMatrix c(2, 2);
  c(1, 1) = 1;
  c(1, 2) = 0.5L;
  c(2, 1) = 0.1L;
  c(2, 2) = 2;
  // 2 × (0.6 / 3.6); symmetrising either triangle would give 2 × 1/4 or 2 × 0.2/3.2.
  EXPECT_EQ(FormatGeneral(CronbachAlpha(c, 2), '.'), "0.333333333");
}

TEST(Statistics, OperationsTouchOnlyTheIndicesInUse) {
  // Containers larger than N × k: the extra row and column keep their sentinels.
  RealMatrix x(5, 4);
  // The data of the worked example, so that the known alpha 0.214285714 shows whether the surplus
  // cells were read.
  const long double rows[4][3] = {{2, 3, 4}, {4, 4, 5}, {3, 5, 6}, {5, 4, 3}};
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j <= 4; ++j)
      x(i, j) = (i <= 4 && j <= 3) ? rows[i - 1][j - 1] : 1e300L;
  }
  // The outputs are one larger than k = 3 as well; the 7s in their fourth row and column would
  // show a stray write, or disturb alpha if they were summed.
  RealVector m(4);
  m(4) = 7;
  RealMatrix c(4, 4), r(4, 4);
  for (int i = 1; i <= 4; ++i)
    c(4, i) = c(i, 4) = r(4, i) = r(i, 4) = 7;
  ComputeMeans(x, 4, 3, m, 1);
  ComputeCovariances(x, m, 4, 3, c, 1);
  ComputeCorrelations(c, 3, r);
  EXPECT_EQ(FormatGeneral(CronbachAlpha(c, 3), '.'), "0.214285714");
  EXPECT_EQ(m(4), 7);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(c(4, i), 7);
    EXPECT_EQ(c(i, 4), 7);
    EXPECT_EQ(r(4, i), 7);
    EXPECT_EQ(r(i, 4), 7);
  }
}

// Raw data through the four operations in the calculation's order, every one of them run: the
// fault stops the operation that meets it, and only that one.
struct DataFaultCase {
  // Also the suffix of the generated test's name, so it must be unique within the suite and made
  // of characters GoogleTest accepts there.
  const char* name;
  std::vector<std::vector<long double>> rows;
  int k; // the number of variables when there is no row to count them
  Kind kind;
  // Must match one of the strings that the test body assigns before each call.
  const char* failingOperation;
};

class DataFault : public testing::TestWithParam<DataFaultCase> {};

TEST_P(DataFault, StopsTheOperationThatMeetsIt) {
  const DataFaultCase& fault = GetParam();
  const RealMatrix x = DataMatrix(fault.rows);
  const int N = x.Rows();
  // Without rows the matrix has no columns to count, so the case supplies k; in the other cases
  // its k is ignored.
  const int k = fault.rows.empty() ? fault.k : x.Cols();
  RealVector m(k);
  RealMatrix c(k, k), r(k, k);
  // Set just before each call, so that the handler can tell which operation threw.
  std::string operation;
  try {
    operation = "means";
    ComputeMeans(x, N, k, m, 1);
    operation = "covariances";
    ComputeCovariances(x, m, N, k, c, 1);
    operation = "correlations";
    ComputeCorrelations(c, k, r);
    operation = "alpha";
    CronbachAlpha(c, k);
    FAIL() << "no fault";
  } catch (const ArithmeticFault& e) {
    EXPECT_EQ(e.kind(), fault.kind);
    EXPECT_EQ(e.code(), ArithmeticFault::CodeOf(fault.kind));
    EXPECT_EQ(operation, fault.failingOperation);
  }
}

// Its square, 1e5000, is beyond the long double maximum of about 1.19e4932, while the value itself
// is well within range. Paired with -kHuge the mean is 0, so the means succeed and the overflow
// waits for the covariances.
const long double kHuge = 1e2500L;

// No observation makes the mean 0 / 0. One observation, or a constant variable, has variance 0, so
// its correlation is 0 / 0. One variable makes k / (k - 1) = 1 / 0. When the rows all sum to 4,
// the covariances cancel to a total of 0 under an off-diagonal sum of -4/3, a division by zero and
// not an invalid operation. Two values of 1e4932 already overflow their sum.
INSTANTIATE_TEST_SUITE_P(
    Faults, DataFault,
    testing::Values(
        DataFaultCase{"NoObservation", {}, 2, Kind::InvalidOperation, "means"},
        DataFaultCase{"OneObservation", {{1, 2, 3}}, 0, Kind::InvalidOperation, "correlations"},
        DataFaultCase{
            "ConstantVariable", {{3, 1}, {3, 2}, {3, 4}}, 0, Kind::InvalidOperation, "correlations"},
        DataFaultCase{"OneVariable", {{1}, {2}, {4}}, 0, Kind::DivisionByZero, "alpha"},
        DataFaultCase{
            "SumConstantAcrossVariables", {{1, 3}, {2, 2}, {3, 1}}, 0, Kind::DivisionByZero, "alpha"},
        DataFaultCase{"SumOfValuesOverflows", {{1e4932L}, {1e4932L}}, 0, Kind::Overflow, "means"},
        DataFaultCase{
            "SquaredDeviationOverflows", {{kHuge, 1}, {-kHuge, 2}}, 0, Kind::Overflow, "covariances"}),
    [](const testing::TestParamInfo<DataFaultCase>& info) { return std::string(info.param.name); });

// A supplied covariance matrix (the matrix file's) and the one operation applied to it: alpha, as
// the covariance report computes it, or the correlations on their own.
enum class Operation { Correlations, Alpha };

struct MatrixFaultCase {
  const char* name;
  std::vector<std::vector<long double>> matrix;
  // Passed to the operation on its own, not taken from the matrix: NoVariable has one empty row
  // yet k = 0.
  int k;
  Operation operation;
  Kind kind;
};

class SuppliedMatrixFault : public testing::TestWithParam<MatrixFaultCase> {};

// One operation runs per case, so the kind of the fault is enough to check and no operation name
// is recorded.
TEST_P(SuppliedMatrixFault, StopsTheOperationWithItsKind) {
  const MatrixFaultCase& fault = GetParam();
  const RealMatrix c = DataMatrix(fault.matrix);
  try {
    if (fault.operation == Operation::Alpha) {
      CronbachAlpha(c, fault.k);
    } else {
      RealMatrix r(c.Rows(), c.Cols());
      ComputeCorrelations(c, fault.k, r);
    }
    FAIL() << "no fault";
  } catch (const ArithmeticFault& e) {
    EXPECT_EQ(e.kind(), fault.kind);
    EXPECT_EQ(e.code(), ArithmeticFault::CodeOf(fault.kind));
  }
}

// The kinds hinge on the numerator. With 1 and -1 on the diagonal and zeros elsewhere, alpha is 0
// / 0, which is invalid. For the underflow, 1e-3000 squared becomes 0, and the diagonal's 1e-3000
// over 0 is a division by zero, where an off-diagonal 0 over 0 would be invalid. A product of
// 1e6000 is past the range, and a variance of -1 has no real square root.
INSTANTIATE_TEST_SUITE_P(
    Faults, SuppliedMatrixFault,
    testing::Values(
        // k / (k - 1) with k = 0 is 0 / -1, then 0 / 0.
        MatrixFaultCase{"NoVariable", {{}}, 0, Operation::Alpha, Kind::InvalidOperation},
        MatrixFaultCase{
            "ZeroTotalAndZeroOffDiagonal", {{1, 0}, {0, -1}}, 2, Operation::Alpha, Kind::InvalidOperation},
        // Off-diagonal -2 over a total of 0.
        MatrixFaultCase{"ZeroTotal", {{1, -1}, {-1, 1}}, 2, Operation::Alpha, Kind::DivisionByZero},
        MatrixFaultCase{
            "TotalOverflows", {{1e4932L, 1e4932L}, {1e4932L, 1e4932L}}, 2, Operation::Alpha, Kind::Overflow},
        MatrixFaultCase{
            "NegativeVariance", {{-1, 0}, {0, 1}}, 2, Operation::Correlations, Kind::InvalidOperation},
        MatrixFaultCase{"VariancesWhoseProductUnderflows",
                        {{1e-3000L, 0}, {0, 1e-3000L}},
                        2,
                        Operation::Correlations,
                        Kind::DivisionByZero},
        MatrixFaultCase{"ProductOfVariancesOverflows",
                        {{1e3000L, 0}, {0, 1e3000L}},
                        2,
                        Operation::Correlations,
                        Kind::Overflow}),
    [](const testing::TestParamInfo<MatrixFaultCase>& info) { return std::string(info.param.name); });

// The fast covariances must be the plain triple loop bit for bit, whatever N and k do to the
// tiles and to the groups of four accumulators.
TEST(Statistics, FastCovariancesAreThePlainLoopBitForBit) {
  // A fixed seed repeats the same data on each run, so a failing N and k can be reproduced.
  std::mt19937_64 random(20261215);
  std::uniform_int_distribution<int> likert(1, 7);
  std::normal_distribution<long double> real(3.0L, 100.0L);
  // 255, 256 and 257 fall on both sides of a power of two, and k = 3, 4, 5 on both sides of a full
  // group of four; N = 1 and k = 1 are the smallest sizes.
  for (int N : {1, 2, 7, 255, 256, 257, 1000, 3001}) {
    for (int k : {1, 2, 3, 4, 5, 9, 20, 33}) {
      RealMatrix x(N, k);
      for (int i = 1; i <= N; ++i) {
        // Small whole numbers alternate with wide-ranging reals, so exact and rounded sums meet in
        // the same matrix.
        for (int j = 1; j <= k; ++j)
          x(i, j) = (j % 2 == 0) ? real(random) : likert(random);
      }
      RealVector fastMeans(k), plainMeans(k);
      ComputeMeans(x, N, k, fastMeans, 1);
      plain::ComputeMeans(x, N, k, plainMeans);
      RealMatrix fast(k, k), reference(k, k);
      // Both versions get the plain means, so a difference here can come from the covariances
      // alone.
      ComputeCovariances(x, plainMeans, N, k, fast, 1);
      plain::ComputeCovariances(x, plainMeans, N, k, reference);
      for (int p = 1; p <= k; ++p) {
        ASSERT_TRUE(SameBits(fastMeans(p), plainMeans(p))) << "N=" << N << " k=" << k << " mean " << p;
        for (int q = 1; q <= k; ++q) {
          ASSERT_TRUE(SameBits(fast(p, q), reference(p, q)))
              << "N=" << N << " k=" << k << " c(" << p << "," << q << ")";
        }
      }
    }
  }
}

// The means and covariances of an ObservationMatrix are the plain loops' over the same values,
// bit for bit, whichever storage the matrix takes and however many threads share the sums. Some
// columns hold values whose deviations are no sum of two doubles (beyond the range of double,
// below its normal numbers, -0), so that some tiles take the long way and others not.
TEST(Statistics, ObservationMatrixGivesThePlainLoopsBitForBitWithAnyNumberOfThreads) {
  const struct {
    const char* name;
    ObservationMatrix::Storage storage;
    // A plain function pointer, which the lambdas convert to because they capture nothing; i and j
    // count from 1.
    long double (*value)(std::mt19937_64& random, int i, int j);
  } cases[] = {
      {"answers 1 to 5", ObservationMatrix::Storage::Codes8,
       [](std::mt19937_64& random, int, int) { return static_cast<long double>(1 + random() % 5); }},
      {"answers with a huge column", ObservationMatrix::Storage::Codes8,
       [](std::mt19937_64& random, int, int j) {
         // 1e400 is beyond the range of double but not of long double. Five answers, five huge
         // ones and -0 make 11 distinct values, few enough for 8-bit codes.
         const long double answer = static_cast<long double>(1 + random() % 5);
         return j == 2 ? answer * 1e400L : j == 7 ? -0.0L : answer;
       }},
      {"answers with a tiny column", ObservationMatrix::Storage::Codes8,
       [](std::mt19937_64& random, int, int j) {
         // 1e-2000 is far below the smallest normal double, about 2.2e-308, yet an ordinary long
         // double.
         const long double answer = static_cast<long double>(1 + random() % 5);
         return j == 5 ? answer * 1e-2000L : answer;
       }},
      {"hundredths", ObservationMatrix::Storage::Codes16,
       [](std::mt19937_64& random, int, int) { return static_cast<long double>(random() % 2000) / 100.0L; }},
      {"reals, huge now and then", ObservationMatrix::Storage::Values,
       [](std::mt19937_64& random, int i, int j) {
         // Draws from about a billion possible values, so repeats are rare and the matrix runs out
         // of 16-bit codes.
         const long double real = static_cast<long double>(random() % 1000000007) / 997.0L;
         // The scaling starts or stops partway down columns 3 and 6, so one column mixes both
         // magnitudes.
         return (j == 3 && i > 5000) ? real * 1e400L : (j == 6 && i < 3000) ? real * 1e-2000L : real;
       }},
  };
  // 7777 × 9 = 69,993 cells, which leaves room for a few repeated draws while still passing 65,536
  // distinct values.
  const int N = 7777; // more values than 65,536, for the last case
  const int k = 9;
  for (const auto& c : cases) {
    std::mt19937_64 random(20261216);
    RealMatrix values(N, k);
    ObservationMatrix x(N, k);
    for (int i = 1; i <= N; ++i) {
      for (int j = 1; j <= k; ++j) {
        // Each value is drawn once and put into both matrices. Append takes no indices and fills
        // row by row, so i has to be the outer loop.
        values(i, j) = c.value(random, i, j);
        x.Append(values(i, j));
      }
    }
    // Without this check a case could drift into another storage and still pass, leaving the
    // intended one untested.
    ASSERT_EQ(x.storage(), c.storage) << c.name;
    RealVector plainMeans(k);
    RealMatrix reference(k, k);
    plain::ComputeMeans(values, N, k, plainMeans);
    plain::ComputeCovariances(values, plainMeans, N, k, reference);
    // 1 shares nothing, 7 does not divide the 9 columns evenly, and 64 is far more threads than
    // there are columns.
    for (int threads : {1, 2, 3, 7, 64}) {
      RealVector means(k), realMeans(k);
      RealMatrix covariances(k, k), realCovariances(k, k);
      // Any work shared, however little.
      ComputeMeans(x, N, k, means, threads, 1);
      ComputeCovariances(x, plainMeans, N, k, covariances, threads, 1);
      // The RealMatrix overloads go through the same thread counts, so both input types are held
      // to one reference.
      ComputeMeans(values, N, k, realMeans, threads);
      ComputeCovariances(values, plainMeans, N, k, realCovariances, threads, 1);
      for (int p = 1; p <= k; ++p) {
        ASSERT_TRUE(SameBits(means(p), plainMeans(p))) << c.name << ", " << threads << " threads, mean " << p;
        ASSERT_TRUE(SameBits(realMeans(p), plainMeans(p)))
            << c.name << ", " << threads << " threads, mean " << p;
        for (int q = 1; q <= k; ++q) {
          ASSERT_TRUE(SameBits(covariances(p, q), reference(p, q)))
              << c.name << ", " << threads << " threads, c(" << p << "," << q << ")";
          ASSERT_TRUE(SameBits(realCovariances(p, q), reference(p, q)))
              << c.name << ", " << threads << " threads, c(" << p << "," << q << ") of the RealMatrix";
        }
      }
    }
  }
}

// The moments computed on their own thread or the caller's: the same bits as the functions, each
// fault raised where it is taken.
TEST(Statistics, BackgroundMomentsRaiseEachFaultWhereItIsTaken) {
  const struct {
    const char* name;
    std::vector<std::vector<long double>> rows;
    // Given separately because the case without observations has no row to count.
    int k;
    bool meansFail;
    bool covariancesFail;
  } cases[] = {
      {"worked example", {{2, 3, 4}, {4, 4, 5}, {3, 5, 6}, {5, 4, 3}}, 3, false, false},
      {"no observation", {}, 2, true, true},
      {"squared deviation overflows", {{kHuge, 1}, {-kHuge, 2}}, 2, false, true},
  };
  for (const auto& c : cases) {
    const int N = static_cast<int>(c.rows.size());
    ObservationMatrix x(N, c.k);
    RealMatrix values(N, c.k);
    for (int i = 1; i <= N; ++i) {
      for (int j = 1; j <= c.k; ++j) {
        values(i, j) = c.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        x.Append(values(i, j));
      }
    }
    // On the caller's thread (1) and beside it (3).
    for (int threads : {1, 3}) {
      // Built outside any EXPECT_THROW: a fault raised by the constructor itself would fail the
      // test, so faults have to wait for the accessors.
      BackgroundMoments moments(x, N, c.k, threads);
      // In the overflow case the means are 0 and 1.5 and must be handed over normally, even though
      // the covariances of the same object fail.
      if (c.meansFail) {
        EXPECT_THROW(moments.Means(), ArithmeticFault) << c.name;
      } else {
        RealVector expected(c.k);
        plain::ComputeMeans(values, N, c.k, expected);
        const RealVector& means = moments.Means();
        for (int j = 1; j <= c.k; ++j)
          EXPECT_TRUE(SameBits(means(j), expected(j))) << c.name << ", " << threads << " threads"
                                                       << ", mean " << j;
      }
      if (c.covariancesFail) {
        // Asked even after Means() has thrown: with no observation, the second accessor must raise
        // a fault of its own and not return an unfilled matrix.
        EXPECT_THROW(moments.Covariances(), ArithmeticFault) << c.name;
        continue;
      }
      RealMatrix expected(c.k, c.k);
      // Calls Means() a second time, so taking the means once must not use them up.
      plain::ComputeCovariances(values, moments.Means(), N, c.k, expected);
      const RealMatrix& covariances = moments.Covariances();
      for (int p = 1; p <= c.k; ++p) {
        for (int q = 1; q <= c.k; ++q)
          EXPECT_TRUE(SameBits(covariances(p, q), expected(p, q))) << c.name << ", " << threads << " threads"
                                                                   << ", c(" << p << "," << q << ")";
      }
    }
  }
}

} // namespace
} // namespace alphacalc
