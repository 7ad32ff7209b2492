/*
 * Unpacks a whole zip from a byte array in one pass and copies the results out, so callers can
 * check contents, entry order and compression without handling libzip themselves.
 */
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include <QByteArray>
#include <zip.h>

// The entries of a zip archive in memory, read with libzip: name and content, and the names in
// the archive's order with how each is compressed.
namespace alphacalc::testing_documents {

struct ZipContents {
  std::map<std::string, QByteArray> entries;
  std::vector<std::string> order;
  // Parallel to order: methods[i] belongs to order[i], while entries is sorted by name.
  std::vector<zip_uint16_t> methods;
};

inline ZipContents ReadZip(const QByteArray& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer owned by the caller, so bytes must outlive the archive.
  zip_source_t* source =
      zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
  zip_t* archive =
      source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    // A successful open takes over the source, so it is freed here only after a failed one.
    if (source != nullptr) zip_source_free(source);
    throw std::runtime_error("not a zip archive");
  }
  ZipContents contents;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    QByteArray content(static_cast<qsizetype>(stat.size), '\0');
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    // stat.size is the uncompressed length, so a short read also counts as failure.
    if (file == nullptr || zip_fread(file, content.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
      throw std::runtime_error("unreadable entry");
    zip_fclose(file);
    contents.entries[stat.name] = content;
    contents.order.push_back(stat.name);
    contents.methods.push_back(stat.comp_method);
  }
  zip_close(archive);
  return contents;
}

} // namespace alphacalc::testing_documents
