#pragma once

#include <algorithm>

#include "textio/text_file.h"

// What the reports share: their tables are laid out in blocks of columns, and both calculations
// end with the alpha line.
namespace alphacalc {

// Blocks of width columns over columns 1 to count: the first block always (empty when count is
// below 1), further ones while their first column is at most count. block(first, last) covers the
// columns first to min(first + width - 1, count).
template <typename Block> void ForEachBlock(int count, int width, Block&& block) {
  for (long long first = 1; first == 1 || first <= count; first += width)
    block(static_cast<int>(first), static_cast<int>(std::min<long long>(first + width - 1, count)));
}

// Two empty lines, then "クロンバックのα係数 =" and alpha in a field of nine with five decimals.
void WriteAlphaLine(TextFile& report, long double alpha);

} // namespace alphacalc
