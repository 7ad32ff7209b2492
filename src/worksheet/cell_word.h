#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// One worksheet cell in one 64-bit word, for the files of the worksheet's store only (this header
// is not staged for other libraries). A survey of a million observations is some twenty million
// cells, nearly all short answers ("1", "3.5"), so a text of up to 7 Latin-1 characters lies in
// the word itself, an observation title (the number k and the words after it, with a leading blank
// as the imports write it) is kept as its number, and only any other text lies in a block of its
// own that the cell owns. The words of a title are the worksheet's (worksheet.cpp), handed to the
// functions that spell or recognise one as titleSuffix, at most kTitleSuffixMax units. A word is:
//   0                      never written (the null text);
//   low bit 1              the text in the word: its length (0 to 7) in bits 1 to 3, its Latin-1
//                          characters in bytes 1 to 7;
//   low bits 10            an observation title: bit 2 set for the imports' leading blank, the
//                          number (0 to INT_MAX) in bits 32 to 63;
//   low bits 00, not 0     the address of a block the cell owns: the length (a qsizetype) in
//                          its first four UTF-16 units, the text after them.
// A word that holds a block owns it: Release frees it, Clone gives a word of a block of its own.
namespace alphacalc::cell_word {

static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(void*) == sizeof(std::uint64_t));

inline constexpr std::uint64_t kNever = 0;
inline constexpr int kInlineMax = 7;
inline constexpr std::size_t kLengthUnits = sizeof(qsizetype) / sizeof(char16_t);

inline bool IsInline(std::uint64_t word) {
  return (word & 1) != 0;
}
inline bool IsTitle(std::uint64_t word) {
  return (word & 3) == 2;
}
inline bool IsBlock(std::uint64_t word) {
  return word != kNever && (word & 3) == 0;
}

inline qsizetype InlineSize(std::uint64_t word) {
  return static_cast<qsizetype>((word >> 1) & 7);
}
inline char16_t InlineUnit(std::uint64_t word, qsizetype i) {
  return static_cast<char16_t>((word >> (8 * (i + 1))) & 0xFF);
}

// The word in which a text of up to kInlineMax Latin-1 units lies, each unit a byte.
template <typename Unit> constexpr std::uint64_t InlineWord(const Unit* units, qsizetype size) {
  std::uint64_t word = 1 | (static_cast<std::uint64_t>(size) << 1);
  for (qsizetype i = 0; i < size; ++i)
    word |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(units[i])) << (8 * (i + 1));
  return word;
}

// The one blank a cell created by an edit holds.
inline constexpr std::uint64_t kBlank = InlineWord(u" ", 1);

inline constexpr qsizetype kTitleSuffixMax = 4;

// The title of observation number (number and suffix, a blank before them when blank).
inline std::uint64_t TitleWord(int number, bool blank) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(number)) << 32) | (blank ? 4u : 0u) | 2u;
}
inline int TitleNumber(std::uint64_t word) {
  return static_cast<int>(word >> 32);
}
inline bool TitleBlank(std::uint64_t word) {
  return (word & 4) != 0;
}
// Spells the title of observation number into out, which has room for 16 units, and returns its
// length.
qsizetype SpellTitle(int number, bool blank, QStringView titleSuffix, char16_t* out);

inline const char16_t* Block(std::uint64_t word) {
  return reinterpret_cast<const char16_t*>(static_cast<std::uintptr_t>(word));
}
inline qsizetype BlockSize(const char16_t* block) {
  qsizetype size;
  std::memcpy(&size, block, sizeof size);
  return size;
}

// The word of a text; a block is allocated where the text does not fit the word.
std::uint64_t Encode(QStringView text, QStringView titleSuffix);
// The same for a text given in Latin-1 (no observation title is Latin-1).
std::uint64_t EncodeLatin1(QLatin1StringView text);

QString Decode(std::uint64_t word, QStringView titleSuffix);
// The text of a word without building a QString: it lies in units (room for 16) or in the block.
// The view is null for kNever.
inline QStringView View(std::uint64_t word, QStringView titleSuffix, char16_t* units) {
  if (word == kNever) return {};
  if (IsInline(word)) {
    const qsizetype size = InlineSize(word);
    for (qsizetype i = 0; i < size; ++i)
      units[i] = InlineUnit(word, i);
    return QStringView(units, size);
  }
  if (IsTitle(word))
    return QStringView(units, SpellTitle(TitleNumber(word), TitleBlank(word), titleSuffix, units));
  const char16_t* block = Block(word);
  return QStringView(block + kLengthUnits, BlockSize(block));
}

inline void Release(std::uint64_t word) noexcept {
  if (IsBlock(word)) delete[] Block(word);
}
inline void ReleaseAll(const std::vector<std::uint64_t>& words) noexcept {
  for (std::uint64_t word : words)
    Release(word);
}
// The same text in a word of its own: a block is copied (which may throw std::bad_alloc), any
// other word is its own copy.
std::uint64_t Clone(std::uint64_t word);

} // namespace alphacalc::cell_word
