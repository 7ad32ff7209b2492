#include "textio/number_parsing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "textio/decimal_digits.h"
#include "textio/errors.h"

namespace alphacalc {

namespace {

constexpr long double kExactPow10[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                       1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                       1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// Significant digits kept before the rest is folded into one sticky digit; far more than any
// extended real needs to round right except in contrived near-halfway cases.
constexpr int kMaxSignificant = 64;

enum class ExponentRule {
  Unlimited, // number tokens of files
  StopAt500, // cell texts: digits are read until the exponent reaches 500; any left over fail
};

// [+|-] digits [separator digits] [(E|e) [+|-] digits], the whole text, with at least one digit
// in the mantissa and in an exponent. Empty when the text is no number or its value is beyond
// the extended range; tiny values become subnormal or zero.
std::optional<long double> ParseDecimal(std::string_view text, std::string_view separator,
                                        ExponentRule rule) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  char significant[kMaxSignificant + 2];
  int count = 0;
  bool sticky = false;
  long long scale = 0; // value = significant × 10^scale
  bool anyDigit = false;

  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    anyDigit = true;
    if (count == 0 && text[i] == '0') continue;
    if (count < kMaxSignificant) {
      significant[count++] = text[i];
    } else {
      ++scale;
      sticky |= text[i] != '0';
    }
  }
  if (!separator.empty() && text.substr(i, separator.size()) == separator) {
    for (i += separator.size(); i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
      anyDigit = true;
      if (count == 0 && text[i] == '0') {
        --scale;
      } else if (count < kMaxSignificant) {
        significant[count++] = text[i];
        --scale;
      } else {
        sticky |= text[i] != '0';
      }
    }
  }
  if (!anyDigit) return std::nullopt;

  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponentNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) exponentNegative = text[i++] == '-';
    long long exponent = 0;
    bool exponentDigit = false;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (rule == ExponentRule::StopAt500 && exponent >= 500) break;
      exponentDigit = true;
      exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000000LL);
    }
    if (!exponentDigit) return std::nullopt;
    scale += exponentNegative ? -exponent : exponent;
  }
  if (i != n) return std::nullopt;

  long double value;
  if (count == 0) {
    value = 0.0L;
  } else if (!sticky && count <= 19 && scale >= -27 && scale <= 27) {
    // Both operands exact, so the one rounded operation gives the correctly rounded value.
    std::uint64_t mantissa = 0;
    for (int d = 0; d < count; ++d)
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(significant[d] - '0');
    value = static_cast<long double>(mantissa);
    value = scale >= 0 ? value * kExactPow10[scale] : value / kExactPow10[-scale];
  } else {
    if (sticky) {
      significant[count++] = '1';
      --scale;
    }
    char buffer[kMaxSignificant + 32];
    std::memcpy(buffer, significant, static_cast<std::size_t>(count));
    std::snprintf(buffer + count, sizeof buffer - static_cast<std::size_t>(count), "E%lld", scale);
    value = detail::ParseInCLocale(buffer);
    if (std::isinf(value)) return std::nullopt;
  }
  return negative ? -value : value;
}

} // namespace

long double CellToNumber(const QString& text, QChar decimalSeparator, const CodePage& codePage) {
  return CellToNumber(QStringView(text), decimalSeparator, codePage);
}

long double CellToNumber(QStringView text, QChar decimalSeparator, const CodePage& codePage) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first].unicode() <= 0x20)
    ++first;
  while (last > first && text[last - 1].unicode() <= 0x20)
    --last;
  const QStringView trimmed = text.mid(first, last - first);

  std::optional<long double> value;
  bool ascii = decimalSeparator.unicode() < 0x80;
  for (QChar ch : trimmed)
    ascii = ascii && ch.unicode() < 0x80;
  if (ascii && trimmed.size() <= 128) {
    char bytes[128];
    for (qsizetype i = 0; i < trimmed.size(); ++i)
      bytes[i] = static_cast<char>(trimmed[i].unicode());
    const char separatorByte = static_cast<char>(decimalSeparator.unicode());
    value = ParseDecimal(std::string_view(bytes, static_cast<std::size_t>(trimmed.size())),
                         std::string_view(&separatorByte, 1), ExponentRule::StopAt500);
  } else {
    // Characters outside ASCII become the code page's bytes, so full-width digits and signs are
    // no digits and signs.
    // A separator the code page cannot hold would come out as "?" and match a typed "?"; no
    // text can hold it then.
    const QChar separatorText[1] = {decimalSeparator};
    std::string separatorBytes = codePage.Encode(QStringView(separatorText, 1));
    if (separatorBytes == "?" && decimalSeparator != QLatin1Char('?')) separatorBytes.clear();
    value = ParseDecimal(codePage.Encode(trimmed), separatorBytes, ExponentRule::StopAt500);
  }
  if (!value) throw ConversionError(trimmed.toString());
  return *value;
}

std::optional<long double> ParseRealToken(std::string_view token) {
  return ParseDecimal(token, ".", ExponentRule::Unlimited);
}

std::optional<std::int32_t> ParseIntToken(std::string_view token) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  const std::string_view body = token.substr(i);

  std::int64_t magnitude = 0;
  if (body.empty()) return std::nullopt;
  std::string_view hex;
  if (body[0] == '$' || body[0] == 'x' || body[0] == 'X') {
    hex = body.substr(1);
  } else if (body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
    hex = body.substr(2);
  }
  if (hex.data() != nullptr) {
    // Up to 32 bits, taken as the bit pattern of a signed integer.
    if (hex.empty()) return std::nullopt;
    std::uint64_t bits = 0;
    for (char c : hex) {
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return std::nullopt;
      }
      bits = bits * 16 + static_cast<std::uint64_t>(digit);
      if (bits > 0xffffffffULL) return std::nullopt;
    }
    const std::int32_t pattern = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(pattern)) : pattern;
  }
  for (char c : body) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > 2147483648LL) return std::nullopt;
  }
  if (negative) return static_cast<std::int32_t>(-magnitude);
  if (magnitude > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(magnitude);
}

} // namespace alphacalc
