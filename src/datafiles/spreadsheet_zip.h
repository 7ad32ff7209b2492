#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include <expat.h>

#include <QString>

#include "datafiles/table_import.h"

struct zip;
struct zip_file;

// What the readers of the two spreadsheet formats share: the zip archive, its entries' XML read
// as streams of events, the errors, and the texts of cells, dates and times.
namespace alphacalc {

class SpreadsheetPackage {
 public:
  explicit SpreadsheetPackage(const QString& path);
  ~SpreadsheetPackage();
  SpreadsheetPackage(const SpreadsheetPackage&) = delete;
  SpreadsheetPackage& operator=(const SpreadsheetPackage&) = delete;

  const QString& Path() const { return m_path; }
  bool Has(const QString& entry) const;
  // The size the archive states for the entry's content (inflated); 0 when it states none.
  std::uint64_t StatedSize(const QString& entry) const;

  [[noreturn]] void Fail(const QString& what) const;

 private:
  friend class ZipEntryStream;

  QString m_path;
  struct zip* m_zip = nullptr;
};

// The content of one entry, inflated a piece at a time as it is read; an archive without the
// entry is an error.
class ZipEntryStream {
 public:
  // The bytes a reader inflates at a time.
  static constexpr std::size_t kPiece = 64 << 10;

  ZipEntryStream(SpreadsheetPackage& package, const QString& entry);
  ~ZipEntryStream();
  ZipEntryStream(const ZipEntryStream&) = delete;
  ZipEntryStream& operator=(const ZipEntryStream&) = delete;

  // Up to size bytes of the content into data, 0 at its end; a damaged entry (bad checksum,
  // truncated deflate data) is an error.
  std::size_t Read(char* data, std::size_t size);

 private:
  SpreadsheetPackage& m_package;
  QString m_entry;
  zip_file* m_file = nullptr;
};

// expat over one XML document given a piece at a time. Names come as expat gives them with
// namespaces: "URI\1local", or "local" for a name in no namespace; texts in UTF-8. The handler
// receives
//   handler.Start(const char* name, const char** attributes) // name, value, name, value..., null
//   handler.End(const char* name)
//   handler.Text(const char* text, int length) // character data, in pieces
// An exception thrown by a handler ends the parsing and comes out of Parse.
//
// What the parser holds does not grow with the document, whatever its whitespace, comments or
// elements the handler leaves aside hold: character data reaches the handler a piece at a time,
// and only one piece of markup (a tag with its attributes, a comment, a processing instruction) is
// held whole; one longer than kLongestMarkup bytes ends the parsing.
class XmlParser {
 public:
  static constexpr std::uint64_t kLongestMarkup = 8u << 20;

  enum class Outcome {
    Going,        // the document goes on
    Ended,        // the last piece parsed, the document complete
    Stopped,      // by a handler, Stop()
    Suspended,    // by a handler, Suspend(): the rest of the piece is left unparsed
    Broken,       // not well-formed XML
    EndsEarly,    // the last piece parsed, the document incomplete
    DocumentType, // a document type declaration, which neither format uses
    LongMarkup,   // markup longer than kLongestMarkup
  };

  // encoding: the document's, or null for the one it declares or shows.
  explicit XmlParser(const char* encoding = nullptr);
  // Ready for another document, its handler to be set again.
  void Reset(const char* encoding = nullptr);
  ~XmlParser();
  XmlParser(const XmlParser&) = delete;
  XmlParser& operator=(const XmlParser&) = delete;

  // A handler may also take the namespace declarations, each before the start of its element and
  // after its end, and the XML declaration:
  //   handler.StartNamespace(const char* prefix, const char* uri) // null prefix: the default
  //   handler.EndNamespace(const char* prefix)
  //   handler.Declaration(const char* version, const char* encoding, int standalone)
  template <typename Handler> void SetHandler(Handler& handler) {
    m_handler = &handler;
    XML_SetElementHandler(m_parser, &Call<Handler, &Handler::Start, const XML_Char*, const XML_Char**>,
                          &Call<Handler, &Handler::End, const XML_Char*>);
    XML_SetCharacterDataHandler(m_parser, &Call<Handler, &Handler::Text, const XML_Char*, int>);
    if constexpr (requires { &Handler::StartNamespace; }) {
      XML_SetNamespaceDeclHandler(m_parser,
                                  &Call<Handler, &Handler::StartNamespace, const XML_Char*, const XML_Char*>,
                                  &Call<Handler, &Handler::EndNamespace, const XML_Char*>);
    }
    if constexpr (requires { &Handler::Declaration; })
      XML_SetXmlDeclHandler(m_parser,
                            &Call<Handler, &Handler::Declaration, const XML_Char*, const XML_Char*, int>);
  }

  // The next piece of the document, from data or from Buffer.
  Outcome Parse(const char* data, std::size_t size, bool last);
  char* Buffer(std::size_t size);
  Outcome ParseBuffer(std::size_t size, bool last);

  // From a handler: the parsing ends after the event, the rest of the document unread (and
  // unchecked); or pauses after it.
  void Stop();
  void Suspend();

  // The line of the error, or of the event being handled.
  unsigned long Line() const;
  // Within a handler: the bytes of the document the event stands for (a start tag as written),
  // and the offset in the document of the byte after them.
  std::string_view EventText() const;
  std::uint64_t EventEnd() const;

 private:
  template <typename Handler, auto Member, typename... Arguments>
  static void XMLCALL Call(void* data, Arguments... arguments) {
    auto& parser = *static_cast<XmlParser*>(data);
    parser.m_events = true;
    if (parser.m_stopped) return;
    try {
      (static_cast<Handler*>(parser.m_handler)->*Member)(arguments...);
    } catch (...) {
      parser.m_error = std::current_exception();
      parser.Stop();
    }
  }
  static void XMLCALL Other(void* data, const XML_Char*, int);
  static void XMLCALL DocumentType(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int);
  void Prepare();
  Outcome Result(XML_Status status, std::size_t size, bool last);

  XML_Parser m_parser = nullptr;
  void* m_handler = nullptr;
  bool m_events = false;
  bool m_stopped = false;
  bool m_documentType = false;
  std::exception_ptr m_error;
  // The bytes given since the last event: the markup held unfinished, to within a piece.
  std::uint64_t m_quiet = 0;
};

// The XML of one entry of the package, read to its end (or until a handler calls Stop()), each
// event to the handler (see XmlParser). A damaged entry, XML that is broken or ends early, a
// document type declaration and markup longer than XmlParser::kLongestMarkup are errors naming
// the entry.
class XmlPart {
 public:
  XmlPart(SpreadsheetPackage& package, const QString& entry);

  template <typename Handler> void Read(Handler& handler) {
    m_parser.SetHandler(handler);
    Run();
  }
  // From a handler: the rest of the entry is left unread (and unchecked).
  void Stop() { m_parser.Stop(); }

 private:
  void Run();

  SpreadsheetPackage& m_package;
  QString m_entry;
  ZipEntryStream m_stream;
  XmlParser m_parser;
};

// A name without its namespace.
inline const char* LocalName(const char* name) {
  const char* separator = std::strrchr(name, '\1');
  return separator != nullptr ? separator + 1 : name;
}

// The value of the attribute of that name (in expat's form), or null.
inline const char* AttributeValue(const char** attributes, const char* name) {
  for (; *attributes != nullptr; attributes += 2) {
    if (std::strcmp(*attributes, name) == 0) return attributes[1];
  }
  return nullptr;
}

// The value of the attribute of that name, the empty text when there is none.
inline std::string_view AttributeText(const char** attributes, const char* name) {
  const char* value = AttributeValue(attributes, name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

// The whole numbers of attributes as Qt's QString::toInt and toLongLong read them (blanks around,
// a sign; 0 and not ok for anything else or out of range).
int ToInt(std::string_view text);
long long ToLongLong(std::string_view text, bool* ok);

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An element a reader of a document's events passes over with everything inside it: Begin at the
// element's start; from then on Start and End, told of each start and end, say whether it was
// within the element passed over (its own end the last), and Passing whether the reader is within it.
class PassedOver {
 public:
  void Begin() { m_open = 1; }
  bool Start() {
    if (m_open == 0) return false;
    ++m_open;
    return true;
  }
  bool End() {
    if (m_open == 0) return false;
    --m_open;
    return true;
  }
  bool Passing() const { return m_open > 0; }

 private:
  int m_open = 0; // the element passed over and the elements open below it
};

// Cells set from UTF-8 texts: a text of ASCII characters as it is, any other decoded into a
// buffer kept from cell to cell, so that a cell allocates nothing of its own.
class Utf8Cells {
 public:
  void Set(ImportedTable& table, int column, int row, std::string_view text);

 private:
  QString m_decoded;
};

// Calendar dates and times of day as ISO 8601 texts, appended to text.
void AppendIsoDate(std::string& text, long long days);    // days since 1970-01-01
void AppendIsoTime(std::string& text, long long seconds); // seconds since midnight, below 86400

} // namespace alphacalc
