/*
 * Turns a JSON fixture into a tree of values that tests query by key or index. ReadFixture loads
 * the whole file and hands the text to a recursive-descent parser, which moves a single cursor
 * forward and never backs up. Malformed text, a missing file and an absent member or index throw,
 * so a broken fixture cannot pass for an empty one.
 */
#pragma once

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <Eigen/Core>

// The fixtures of tests/reliability/reference/psych_fixtures.R: a small reader of the JSON that
// jsonlite writes (objects, arrays, numbers, strings, true, false, null), so that these tests
// need nothing but the library under test.
namespace alphacalc::testing_json {

// kind tells which one of the other fields carries the value; the rest keep their defaults.
struct Value {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value> members;

  bool IsNull() const { return kind == Kind::Null; }
  // Uses find because operator[] of a map would insert a missing key and cannot be called on a
  // const one.
  const Value& operator[](const std::string& key) const {
    const auto at = members.find(key);
    if (at == members.end()) throw std::out_of_range("no member " + key);
    return at->second;
  }
  const Value& operator[](std::size_t i) const { return items.at(i); }
  std::optional<double> Number() const {
    if (IsNull()) return std::nullopt;
    return number;
  }
  // Nulls stay in the list as empty optionals, so positions still match the fixture's.
  std::vector<std::optional<double>> Numbers() const {
    std::vector<std::optional<double>> values;
    for (const Value& item : items)
      values.push_back(item.Number());
    return values;
  }
  // Expects a square array, with the side taken from the number of rows; a shorter row throws. A
  // null entry reads as 0 here, unlike in Numbers().
  Eigen::MatrixXd Matrix() const {
    const auto rows = static_cast<Eigen::Index>(items.size());
    Eigen::MatrixXd m(rows, rows);
    for (Eigen::Index i = 0; i < rows; ++i) {
      for (Eigen::Index j = 0; j < rows; ++j)
        m(i, j) = items[static_cast<std::size_t>(i)].items.at(static_cast<std::size_t>(j)).number;
    }
    return m;
  }
};

class Parser {
 public:
  explicit Parser(std::string text) : m_text(std::move(text)) {}
  Value Parse() {
    Value value = Next();
    Blanks();
    if (m_at != m_text.size()) throw std::runtime_error("text after the JSON value");
    return value;
  }

 private:
  void Blanks() {
    // The cast matters: isspace is undefined for a negative char.
    while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
      ++m_at;
  }
  // Skips blanks even when the character does not match, which is harmless between tokens.
  bool Take(char c) {
    Blanks();
    if (m_at < m_text.size() && m_text[m_at] == c) {
      ++m_at;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Take(c)) throw std::runtime_error(std::string("expected ") + c);
  }
  bool Word(const char* word) {
    const std::string w(word);
    if (m_text.compare(m_at, w.size(), w) != 0) return false;
    m_at += w.size();
    return true;
  }
  std::string String() {
    Expect('"');
    std::string text;
    while (m_at < m_text.size() && m_text[m_at] != '"') {
      // Drops the backslash and keeps the next character as it is, so an escaped quote does not
      // end the string.
      if (m_text[m_at] == '\\') ++m_at;
      text += m_text[m_at++];
    }
    Expect('"');
    return text;
  }
  Value Next() {
    Blanks();
    Value value;
    if (m_at >= m_text.size()) throw std::runtime_error("end of the JSON text");
    const char c = m_text[m_at];
    if (c == '{') {
      ++m_at;
      value.kind = Value::Kind::Object;
      // The empty object is settled first, because the loop demands a member after the brace and
      // after each comma.
      if (Take('}')) return value;
      do {
        Blanks();
        const std::string key = String();
        Expect(':');
        value.members[key] = Next();
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      ++m_at;
      value.kind = Value::Kind::Array;
      if (Take(']')) return value;
      do {
        value.items.push_back(Next());
      } while (Take(','));
      Expect(']');
    } else if (c == '"') {
      value.kind = Value::Kind::String;
      value.text = String();
    } else if (Word("null")) {
    } else if (Word("true") || Word("false")) {
      value.kind = Value::Kind::Bool;
      // The cursor is just past the word: "true" ends in "ue" and "false" in "se", so the letter
      // before the last decides.
      value.boolean = m_text[m_at - 1] == 'e' && m_text[m_at - 2] == 'u';
    } else {
      char* end = nullptr;
      value.kind = Value::Kind::Number;
      value.number = std::strtod(m_text.c_str() + m_at, &end);
      // strtod leaves end at the start when it can read no number; otherwise end is where parsing
      // resumes.
      if (end == m_text.c_str() + m_at) throw std::runtime_error("no JSON value");
      m_at = static_cast<std::size_t>(end - m_text.c_str());
    }
    return value;
  }

  std::string m_text;
  std::size_t m_at = 0;
};

inline Value ReadFixture(const std::string& name) {
  std::ifstream in(std::string(ALPHACALC_TEST_DATA "/fixtures/") + name + ".json", std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + name);
  return Parser(std::string(std::istreambuf_iterator<char>(in), {})).Parse();
}

} // namespace alphacalc::testing_json
