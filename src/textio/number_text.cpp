/*
 * Splits a long double into decimal digits and an exponent, read as 0.d1d2... times 10^exponent,
 * rounds half up, and lays the digits out plainly or in scientific form through a fixed buffer.
 * NaN and the infinities are answered before any digits are made. The general form goes through a
 * cache per thread; the fixed form is worked out on each call.
 */
#include "textio/number_text.h"

#include <algorithm>
#include <cmath>

#include "base/recent_cache.h"
#include "textio/decimal_digits.h"
#include "textio/errors.h"

namespace alphacalc {

using detail::DecimalDigits;

namespace {

// Builds short texts in place; every rendering fits.
class TextBuilder {
 public:
  // Characters past kCapacity are dropped, so the buffer is never overrun.
  void Put(char16_t ch) {
    if (m_size < kCapacity) m_text[m_size++] = ch;
  }
  void Put(QChar ch) { Put(ch.unicode()); }
  // The value must not be negative: the caller writes the sign. Digits arise lowest first and are
  // turned round through the array.
  void PutInteger(int value) {
    char digits[16];
    int n = 0;
    unsigned magnitude = static_cast<unsigned>(value);
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0)
      Put(static_cast<char16_t>(digits[--n]));
  }
  QString ToString() const { return QString(reinterpret_cast<const QChar*>(m_text), m_size); }

 private:
  static constexpr int kCapacity = 96;
  char16_t m_text[kCapacity];
  int m_size = 0;
};

// "-"? d1 [separator d2...] "E" "-"? |exponent - 1|, from digits without trailing zeros.
void PutScientific(TextBuilder& out, const DecimalDigits& d, QChar separator) {
  const detail::Spelled digit(d);
  if (d.negative) out.Put(u'-');
  out.Put(digit[0]);
  if (d.count > 1) {
    out.Put(separator);
    for (int i = 1; i < d.count; ++i)
      out.Put(digit[i]);
  }
  out.Put(u'E');
  const int exponent = d.exponent - 1;
  if (exponent < 0) out.Put(u'-');
  out.PutInteger(exponent < 0 ? -exponent : exponent);
}

std::optional<QString> NonFiniteText(long double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  return std::nullopt;
}

} // namespace

namespace {

QString RenderGeneral(long double value, QChar separator) {
  if (auto text = NonFiniteText(value)) return *text;
  // Negative zero compares equal as well and so loses its sign.
  if (value == 0) return QStringLiteral("0");
  DecimalDigits d = detail::SignificantDigits(value);
  detail::RoundHalfUp(d, 9);
  detail::DropTrailingZeros(d);

  TextBuilder out;
  // Tested after rounding, since a carry can raise the exponent: 999999999.9 becomes the digit 1
  // with exponent 10, hence "1E9". At the low end 0.0005 (exponent -3) stays plain.
  if (d.exponent > 9 || d.exponent < -3) {
    PutScientific(out, d, separator);
    return out.ToString();
  }
  const detail::Spelled digit(d);
  if (d.negative) out.Put(u'-');
  if (d.exponent <= 0) {
    out.Put(u'0');
    out.Put(separator);
    for (int i = d.exponent; i < 0; ++i)
      out.Put(u'0');
    for (int i = 0; i < d.count; ++i)
      out.Put(digit[i]);
  } else {
    // Brings back dropped zeros: 100 is the one digit 1 with exponent 3, so digit must read as 0
    // past count.
    for (int i = 0; i < d.exponent; ++i)
      out.Put(digit[i]);
    if (d.count > d.exponent) {
      out.Put(separator);
      for (int i = d.exponent; i < d.count; ++i)
        out.Put(digit[i]);
    }
  }
  return out.ToString();
}

} // namespace

QString FormatGeneral(long double value, QChar decimalSeparator) {
  // The renderings met last (a RecentCache) are handed out again, shared copies of one text: a
  // rendering depends on the value's bits and the separator alone.
  thread_local RecentCache<RealKey, QString, 8> cache;
  return cache.Get(RealKeyOf(value, decimalSeparator.unicode()),
                   [&] { return RenderGeneral(value, decimalSeparator); });
}

QString FormatFixed(long double value, QChar decimalSeparator) {
  if (auto text = NonFiniteText(value)) return *text;
  DecimalDigits d;
  if (value != 0) {
    d = detail::SignificantDigits(value);
    // Keeps the integer digits and 7 decimals, at most 12 in all: 123.456 has exponent 3 and keeps
    // up to 10.
    detail::RoundHalfUp(d, std::min(d.exponent + 7, 12));
  }
  TextBuilder out;
  // Zero and values that round away, such as -0.00000001, end here without a sign.
  if (d.count == 0) {
    out.Put(u'0');
    out.Put(decimalSeparator);
    for (int i = 0; i < 7; ++i)
      out.Put(u'0');
    return out.ToString();
  }
  if (d.exponent > 12) {
    detail::DropTrailingZeros(d);
    PutScientific(out, d, decimalSeparator);
    return out.ToString();
  }
  const detail::Spelled digit(d);
  if (d.negative) out.Put(u'-');
  if (d.exponent <= 0) {
    out.Put(u'0');
  } else {
    for (int i = 0; i < d.exponent; ++i)
      out.Put(digit[i]);
  }
  out.Put(decimalSeparator);
  // For 0.001 the exponent is -2 and the index starts at -2, so digit must read as 0 before the
  // first digit too.
  for (int i = 0; i < 7; ++i)
    out.Put(digit[d.exponent + i]);
  return out.ToString();
}

QString RightJustify(const QString& text, int width) {
  // A text already too wide is returned whole, not cut.
  if (text.size() >= width) return text;
  return QString(width - text.size(), QLatin1Char(' ')) + text;
}

} // namespace alphacalc
