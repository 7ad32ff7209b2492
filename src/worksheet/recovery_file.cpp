/*
 * Turns a worksheet into one run of bytes and back: the magic text, five 32-bit numbers, the cells
 * column by column, then a CRC-32 of everything before it. Encode is the single writer, and its
 * output goes either to a byte array or to a file. DecodeRecoveryCopy checks length, magic,
 * checksum, version and counts before it builds a sheet. Both sides must agree on the order of
 * fields and the form of a cell, and a copy with a version other than kVersion is refused.
 */
#include "worksheet/recovery_file.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

#include <QFile>
#include <QSaveFile>
#include <zlib.h>

namespace alphacalc {

// Only the UTF-16 cells depend on this, being copied byte for byte; U32 and Varint build their
// bytes by shifting.
static_assert(std::endian::native == std::endian::little, "the copy's UTF-16 units are stored as in memory");

namespace {

constexpr std::string_view kMagic = "alphacalc worksheet recovery copy\n";
constexpr std::uint32_t kVersion = 1;
// The five numbers are the version, the column and row counts, and the current column and row: 34
// + 20 = 54 bytes.
constexpr std::size_t kHeaderSize = kMagic.size() + 5 * 4;
constexpr std::size_t kChecksumSize = 4;
// The kind of a cell fills the low two bits of its header and the length the bits above. A cell
// never written has header 0, while an empty text has header 1, so the two stay distinct.
constexpr std::uint64_t kNeverWritten = 0;
constexpr std::uint64_t kLatin1 = 1;
constexpr std::uint64_t kUtf16 = 2;

// Feeding the pieces in order, each with the result of the one before, gives the same checksum as
// one call over all the bytes. This lets Encoder sum as it goes while the decoder sums at once.
std::uint32_t Crc32(std::uint32_t crc, const char* data, std::size_t size) {
  return static_cast<std::uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef*>(data), size));
}

// Gathers the copy's bytes in a buffer of its own, hands each full buffer to out, and keeps the
// checksum of everything it handed on.
class Encoder {
 public:
  explicit Encoder(std::function<void(std::string_view)> out) : m_out(std::move(out)) {
    m_buffer.reserve(kBufferSize + 64);
  }

  void Bytes(const char* data, std::size_t size) {
    if (m_buffer.size() + size > kBufferSize) Flush();
    // A piece this large has already caused the flush above, so handing it on directly keeps the
    // bytes in order.
    if (size > kBufferSize) {
      Hand(std::string_view(data, size));
      return;
    }
    m_buffer.append(data, size);
  }
  // Lowest byte first: 0x01020304 is written as 04 03 02 01.
  void U32(std::uint32_t value) {
    char bytes[4];
    for (int i = 0; i < 4; ++i)
      bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    Bytes(bytes, 4);
  }
  // Writes seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes
  // AC 02. Zero still takes one byte, and 64 bits need at most ten.
  void Varint(std::uint64_t value) {
    char bytes[10];
    std::size_t size = 0;
    do {
      const auto low = static_cast<unsigned char>(value & 0x7F);
      value >>= 7;
      bytes[size++] = static_cast<char>(value != 0 ? (low | 0x80) : low);
    } while (value != 0);
    Bytes(bytes, size);
  }
  void Cell(QStringView text) {
    if (text.isNull()) {
      Varint(kNeverWritten);
      return;
    }
    const auto size = static_cast<std::uint64_t>(text.size());
    const char16_t* units = text.utf16();
    // Text whose units all fit a byte is stored in half the space: "abc" has header 3 << 2 | 1 =
    // 13 and three bytes. An empty text passes this test too. Two units beyond Latin-1 give header
    // 10 and four bytes, as the length counts units.
    if (std::all_of(units, units + text.size(), [](char16_t unit) { return unit <= 0xFF; })) {
      Varint(size << 2 | kLatin1);
      char latin1[64];
      for (qsizetype at = 0; at < text.size(); at += qsizetype(sizeof latin1)) {
        const qsizetype count = std::min<qsizetype>(qsizetype(sizeof latin1), text.size() - at);
        for (qsizetype i = 0; i < count; ++i)
          latin1[i] = static_cast<char>(units[at + i]);
        Bytes(latin1, static_cast<std::size_t>(count));
      }
    } else {
      Varint(size << 2 | kUtf16);
      Bytes(reinterpret_cast<const char*>(units), static_cast<std::size_t>(text.size()) * 2);
    }
  }
  // Hands on the rest, then the checksum.
  void Finish() {
    // Brings m_crc up to date with the bytes still in the buffer. The checksum is sent after that
    // and so does not cover itself.
    Flush();
    const std::uint32_t crc = m_crc;
    U32(crc);
    Flush();
  }

 private:
  static constexpr std::size_t kBufferSize = 1 << 20;

  void Flush() {
    if (m_buffer.empty()) return;
    Hand(m_buffer);
    m_buffer.clear();
  }
  void Hand(std::string_view bytes) {
    m_crc = Crc32(m_crc, bytes.data(), bytes.size());
    m_out(bytes);
  }

  std::function<void(std::string_view)> m_out;
  std::string m_buffer;
  std::uint32_t m_crc = Crc32(0, nullptr, 0);
};

void Encode(const Worksheet& sheet, const std::function<void(std::string_view)>& out) {
  Encoder encoder(out);
  encoder.Bytes(kMagic.data(), kMagic.size());
  encoder.U32(kVersion);
  // A negative number is stored as 0, since Reader::Count would refuse its unsigned form and with
  // it the whole copy.
  for (int value : {sheet.ColCount(), sheet.RowCount(), sheet.Col(), sheet.Row()})
    encoder.U32(static_cast<std::uint32_t>(std::max(0, value)));
  CellBuffer buffer;
  for (int col = 0; col < sheet.ColCount(); ++col) {
    for (int row = 0; row < sheet.RowCount(); ++row)
      encoder.Cell(sheet.CellView(col, row, buffer));
  }
  encoder.Finish();
}

// Reads the copy's fields from its bytes, refusing anything that runs past their end.
class Reader {
 public:
  Reader(const char* data, std::size_t size) : m_at(data), m_end(data + size) {}

  std::size_t Remaining() const { return static_cast<std::size_t>(m_end - m_at); }
  bool AtEnd() const { return m_at == m_end; }

  // The size is compared before the position moves, so m_at never passes m_end. The result points
  // into the caller's bytes and lasts only as long as they do.
  const char* Take(std::size_t size) {
    if (size > Remaining()) throw DamagedRecoveryCopy("a text runs past the end of the copy");
    const char* taken = m_at;
    m_at += size;
    return taken;
  }
  std::uint32_t U32() {
    const auto* bytes = reinterpret_cast<const unsigned char*>(Take(4));
    // The top byte is widened first, because shifting it by 24 as an int could reach the sign bit.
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
      // The tenth byte has room for a single bit, as nine bytes have already supplied 63.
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

QByteArray EncodeRecoveryCopy(const Worksheet& sheet) {
  QByteArray bytes;
  Encode(sheet,
         [&](std::string_view part) { bytes.append(part.data(), static_cast<qsizetype>(part.size())); });
  return bytes;
}

Worksheet DecodeRecoveryCopy(QByteArrayView bytes) {
  const auto size = static_cast<std::size_t>(bytes.size());
  // This comes first because the magic and checksum reads below rely on the bytes being there.
  if (size < kHeaderSize + kChecksumSize) throw DamagedRecoveryCopy("shorter than a copy's head");
  if (std::string_view(bytes.data(), kMagic.size()) != kMagic) throw DamagedRecoveryCopy("no recovery copy");
  const std::size_t body = size - kChecksumSize;
  Reader checksum(bytes.data() + body, kChecksumSize);
  if (checksum.U32() != Crc32(Crc32(0, nullptr, 0), bytes.data(), body))
    throw DamagedRecoveryCopy("the checksum does not match");

  // Starts after the magic and ends before the checksum, so no field can be read out of the
  // checksum's bytes.
  Reader reader(bytes.data() + kMagic.size(), body - kMagic.size());
  if (reader.U32() != kVersion) throw DamagedRecoveryCopy("a version of the copy this program does not know");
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
      const std::uint64_t length = header >> 2;
      switch (header & 3) {
      // Nothing is set, so the cell keeps the state it got when the grid was sized.
      case kNeverWritten:
        if (length != 0) throw DamagedRecoveryCopy("a cell never written with a length");
        break;
      case kLatin1: {
        const char* latin1 = reader.Take(length);
        sheet.SetCells(c, r, QLatin1StringView(latin1, static_cast<qsizetype>(length)));
        break;
      }
      case kUtf16: {
        // Halving what remains avoids doubling a length not yet known to fit: with 7 bytes left, 3
        // units pass and 4 are refused.
        if (length > reader.Remaining() / 2)
          throw DamagedRecoveryCopy("a text runs past the end of the copy");
        const char* units = reader.Take(length * 2);
        text.resize(static_cast<qsizetype>(length));
        // The units follow cells of any length and may start at an odd address, so they are copied
        // as bytes instead of being read in place as char16_t.
        std::memcpy(text.data(), units, length * 2);
        sheet.SetCells(c, r, QStringView(text));
        break;
      }
      default:
        throw DamagedRecoveryCopy("a cell of no known kind");
      }
    }
  }
  if (!reader.AtEnd()) throw DamagedRecoveryCopy("bytes after the last cell");
  return sheet;
}

void WriteRecoveryCopy(const Worksheet& sheet, const QString& path) {
  // QSaveFile writes to a temporary file that replaces path only on commit. An earlier copy stays
  // whole if writing fails, and leaving without a commit discards the new one.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw RecoveryCopyFileError(path + QStringLiteral(": ") + file.errorString());
  bool written = true;
  Encode(sheet, [&](std::string_view part) {
    // Once a part fails the rest are skipped, since Encode has no way to stop early; commit is
    // then not tried either.
    if (written) written = file.write(part.data(), static_cast<qint64>(part.size())) == qint64(part.size());
  });
  if (!written || !file.commit())
    throw RecoveryCopyFileError(path + QStringLiteral(": ") + file.errorString());
}

Worksheet ReadRecoveryCopy(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw RecoveryCopyFileError(path + QStringLiteral(": ") + file.errorString());
  const QByteArray bytes = file.readAll();
  // A failed readAll just returns fewer bytes. Checking here reports it as a file error and not as
  // a damaged copy.
  if (file.error() != QFileDevice::NoError)
    throw RecoveryCopyFileError(path + QStringLiteral(": ") + file.errorString());
  return DecodeRecoveryCopy(bytes);
}

} // namespace alphacalc
