#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

// The zip archive that Office Open XML and OpenDocument files are, made in memory with libzip.
namespace alphacalc {

struct ZipEntry {
  QString name;
  QByteArray bytes;
  // Stored without compression (an OpenDocument file's first entry, "mimetype", must be).
  bool stored = false;
};

// The archive of the entries in their order, each dated 1980-01-01 00:00 so that the same document
// gives the same bytes. Raises std::bad_alloc when libzip fails (it fails only for memory here).
QByteArray ZipPackage(const std::vector<ZipEntry>& entries);

} // namespace alphacalc
