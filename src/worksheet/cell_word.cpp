/*
 * Packs a cell's text into one 64-bit word and unpacks it again. Encode tries the forms that need
 * no allocation first, inline and then title, and falls back to a heap block; Decode and Clone
 * pick their path from the word's low bits. A title word stores only its number and blank flag, so
 * decoding needs the same titleSuffix that encoding was given. Whoever receives a block word must
 * Release it exactly once.
 */
#include "worksheet/cell_word.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace alphacalc::cell_word {

namespace {

// A block for a text of size units, its units after the length, and the word of it.
std::uint64_t NewBlock(qsizetype size, char16_t*& units) {
  auto* block = new char16_t[kLengthUnits + static_cast<std::size_t>(size)];
  std::memcpy(block, &size, sizeof size);
  units = block + kLengthUnits;
  const auto word = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(block));
  // operator new[] aligns to at least 16 bytes, which leaves the tag bits clear.
  Q_ASSERT((word & 3) == 0);
  return word;
}

std::uint64_t NewBlock(QStringView text) {
  char16_t* units;
  const std::uint64_t word = NewBlock(text.size(), units);
  std::memcpy(units, text.utf16(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
  return word;
}

// The number of a text that SpellTitle gives (k and the suffix, with a leading blank when blank),
// as QString::number writes k; -1 for any other text.
int TitleNumberOf(QStringView text, QStringView titleSuffix, bool& blank) {
  blank = !text.isEmpty() && text.front() == u' ';
  // Encode calls this only for texts longer than the suffix, so the cut stays in bounds even after
  // the blank is taken off.
  const QStringView digits = text.mid(blank ? 1 : 0).chopped(std::min(text.size(), titleSuffix.size()));
  if (!text.endsWith(titleSuffix) || digits.isEmpty() || digits.size() > 10) return -1;
  // A leading zero would be lost when the title is spelled again from its number: 007 would return
  // as 7.
  if (digits.size() > 1 && digits.front() == u'0') return -1;
  long long number = 0;
  for (QChar ch : digits) {
    if (ch.unicode() < u'0' || ch.unicode() > u'9') return -1;
    number = number * 10 + (ch.unicode() - u'0');
  }
  // Ten digits can exceed an int: 2147483648 gives -1, and the text goes to a block.
  return number <= INT_MAX ? static_cast<int>(number) : -1;
}

} // namespace

qsizetype SpellTitle(int number, bool blank, QStringView titleSuffix, char16_t* out) {
  char16_t* p = out;
  if (blank) *p++ = u' ';
  char digits[16];
  const int count = std::snprintf(digits, sizeof digits, "%d", number);
  for (int i = 0; i < count; ++i)
    *p++ = static_cast<char16_t>(digits[i]);
  // The cap keeps the longest title at 1 + 10 + 4 = 15 units, within the 16 of out.
  for (qsizetype i = 0; i < std::min(titleSuffix.size(), kTitleSuffixMax); ++i)
    *p++ = titleSuffix[i].unicode();
  return p - out;
}

std::uint64_t Encode(QStringView text, QStringView titleSuffix) {
  if (text.isNull()) return kNever;
  const qsizetype size = text.size();
  // "3.5" becomes 0x352E3307: low byte 7 is the tag 1 plus length 3 shifted by one. An empty text
  // that is not null becomes 1, distinct from kNever.
  if (size <= kInlineMax &&
      std::all_of(text.utf16(), text.utf16() + size, [](char16_t unit) { return unit <= 0xFF; }))
    return InlineWord(text.utf16(), size);
  if (!titleSuffix.isEmpty() && titleSuffix.size() <= kTitleSuffixMax && size > titleSuffix.size() &&
      size <= 1 + 10 + titleSuffix.size()) {
    bool blank;
    const int number = TitleNumberOf(text, titleSuffix, blank);
    if (number >= 0) return TitleWord(number, blank);
  }
  return NewBlock(text);
}

std::uint64_t EncodeLatin1(QLatin1StringView text) {
  if (text.isNull()) return kNever;
  const qsizetype size = text.size();
  if (size > kInlineMax) {
    char16_t* units;
    const std::uint64_t word = NewBlock(size, units);
    // Without the unsigned cast, a signed char such as 0xE9 would widen to 0xFFE9.
    for (qsizetype i = 0; i < size; ++i)
      units[i] = static_cast<unsigned char>(text.data()[i]);
    return word;
  }
  return InlineWord(text.data(), size);
}

QString Decode(std::uint64_t word, QStringView titleSuffix) {
  if (word == kNever) return QString();
  if (IsInline(word)) {
    char latin1[kInlineMax + 1];
    std::memcpy(latin1, reinterpret_cast<const char*>(&word) + 1, kInlineMax);
    return QString(QLatin1StringView(latin1, InlineSize(word)));
  }
  if (IsTitle(word)) {
    char16_t title[16];
    return QString(reinterpret_cast<const QChar*>(title),
                   SpellTitle(TitleNumber(word), TitleBlank(word), titleSuffix, title));
  }
  const char16_t* block = Block(word);
  return QString(reinterpret_cast<const QChar*>(block + kLengthUnits), BlockSize(block));
}

// Copying a block's word as it stands would give the block two owners and free it twice.
std::uint64_t Clone(std::uint64_t word) {
  if (!IsBlock(word)) return word;
  const char16_t* block = Block(word);
  return NewBlock(QStringView(block + kLengthUnits, BlockSize(block)));
}

} // namespace alphacalc::cell_word
