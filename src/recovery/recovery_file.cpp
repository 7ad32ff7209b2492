/*
 * Turns a worksheet and its named sections into a checksummed byte copy, writes it to a file, and
 * reads it back. The copy is a head (magic text, version, grid size, selection), then the cells
 * column by column, then the sections, then a CRC-32 of all that precedes it. Encoding yields
 * separate parts that are joined in memory or written one after another, with the same bytes
 * either way. Decoding checks the magic text and checksum before it parses, and throws
 * DamagedRecoveryCopy rather than return part of a sheet.
 */
#include "recovery/recovery_file.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <QFile>
#include <QSaveFile>
#include <zlib.h>

namespace alphacalc {

static_assert(std::endian::native == std::endian::little, "the copy's UTF-16 units are stored as in memory");

namespace {

constexpr std::string_view kMagic = "alphacalc worksheet recovery copy\n";
// Version 1 had no sections.
constexpr std::uint32_t kVersionWithoutSections = 1;
constexpr std::uint32_t kVersion = 2;
// The magic text has 34 bytes and is followed by five 32-bit numbers (version, columns, rows,
// selected column, selected row), which makes 54.
constexpr std::size_t kHeaderSize = kMagic.size() + 5 * 4;
constexpr std::size_t kChecksumSize = 4;
// The kinds of cell: they fill the low two bits of a cell's header, with the length in characters
// above them. The fourth value, 3, is refused on reading.
constexpr std::uint64_t kNeverWritten = 0;
constexpr std::uint64_t kLatin1 = 1;
constexpr std::uint64_t kUtf16 = 2;

std::uint32_t Crc32(std::uint32_t crc, const char* data, std::size_t size) {
  return static_cast<std::uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef*>(data), size));
}

void AppendU32(QByteArray& bytes, std::uint32_t value) {
  // Written lowest byte first by shifting, the order Reader::U32 expects.
  for (int i = 0; i < 4; ++i)
    bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Writes seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC
// 02. Zero still takes one byte, which the decoder's size checks count on.
void AppendVarint(QByteArray& bytes, std::uint64_t value) {
  do {
    const auto low = static_cast<char>(value & 0x7F);
    value >>= 7;
    bytes.append(value != 0 ? static_cast<char>(low | 0x80) : low);
  } while (value != 0);
}

void AppendCell(QByteArray& bytes, QStringView text) {
  // Null and empty text stay apart: null is the header 0, an empty text the header 1.
  if (text.isNull()) {
    AppendVarint(bytes, kNeverWritten);
    return;
  }
  const auto size = static_cast<std::uint64_t>(text.size());
  const char16_t* units = text.utf16();
  // Text whose units all fit in a byte is stored at half the size. "Ab" has length 2, so its
  // header is 2 << 2 | 1 = 9 and its bytes are 09 41 62.
  if (std::all_of(units, units + text.size(), [](char16_t unit) { return unit <= 0xFF; })) {
    AppendVarint(bytes, size << 2 | kLatin1);
    const qsizetype at = bytes.size();
    bytes.resize(at + text.size());
    std::transform(units, units + text.size(), bytes.data() + at,
                   [](char16_t unit) { return static_cast<char>(unit); });
  } else {
    AppendVarint(bytes, size << 2 | kUtf16);
    bytes.append(reinterpret_cast<const char*>(units), text.size() * 2);
  }
}

// Reads the copy's fields from its bytes, refusing anything that runs past their end.
class Reader {
 public:
  Reader(const char* data, std::size_t size) : m_at(data), m_end(data + size) {}

  std::size_t Remaining() const { return static_cast<std::size_t>(m_end - m_at); }
  bool AtEnd() const { return m_at == m_end; }

  const char* Take(std::size_t size) {
    // Compares sizes before moving the pointer, since a huge length read from the copy could carry
    // the pointer past its range.
    if (size > Remaining()) throw DamagedRecoveryCopy("a text runs past the end of the copy");
    const char* taken = m_at;
    m_at += size;
    return taken;
  }
  std::uint32_t U32() {
    const auto* bytes = reinterpret_cast<const unsigned char*>(Take(4));
    // The last byte is widened to unsigned first: shifted by 24 as an int, a value of 128 or more
    // would not fit.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
  }
  // A count of the grid: 0 to INT_MAX.
  int Count() {
    const std::uint32_t value = U32();
    if (value > static_cast<std::uint32_t>(INT_MAX)) throw DamagedRecoveryCopy("a negative count");
    return static_cast<int>(value);
  }
  std::uint64_t Varint() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (AtEnd()) throw DamagedRecoveryCopy("a cell runs past the end of the copy");
      const auto byte = static_cast<unsigned char>(*m_at++);
      const std::uint64_t bits = byte & 0x7F;
      // Nine bytes give 63 bits, so the tenth may add only one. If the tenth still announces
      // another byte, the loop ends and the throw below it refuses the number.
      if (shift == 63 && bits > 1) throw DamagedRecoveryCopy("a cell's length beyond 64 bits");
      value |= bits << shift;
      if ((byte & 0x80) == 0) return value;
    }
    throw DamagedRecoveryCopy("a cell's length beyond 64 bits");
  }

 private:
  const char* m_at;
  const char* m_end;
};

} // namespace

QByteArray EncodeRecoveryHead(const Worksheet& sheet) {
  QByteArray head(kMagic.data(), static_cast<qsizetype>(kMagic.size()));
  AppendU32(head, kVersion);
  // A negative value, such as a selection of -1, is stored as 0, because Reader::Count refuses
  // anything above INT_MAX and would reject the whole copy.
  for (int value : {sheet.ColCount(), sheet.RowCount(), sheet.Col(), sheet.Row()})
    AppendU32(head, static_cast<std::uint32_t>(std::max(0, value)));
  return head;
}

QByteArray EncodeRecoveryColumn(const Worksheet& sheet, int col) {
  QByteArray cells;
  // Most cells are short answers: a header byte and one or two characters.
  cells.reserve(static_cast<qsizetype>(sheet.RowCount()) * 3);
  CellBuffer buffer;
  for (int row = 0; row < sheet.RowCount(); ++row)
    AppendCell(cells, sheet.CellView(col, row, buffer));
  return cells;
}

// Writes the count, then for each section its name and its bytes, each after its length. Names
// must be non-empty, valid text and different from each other: nothing checks this here, but
// DecodeRecoveryCopy refuses a copy that breaks it.
QByteArray EncodeRecoverySections(const RecoverySections& sections) {
  QByteArray bytes;
  AppendVarint(bytes, sections.size());
  for (const RecoverySection& section : sections) {
    const QByteArray name = section.name.toUtf8();
    AppendVarint(bytes, static_cast<std::uint64_t>(name.size()));
    bytes += name;
    AppendVarint(bytes, static_cast<std::uint64_t>(section.bytes.size()));
    bytes += section.bytes;
  }
  return bytes;
}

// The parts carry no separators: the grid size in the head tells a reader where the columns end
// and the sections begin.
RecoveryCopyParts EncodeRecoveryParts(const Worksheet& sheet, const RecoverySections& sections) {
  RecoveryCopyParts parts{EncodeRecoveryHead(sheet), {}, EncodeRecoverySections(sections)};
  for (int col = 0; col < sheet.ColCount(); ++col)
    parts.columns.push_back(EncodeRecoveryColumn(sheet, col));
  return parts;
}

namespace {

// Carries one running CRC through the parts in the order they are written. The result equals the
// CRC of the joined bytes, so the decoder can check the whole body in one call.
std::uint32_t ChecksumOf(const RecoveryCopyParts& parts) {
  std::uint32_t crc =
      Crc32(Crc32(0, nullptr, 0), parts.head.constData(), static_cast<std::size_t>(parts.head.size()));
  for (const QByteArray& column : parts.columns)
    crc = Crc32(crc, column.constData(), static_cast<std::size_t>(column.size()));
  return Crc32(crc, parts.sections.constData(), static_cast<std::size_t>(parts.sections.size()));
}

} // namespace

QByteArray EncodeRecoveryCopy(const Worksheet& sheet, const RecoverySections& sections) {
  const RecoveryCopyParts parts = EncodeRecoveryParts(sheet, sections);
  QByteArray bytes = parts.head;
  for (const QByteArray& column : parts.columns)
    bytes += column;
  bytes += parts.sections;
  AppendU32(bytes, ChecksumOf(parts));
  return bytes;
}

// Returns the sheet only if every byte of the copy is accounted for. The caller's sections are
// assigned at the very end, so they keep their old content when this throws.
Worksheet DecodeRecoveryCopy(QByteArrayView bytes, RecoverySections* sections) {
  const auto size = static_cast<std::size_t>(bytes.size());
  // The smallest size that passes is 54 + 4 = 58 bytes, which makes the magic text and checksum
  // reads below stay in range.
  if (size < kHeaderSize + kChecksumSize) throw DamagedRecoveryCopy("shorter than a copy's head");
  if (std::string_view(bytes.data(), kMagic.size()) != kMagic) throw DamagedRecoveryCopy("no recovery copy");
  const std::size_t body = size - kChecksumSize;
  Reader checksum(bytes.data() + body, kChecksumSize);
  if (checksum.U32() != Crc32(Crc32(0, nullptr, 0), bytes.data(), body))
    throw DamagedRecoveryCopy("the checksum does not match");

  // Ends where the checksum begins, so no cell or section can take its bytes.
  Reader reader(bytes.data() + kMagic.size(), body - kMagic.size());
  const std::uint32_t version = reader.U32();
  if (version != kVersion && version != kVersionWithoutSections)
    throw DamagedRecoveryCopy("a version of the copy this program does not know");
  // Count limits both sizes to INT_MAX, so their product in the check below fits in 64 bits.
  const int colCount = reader.Count();
  const int rowCount = reader.Count();
  const int col = reader.Count();
  const int row = reader.Count();
  // Every worksheet has its title column and its title and label rows.
  if (colCount < 1 || rowCount < 2) throw DamagedRecoveryCopy("a grid without its titles");
  // Each cell takes one byte at least, so the counts cannot ask for more than the copy backs.
  if (static_cast<std::uint64_t>(colCount) * static_cast<std::uint64_t>(rowCount) > reader.Remaining())
    throw DamagedRecoveryCopy("more cells than the copy holds");

  Worksheet sheet;
  sheet.SetColCount(colCount);
  sheet.SetRowCount(rowCount);
  sheet.SetSelection(col, row);
  sheet.ReserveRows(rowCount);
  QString text;
  for (int c = 0; c < colCount; ++c) {
    for (int r = 0; r < rowCount; ++r) {
      const std::uint64_t header = reader.Varint();
      // Undoes AppendCell's header: 9 gives length 2 and kind 1.
      const std::uint64_t length = header >> 2;
      switch (header & 3) {
      case kNeverWritten:
        if (length != 0) throw DamagedRecoveryCopy("a cell never written with a length");
        // SetCell is not called, so the cell stays as the new sheet has it and is not turned into
        // an empty text.
        break;
      case kLatin1: {
        const char* latin1 = reader.Take(length);
        sheet.SetCell(c, r, QLatin1StringView(latin1, static_cast<qsizetype>(length)));
        break;
      }
      case kUtf16: {
        if (length > reader.Remaining() / 2)
          throw DamagedRecoveryCopy("a text runs past the end of the copy");
        // Copied bytewise because the units can start at an odd address, where they must not be
        // read as char16_t.
        const char* units = reader.Take(length * 2);
        text.resize(static_cast<qsizetype>(length));
        std::memcpy(text.data(), units, length * 2);
        sheet.SetCell(c, r, QStringView(text));
        break;
      }
      default:
        throw DamagedRecoveryCopy("a cell of no known kind");
      }
    }
  }
  RecoverySections found;
  // A version 1 copy ends after its cells; found then stays empty, and so does the caller's list.
  if (version == kVersion) {
    const std::uint64_t count = reader.Varint();
    // Each section takes two bytes at least.
    if (count > reader.Remaining() / 2) throw DamagedRecoveryCopy("more sections than the copy holds");
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t nameLength = reader.Varint();
      const char* name = reader.Take(nameLength);
      RecoverySection section;
      section.name = QString::fromUtf8(name, static_cast<qsizetype>(nameLength));
      // Invalid UTF-8 is found by encoding the name again: a lone byte FF decodes to the
      // replacement character, which encodes to three other bytes, so the two differ.
      if (section.name.isEmpty() ||
          section.name.toUtf8() != QByteArrayView(name, static_cast<qsizetype>(nameLength)))
        throw DamagedRecoveryCopy("a section without a name of UTF-8 text");
      if (std::any_of(found.begin(), found.end(),
                      [&](const RecoverySection& other) { return other.name == section.name; }))
        throw DamagedRecoveryCopy("a section given twice");
      const std::uint64_t length = reader.Varint();
      const char* content = reader.Take(length);
      section.bytes = QByteArray(content, static_cast<qsizetype>(length));
      found.push_back(std::move(section));
    }
  }
  if (!reader.AtEnd()) throw DamagedRecoveryCopy("bytes after the last cell");
  // Without a place to put them, the sections have still been read and checked, so damage in them
  // is reported all the same.
  if (sections) *sections = std::move(found);
  return sheet;
}

// QSaveFile writes to a temporary file and replaces path only on commit, so an earlier copy
// survives a failed write. The parts are written directly, without first joining them into one
// large array.
void WriteRecoveryCopy(const RecoveryCopyParts& parts, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw RecoveryCopyFileError(path + QStringLiteral(": ") + file.errorString());
  QByteArray checksum;
  AppendU32(checksum, ChecksumOf(parts));
  // A write counts only if it took all the bytes; after the first failure the remaining writes and
  // the commit are skipped.
  bool written = file.write(parts.head) == parts.head.size();
  for (const QByteArray& column : parts.columns)
    written = written && file.write(column) == column.size();
  written = written && file.write(parts.sections) == parts.sections.size();
  written = written && file.write(checksum) == checksum.size();
  if (!written || !file.commit())
    throw RecoveryCopyFileError(path + QStringLiteral(": ") + file.errorString());
}

void WriteRecoveryCopy(const Worksheet& sheet, const QString& path, const RecoverySections& sections) {
  WriteRecoveryCopy(EncodeRecoveryParts(sheet, sections), path);
}

// Tells whether the sheet has the size and cell texts of a freshly initialised one. The selection
// is not compared, so moving it alone does not count as content.
bool HoldsNothing(const Worksheet& sheet) {
  // Built on the first call and kept, so later calls only compare.
  static const Worksheet firstShape = [] {
    Worksheet shape;
    shape.Initialise();
    return shape;
  }();
  // Equal sizes are needed before the loops, which use the same indexes on both sheets.
  if (sheet.ColCount() != firstShape.ColCount() || sheet.RowCount() != firstShape.RowCount()) return false;
  // A cell never written and one written empty read alike.
  for (int col = 0; col < sheet.ColCount(); ++col) {
    for (int row = 0; row < sheet.RowCount(); ++row) {
      if (sheet.Cell(col, row) != firstShape.Cell(col, row)) return false;
    }
  }
  return true;
}

// A file that cannot be opened or read gives RecoveryCopyFileError; one that was read but does not
// decode gives DamagedRecoveryCopy, so a caller can tell the two apart.
Worksheet ReadRecoveryCopy(const QString& path, RecoverySections* sections) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw RecoveryCopyFileError(path + QStringLiteral(": ") + file.errorString());
  const QByteArray bytes = file.readAll();
  // readAll reports no failure itself and may return only part of the file, so the error state is
  // checked before decoding.
  if (file.error() != QFileDevice::NoError)
    throw RecoveryCopyFileError(path + QStringLiteral(": ") + file.errorString());
  return DecodeRecoveryCopy(bytes, sections);
}

} // namespace alphacalc
