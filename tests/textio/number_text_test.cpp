/*
 * Checks the conversions between long doubles, integers and their texts, and the texts that
 * ErrorBoxText and OutOfMemoryText make for errors. Tables of hand-written expectations pin the
 * formats and the refusals; two random tests and one of long digit strings compare the code's own
 * conversions with CLocaleOracle. The comma-locale test runs one set of conversions on fresh
 * threads under two process locales and requires equal strings. It changes process-wide state, the
 * locale and LOCPATH, so its order of steps matters.
 */
#include "textio/number_text.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/qt_printers.h"
#include "textio/decimal_digits.h"
#include "textio/errors.h"

namespace alphacalc {
namespace {

// The C library's conversions in the "C" locale, whatever locale the process runs in: the oracle
// that the number texts are compared with.
class CLocaleOracle {
 public:
  CLocaleOracle() : m_locale(::newlocale(LC_ALL_MASK, "C", locale_t{})) {}
  ~CLocaleOracle() { ::freelocale(m_locale); }
  // The destructor frees m_locale, so a copy sharing the handle would free it twice.
  CLocaleOracle(const CLocaleOracle&) = delete;
  CLocaleOracle& operator=(const CLocaleOracle&) = delete;

  long double Parse(const char* text) const { return ::strtold_l(text, nullptr, m_locale); }

  // vsnprintf takes no locale argument, so the calling thread is switched to m_locale for the one
  // call and then switched back; other threads are not touched. The format attribute counts this
  // as argument 1, hence 2 for format and 3 for the first value.
  __attribute__((format(printf, 2, 3))) std::string Print(const char* format, ...) const {
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    const locale_t previous = ::uselocale(m_locale);
    std::vsnprintf(text, sizeof text, format, arguments);
    ::uselocale(previous);
    va_end(arguments);
    return text;
  }

 private:
  locale_t m_locale;
};

// One value with the text expected from FormatGeneral, from FormatFixed, and from RealField with
// five decimals in widths 10 and 9.
struct Rendering {
  long double value;
  const char* general;
  const char* fixed;
  const char* field10;
  const char* field9;
};

// FormatGeneral keeps nine significant digits, so 999999999.5 becomes 1E9. FormatFixed rounds to
// twelve before it writes seven decimals: 123456.123456789 gives 123456.1234570. A negative value
// that rounds to zero loses its sign in FormatFixed but keeps it in RealField, and a field too
// narrow for its number grows instead of cutting it.
const Rendering kRenderings[] = {
    {0.0L, "0", "0.0000000", "   0.00000", "  0.00000"},
    {0.1L, "0.1", "0.1000000", "   0.10000", "  0.10000"},
    {1.0L / 3.0L, "0.333333333", "0.3333333", "   0.33333", "  0.33333"},
    {2.0L / 3.0L, "0.666666667", "0.6666667", "   0.66667", "  0.66667"},
    {-2.5L, "-2.5", "-2.5000000", "  -2.50000", " -2.50000"},
    {100.0L, "100", "100.0000000", " 100.00000", "100.00000"},
    {0.0001L, "0.0001", "0.0001000", "   0.00010", "  0.00010"},
    {0.00005L, "5E-5", "0.0000500", "   0.00005", "  0.00005"},
    {0.00012345L, "0.00012345", "0.0001235", "   0.00012", "  0.00012"},
    {3.14159265358979L, "3.14159265", "3.1415927", "   3.14159", "  3.14159"},
    {12345.678L, "12345.678", "12345.6780000", "12345.67800", "12345.67800"},
    {123456.123456789L, "123456.123", "123456.1234570", "123456.12346", "123456.12346"},
    {123456789.0L, "123456789", "123456789.0000000", "123456789.00000", "123456789.00000"},
    {999999999.5L, "1E9", "999999999.5000000", "999999999.50000", "999999999.50000"},
    {1234567890.0L, "1.23456789E9", "1234567890.0000000", "1234567890.00000", "1234567890.00000"},
    {123456789012.5L, "1.23456789E11", "123456789013.0000000", "123456789012.50000", "123456789012.50000"},
    {1e12L, "1E12", "1E12", "1000000000000.00000", "1000000000000.00000"},
    {-0.00000004L, "-4E-8", "0.0000000", "  -0.00000", " -0.00000"},
    {-0.00000006L, "-6E-8", "-0.0000001", "  -0.00000", " -0.00000"},
};

TEST(NumberText, RenderingsTable) {
  for (const Rendering& r : kRenderings) {
    SCOPED_TRACE(r.general);
    EXPECT_EQ(FormatGeneral(r.value, '.'), QString(r.general));
    EXPECT_EQ(FormatFixed(r.value, '.'), QString(r.fixed));
    EXPECT_EQ(RealField(r.value, 10, 5), r.field10);
    EXPECT_EQ(RealField(r.value, 9, 5), r.field9);
  }
}

TEST(NumberText, FormatGeneralSwitchesToScientificFormAtTheBounds) {
  // The form is chosen after rounding to nine digits: 0.000099999999999 rounds up to 0.0001 and so
  // stays plain, as does 9.999999999, which becomes 10. Plain form runs from 0.0001 up to, but not
  // including, 1E9.
  const std::pair<long double, const char*> cases[] = {
      {0.00001L, "1E-5"},
      {0.0001L, "0.0001"},
      {1e9L, "1E9"},
      {123456789.0L, "123456789"},
      {-1e9L, "-1E9"},
      {9.999999999L, "10"},
      {0.000099999999999L, "0.0001"},
      {1.5e-300L, "1.5E-300"},
      {-0.0L, "0"},
      {2.5e4000L, "2.5E4000"},
      {std::numeric_limits<long double>::denorm_min(), "3.64519953E-4951"},
  };
  for (const auto& [value, text] : cases)
    EXPECT_EQ(FormatGeneral(value, '.'), QString(text)) << text;
}

TEST(NumberText, RenderingsUseTheGivenDecimalSeparator) {
  EXPECT_EQ(FormatGeneral(-2.5L, '.'), "-2.5");
  EXPECT_EQ(FormatGeneral(-2.5L, ','), "-2,5");
  // Asked again after the comma, because renderings are cached per thread: a text kept for one
  // separator must not be returned for the other.
  EXPECT_EQ(FormatGeneral(-2.5L, '.'), "-2.5");
  EXPECT_EQ(FormatGeneral(1.5e-7L, ','), "1,5E-7");
  EXPECT_EQ(FormatFixed(0.1L, ','), "0,1000000");
  // The report fields always use ".".
  EXPECT_EQ(RealField(-2.5L, 10, 5), "  -2.50000");
}

TEST(NumberText, NonFiniteRenderings) {
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  EXPECT_EQ(FormatGeneral(inf, '.'), "INF");
  EXPECT_EQ(FormatGeneral(-inf, '.'), "-INF");
  EXPECT_EQ(FormatGeneral(nan, '.'), "NAN");
  EXPECT_EQ(FormatFixed(-inf, '.'), "-INF");
  EXPECT_EQ(RealField(nan, 9, 5), "      Nan");
  EXPECT_EQ(RealField(inf, 9, 5), "     +Inf");
  EXPECT_EQ(RealField(-inf, 2, 5), "-Inf");
}

// RealField rounds an 18-digit decimal string half up. Digits past the eighteenth are written as
// zeros, so 123456789012345678901 becomes 123456789012345679000.00.
TEST(NumberText, RealFieldEdgeCases) {
  // The rows from 2^120 on expect scientific form, with the width deciding the number of decimals.
  // Width 20 leaves 20 - 1 (sign or blank) - 2 (digit and point) - 6 (E+0036) = 11 decimals.
  // Narrow widths still get one decimal, in ten characters, and width 30 stops at 17 decimals and
  // pads with blanks.
  struct Case {
    long double value;
    int width;
    int decimals;
    std::string field;
  } cases[] = {
      {2.675L, 0, 2, "2.68"},         // the 18-digit string ends in ...500, which rounds up
      {0.000004L, 0, 5, "0.00000"},   //
      {-0.000004L, 0, 5, "-0.00000"}, // a negative value rounding to zero keeps its sign
      {9.999996L, 0, 5, "10.00000"},  // the carry adds a digit in front
      {99.999996L, 10, 5, " 100.00000"},
      {-0.25L, 10, 5, "  -0.25000"},
      {0.5L, 0, 0, "1"}, // half up, not to even
      {1.5L, 3, 0, "  2"},
      {-0.0L, 10, 5, "   0.00000"},
      {0.52173913043478L, 9, 5, "  0.52174"},
      {1e17L, 0, 1, "100000000000000000.0"},
      {123456789012345678901.0L, 0, 2, "123456789012345679000.00"}, // beyond 18 digits: zeros
      {0x1p120L, 10, 5, " 1.3E+0036"},
      {-0x1p120L, 20, 5, "-1.32922799578E+0036"},
      {1e40L, 0, 5, " 1.0E+0040"},
      {1e300L, 30, 5, "     1.00000000000000000E+0300"},
      {1.0L, 300, 0, std::string(254, ' ') + "1"}, // width capped at 255
  };
  for (const Case& c : cases)
    EXPECT_EQ(RealField(c.value, c.width, c.decimals), c.field) << c.field;
}

// A number wider than its field is written whole. The smallest int32 is included because its
// magnitude, 2147483648, does not fit in that type.
TEST(NumberText, IntegerField) {
  EXPECT_EQ(IntegerField(7, 5), "    7");
  EXPECT_EQ(IntegerField(-12, 4), " -12");
  EXPECT_EQ(IntegerField(123456, 5), "123456");
  EXPECT_EQ(IntegerField(0, 0), "0");
  EXPECT_EQ(IntegerField(std::numeric_limits<std::int32_t>::min(), 5), "-2147483648");
}

TEST(NumberText, IntTokens) {
  // Hexadecimal digits are taken as a 32-bit pattern, so $FFFFFFFF is -1, while a decimal token
  // must lie within the signed range. Leading zeros do not count towards the 32 bits: $000000010
  // has nine digits and is 16, but $100000000 needs 33 bits and is refused. A sign may stand
  // before the "$", not after it.
  const std::pair<const char*, std::int32_t> accepted[] = {
      {"+5", 5},
      {"-0", 0},
      {"007", 7},
      {"$1F", 31},
      {"0x10", 16},
      {"0X10", 16},
      {"x1f", 31},
      {"X1F", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$000000010", 16},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& [token, value] : accepted) {
    const auto parsed = ParseIntToken(token);
    ASSERT_TRUE(parsed.has_value()) << token;
    EXPECT_EQ(*parsed, value) << token;
  }
  for (const char* token : {"3.0", "1e3", "-", "+", "2147483648", "-2147483649", "--3", "12a", "$", "0x",
                            "$100000000", "0x1G", "1,5", "٣", "$-1", "0b1"}) {
    EXPECT_FALSE(ParseIntToken(token).has_value()) << token;
  }
}

TEST(NumberText, RealTokens) {
  // Digits may be missing on one side of the point but not on both. An exponent too small gives
  // zero, whereas one too large, as in 1e99999, gives no value. Blanks are not trimmed here,
  // unlike in CellToNumber.
  const std::pair<const char*, long double> accepted[] = {
      {"1", 1.0L},          {"-2.5", -2.5L}, {".5", 0.5L},  {"5.", 5.0L},       {"1e-3", 1e-3L},
      {"+1.25E+2", 125.0L}, {"0.1", 0.1L},   {"-0", -0.0L}, {"1e-99999", 0.0L}, {"00012.500e1", 125.0L},
  };
  for (const auto& [token, value] : accepted) {
    const auto parsed = ParseRealToken(token);
    ASSERT_TRUE(parsed.has_value()) << token;
    EXPECT_EQ(*parsed, value) << token;
  }
  for (const char* token : {"1,5", "1e", "1.2.3", "0x10", ".", "E5", "+", "-", "--3", "1e+", "1e99999", "inf",
                            "nan", "1 ", "１"}) {
    EXPECT_FALSE(ParseRealToken(token).has_value()) << token;
  }
}

TEST(NumberText, CellToNumberAcceptsTrimmedNumbers) {
  const std::pair<QString, long double> accepted[] = {
      {"12.5", 12.5L},    {"  12.5 ", 12.5L}, {"\t12.5\t", 12.5L}, {"\r\n-3\n", -3.0L},
      {"3.50", 3.5L},     {"1e1", 10.0L},     {"+.5", 0.5L},       {"1e499", 1e499L},
      {"1e0500", 1e500L}, {"1e-4999", 0.0L},  {"0e0000000", 0.0L}, {"7", 7.0L},
  };
  for (const auto& [text, value] : accepted) {
    EXPECT_EQ(CellToNumber(text, '.', CodePage::Cp932()), value) << text.toStdString();
    // A view reads its own characters only, not those after it.
    const QString followed = text + QStringLiteral("9x");
    // chopped(2) hides the added "9x" from the view but not from memory. For "7" the buffer holds
    // "79x", so code that read on would not return 7.
    EXPECT_EQ(CellToNumber(QStringView(followed).chopped(2), '.', CodePage::Cp932()), value)
        << text.toStdString();
  }
}

TEST(NumberText, CellToNumberRejectsWithTheTrimmedText) {
  // Each pair is a text and the form in which the message quotes it. Trimming takes the blanks off
  // " 1,5 " but leaves the ideographic space U+3000 in place.
  const std::pair<QString, QString> rejected[] = {
      {"", ""},
      {" ", ""},
      {"abc", "abc"},
      {" 1,5 ", "1,5"},
      {"１２", "１２"},
      {"\u30001\u3000", "\u30001\u3000"},
      {"－1", "－1"},
      {"1 2", "1 2"},
      {".", "."},
      {"E5", "E5"},
      {"1E", "1E"},
      {"+", "+"},
      {"$10", "$10"},
      {"INF", "INF"},
      {"1e5000", "1e5000"}, // exponent digits left over after it reached 500
      {"1e4999", "1e4999"}, // beyond the extended range
  };
  for (const auto& [text, trimmed] : rejected) {
    // The extra "9" lies just past the view and would turn some refusals into numbers if it were
    // read: "." would become .9, "1E" would become 1E9 and "+" would become +9.
    const QString followed = text + QStringLiteral("9");
    for (const QStringView view : {QStringView(text), QStringView(followed).chopped(1)}) {
      try {
        CellToNumber(view, '.', CodePage::Cp932());
        ADD_FAILURE() << "accepted " << text.toStdString();
      } catch (const ConversionError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("'%1' は浮動小数点数ではありません").arg(trimmed));
      }
    }
    EXPECT_THROW(CellToNumber(text, '.', CodePage::Cp932()), ConversionError) << text.toStdString();
  }
}

TEST(NumberText, CellToNumberUsesTheGivenDecimalSeparator) {
  EXPECT_EQ(CellToNumber("1,5", ',', CodePage::Cp932()), 1.5L);
  EXPECT_THROW(CellToNumber("1.5", ',', CodePage::Cp932()), ConversionError);
  EXPECT_THROW(CellToNumber("1,5", '.', CodePage::Cp932()), ConversionError);
}

TEST(NumberText, RightJustify) {
  EXPECT_EQ(RightJustify("abc", 5), "  abc");
  EXPECT_EQ(RightJustify("abcdef", 5), "abcdef");
  EXPECT_EQ(RightJustify("", 3), "   ");
  EXPECT_EQ(RightJustify("abc", 0), "abc");
  EXPECT_EQ(RightJustify("abc", -2), "abc");
  // Width counts characters, not encoded bytes: two kanji in a width of 5 get three blanks, where
  // their four CP932 bytes would leave room for one.
  EXPECT_EQ(RightJustify("変数", 5), "   変数");
}

// The exact 128-bit digit paths must give what the C library's exact conversion gives.
TEST(NumberText, FastDigitsMatchTheLibraryConversion) {
  const CLocaleOracle oracle;
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> exponent(-4.0, 19.5);
  std::uniform_int_distribution<int> likert(1, 7);
  for (int n = 0; n < 200000; ++n) {
    long double value;
    // Four kinds of value in turn: signed powers of ten from 1E-4 to about 3E19, one-decimal
    // values from 1.0 to 7.9, quotients of integers, and integers below 4096 divided by powers of
    // two up to 2^69, whose exact decimal expansions can run far past 18 digits.
    switch (n % 4) {
    case 0:
      value = std::pow(10.0L, static_cast<long double>(exponent(random))) * (random() % 2 ? 1 : -1);
      break;
    case 1:
      value = likert(random) + (random() % 10) / 10.0L;
      break;
    case 2:
      value = static_cast<long double>(random() % 1000000) / (1 + random() % 1000);
      break;
    default:
      value = std::ldexp(static_cast<long double>(random() % 4096), -static_cast<int>(random() % 70));
    }
    if (value == 0) continue;
    const std::string scientific = oracle.Print("%.17Le", std::fabs(value));
    const char* text = scientific.c_str();
    const detail::DecimalDigits d = detail::SignificantDigits(value);
    char spelled[24];
    std::string digits(spelled, static_cast<std::size_t>(d.Write(spelled)));
    // Skips the point at text[1]. For 2.5 the text is 2.50000000000000000e+00, so the expected
    // digits are 25 and sixteen zeros. The printed exponent is 0 but d.exponent must be 1, as in
    // 0.25 times 10^1.
    std::string expected = std::string(1, text[0]) + std::string(text + 2, 17);
    ASSERT_EQ(digits, expected) << text;
    ASSERT_EQ(d.exponent, std::atoi(std::strchr(text, 'e') + 1) + 1) << text;

    if (std::fabs(value) < 10) {
      const std::string places17 = oracle.Print("%.17Lf", std::fabs(value));
      std::string fixed;
      for (char c : places17) {
        if (c >= '0' && c <= '9') fixed += c;
      }
      // The digits of DecimalPlaces17 carry no leading zeros, so they come off here too: 0.05
      // leaves 5 and fifteen zeros. A value that rounds to zero at 17 places, such as 2^-69, has
      // no other digit; find_first_not_of then returns npos, and the min turns that into the
      // string's length, leaving it empty.
      fixed.erase(0, std::min(fixed.find_first_not_of('0'), fixed.size()));
      const detail::DecimalDigits places = detail::DecimalPlaces17(value);
      ASSERT_EQ(std::string(spelled, static_cast<std::size_t>(places.Write(spelled))), fixed) << places17;
    }
  }
}

// The fast conversion of short decimal texts must give what the C library's correctly rounded
// conversion gives.
TEST(NumberText, FastParsingMatchesTheLibraryConversion) {
  const CLocaleOracle oracle;
  std::mt19937_64 random(7);
  for (int n = 0; n < 200000; ++n) {
    std::string text = std::to_string(random() % 100000000000ULL);
    const int point = static_cast<int>(random() % (text.size() + 1));
    text.insert(static_cast<std::size_t>(point), ".");
    if (n % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 60) - 30);
    const auto parsed = ParseRealToken(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    const long double expected = oracle.Parse(text.c_str());
    // Compares the ten bytes that hold an x87 extended value and leaves out the padding stored
    // after them, whose content is not defined. A difference in the last bit fails.
    ASSERT_EQ(std::memcmp(&*parsed, &expected, 10), 0) << text;
    const long double cell = CellToNumber(QString::fromStdString(text), '.', CodePage::Cp932());
    ASSERT_EQ(std::memcmp(&cell, &expected, 10), 0) << text;
  }
}

TEST(NumberText, LongDigitStringsRoundLikeTheLibrary) {
  const CLocaleOracle oracle;
  // Long runs of significant digits, a long run of zeros before the first one, and a text that
  // differs from 1 only far beyond long double's precision.
  const char* texts[] = {
      "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803482534211706",
      "0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000123",
      "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890",
      "1.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
  };
  for (const char* text : texts) {
    const auto parsed = ParseRealToken(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, oracle.Parse(text)) << text;
  }
}

// The texts of numbers and the numbers of texts that a process gets, as strings: values by their
// ten bytes, so that nothing here goes through the C library's own conversions. Run on a thread of
// its own, which starts with empty caches of renderings and follows the process's locale.
std::vector<std::string> NumberTextsOnAFreshThread() {
  // The caller picks entries by index, so their order matters. Each of the six values adds five
  // strings: general and fixed with ".", the same two with ",", then the field. So inC[3] is 2.5
  // in fixed form with a comma, and inC[5 * 4] is 1e300 in general form. Three strings for each
  // text follow.
  std::vector<std::string> out;
  // The lambda may write to out by reference because join() waits for it before the function
  // returns.
  std::thread([&] {
    // Values and texts that take the rare paths too: the C library's conversion of more digits
    // than 64 bits hold, magnitudes beyond 2^64 and 2^120, a subnormal.
    const long double values[] = {2.5L, -1.0L / 3.0L, 0.00005L, 123456789012.5L, 1e300L, -1e-4940L};
    for (long double v : values) {
      for (QChar separator : {QChar('.'), QChar(',')}) {
        out.push_back(FormatGeneral(v, separator).toStdString());
        out.push_back(FormatFixed(v, separator).toStdString());
      }
      out.push_back(RealField(v, 30, 5));
    }
    const auto bytes = [](long double v) {
      static const char hex[] = "0123456789abcdef";
      unsigned char b[10];
      std::memcpy(b, &v, sizeof b);
      std::string text;
      for (unsigned char c : b)
        text += {hex[c >> 4], hex[c & 15]};
      return text;
    };
    const char* texts[] = {"2.5", "-0.333333333333333333333333333333333333333", "1e300", "-1E-4940",
                           "123456789012345678901234567890.5"};
    for (const char* text : texts) {
      const std::optional<long double> token = ParseRealToken(text);
      out.push_back(token ? bytes(*token) : "no number");
      out.push_back(bytes(CellToNumber(QString::fromLatin1(text), '.', CodePage::Cp932())));
      QString comma = QString::fromLatin1(text);
      comma.replace('.', ',');
      out.push_back(bytes(CellToNumber(comma, ',', CodePage::Cp932())));
    }
  }).join();
  return out;
}

// The front ends set the process's locale from the environment at start-up; one that writes
// numbers with a decimal comma (built here with localedef, since a test machine may have no
// locale but C installed) must change no number text and no number read from one.
TEST(NumberText, ALocaleWithADecimalCommaChangesNothing) {
  const QString localedef = QStandardPaths::findExecutable("localedef");
  if (localedef.isEmpty()) GTEST_SKIP() << "no localedef to build a de_DE locale with";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcess build;
  // The output directory carries the locale's name because LOCPATH, set below to its parent, is
  // searched for a directory so named.
  build.start(localedef, {"-i", "de_DE", "-f", "UTF-8", dir.filePath("de_DE.UTF-8")});
  ASSERT_TRUE(build.waitForFinished(120000));
  ASSERT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();

  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  const std::vector<std::string> inC = NumberTextsOnAFreshThread();
  // Nothing checked here may depend on what a rendering looks like in C: a few of them by hand.
  EXPECT_EQ(inC[0], "2.5");
  EXPECT_EQ(inC[3], "2,5000000");
  EXPECT_EQ(inC[4], std::string(23, ' ') + "2.50000");
  EXPECT_EQ(inC[5 * 4], "1E300");

  const QByteArray previousPath = qgetenv("LOCPATH");
  qputenv("LOCPATH", QFile::encodeName(dir.path()));
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  std::vector<std::string> inGerman;
  std::string printed;
  long double read = 0;
  // Nothing is asserted while the German locale is in force: a failing ASSERT returns at once and
  // would leave the locale and LOCPATH changed for later tests. The results are kept and checked
  // after both are put back.
  if (german) {
    inGerman = NumberTextsOnAFreshThread();
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    printed = text;
    read = std::strtold("2.5", nullptr);
  }
  std::setlocale(LC_ALL, "C");
  if (previousPath.isNull()) {
    qunsetenv("LOCPATH");
  } else {
    qputenv("LOCPATH", previousPath);
  }
  ASSERT_TRUE(german) << "the locale built into " << dir.path().toStdString() << " did not load";
  // The locale is in effect: the C library itself writes and reads a decimal comma.
  EXPECT_EQ(printed, "2,5");
  // strtold stops at the ".", which is no separator in this locale, and returns the 2 before it.
  EXPECT_EQ(read, 2.0L);
  EXPECT_EQ(inGerman, inC);
}

TEST(ErrorBox, AddsAFullStopAfterCharactersAboveIt) {
  // The stop is added when the last character's code is above that of "." (U+002E). "。" is U+3002,
  // so it gets a stop after it, while ")" (U+0029) and a blank (U+0020) lie below and get none. An
  // empty message stays empty.
  const std::pair<QString, QString> cases[] = {
      {"ファイルが見つかりません", "ファイルが見つかりません."},
      {"開かれたファイルが多すぎます。", "開かれたファイルが多すぎます。."},
      {"range", "range."},
      {"ends with a stop.", "ends with a stop."},
      {"I/O エラー (32)", "I/O エラー (32)"},
      {"trailing blank ", "trailing blank "},
      {"", ""},
  };
  for (const auto& [message, shown] : cases)
    EXPECT_EQ(ErrorBoxText(message), shown);
  EXPECT_EQ(ErrorBoxText(ConversionError("x")), "'x' は浮動小数点数ではありません.");
}

// An error told by its code reaches the user in the words of its code: the floating-point faults'
// messages, as the statistics have always worded them, with the error box's full stop.
TEST(ErrorBox, ShowsTheWordsOfACodedError) {
  const struct {
    ErrorCode code;
    const char* shown;
  } cases[] = {
      {ErrorCode::InvalidOperation, "不正な浮動小数点数演算命令."},
      {ErrorCode::DivisionByZero, "0 による浮動小数点数除算."},
      {ErrorCode::Overflow, "浮動小数点数のオーバーフロー."},
  };
  for (const auto& [code, shown] : cases) {
    const CodedError error(code);
    EXPECT_EQ(ErrorBoxText(error), QString::fromUtf8(shown)) << error.what();
    // what() is for a programmer's log, not the user's words.
    EXPECT_NE(QString::fromUtf8(error.what()), MessageOf(error));
  }
}

// The bytes a front end writes when it cannot even encode: the error box's text in either code page.
TEST(ErrorBox, OutOfMemoryNeedsNoConverter) {
  const QString shown = ErrorBoxText(std::bad_alloc());
  EXPECT_EQ(shown, "メモリが不足しています.");
  // The flag selects UTF-8 when true and CP932 when false. The expected bytes come from the box's
  // own text, so the two wordings must change together.
  EXPECT_EQ(OutOfMemoryText(true), CodePage::Utf8().Encode(shown));
  EXPECT_EQ(OutOfMemoryText(false), CodePage::Cp932().Encode(shown));
}

} // namespace
} // namespace alphacalc
