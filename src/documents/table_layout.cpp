/*
 * Estimates a table's geometry from the lengths of its rendered texts and prepares its rows for
 * writing. LayOutColumns measures the cells and fixes widths and decimal tabs; its result then
 * goes to ForEachLaidOutRow, which hands each row's cells to a callback. Both place cells with
 * CellColumns, so their column indexes agree. The page sizes and the paragraph styles are
 * constants beside this.
 */
#include "documents/table_layout.h"

#include <algorithm>

namespace alphacalc {

namespace {

// About the width of a digit of a 12 point serif face, in twentieths of a point.
constexpr int kCharTwips = 120;
// Half an inch. Narrowing stops here too, so a table of many columns can stay wider than the text.
constexpr int kMinimumColumn = 720;

int WidthInChars(const QString& text) {
  int chars = 0;
  for (const QChar c : text)
    chars += c.unicode() >= 0x1100 ? 2 : 1;
  return chars;
}

} // namespace

int PageWidthTwips(PageSize size) {
  return size == PageSize::A4 ? 11906 : 12240;
}

int PageHeightTwips(PageSize size) {
  return size == PageSize::A4 ? 16838 : 15840;
}

int TextWidthTwips(PageSize size) {
  // 1440 twentieths of a point are an inch, so A4 leaves 11906 - 2880 = 9026.
  return PageWidthTwips(size) - 2 * 1440;
}

std::vector<int> CellColumns(const Row& row) {
  std::vector<int> columns;
  int at = 0;
  for (const Cell& cell : row) {
    columns.push_back(at);
    // Spans of 1, 2 and 1 give the columns 0, 1 and 3; a span below one counts as one.
    at += std::max(cell.span, 1);
  }
  return columns;
}

std::vector<ColumnLayout> LayOutColumns(const Table& table, int textWidth, int padding) {
  const int count = table.ColumnCount();
  std::vector<ColumnLayout> columns(static_cast<std::size_t>(count));
  std::vector<int> chars(columns.size(), 0), left(columns.size(), 0), right(columns.size(), 0);
  for (const std::vector<Row>* rows : {&table.header, &table.body}) {
    for (const Row& row : *rows) {
      const std::vector<int> at = CellColumns(row);
      for (std::size_t i = 0; i < row.size(); ++i) {
        const Cell& cell = row[i];
        // A spanning cell belongs to no single column, so its text widens none.
        if (cell.span > 1) continue;
        const auto column = static_cast<std::size_t>(at[i]);
        const QString text = cell.Rendered();
        chars[column] = std::max(chars[column], WidthInChars(text));
        if (cell.IsAligned()) {
          columns[column].aligned = true;
          const DecimalParts parts = SplitAtDecimalPoint(text);
          // The two sides are kept apart because the longest left part and the longest right part
          // can come from different cells.
          left[column] = std::max(left[column], WidthInChars(parts.left));
          right[column] = std::max(right[column], WidthInChars(parts.right));
        }
      }
    }
  }
  int total = 0, texts = 0;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // With a padding of 200, eight characters take 8 * 120 + 200 = 1160, while two would take 440
    // and are raised to 720.
    columns[c].width = std::max(chars[c] * kCharTwips + padding, kMinimumColumn);
    total += columns[c].width;
    if (!columns[c].aligned) texts += columns[c].width;
  }
  // A table wider than the page narrows its texts' columns, whose texts then take more lines.
  if (total > textWidth && texts > 0) {
    // Each text column gives up a share of the excess in proportion to its width: with an excess
    // of 1000 and text columns of 8000 in total, one of 4000 shrinks by 500. The product is taken
    // in long long because it can exceed an int.
    const int excess = total - textWidth;
    for (ColumnLayout& column : columns) {
      if (column.aligned) continue;
      const int narrowed =
          column.width - static_cast<int>(static_cast<long long>(excess) * column.width / texts);
      column.width = std::max(narrowed, kMinimumColumn);
    }
    // What the narrowest columns could not give, the widest gives.
    int now = 0;
    ColumnLayout* widest = nullptr;
    for (ColumnLayout& column : columns) {
      now += column.width;
      if (!column.aligned && (widest == nullptr || column.width > widest->width)) widest = &column;
    }
    // widest is set here, since texts above zero means at least one column is not aligned. This
    // step also takes up the few units that the rounded division left over.
    if (now > textWidth) widest->width = std::max(widest->width - (now - textWidth), kMinimumColumn);
  }
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (!columns[c].aligned) continue;
    const int inner = columns[c].width - padding;
    const int content = (left[c] + right[c]) * kCharTwips;
    // Half the free space, then the longest left part: an inner width of 960 with 2 characters
    // left and 4 right leaves 240 free, so the tab stands at 120 + 240 = 360.
    columns[c].decimalTab = std::max(0, (inner - content) / 2) + left[c] * kCharTwips;
  }
  return columns;
}

int SpannedWidth(const std::vector<ColumnLayout>& columns, int first, int span) {
  int width = 0;
  for (int c = first; c < first + std::max(span, 1) && c < static_cast<int>(columns.size()); ++c)
    width += columns[static_cast<std::size_t>(c)].width;
  return width;
}

std::span<const ParagraphStyle> ParagraphStyles() {
  // Static, because the returned span only points at the array.
  static constexpr ParagraphStyle kStyles[] = {
      {"Normal", "Normal", "Standard", "Standard", false, false, 720, false, 2, 0},
      {"Title", "Title", "Title", "Title", true, false, 0, true, 2, 0},
      {"Heading1", "heading 1", "Heading_20_1", "Heading 1", true, false, 0, true, 2, 12},
      {"Heading2", "heading 2", "Heading_20_2", "Heading 2", true, false, 0, false, 2, 12},
      {"TableNumber", "Table Number", "Table_20_Number", "Table Number", true, false, 0, false, 2, 12},
      {"TableTitle", "Table Title", "Table_20_Title", "Table Title", false, true, 0, false, 2, 0},
      {"TableText", "Table Text", "Table_20_Text", "Table Text", false, false, 0, false, 1, 0},
      {"TableNote", "Table Note", "Table_20_Note", "Table Note", false, false, 0, false, 2, 0},
      {"Picture", "Picture", "Picture", "Picture", false, false, 0, false, 1, 0},
  };
  return kStyles;
}

Runs LaidOutCell::Content() const {
  if (cell->kind == Cell::Kind::Text) return cell->runs;
  if (cell->kind == Cell::Kind::Empty) return {};
  return {{cell->Rendered(), false, false}};
}

void ForEachLaidOutRow(
    const Table& table, const std::vector<ColumnLayout>& columns,
    const std::function<void(bool inHeader, int rowIndex, const std::vector<LaidOutCell>& cells)>& row) {
  for (const bool inHeader : {true, false}) {
    const std::vector<Row>& rows = inHeader ? table.header : table.body;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::vector<int> at = CellColumns(rows[r]);
      std::vector<LaidOutCell> cells;
      for (std::size_t i = 0; i < rows[r].size(); ++i) {
        LaidOutCell laid;
        // Points into table, and cells ends with its row, so a callback that keeps anything must
        // copy it.
        laid.cell = &rows[r][i];
        laid.column = at[i];
        laid.rules = table.RulesOf(inHeader, static_cast<int>(r), *laid.cell);
        laid.aligned = laid.cell->IsAligned() && laid.cell->span <= 1 &&
                       columns[static_cast<std::size_t>(laid.column)].aligned;
        laid.centred = !laid.aligned && (inHeader || laid.cell->kind == Cell::Kind::Interval);
        cells.push_back(laid);
      }
      row(inHeader, static_cast<int>(r), cells);
    }
  }
}

} // namespace alphacalc
