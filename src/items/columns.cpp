/*
 * Measures text in display columns and pads it on the left. DisplayWidth joins surrogate pairs
 * into characters and adds up their widths, and Justified fills what is missing.
 */
#include "items/columns.h"

#include "textio/code_page.h"

namespace alphacalc {

namespace {

// Unicode's East Asian Wide and Fullwidth blocks, for characters outside the code page.
bool WideInUnicode(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

int CharacterWidth(char32_t c) {
  if (c < 0x80) return 1;
  static const CodePage kJapanese = CodePage::Cp932();
  const QString character = QString::fromUcs4(&c, 1);
  const std::string bytes = kJapanese.Encode(character);
  // "?" is taken as the sign of a character the code page lacks; a real question mark has already
  // returned 1 above.
  if (bytes == "?") return WideInUnicode(c) ? 2 : 1;
  return bytes.size() >= 2 ? 2 : 1;
}

} // namespace

int DisplayWidth(QStringView text) {
  int width = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    // An unpaired surrogate is measured as a character by itself.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    width += CharacterWidth(c);
  }
  return width;
}

QString Justified(const QString& text, int columns) {
  const int width = DisplayWidth(text);
  if (width >= columns) return text;
  // "項目" is four columns wide, so six columns put two blanks before it.
  return QString(columns - width, QLatin1Char(' ')) + text;
}

} // namespace alphacalc
