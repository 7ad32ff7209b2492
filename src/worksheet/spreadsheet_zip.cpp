#include "worksheet/spreadsheet_zip.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <new>

#include <unistd.h>
#include <zip.h>

#include <QByteArrayView>
#include <QStringDecoder>

#include "textio/code_page.h"
#include "textio/errors.h"

namespace alphacalc {

namespace {

// The bytes inflated and given to the parser at a time.
constexpr int kPiece = 1 << 16;

// The errors of a document that stops before its end, as the last piece shows them.
bool EndsEarly(XML_Error error) {
  return error == XML_ERROR_NO_ELEMENTS || error == XML_ERROR_UNCLOSED_TOKEN ||
         error == XML_ERROR_PARTIAL_CHAR || error == XML_ERROR_UNCLOSED_CDATA_SECTION;
}

// Up to digits decimal digits and nothing else, as a number; -1 for any other text.
long long PlainDigits(std::string_view text, std::size_t digits) {
  if (text.empty() || text.size() > digits) return -1;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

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

void SpreadsheetPackage::Fail(const QString& what) const {
  ThrowUnreadableFile(m_path, what);
}

XmlPart::XmlPart(SpreadsheetPackage& package, const QString& entry) : m_package(package), m_entry(entry) {
  const QByteArray name = entry.toUtf8();
  if (zip_name_locate(package.m_zip, name.constData(), 0) < 0)
    package.Fail(QStringLiteral("%1 がありません").arg(entry));
  m_file = zip_fopen(package.m_zip, name.constData(), 0);
  if (m_file == nullptr) package.Fail(QStringLiteral("%1 を展開できません").arg(entry));
  m_parser = XML_ParserCreateNS(nullptr, '\1');
  if (m_parser == nullptr) {
    zip_fclose(m_file);
    throw std::bad_alloc();
  }
  XML_SetUserData(m_parser, this);
  // Every piece of the document reaches a handler (the default one what the reader leaves
  // aside: the declaration, comments, processing instructions, blanks outside the root), so that
  // a piece of input that reaches none is one piece of markup held whole.
  XML_SetDefaultHandlerExpand(m_parser, &Other);
  XML_SetStartDoctypeDeclHandler(m_parser, &DocumentType);
}

XmlPart::~XmlPart() {
  XML_ParserFree(m_parser);
  zip_fclose(m_file);
}

void XmlPart::Stop() {
  m_stopped = true;
  XML_StopParser(m_parser, XML_FALSE);
}

void XMLCALL XmlPart::Other(void* data, const XML_Char*, int) {
  static_cast<XmlPart*>(data)->m_events = true;
}

void XMLCALL XmlPart::DocumentType(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto& part = *static_cast<XmlPart*>(data);
  part.m_documentType = true;
  part.Stop();
}

void XmlPart::Run() {
  // The bytes given to the parser since the last event: the markup it holds unfinished, to
  // within a piece.
  std::uint64_t quiet = 0;
  for (;;) {
    void* buffer = XML_GetBuffer(m_parser, kPiece);
    if (buffer == nullptr) throw std::bad_alloc();
    const zip_int64_t length = zip_fread(m_file, buffer, kPiece);
    if (length < 0) m_package.Fail(QStringLiteral("%1 が壊れています").arg(m_entry));
    m_events = false;
    const bool last = length == 0;
    const XML_Status status = XML_ParseBuffer(m_parser, static_cast<int>(length), last);
    if (m_error) std::rethrow_exception(m_error);
    if (m_documentType)
      m_package.Fail(QStringLiteral("%1 に文書型宣言 (DOCTYPE) があります").arg(m_entry));
    if (m_stopped) return;
    if (status != XML_STATUS_OK) {
      const XML_Error error = XML_GetErrorCode(m_parser);
      if (last && EndsEarly(error)) m_package.Fail(QStringLiteral("%1 が途中で終わっています").arg(m_entry));
      m_package.Fail(QStringLiteral("%1 の XML が正しくありません（%2 行）")
                         .arg(m_entry)
                         .arg(XML_GetCurrentLineNumber(m_parser)));
    }
    if (last) return;
    quiet = m_events ? 0 : quiet + static_cast<std::uint64_t>(length);
    if (quiet > kLongestMarkup)
      m_package.Fail(QStringLiteral("%1 の XML に %2 MiB を超えるタグかコメントがあります（%3 行）")
                         .arg(m_entry)
                         .arg(kLongestMarkup >> 20)
                         .arg(XML_GetCurrentLineNumber(m_parser)));
  }
}

int ToInt(std::string_view text) {
  const long long plain = PlainDigits(text, 9);
  return plain >= 0 ? static_cast<int>(plain) : FromUtf8(text).toInt();
}

long long ToLongLong(std::string_view text, bool* ok) {
  const long long plain = PlainDigits(text, 18);
  if (plain < 0) return FromUtf8(text).toLongLong(ok);
  *ok = true;
  return plain;
}

void Utf8Cells::Set(ImportedTable& table, int column, int row, std::string_view text) {
  const auto length = static_cast<qsizetype>(text.size());
  if (IsAscii(text)) {
    table.Set(column, row, QLatin1StringView(text.data(), length));
    return;
  }
  if (m_decoded.size() < length) m_decoded.resize(length);
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QChar* end = utf8.appendToBuffer(m_decoded.data(), QByteArrayView(text.data(), length));
  table.Set(column, row, QStringView(m_decoded.constData(), end - m_decoded.constData()));
}

void AppendIsoDate(std::string& text, long long days) {
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  char buffer[32];
  const int length = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(date.year()),
                                   static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  text.append(buffer, static_cast<std::size_t>(length));
}

void AppendIsoTime(std::string& text, long long seconds) {
  char buffer[32];
  const int length = std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", seconds / 3600,
                                   seconds / 60 % 60, seconds % 60);
  text.append(buffer, static_cast<std::size_t>(length));
}

} // namespace alphacalc
