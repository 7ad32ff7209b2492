// The writing half of TextFile: text in the code page, number fields, CR LF line ends, to a file
// or a line sink.
#include <cerrno>
#include <unistd.h>
#include <utility>

#include "textio/number_fields.h"
#include "textio/text_file.h"

namespace alphacalc {

// A sink gets the text unencoded, gathered in m_sinkLine until EndLine; a file's bytes collect in
// m_out and go out once kWriteBuffer is reached.
void TextFile::WriteText(QStringView text) {
  RequireMode(Mode::Writing);
  if (m_sink) {
    m_sinkLine += text;
    return;
  }
  m_codePage.EncodeAppend(text, m_out);
  if (m_out.size() >= kWriteBuffer) Flush();
}

void TextFile::WriteEncoded(std::string_view bytes) {
  RequireMode(Mode::Writing);
  if (m_sink) {
    m_sinkLine += m_codePage.Decode(bytes);
    return;
  }
  m_out += bytes;
  if (m_out.size() >= kWriteBuffer) Flush();
}

// The text skips the code page on its way to a file, so it must be plain ASCII.
void TextFile::WriteAscii(const std::string& text) {
  RequireMode(Mode::Writing);
  if (m_sink) {
    m_sinkLine += QLatin1String(text.data(), static_cast<qsizetype>(text.size()));
    return;
  }
  m_out += text;
  if (m_out.size() >= kWriteBuffer) Flush();
}

void TextFile::WriteInt(std::int32_t value, int width) {
  WriteAscii(IntegerField(value, width));
}

void TextFile::WriteReal(long double value, int width, int decimals) {
  WriteAscii(RealField(value, width, decimals));
}

void TextFile::EndLine() {
  RequireMode(Mode::Writing);
  if (m_sink) {
    // Emptied before the call, so that a line whose WriteLine throws is not sent again on closing.
    const QString line = std::exchange(m_sinkLine, QString());
    m_sink->WriteLine(line);
    return;
  }
  m_out += "\r\n";
  if (m_out.size() >= kWriteBuffer) Flush();
}

// Goes on after a short write until all of m_out is out.
void TextFile::Flush() {
  std::size_t written = 0;
  while (written < m_out.size()) {
    const ssize_t n = ::write(m_fd, m_out.data() + written, m_out.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so EIO is reported.
      const int err = n < 0 ? errno : EIO;
      // Drops the part already written; the Flush on closing would otherwise repeat it.
      m_out.erase(0, written);
      RaiseForErrno(err);
    }
    written += static_cast<std::size_t>(n);
  }
  m_out.clear();
}

} // namespace alphacalc
