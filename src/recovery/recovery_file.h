#pragma once

#include <stdexcept>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "worksheet/worksheet.h"

// The recovery copy of a worksheet: what a worksheet window holds that no file has, kept so that
// it survives the program's end. The copy keeps every cell of the grid exactly as the worksheet
// holds it (commas, line breaks, any UTF-16 text, lone surrogates included, the empty text apart
// from a cell never written), the grid's size and its current cell. Texts kept outside the grid
// are left out: every operation that grows the grid writes the cells it adds, so none of them is
// ever shown again. Beside the grid, the copy keeps named sections that the layers above the
// worksheet give it (the scales defined for the worksheet, say), each as bytes of that layer's own
// layout, which the copy keeps as given.
//
// The file, all integers little-endian:
//   the magic line "alphacalc worksheet recovery copy\n";
//   the version, 32 bits (2; a copy of version 1 has no sections and is read as well);
//   ColCount, RowCount, the current column and row, 32 bits each, none negative;
//   every cell of the grid, column by column, each column from row 0 down: a header
//     (length << 2 | kind) as an unsigned LEB128 number, then the text: kind 0 a cell never
//     written (length 0, no text), kind 1 length Latin-1 bytes, kind 2 length UTF-16 units;
//   (version 2) the number of sections as an unsigned LEB128 number, then each section: its
//     name's length and its name in UTF-8, its length and its bytes, both lengths unsigned LEB128;
//     no name is empty or given twice;
//   the CRC-32 of every byte before it, 32 bits.
// A copy whose checksum, magic line, version, counts, cells or sections do not agree is damaged and
// is not read at all.
namespace alphacalc {

class DamagedRecoveryCopy : public std::runtime_error {
 public:
  explicit DamagedRecoveryCopy(const char* what) : std::runtime_error(what) {}
};

// A recovery copy that could not be read from or written to its file (the operating system's
// reason in the message).
class RecoveryCopyFileError : public std::runtime_error {
 public:
  explicit RecoveryCopyFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A section of the copy beside the grid: a name no other section has, and its bytes.
struct RecoverySection {
  QString name;
  QByteArray bytes;
  bool operator==(const RecoverySection&) const = default;
};
using RecoverySections = std::vector<RecoverySection>;

QByteArray EncodeRecoveryCopy(const Worksheet& sheet, const RecoverySections& sections = {});
// The sections' part of the copy (the count and each section).
QByteArray EncodeRecoverySections(const RecoverySections& sections);

// The copy in parts, so that a keeper of copies encodes again only the columns an edit changed:
// the head (the magic line, the version and the four counts), each column's cells and the
// sections. Written one after the other, with their checksum after them, they are the copy.
struct RecoveryCopyParts {
  QByteArray head;
  std::vector<QByteArray> columns;
  QByteArray sections = EncodeRecoverySections({});
};
QByteArray EncodeRecoveryHead(const Worksheet& sheet);
QByteArray EncodeRecoveryColumn(const Worksheet& sheet, int col);
RecoveryCopyParts EncodeRecoveryParts(const Worksheet& sheet, const RecoverySections& sections = {});
// The worksheet that bytes hold, with its grid's size and current cell, and into sections (when
// given) the copy's sections in their order; DamagedRecoveryCopy for anything that is not a
// complete copy. Memory taken stays in proportion to the size of bytes.
Worksheet DecodeRecoveryCopy(QByteArrayView bytes, RecoverySections* sections = nullptr);

// Writes the copy of sheet to path: into a new file beside it, flushed to the disk and renamed
// over it when complete, so that path holds either the earlier copy or the new one, whole.
void WriteRecoveryCopy(const Worksheet& sheet, const QString& path, const RecoverySections& sections = {});
void WriteRecoveryCopy(const RecoveryCopyParts& parts, const QString& path);
// Whether sheet holds nothing worth a copy: the first shape a worksheet window gives it
// (Worksheet::Initialise), with every label and value cell empty.
bool HoldsNothing(const Worksheet& sheet);

// Reads the copy at path (its sections into sections, when given); RecoveryCopyFileError when the
// file cannot be read, DamagedRecoveryCopy when it holds no complete copy.
Worksheet ReadRecoveryCopy(const QString& path, RecoverySections* sections = nullptr);

} // namespace alphacalc
