#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <QFile>
#include <QString>
#include <zlib.h>

// Zip archives written by hand (zlib's deflate, no zip library), each entry's content given as
// pieces that repeat: a piece is deflated once, on a deflate stream of its own flushed to a byte
// boundary, and its compressed bytes written as many times as it repeats, so that a gigabyte of
// blanks costs the compression of one megabyte and about a megabyte of file.
namespace alphacalc::testing_files {

struct ZipPiece {
  std::string bytes;
  std::uint32_t repeats = 1;
};

struct ZipEntryContent {
  std::string name;
  std::vector<ZipPiece> pieces;
};

namespace zip_detail {

inline void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

inline void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

// Raw deflate of bytes on a stream of its own, ended as flush says (Z_FULL_FLUSH: on a byte
// boundary, more blocks to follow; Z_FINISH: the last block).
inline std::string Deflate(const std::string& bytes, int flush) {
  z_stream stream{};
  if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&stream, bytes.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, flush);
  out.resize(out.size() - stream.avail_out);
  deflateEnd(&stream);
  if (status != (flush == Z_FINISH ? Z_STREAM_END : Z_OK) || stream.avail_in != 0)
    throw std::runtime_error("deflate");
  return out;
}

} // namespace zip_detail

// Writes the archive of the entries, in order, each deflated (under 4 GiB each, in all).
inline void WriteZip(const QString& path, const std::vector<ZipEntryContent>& entries) {
  using namespace zip_detail;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write zip");
  std::string directory;
  std::uint64_t offset = 0;
  const auto write = [&](const std::string& bytes) {
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
      throw std::runtime_error("zip write failed");
    offset += bytes.size();
  };
  for (const ZipEntryContent& entry : entries) {
    std::uint32_t crc = crc32(0, nullptr, 0);
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
    std::vector<std::string> compressed;
    for (const ZipPiece& piece : entry.pieces) {
      compressed.push_back(Deflate(piece.bytes, Z_FULL_FLUSH));
      const uLong pieceCrc =
          crc32(0, reinterpret_cast<const Bytef*>(piece.bytes.data()), static_cast<uInt>(piece.bytes.size()));
      for (std::uint32_t i = 0; i < piece.repeats; ++i)
        crc = static_cast<std::uint32_t>(
            crc32_combine(crc, pieceCrc, static_cast<z_off_t>(piece.bytes.size())));
      size += static_cast<std::uint64_t>(piece.bytes.size()) * piece.repeats;
      compressedSize += static_cast<std::uint64_t>(compressed.back().size()) * piece.repeats;
    }
    const std::string last = Deflate(std::string(), Z_FINISH);
    compressedSize += last.size();
    if (size >= 0xffffffffu || offset + compressedSize >= 0xffffffffu)
      throw std::runtime_error("zip entry too large");
    // The local header, then the data.
    const std::uint64_t headerOffset = offset;
    std::string header;
    Put32(header, 0x04034b50);
    Put16(header, 20);   // version needed
    Put16(header, 0);    // flags
    Put16(header, 8);    // deflate
    Put16(header, 0);    // time
    Put16(header, 0x21); // date: 1980-01-01
    Put32(header, crc);
    Put32(header, static_cast<std::uint32_t>(compressedSize));
    Put32(header, static_cast<std::uint32_t>(size));
    Put16(header, static_cast<std::uint32_t>(entry.name.size()));
    Put16(header, 0); // extra
    write(header + entry.name);
    for (std::size_t p = 0; p < entry.pieces.size(); ++p) {
      for (std::uint32_t i = 0; i < entry.pieces[p].repeats; ++i)
        write(compressed[p]);
    }
    write(last);
    // Its line of the central directory.
    Put32(directory, 0x02014b50);
    Put16(directory, 20); // version made by
    Put16(directory, 20);
    Put16(directory, 0);
    Put16(directory, 8);
    Put16(directory, 0);
    Put16(directory, 0x21);
    Put32(directory, crc);
    Put32(directory, static_cast<std::uint32_t>(compressedSize));
    Put32(directory, static_cast<std::uint32_t>(size));
    Put16(directory, static_cast<std::uint32_t>(entry.name.size()));
    Put16(directory, 0); // extra
    Put16(directory, 0); // comment
    Put16(directory, 0); // disk
    Put16(directory, 0); // internal attributes
    Put32(directory, 0); // external attributes
    Put32(directory, static_cast<std::uint32_t>(headerOffset));
    directory += entry.name;
  }
  const std::uint64_t directoryOffset = offset;
  std::string end;
  Put32(end, 0x06054b50);
  Put16(end, 0);
  Put16(end, 0);
  Put16(end, static_cast<std::uint32_t>(entries.size()));
  Put16(end, static_cast<std::uint32_t>(entries.size()));
  Put32(end, static_cast<std::uint32_t>(directory.size()));
  Put32(end, static_cast<std::uint32_t>(directoryOffset));
  Put16(end, 0);
  write(directory + end);
}

} // namespace alphacalc::testing_files
