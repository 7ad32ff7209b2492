/*
 * Reads the XML entries of a zip archive piece by piece through libzip and expat, and turns texts
 * found there into numbers, cells and ISO dates. SpreadsheetPackage holds the open archive, from
 * which a ZipEntryStream inflates one entry, so the package must outlive its streams. XmlPart
 * joins such a stream to an XmlParser: Run inflates each piece straight into expat's buffer until
 * the document ends or a handler stops or suspends the parse. The parser reduces expat's status
 * and its own flags to one Outcome, and Run reports the bad ones as errors naming the entry.
 */
#include "datafiles/spreadsheet_zip.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <new>

#include <unistd.h>
#include <zip.h>

#include <QByteArrayView>
#include <QCoreApplication>
#include <QStringDecoder>

#include "textio/code_page.h"
#include "textio/errors.h"

namespace alphacalc {

namespace {

// The errors of a document that stops before its end, as the last piece shows them.
bool EndsEarly(XML_Error error) {
  return error == XML_ERROR_NO_ELEMENTS || error == XML_ERROR_UNCLOSED_TOKEN ||
         error == XML_ERROR_PARTIAL_CHAR || error == XML_ERROR_UNCLOSED_CDATA_SECTION;
}

// Up to digits decimal digits and nothing else, as a number; -1 for any other text.
long long PlainDigits(std::string_view text, std::size_t digits) {
  // The limit on length keeps the sum from overflowing: callers pass 9 digits for an int and 18
  // for a long long. A sign or a blank gives -1 too, so "042" is 42 but "+5" is -1.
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
    // The stream gets a duplicate descriptor because fclose closes the one it holds, while the
    // original stays with file.
    const int fd = ::dup(file.Descriptor());
    if (fd >= 0) stream = ::fdopen(fd, "rb");
    if (stream == nullptr) {
      // Saved first, since close may overwrite errno.
      const int err = errno;
      if (fd >= 0) ::close(fd);
      throw InputOutputError(InputOutputError::CodeForErrno(err, path), path);
    }
  }
  zip_error_t error;
  zip_error_init(&error);
  // Start 0 and length -1 take in the whole file. Ownership moves in steps: once the source exists
  // it closes the stream, and once the archive is open it frees the source. Each failure therefore
  // releases only the outermost object made so far.
  zip_source_t* source = zip_source_filep_create(stream, 0, -1, &error);
  if (source == nullptr) {
    std::fclose(stream);
  } else {
    m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (m_zip == nullptr) zip_source_free(source);
  }
  zip_error_fini(&error);
  if (m_zip == nullptr)
    Fail(QCoreApplication::translate("alphacalc::DataFiles",
                                     "ZIP 形式のファイルではないか、途中で終わっています"));
}

SpreadsheetPackage::~SpreadsheetPackage() {
  // Closes the archive without writing anything back, and with it the source and its stream.
  zip_discard(m_zip);
}

bool SpreadsheetPackage::Has(const QString& entry) const {
  return zip_name_locate(m_zip, entry.toUtf8().constData(), 0) >= 0;
}

std::uint64_t SpreadsheetPackage::StatedSize(const QString& entry) const {
  zip_stat_t status;
  zip_stat_init(&status);
  // The size comes from the archive's directory, not from inflating the entry; 0 stands for an
  // absent entry, an unstated size and an empty entry alike.
  if (zip_stat(m_zip, entry.toUtf8().constData(), 0, &status) != 0 || (status.valid & ZIP_STAT_SIZE) == 0)
    return 0;
  return status.size;
}

void SpreadsheetPackage::Fail(const QString& what) const {
  ThrowUnreadableFile(m_path, what);
}

ZipEntryStream::ZipEntryStream(SpreadsheetPackage& package, const QString& entry)
    : m_package(package), m_entry(entry) {
  const QByteArray name = entry.toUtf8();
  // Looked up before opening, so that an absent entry gets a different message from one that
  // libzip cannot open.
  if (zip_name_locate(package.m_zip, name.constData(), 0) < 0)
    package.Fail(QCoreApplication::translate("alphacalc::DataFiles", "%1 がありません").arg(entry));
  m_file = zip_fopen(package.m_zip, name.constData(), 0);
  if (m_file == nullptr)
    package.Fail(QCoreApplication::translate("alphacalc::DataFiles", "%1 を展開できません").arg(entry));
}

ZipEntryStream::~ZipEntryStream() {
  zip_fclose(m_file);
}

std::size_t ZipEntryStream::Read(char* data, std::size_t size) {
  // Returns 0 at the end of the entry, which Run passes on as the last piece. A negative length
  // covers damaged data, including a checksum mismatch found only at the end.
  const zip_int64_t length = zip_fread(m_file, data, size);
  if (length < 0)
    m_package.Fail(QCoreApplication::translate("alphacalc::DataFiles", "%1 が壊れています").arg(m_entry));
  return static_cast<std::size_t>(length);
}

XmlParser::XmlParser(const char* encoding) {
  // With namespace processing, names reach the handlers as URI, separator, local name. The
  // character \1 is not allowed in XML 1.0, so it cannot occur within either part.
  m_parser = XML_ParserCreateNS(encoding, '\1');
  if (m_parser == nullptr) throw std::bad_alloc();
  Prepare();
}

void XmlParser::Reset(const char* encoding) {
  // The reset also drops the handlers and the user data, which is why Prepare runs again below.
  if (XML_ParserReset(m_parser, encoding) != XML_TRUE) throw std::bad_alloc();
  m_handler = nullptr;
  m_events = m_stopped = m_documentType = false;
  m_error = nullptr;
  m_quiet = 0;
  Prepare();
}

void XmlParser::Prepare() {
  // Expat keeps this address for the callbacks, so the object must not move while its parser
  // lives.
  XML_SetUserData(m_parser, this);
  // Every piece of the document reaches a handler (the default one what the reader leaves
  // aside: the declaration, comments, processing instructions, blanks outside the root), so that
  // a piece of input that reaches none is one piece of markup held whole.
  XML_SetDefaultHandlerExpand(m_parser, &Other);
  XML_SetStartDoctypeDeclHandler(m_parser, &DocumentType);
}

XmlParser::~XmlParser() {
  XML_ParserFree(m_parser);
}

void XmlParser::Stop() {
  // A stopped parse comes back from expat as an error; the flag lets Result tell it from broken
  // XML. XML_FALSE makes the stop final, whereas Suspend leaves the parse resumable.
  m_stopped = true;
  XML_StopParser(m_parser, XML_FALSE);
}

void XmlParser::Suspend() {
  XML_StopParser(m_parser, XML_TRUE);
}

unsigned long XmlParser::Line() const {
  return XML_GetCurrentLineNumber(m_parser);
}

std::string_view XmlParser::EventText() const {
  int offset = 0;
  int size = 0;
  const char* context = XML_GetInputContext(m_parser, &offset, &size);
  const int count = XML_GetCurrentByteCount(m_parser);
  // Empty when expat has no context or the event is not wholly in its buffer. The view points into
  // that buffer, so it must be used or copied before parsing goes on.
  if (context == nullptr || count <= 0 || offset + count > size) return {};
  return std::string_view(context + offset, static_cast<std::size_t>(count));
}

std::uint64_t XmlParser::EventEnd() const {
  return static_cast<std::uint64_t>(XML_GetCurrentByteIndex(m_parser)) +
         static_cast<std::uint64_t>(XML_GetCurrentByteCount(m_parser));
}

void XMLCALL XmlParser::Other(void* data, const XML_Char*, int) {
  static_cast<XmlParser*>(data)->m_events = true;
}

void XMLCALL XmlParser::DocumentType(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto& parser = *static_cast<XmlParser*>(data);
  // Stop sets m_stopped as well, so Result has to test this flag first.
  parser.m_documentType = true;
  parser.Stop();
}

XmlParser::Outcome XmlParser::Parse(const char* data, std::size_t size, bool last) {
  // Cleared for each piece, so that Result learns whether this piece alone caused an event.
  m_events = false;
  return Result(XML_Parse(m_parser, data, static_cast<int>(size), last), size, last);
}

char* XmlParser::Buffer(std::size_t size) {
  // The memory belongs to expat and spares a copy; it is to be filled and handed over by
  // ParseBuffer before the next call.
  void* buffer = XML_GetBuffer(m_parser, static_cast<int>(size));
  if (buffer == nullptr) throw std::bad_alloc();
  return static_cast<char*>(buffer);
}

XmlParser::Outcome XmlParser::ParseBuffer(std::size_t size, bool last) {
  m_events = false;
  return Result(XML_ParseBuffer(m_parser, static_cast<int>(size), last), size, last);
}

XmlParser::Outcome XmlParser::Result(XML_Status status, std::size_t size, bool last) {
  // A kept exception, a document type and a stop are tested before the status, which would
  // otherwise make them look like broken XML.
  if (m_error) std::rethrow_exception(m_error);
  if (m_documentType) return Outcome::DocumentType;
  if (m_stopped) return Outcome::Stopped;
  if (status == XML_STATUS_SUSPENDED) return Outcome::Suspended;
  if (status != XML_STATUS_OK)
    return last && EndsEarly(XML_GetErrorCode(m_parser)) ? Outcome::EndsEarly : Outcome::Broken;
  if (last) return Outcome::Ended;
  // Sizes of successive pieces without an event add up, and one event sets the sum back to 0:
  // quiet pieces of 1000, 1000 and 500 bytes give 2500. The limit is thus noticed at the end of a
  // piece, not at the exact byte.
  m_quiet = m_events ? 0 : m_quiet + size;
  return m_quiet > kLongestMarkup ? Outcome::LongMarkup : Outcome::Going;
}

XmlPart::XmlPart(SpreadsheetPackage& package, const QString& entry)
    : m_package(package), m_entry(entry), m_stream(package, entry) {}

void XmlPart::Run() {
  for (;;) {
    const std::size_t length = m_stream.Read(m_parser.Buffer(ZipEntryStream::kPiece), ZipEntryStream::kPiece);
    // A length of 0 makes this the final call, in which expat checks that the document is
    // complete.
    switch (m_parser.ParseBuffer(length, length == 0)) {
    case XmlParser::Outcome::Going:
      break;
    case XmlParser::Outcome::Ended:
    case XmlParser::Outcome::Stopped:
    case XmlParser::Outcome::Suspended:
      return;
    case XmlParser::Outcome::Broken:
      // This case and those after it have no break: they rely on Fail not returning.
      m_package.Fail(
          QCoreApplication::translate("alphacalc::DataFiles", "%1 の XML が正しくありません（%2 行）")
              .arg(m_entry)
              .arg(m_parser.Line()));
    case XmlParser::Outcome::EndsEarly:
      m_package.Fail(
          QCoreApplication::translate("alphacalc::DataFiles", "%1 が途中で終わっています").arg(m_entry));
    case XmlParser::Outcome::DocumentType:
      m_package.Fail(
          QCoreApplication::translate("alphacalc::DataFiles", "%1 に文書型宣言 (DOCTYPE) があります")
              .arg(m_entry));
    case XmlParser::Outcome::LongMarkup:
      m_package.Fail(
          QCoreApplication::translate("alphacalc::DataFiles",
                                      "%1 の XML に %2 MiB を超えるタグかコメントがあります（%3 行）")
              .arg(m_entry)
              .arg(XmlParser::kLongestMarkup >> 20)
              .arg(m_parser.Line()));
    }
  }
}

int ToInt(std::string_view text) {
  if (text.empty()) return 0;
  // Nine digits always fit an int. Signs, blanks and longer texts take the slower Qt conversion,
  // which gives 0 for what it cannot read, such as "2147483648".
  const long long plain = PlainDigits(text, 9);
  return plain >= 0 ? static_cast<int>(plain) : FromUtf8(text).toInt();
}

long long ToLongLong(std::string_view text, bool* ok) {
  *ok = !text.empty();
  if (text.empty()) return 0;
  const long long plain = PlainDigits(text, 18);
  // Here Qt sets ok, so a failed conversion can be told from a real 0.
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
  // UTF-16 never needs more units than UTF-8 has bytes: three bytes become one unit, four become
  // two. The buffer only grows and is reused from cell to cell.
  if (m_decoded.size() < length) m_decoded.resize(length);
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QChar* end = utf8.appendToBuffer(m_decoded.data(), QByteArrayView(text.data(), length));
  table.Set(column, row, QStringView(m_decoded.constData(), end - m_decoded.constData()));
}

void AppendIsoDate(std::string& text, long long days) {
  // Days count from 1970-01-01 and may be negative: 19844 gives "2024-05-01", -1 gives
  // "1969-12-31".
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  char buffer[32];
  const int length = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(date.year()),
                                   static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  text.append(buffer, static_cast<std::size_t>(length));
}

void AppendIsoTime(std::string& text, long long seconds) {
  char buffer[32];
  // Hours do not wrap at 24: 48600 gives "13:30:00", 90061 gives "25:01:01".
  const int length = std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", seconds / 3600,
                                   seconds / 60 % 60, seconds % 60);
  text.append(buffer, static_cast<std::size_t>(length));
}

} // namespace alphacalc
