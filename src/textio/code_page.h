#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <QChar>
#include <QString>
#include <QStringView>

namespace alphacalc {

// A byte encoding of text files, converted with iconv. Every code page the program uses
// (CP932, UTF-8) keeps the bytes 0x00-0x7F as ASCII, so pure ASCII text bypasses iconv.
// A character the code page cannot represent is written as "?"; bytes that do not decode are
// read as U+FFFD. No byte-order mark is written or recognised.
class CodePage {
 public:
  // The program's own two code pages, which iconv always knows: a converter that cannot be opened
  // for them is one iconv found no memory for, and raises std::bad_alloc.
  static CodePage Cp932();
  static CodePage Utf8();
  // Any name iconv knows ("CP932", "UTF-8", "EUC-JP", ...); throws std::invalid_argument when
  // iconv does not know it, or when the encoding does not keep ASCII as it is.
  static CodePage Named(const std::string& iconvName);

  const std::string& Name() const;

  std::string Encode(QStringView text) const;
  // Appends the encoding of text to out.
  void EncodeAppend(QStringView text, std::string& out) const;
  QString Decode(std::string_view bytes) const;

  bool operator==(const CodePage& other) const { return Name() == other.Name(); }

 private:
  struct Converters;
  explicit CodePage(std::shared_ptr<Converters> converters);
  std::shared_ptr<Converters> m_converters;
};

// Whether every byte is ASCII (below 0x80): such bytes are the same text in every code page.
bool IsAscii(std::string_view bytes);

// The settings every reader and writer of text takes explicitly: the code page of every file
// read and written, and the decimal separator of the worksheet's number texts. The front ends
// make one value at start-up (TextSettingsFromLocale) and pass it down; nothing below them reads
// the process's locale.
struct TextSettings {
  CodePage codePage = CodePage::Cp932();
  QChar decimalSeparator = QLatin1Char('.');
};

// The settings of this process's locale: setlocale(LC_ALL, ""), then a UTF-8 codeset gives UTF-8
// and anything else CP932 (the program's own texts are Japanese); the decimal separator is
// LC_NUMERIC's radix character. Only the two main()s call it, once, at start-up.
TextSettings TextSettingsFromLocale();

// The code page a locale codeset name (as nl_langinfo(CODESET) gives it) stands for.
CodePage CodePageForCodeset(std::string_view codeset);
// Whether that code page is UTF-8 (otherwise CP932). Allocates nothing.
bool IsUtf8Codeset(std::string_view codeset);

} // namespace alphacalc
