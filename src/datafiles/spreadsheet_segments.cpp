/*
 * Keeps a stack of the elements open at one point of an XML document, from which the tags that
 * surround a piece of its content can be rebuilt. Namespace declarations collect in a pending
 * string until the next start tag moves them onto the stack with its name; Opening and Closing
 * only read the stack.
 */
#include "datafiles/spreadsheet_segments.h"

namespace alphacalc {

namespace {

// A namespace's URI as an attribute value that reads back as the same URI.
void AppendAttributeValue(std::string& text, std::string_view value) {
  for (const char c : value) {
    switch (c) {
    case '&':
      text += "&amp;";
      break;
    case '<':
      text += "&lt;";
      break;
    case '"':
      text += "&quot;";
      break;
    // A parser turns a literal tab or line end in an attribute value into a blank, so these are
    // written as character references, which it keeps.
    case '\t':
      text += "&#9;";
      break;
    case '\n':
      text += "&#10;";
      break;
    case '\r':
      text += "&#13;";
      break;
    default:
      text += c;
    }
  }
}

} // namespace

void OpenElements::StartNamespace(const char* prefix, const char* uri) {
  m_declarations += " xmlns";
  if (prefix != nullptr) {
    m_declarations += ':';
    m_declarations += prefix;
  }
  m_declarations += "=\"";
  if (uri != nullptr) AppendAttributeValue(m_declarations, uri);
  m_declarations += '"';
}

void OpenElements::Start(std::string_view startTag) {
  // "<name", then blanks and attributes, "/>" or ">".
  if (startTag.empty()) startTag = "<";
  // Scanning starts behind the "<": "<x:row r=\"1\">" gives the name "x:row", its prefix kept.
  std::size_t end = 1;
  while (end < startTag.size() && startTag[end] != ' ' && startTag[end] != '\t' && startTag[end] != '\n' &&
         startTag[end] != '\r' && startTag[end] != '/' && startTag[end] != '>')
    ++end;
  m_open.push_back({std::string(startTag.substr(1, end - 1)), std::move(m_declarations)});
  // A moved-from string has an unspecified value, and the next element must start without
  // declarations.
  m_declarations.clear();
}

void OpenElements::End() {
  m_open.pop_back();
}

std::string OpenElements::Opening() const {
  std::string text;
  for (const Element& element : m_open)
    text += '<' + element.name + element.declarations + '>';
  return text;
}

std::string OpenElements::Closing() const {
  std::string text;
  for (auto element = m_open.rbegin(); element != m_open.rend(); ++element)
    text += "</" + element->name + '>';
  return text;
}

} // namespace alphacalc
