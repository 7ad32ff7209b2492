// Code-page decoding and encoding. The first byte chooses CP932 or UTF-8; the rest is decoded,
// encoded again, and also taken as UTF-16 units (lone surrogates included) to encode.

#include <cstring>

#include "fuzz_support.h"
#include "textio/code_page.h"

using namespace alphacalc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const CodePage page = (data[0] & 1) ? CodePage::Utf8() : CodePage::Cp932();
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  const QString text = page.Decode(bytes);
  const std::string encoded = page.Encode(text);
  // A text decoded without a replacement character comes back the same through its code page.
  if (!text.contains(QChar::ReplacementCharacter)) {
    fuzz::Require(page.Decode(encoded) == text, "a decoded text does not survive encoding");
  }

  QString units(static_cast<qsizetype>(bytes.size() / 2), Qt::Uninitialized);
  std::memcpy(units.data(), bytes.data(), static_cast<std::size_t>(units.size()) * 2);
  std::string appended = "prefix";
  page.EncodeAppend(units, appended);
  fuzz::Require(appended.compare(0, 6, "prefix") == 0, "appending lost what was there");
  page.Decode(appended);
  return 0;
}
