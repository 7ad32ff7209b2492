/*
 * Builds a zip archive in a growing memory buffer and copies it out as bytes. The archive must be
 * closed before the buffer is read, since closing is what writes it.
 */
#include "documents/zip_package.h"

#include <ctime>
#include <new>

#include <zip.h>

namespace alphacalc {

namespace {

// 1980-01-01 00:00 local time, the earliest date a zip entry holds.
time_t EarliestZipTime() {
  std::tm date{};
  date.tm_year = 80;
  date.tm_mon = 0;
  date.tm_mday = 1;
  date.tm_isdst = -1;
  // Local time, as a zip entry's date has no time zone; the -1 above lets mktime settle daylight
  // saving.
  return std::mktime(&date);
}

// Drops this function's own reference to the buffer on return and on each throw.
struct SourceGuard {
  zip_source_t* source;
  ~SourceGuard() { zip_source_free(source); }
};

} // namespace

QByteArray ZipPackage(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (buffer == nullptr) throw std::bad_alloc();
  // The buffer outlives the archive, which frees its own reference on closing.
  zip_source_keep(buffer);
  SourceGuard guard{buffer};
  zip_error_init(&error);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    throw std::bad_alloc();
  }
  const time_t when = EarliestZipTime();
  bool ok = true;
  for (const ZipEntry& entry : entries) {
    // The 0 leaves the bytes with the entry: libzip does not copy them and reads them in
    // zip_close, so entries must stay unchanged until then.
    zip_source_t* source =
        zip_source_buffer(archive, entry.bytes.constData(), static_cast<zip_uint64_t>(entry.bytes.size()), 0);
    if (source == nullptr) {
      ok = false;
      break;
    }
    const zip_int64_t index =
        zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // Only a successful add hands the source to the archive.
      zip_source_free(source);
      ok = false;
      break;
    }
    const auto at = static_cast<zip_uint64_t>(index);
    ok = zip_set_file_compression(archive, at, entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) == 0 &&
         zip_file_set_mtime(archive, at, when, 0) == 0;
    if (!ok) break;
  }
  if (!ok || zip_close(archive) != 0) {
    // A failed zip_close leaves the archive open, so it is discarded in both cases.
    zip_discard(archive);
    throw std::bad_alloc();
  }
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_source_stat(buffer, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
      zip_source_open(buffer) != 0)
    throw std::bad_alloc();
  QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
  const zip_int64_t read = zip_source_read(buffer, bytes.data(), stat.size);
  zip_source_close(buffer);
  if (read != static_cast<zip_int64_t>(stat.size)) throw std::bad_alloc();
  return bytes;
}

} // namespace alphacalc
