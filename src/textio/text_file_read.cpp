// The reading half of TextFile: lines, number tokens, the end of the data.
#include <cerrno>
#include <unistd.h>

#include <QCoreApplication>

#include "textio/errors.h"
#include "textio/number_parsing.h"
#include "textio/text_file.h"

namespace alphacalc {

namespace {

constexpr unsigned char kEndOfData = 0x1A;

} // namespace

bool TextFile::Refill() {
  if (m_physicalEnd) return false;
  ssize_t n;
  do {
    n = ::read(m_fd, m_in.data(), m_in.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) RaiseForErrno(errno);
  if (n == 0) {
    m_physicalEnd = true;
    return false;
  }
  m_inPos = 0;
  m_inEnd = static_cast<std::size_t>(n);
  return true;
}

// The next byte, or -1 at the end of the data: the end of the file or a byte 0x1A, which is never
// consumed, so the data stays ended.
inline int TextFile::PeekByte() {
  if (m_inPos == m_inEnd && !Refill()) return -1;
  const unsigned char byte = static_cast<unsigned char>(m_in[m_inPos]);
  return byte == kEndOfData ? -1 : byte;
}

QString TextFile::ReadLine() {
  std::string bytes;
  ReadLineBytes(bytes);
  return m_codePage.Decode(bytes);
}

void TextFile::ReadLineBytes(std::string& bytes) {
  RequireMode(Mode::Reading);
  bytes.clear();
  while (m_inPos != m_inEnd || Refill()) {
    const char* begin = m_in.data() + m_inPos;
    const char* end = m_in.data() + m_inEnd;
    const char* p = begin;
    while (p != end && *p != '\n' && *p != '\r' && static_cast<unsigned char>(*p) != kEndOfData)
      ++p;
    bytes.append(begin, p);
    m_inPos += static_cast<std::size_t>(p - begin);
    if (p == end) continue;
    if (*p == '\n') {
      ++m_inPos;
      break;
    }
    if (*p != '\r') break; // 0x1A: the data ends here
    ++m_inPos;
    if (PeekByte() == '\n') {
      ++m_inPos;
      break;
    }
    // A CR not followed by LF is no line end; it is dropped.
  }
}

void TextFile::SkipLine() {
  RequireMode(Mode::Reading);
  while (m_inPos != m_inEnd || Refill()) {
    const char* begin = m_in.data() + m_inPos;
    const char* end = m_in.data() + m_inEnd;
    const char* p = begin;
    while (p != end && *p != '\n' && static_cast<unsigned char>(*p) != kEndOfData)
      ++p;
    m_inPos += static_cast<std::size_t>(p - begin);
    if (p == end) continue;
    if (*p == '\n') ++m_inPos;
    return;
  }
}

bool TextFile::AtEndOfFile() {
  RequireMode(Mode::Reading);
  return PeekByte() < 0;
}

// Passes over blank bytes (0x00-0x20); returns the next byte, or -1 at the end of the data.
int TextFile::SkipBlanks() {
  int byte;
  while ((byte = PeekByte()) >= 0 && byte <= 0x20)
    ++m_inPos;
  return byte;
}

bool TextFile::SkipBlanksAndTestEnd() {
  RequireMode(Mode::Reading);
  return SkipBlanks() < 0;
}

bool TextFile::ReadToken(std::size_t maxBytes, std::string& token) {
  int byte = SkipBlanks();
  if (byte < 0) return false;
  token.clear();
  while (token.size() < maxBytes && (byte = PeekByte()) > 0x20) {
    token.push_back(static_cast<char>(byte));
    ++m_inPos;
  }
  return true;
}

std::int32_t TextFile::ReadInt() {
  RequireMode(Mode::Reading);
  std::string token;
  if (!ReadToken(32, token)) return 0;
  const std::optional<std::int32_t> value = ParseIntToken(token);
  if (!value) throw InputOutputError(InputOutputError::InvalidNumber, m_path);
  return *value;
}

long double TextFile::ReadReal() {
  RequireMode(Mode::Reading);
  std::string token;
  if (!ReadToken(64, token)) return 0.0L;
  const std::optional<long double> value = ParseRealToken(token);
  if (!value) throw InputOutputError(InputOutputError::InvalidNumber, m_path);
  return *value;
}

bool SkipCommentBlock(TextFile& in) {
  while (!in.AtEndOfFile()) {
    if (in.ReadLine().startsWith(QLatin1String("*/"))) return true;
  }
  return false;
}

QString UnclosedCommentMessage() {
  return QCoreApplication::translate(
      "alphacalc::Errors", "コメントが「*/」で始まる行で閉じられないまま、ファイルが終わっています");
}

} // namespace alphacalc
