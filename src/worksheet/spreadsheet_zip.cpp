#include "worksheet/spreadsheet_zip.h"

#include <cerrno>
#include <chrono>
#include <cstdio>

#include <unistd.h>
#include <zip.h>

#include "textio/errors.h"

namespace alphacalc {

namespace {

// An entry of the archive as a device the XML reader reads from, inflated as it is read. A read
// that fails (a damaged entry, a checksum that does not match at its end) ends the data and is
// remembered.
class ZipEntry : public QIODevice {
 public:
  explicit ZipEntry(zip_file_t* file) : m_file(file) { open(QIODevice::ReadOnly); }
  ~ZipEntry() override { zip_fclose(m_file); }

  bool isSequential() const override { return true; }
  bool Failed() const { return m_failed; }
  bool Finished() const { return m_finished; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (m_failed || m_finished || maxSize <= 0) return m_failed ? -1 : 0;
    const zip_int64_t n = zip_fread(m_file, data, static_cast<zip_uint64_t>(maxSize));
    if (n < 0) {
      m_failed = true;
      return -1;
    }
    if (n == 0) m_finished = true;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  zip_file_t* m_file;
  bool m_failed = false;
  bool m_finished = false;
};

} // namespace

SpreadsheetPackage::SpreadsheetPackage(const QString& path) : m_path(path) {
  // The archive is read from the file as its entries are inflated, not mapped: a mapping would
  // add the whole file to the import's memory. The file is opened (and a file that cannot be
  // reported) as every import opens its file; libzip reads it through a stream of its own.
  std::FILE* stream = nullptr;
  {
    const OpenedFile file(path);
    const int fd = ::dup(file.Descriptor());
    if (fd >= 0) stream = ::fdopen(fd, "rb");
    if (stream == nullptr) {
      const int err = errno;
      if (fd >= 0) ::close(fd);
      throw InputOutputError(InputOutputError::CodeForErrno(err, path), path);
    }
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_filep_create(stream, 0, -1, &error);
  if (source == nullptr) {
    std::fclose(stream);
  } else {
    m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (m_zip == nullptr) zip_source_free(source);
  }
  zip_error_fini(&error);
  if (m_zip == nullptr) Fail(QStringLiteral("ZIP 形式のファイルではないか、途中で終わっています"));
}

SpreadsheetPackage::~SpreadsheetPackage() {
  zip_discard(m_zip);
}

bool SpreadsheetPackage::Has(const QString& entry) const {
  return zip_name_locate(m_zip, entry.toUtf8().constData(), 0) >= 0;
}

std::uint64_t SpreadsheetPackage::StatedSize(const QString& entry) const {
  zip_stat_t status;
  zip_stat_init(&status);
  if (zip_stat(m_zip, entry.toUtf8().constData(), 0, &status) != 0 || (status.valid & ZIP_STAT_SIZE) == 0)
    return 0;
  return status.size;
}

std::unique_ptr<QIODevice> SpreadsheetPackage::Open(const QString& entry) {
  const QByteArray name = entry.toUtf8();
  if (zip_name_locate(m_zip, name.constData(), 0) < 0) Fail(QStringLiteral("%1 がありません").arg(entry));
  zip_file_t* file = zip_fopen(m_zip, name.constData(), 0);
  if (file == nullptr) Fail(QStringLiteral("%1 を展開できません").arg(entry));
  return std::make_unique<ZipEntry>(file);
}

void SpreadsheetPackage::Close(QIODevice& device, const QXmlStreamReader& xml, const QString& entry) {
  if (static_cast<ZipEntry&>(device).Failed()) Fail(QStringLiteral("%1 が壊れています").arg(entry));
  if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
    Fail(QStringLiteral("%1 の XML が正しくありません（%2 行）").arg(entry).arg(xml.lineNumber()));
  }
  if (xml.hasError()) Fail(QStringLiteral("%1 が途中で終わっています").arg(entry));
}

void SpreadsheetPackage::Fail(const QString& what) const {
  ThrowUnreadableFile(m_path, what);
}

QString IsoDate(long long days) {
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  return QStringLiteral("%1-%2-%3")
      .arg(static_cast<int>(date.year()), 4, 10, QLatin1Char('0'))
      .arg(static_cast<unsigned>(date.month()), 2, 10, QLatin1Char('0'))
      .arg(static_cast<unsigned>(date.day()), 2, 10, QLatin1Char('0'));
}

QString IsoTime(long long seconds) {
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace alphacalc
