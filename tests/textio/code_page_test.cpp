/*
 * Checks CodePage's conversions between QString and bytes in CP932, UTF-8 and encodings looked up
 * by name. Text that both code pages can hold must survive Encode followed by Decode. What cannot
 * be encoded becomes one "?" per character, and malformed UTF-8 bytes become U+FFFD. The last test
 * carries the choice of code page into CellToNumber, which takes it as an argument.
 */
#include "textio/code_page.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "support/qt_printers.h"
#include "textio/number_text.h"

namespace alphacalc {
namespace {

TEST(CodePage, JapaneseTextRoundTrips) {
  const QString text = QStringLiteral("共分散行列...　ＭＳ Ｐゴシック ①Ⅱ㈱ ~\\");
  for (const CodePage& page : {CodePage::Cp932(), CodePage::Utf8()}) {
    EXPECT_EQ(page.Decode(page.Encode(text)), text) << page.Name();
  }
  EXPECT_EQ(CodePage::Cp932().Encode(u"変数"), "\x95\xCF\x90\x94");
  EXPECT_EQ(CodePage::Utf8().Encode(u"変数"), "\xE5\xA4\x89\xE6\x95\xB0");
}

TEST(CodePage, UnencodableAndUndecodableText) {
  EXPECT_EQ(CodePage::Cp932().Encode(QString::fromUtf8("x\xEA\xB0\x80y")), "x?y"); // Hangul
  EXPECT_EQ(CodePage::Cp932().Encode(QString::fromUtf8("\xF0\x9F\x98\x80")), "?"); // one character, two units
  QString loneSurrogate;
  loneSurrogate.append(QChar(0xD800));
  loneSurrogate.append(u'z');
  EXPECT_EQ(CodePage::Utf8().Encode(loneSurrogate), "?z");
  EXPECT_EQ(CodePage::Utf8().Decode("a\xFF"
                                    "b"),
            QString("a\uFFFDb"));
  // The two bytes begin a three-byte character that never ends; each of them gives its own U+FFFD,
  // not one for the pair.
  EXPECT_EQ(CodePage::Utf8().Decode("a\xE5\xA4"), QString("a\uFFFD\uFFFD"));
}

TEST(CodePage, LongTextsKeepSurrogatePairsWholeAcrossIconvsPieces) {
  // The 255 letters put the pair's halves at units 255 and 256, so a conversion cut after 256
  // units would split it; the expected text allows it a single "?".
  QString text(255, QLatin1Char('a'));
  text += QString::fromUtf8("\xF0\x9F\x98\x80"); // one character in two units, astride the first piece's end
  for (int i = 0; i < 600; ++i)
    text += i % 2 ? QStringLiteral("€") : QStringLiteral("変");
  std::string expected(255, 'a');
  expected += "?";
  for (int i = 0; i < 600; ++i)
    expected += i % 2 ? "?" : "\x95\xCF";
  EXPECT_EQ(CodePage::Cp932().Encode(text), expected);
}

TEST(CodePage, LocaleCodesetChoosesTheCodePage) {
  EXPECT_EQ(CodePageForCodeset("UTF-8").Name(), "UTF-8");
  EXPECT_EQ(CodePageForCodeset("utf8").Name(), "UTF-8");
  EXPECT_EQ(CodePageForCodeset("Utf_8").Name(), "UTF-8");
  for (const char* codeset : {"SHIFT_JIS", "SJIS", "CP932", "ANSI_X3.4-1968", "ISO-8859-1", "EUC-JP", "",
                              "UTF", "UTF-8X", "XUTF-8"}) {
    EXPECT_EQ(CodePageForCodeset(codeset).Name(), "CP932") << codeset;
  }
}

TEST(CodePage, NamedEncodingsMustExistAndKeepAscii) {
  EXPECT_EQ(CodePage::Named("EUC-JP").Encode(u"変"), "\xCA\xD1");
  EXPECT_THROW(CodePage::Named("NO-SUCH-ENCODING"), std::invalid_argument);
  // UTF-16 is a real encoding, but it writes an ASCII letter as two bytes, so it is refused with
  // the same exception as an unknown name.
  EXPECT_THROW(CodePage::Named("UTF-16"), std::invalid_argument);
}

TEST(CodePage, FullWidthDigitsAreNoDigitsInAnyCodePage) {
  for (const CodePage& page : {CodePage::Cp932(), CodePage::Utf8()}) {
    EXPECT_THROW(CellToNumber(u"１２"_qs, '.', page), std::runtime_error) << page.Name();
    EXPECT_EQ(CellToNumber(u"12"_qs, '.', page), 12.0L);
  }
  // A separator the code page cannot hold does not turn into a "?" that a typed "?" matches.
  EXPECT_THROW(CellToNumber(u"1?5"_qs, QChar(0x066B), CodePage::Cp932()), std::runtime_error);
  EXPECT_EQ(CellToNumber(u"1\u066B5"_qs, QChar(0x066B), CodePage::Utf8()), 1.5L);
}

} // namespace
} // namespace alphacalc
