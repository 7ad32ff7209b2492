#include "documents/apa_numbers.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace alphacalc {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct NumberCase {
  double value;
  int digits;
  const char16_t* number;
  const char16_t* bounded;
};

// Written by hand from the APA's rules: U+2212 for a minus, no zero before the point of a bounded
// value, the double's exact value rounded to the nearest (2.675 is 2.67499999999999982236431605997...
// as a double; 0.125 is exact, a tie, to the even digit).
constexpr NumberCase kNumbers[] = {
    {86.7, 2, u"86.70", u"86.70"},
    {0.7412, 2, u"0.74", u".74"},
    {-0.05, 2, u"\u22120.05", u"\u2212.05"},
    {0.968, 3, u"0.968", u".968"},
    {1.0, 2, u"1.00", u"1.00"},
    {-1.0, 2, u"\u22121.00", u"\u22121.00"},
    {0.99951, 3, u"1.000", u"1.000"},
    {1234.5, 2, u"1234.50", u"1234.50"},
    {2.675, 2, u"2.67", u"2.67"},
    {0.125, 2, u"0.12", u".12"},
    {-0.004, 2, u"0.00", u".00"},
    {-0.0, 2, u"0.00", u".00"},
    {5.0, 0, u"5", u"5"},
    {-2709.4, 0, u"\u22122709", u"\u22122709"},
    {kNaN, 2, u"\u2014", u"\u2014"},
    {kInfinity, 2, u"\u221e", u"\u221e"},
    {-kInfinity, 2, u"\u2212\u221e", u"\u2212\u221e"},
};

TEST(ApaNumbers, NumbersAndBoundedValues) {
  for (const NumberCase& each : kNumbers) {
    SCOPED_TRACE(testing::Message() << each.value << " to " << each.digits);
    EXPECT_EQ(ApaNumber(each.value, each.digits), QString::fromUtf16(each.number));
    EXPECT_EQ(ApaBounded(each.value, each.digits), QString::fromUtf16(each.bounded));
  }
}

TEST(ApaNumbers, IntervalsInBrackets) {
  EXPECT_EQ(ApaInterval(0.73, 0.76, 2, true), u"[.73, .76]");
  EXPECT_EQ(ApaInterval(0.064, 0.092, 3, true), u"[.064, .092]");
  EXPECT_EQ(ApaInterval(-0.12, 3.4, 2, false), u"[\u22120.12, 3.40]");
  EXPECT_EQ(ApaInterval(-0.051, 1.0, 2, true), u"[\u2212.05, 1.00]");
  EXPECT_EQ(ApaInterval(kNaN, kNaN, 3, true), u"[\u2014, \u2014]");
}

TEST(ApaNumbers, StatisticsAndLevels) {
  EXPECT_EQ(ApaChiSquare(5, 86.7), u"\u03c7\u00b2(5) = 86.70");
  EXPECT_EQ(ApaChiSquare(0, 0.0), u"\u03c7\u00b2(0) = 0.00");
  EXPECT_EQ(ApaPercent(0.95), u"95%");
  EXPECT_EQ(ApaPercent(0.90), u"90%");
  EXPECT_EQ(ApaPercent(0.995), u"99.5%");
  EXPECT_EQ(ApaPercent(0.975), u"97.5%");
}

TEST(ApaNumbers, PValuesWithAnItalicP) {
  struct Case {
    double p;
    const char16_t* rest;
  };
  // p to three decimals; below .001 only that it is (0.00096 would round to .001).
  constexpr Case kCases[] = {{0.0321, u" = .032"}, {0.001, u" = .001"}, {0.00096, u" < .001"},
                             {0.0, u" < .001"},    {0.5, u" = .500"},   {1.0, u" = 1.000"}};
  for (const Case& each : kCases) {
    const Runs runs = ApaPValue(each.p);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, u"p");
    EXPECT_TRUE(runs[0].italic);
    EXPECT_FALSE(runs[1].italic);
    EXPECT_EQ(runs[1].text, QString::fromUtf16(each.rest)) << each.p;
  }
}

} // namespace
} // namespace alphacalc
