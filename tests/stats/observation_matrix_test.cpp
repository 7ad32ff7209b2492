#include "stats/observation_matrix.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace alphacalc {
namespace {

using Storage = ObservationMatrix::Storage;

bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;
}

// Values that look alike but differ in their bits, and values of every range of the format.
std::vector<long double> Awkward() {
  return {+0.0L,
          -0.0L,
          1.0L,
          3.5L,
          0.1L,
          std::nextafter(0.1L, 1.0L),
          1e4000L,
          -1e-4000L,
          std::numeric_limits<long double>::denorm_min(),
          std::numeric_limits<long double>::max()};
}

// A matrix of cols columns holding distinct different values (the awkward ones first, then
// i / 7), each row reading on from the last; the values it was given, in row order.
std::vector<long double> Fill(ObservationMatrix& x, std::size_t distinct) {
  std::vector<long double> pool = Awkward();
  for (std::size_t i = pool.size(); i < distinct; ++i)
    pool.push_back(static_cast<long double>(i) / 7.0L);
  pool.resize(distinct);
  std::vector<long double> given;
  const std::size_t cells = static_cast<std::size_t>(x.Rows()) * static_cast<std::size_t>(x.Cols());
  for (std::size_t at = 0; at < cells; ++at) {
    // Every distinct value comes once early on, then they come round again out of order.
    const long double value = pool[at < distinct ? at : (at * 7919) % distinct];
    x.Append(value);
    given.push_back(value);
  }
  return given;
}

TEST(ObservationMatrix, KeepsEveryValueBitForBitInTheNarrowestStorage) {
  const struct {
    std::size_t distinct;
    Storage storage;
  } cases[] = {
      {1, Storage::Codes8},    {10, Storage::Codes8},     {256, Storage::Codes8},
      {257, Storage::Codes16}, {65536, Storage::Codes16}, {65537, Storage::Values},
  };
  for (const auto& c : cases) {
    ObservationMatrix x(40000, 3);
    const std::vector<long double> given = Fill(x, c.distinct);
    EXPECT_EQ(x.storage(), c.storage) << c.distinct;
    ASSERT_EQ(x.Count(), given.size());
    for (int i = 1; i <= x.Rows(); ++i) {
      for (int j = 1; j <= x.Cols(); ++j) {
        const std::size_t at = static_cast<std::size_t>(i - 1) * 3 + static_cast<std::size_t>(j - 1);
        ASSERT_TRUE(SameBits(x(i, j), given[at])) << c.distinct << " distinct, x(" << i << ", " << j << ")";
      }
    }
  }
}

// A code from Intern appends the value it stands for, in every storage, before and after the
// matrix widens; once the matrix keeps the values themselves there are no codes.
TEST(ObservationMatrix, InternedCodesAppendTheirValues) {
  for (const std::size_t distinct : {std::size_t{10}, std::size_t{300}, std::size_t{70000}}) {
    std::vector<long double> pool = Awkward();
    for (std::size_t i = pool.size(); i < distinct; ++i)
      pool.push_back(static_cast<long double>(i) / 7.0L);
    ObservationMatrix x(40000, 3);
    std::vector<long double> given;
    for (std::size_t at = 0; at < 120000; ++at) {
      const long double value = pool[at < distinct ? at : (at * 7919) % distinct];
      // Every other value by its code, so that codes and values meet in the same rows.
      if (at % 2 == 1) {
        x.Append(value);
      } else {
        const std::uint32_t code = x.Intern(value);
        if (x.storage() == Storage::Values) {
          EXPECT_EQ(code, 0u);
          x.Append(value);
        } else {
          x.AppendCode(code);
        }
      }
      given.push_back(value);
    }
    ASSERT_EQ(x.Count(), given.size());
    for (std::size_t at = 0; at < given.size(); ++at)
      ASSERT_TRUE(SameBits(x.At(at), given[at])) << distinct << " distinct, cell " << at;
  }
}

TEST(ObservationMatrix, AnEmptyMatrixHoldsNothing) {
  const ObservationMatrix none;
  EXPECT_EQ(none.Rows(), 0);
  EXPECT_EQ(none.Cols(), 0);
  const ObservationMatrix negative(-1, 5);
  EXPECT_EQ(negative.Rows(), 0);
  EXPECT_EQ(negative.Count(), 0u);
}

} // namespace
} // namespace alphacalc
