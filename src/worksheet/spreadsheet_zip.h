#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include <expat.h>

#include <QString>

#include "worksheet/table_import.h"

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
  friend class XmlPart;

  QString m_path;
  struct zip* m_zip = nullptr;
};

// The XML of one entry of the package, inflated and parsed (expat) a piece at a time as it is
// read: what the reader holds does not grow with the entry, whatever its whitespace, comments or
// elements the reader leaves aside hold; only one piece of markup (a tag with its attributes, a
// comment, a processing instruction) is held whole, and one longer than kLongestMarkup bytes is
// an error. Names come as expat gives them with namespaces: "URI\1local", or "local" for a name in
// no namespace; texts in UTF-8.
//
// Read(handler) passes each event to
//   handler.Start(const char* name, const char** attributes) // name, value, name, value..., null
//   handler.End(const char* name)
//   handler.Text(const char* text, int length) // character data, in pieces
// up to the end of the entry, or until a handler calls Stop(). An error thrown by a handler ends
// the reading and comes out of Read. A damaged entry (bad checksum, truncated deflate data), XML
// that is broken or ends early, and a document type declaration (which neither format uses) are
// errors naming the entry.
class XmlPart {
 public:
  static constexpr std::uint64_t kLongestMarkup = 8u << 20;

  XmlPart(SpreadsheetPackage& package, const QString& entry);
  ~XmlPart();
  XmlPart(const XmlPart&) = delete;
  XmlPart& operator=(const XmlPart&) = delete;

  template <typename Handler> void Read(Handler& handler) {
    m_handler = &handler;
    XML_SetElementHandler(m_parser, &Call<Handler, &Handler::Start, const XML_Char*, const XML_Char**>,
                          &Call<Handler, &Handler::End, const XML_Char*>);
    XML_SetCharacterDataHandler(m_parser, &Call<Handler, &Handler::Text, const XML_Char*, int>);
    Run();
  }

  // From a handler: the rest of the entry is left unread (and unchecked).
  void Stop();

 private:
  template <typename Handler, auto Member, typename... Arguments>
  static void XMLCALL Call(void* data, Arguments... arguments) {
    auto& part = *static_cast<XmlPart*>(data);
    part.m_events = true;
    if (part.m_stopped) return;
    try {
      (static_cast<Handler*>(part.m_handler)->*Member)(arguments...);
    } catch (...) {
      part.m_error = std::current_exception();
      part.Stop();
    }
  }
  static void XMLCALL Other(void* data, const XML_Char*, int);
  static void XMLCALL DocumentType(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int);
  void Run();

  SpreadsheetPackage& m_package;
  QString m_entry;
  zip_file* m_file = nullptr;
  XML_Parser m_parser = nullptr;
  void* m_handler = nullptr;
  bool m_events = false;
  bool m_stopped = false;
  bool m_documentType = false;
  std::exception_ptr m_error;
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
