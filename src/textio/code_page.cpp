#include "textio/code_page.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <new>
#include <stdexcept>
#include <vector>

namespace alphacalc {

struct CodePage::Converters {
  std::string name;
  iconv_t encoder = reinterpret_cast<iconv_t>(-1); // UTF-16LE -> code page
  iconv_t decoder = reinterpret_cast<iconv_t>(-1); // code page -> UTF-16LE

  ~Converters() {
    if (encoder != reinterpret_cast<iconv_t>(-1)) iconv_close(encoder);
    if (decoder != reinterpret_cast<iconv_t>(-1)) iconv_close(decoder);
  }
};

bool IsAscii(std::string_view bytes) {
  // The bytes taken together, which the compiler does many at a time.
  unsigned char all = 0;
  for (const char b : bytes)
    all |= static_cast<unsigned char>(b);
  return all < 0x80;
}

namespace {

// Decodes through iconv, one U+FFFD for each byte that starts no valid sequence.
QString DecodeWithIconv(iconv_t cd, std::string_view bytes) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  QString result;
  result.reserve(static_cast<qsizetype>(bytes.size()));
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  std::vector<char16_t> buffer(bytes.size() + 16);
  while (inLeft > 0) {
    char* outPtr = reinterpret_cast<char*>(buffer.data());
    size_t outLeft = buffer.size() * sizeof(char16_t);
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    result.append(QStringView(buffer.data(), reinterpret_cast<char16_t*>(outPtr) - buffer.data()));
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ (an invalid byte) or EINVAL (a sequence cut off by the end): U+FFFD for one byte.
    result.append(QChar(QChar::ReplacementCharacter));
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return result;
}

} // namespace

CodePage::CodePage(std::shared_ptr<Converters> converters) : m_converters(std::move(converters)) {}

CodePage CodePage::Named(const std::string& iconvName) {
  auto converters = std::make_shared<Converters>();
  converters->name = iconvName;
  converters->encoder = iconv_open(iconvName.c_str(), "UTF-16LE");
  converters->decoder = iconv_open("UTF-16LE", iconvName.c_str());
  if (converters->encoder == reinterpret_cast<iconv_t>(-1) ||
      converters->decoder == reinterpret_cast<iconv_t>(-1)) {
    throw std::invalid_argument("unknown encoding: " + iconvName);
  }
  CodePage page(std::move(converters));
  // The fast paths and the number-token rules rely on ASCII being itself.
  std::string ascii;
  for (int b = 1; b < 0x80; ++b)
    ascii.push_back(static_cast<char>(b));
  if (DecodeWithIconv(page.m_converters->decoder, ascii) !=
      QLatin1String(ascii.data(), qsizetype(ascii.size()))) {
    throw std::invalid_argument("encoding does not keep ASCII: " + iconvName);
  }
  return page;
}

namespace {

CodePage OwnCodePage(const char* name) {
  try {
    return CodePage::Named(name);
  } catch (const std::invalid_argument&) {
    throw std::bad_alloc();
  }
}

} // namespace

CodePage CodePage::Cp932() {
  static const CodePage page = OwnCodePage("CP932");
  return page;
}

CodePage CodePage::Utf8() {
  static const CodePage page = OwnCodePage("UTF-8");
  return page;
}

const std::string& CodePage::Name() const {
  return m_converters->name;
}

std::string CodePage::Encode(QStringView text) const {
  std::string out;
  EncodeAppend(text, out);
  return out;
}

void CodePage::EncodeAppend(QStringView text, std::string& out) const {
  // ASCII, nearly every text the program writes, is itself in every code page: the units are
  // narrowed in one pass, which stops at the first unit that is not ASCII.
  const std::size_t start = out.size();
  const auto size = static_cast<std::size_t>(text.size());
  out.resize(start + size);
  const char16_t* units = text.utf16();
  char* bytes = out.data() + start;
  std::size_t i = 0;
  while (i < size && units[i] < 0x80) {
    bytes[i] = static_cast<char>(units[i]);
    ++i;
  }
  if (i == size) return;
  out.resize(start);
  // iconv is given bounded pieces: after a character it rejects, glibc's converter redoes work
  // proportional to the rest of its input, which over a long text is quadratic.
  constexpr qsizetype kPiece = 256;
  iconv_t cd = m_converters->encoder;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::vector<char> buffer(kPiece * 4 + 16);
  for (qsizetype start = 0; start < text.size();) {
    qsizetype end = std::min(text.size(), start + kPiece);
    if (end < text.size() && text[end - 1].isHighSurrogate()) ++end; // keep a surrogate pair whole
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.data() + start));
    size_t inLeft = static_cast<size_t>(end - start) * sizeof(char16_t);
    while (inLeft > 0) {
      char* outPtr = buffer.data();
      size_t outLeft = buffer.size();
      const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
      out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ (a character the code page lacks, or a lone surrogate) or EINVAL (a high
      // surrogate at the very end): one "?" for the character, then go on after it.
      const char16_t unit =
          static_cast<char16_t>(static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8));
      size_t skip = sizeof(char16_t);
      if (QChar::isHighSurrogate(unit) && inLeft >= 2 * sizeof(char16_t)) {
        const char16_t next = static_cast<char16_t>(static_cast<unsigned char>(in[2]) |
                                                    (static_cast<unsigned char>(in[3]) << 8));
        if (QChar::isLowSurrogate(next)) skip = 2 * sizeof(char16_t);
      }
      out.push_back('?');
      in += skip;
      inLeft -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    start = end;
  }
  // Flush any shift state (stateful encodings only).
  char* outPtr = buffer.data();
  size_t outLeft = buffer.size();
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
}

QString CodePage::Decode(std::string_view bytes) const {
  if (IsAscii(bytes)) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return DecodeWithIconv(m_converters->decoder, bytes);
}

bool IsUtf8Codeset(std::string_view codeset) {
  constexpr std::string_view kUtf8 = "UTF8";
  std::size_t matched = 0;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (matched == kUtf8.size() || upper != kUtf8[matched]) return false;
    ++matched;
  }
  return matched == kUtf8.size();
}

CodePage CodePageForCodeset(std::string_view codeset) {
  return IsUtf8Codeset(codeset) ? CodePage::Utf8() : CodePage::Cp932();
}

TextSettings TextSettingsFromLocale() {
  std::setlocale(LC_ALL, "");
  TextSettings settings;
  settings.codePage = CodePageForCodeset(nl_langinfo(CODESET));
  const char* radix = nl_langinfo(RADIXCHAR);
  const QString separator = radix && *radix ? settings.codePage.Decode(radix) : QString();
  settings.decimalSeparator = separator.size() == 1 ? separator[0] : QLatin1Char('.');
  return settings;
}

} // namespace alphacalc
