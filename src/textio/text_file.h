#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "textio/code_page.h"

namespace alphacalc {

// Where a handle's lines go when it writes to something other than a file (the printer channel).
class LineSink {
 public:
  virtual ~LineSink() = default;
  // One line of text, without its line end.
  virtual void WriteLine(const QString& line) = 0;
  virtual void Close() = 0;
};

// One text file, closed, open for reading or open for writing. Every file of the system goes
// through it: bytes in the code page, lines ended by CR LF when written and by LF or CR LF when
// read (a lone CR is no line end and is dropped), a byte 0x1A ending the data for good. Every
// failure is raised at once as InputOutputError. A handle that goes out of scope while open
// (an error unwinding) is closed, and what was written before reaches the file.
//
// The program keeps the share modes itself: while a file is open in any handle, creating it for
// writing fails with code 32 before anything is truncated. Reading a file that is open is allowed.
class TextFile {
 public:
  enum class Mode { Closed, Reading, Writing };

  // What creating a file for writing does to a regular file already at the path.
  enum class Replace {
    // It is emptied at once and written in place: what was written before a failure is in it.
    InPlace,
    // It stays as it is until the new one is complete. The text goes into a new file beside it,
    // which CloseTextFile flushes to disk and renames over it, giving it the old file's
    // permissions. After any failure, and when the handle is destroyed without CloseTextFile,
    // the new file is removed and the old one is untouched. A path that names no regular file
    // (a device such as /dev/null) is written in place; so is a file whose folder takes no new
    // file while the file itself may be written.
    WhenComplete,
  };

  // The path that names standard output when writing.
  static QString StandardOutputPath() { return QStringLiteral("-"); }

  explicit TextFile(CodePage codePage);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  Mode mode() const { return m_mode; }
  const QString& path() const { return m_path; }

  // Opens an existing regular file at its first byte; a directory, a device or a FIFO is refused
  // with code 5, since reading it might never end. An open handle is closed first.
  void OpenForReading(const QString& path);
  // Creates the file, or replaces an existing one as replace says, for writing. An open handle
  // is closed first. The path "-" (as given, never made absolute) is standard output: the handle
  // writes to file descriptor 1, which stays open after the handle closes, and replace does not
  // apply. The share modes treat it as the file or device standard output is.
  void CreateForWriting(const QString& path, Replace replace = Replace::InPlace);
  // Opens the handle for writing into sink, which takes each line at EndLine.
  void CreateForWriting(std::unique_ptr<LineSink> sink);

  // The text up to the next line end, which is passed over; at the end of the data the empty text.
  QString ReadLine();
  // The same line's bytes as they are in the file, into bytes (what it held is replaced); ReadLine
  // is codePage().Decode of them.
  void ReadLineBytes(std::string& bytes);
  const CodePage& codePage() const { return m_codePage; }
  // The next token after blanks (bytes 0x00-0x20, line ends included) as a number; 0 at the end
  // of the data. A token is at most 32 (ReadInt) or 64 (ReadReal) bytes; the byte after it is not
  // consumed. A token that is no number is consumed and raises code 106.
  std::int32_t ReadInt();
  long double ReadReal();
  // Skips blanks (line ends included) and tells whether the data has ended: no token follows.
  bool SkipBlanksAndTestEnd();
  // Moves past the next LF; at the end of the data does nothing.
  void SkipLine();
  bool AtEndOfFile();

  void WriteText(QStringView text);
  // Writes bytes already in the handle's code page (as codePage().Encode gives them): a file takes
  // them as they are, a sink the text they decode to.
  void WriteEncoded(std::string_view bytes);
  void WriteInt(std::int32_t value, int width);
  void WriteReal(long double value, int width, int decimals);
  void EndLine();

  // Writes out what is buffered and, for a file replaced when complete, brings the new one to disk,
  // where CloseTextFile then only puts it in place: files that replace theirs together are each
  // completed before any is closed, so that a full disk under one leaves every earlier file as it
  // was. The handle stays open for writing; after a failure it is closed as by CloseTextFile.
  void Complete();
  // Writes out what is buffered and closes; the handle is closed afterwards even when that fails.
  void CloseTextFile();

 private:
  static constexpr std::size_t kReadBuffer = 64 * 1024;
  static constexpr std::size_t kWriteBuffer = 64 * 1024;

  void RequireMode(Mode mode) const;
  [[noreturn]] void RaiseForErrno(int err) const;
  bool Refill();
  int PeekByte();
  int SkipBlanks();
  bool ReadToken(std::size_t maxBytes, std::string& token);
  void WriteAscii(const std::string& text);
  void Flush();
  void Discard() noexcept;
  void Release() noexcept;

  CodePage m_codePage;
  Mode m_mode = Mode::Closed;
  QString m_path;
  int m_fd = -1;
  std::uint64_t m_device = 0;
  std::uint64_t m_inode = 0;
  // While a file is replaced when complete: the new file beside it, and the file it replaces
  // (held like an open file while it exists).
  QByteArray m_temporary;
  QByteArray m_target;
  bool m_holdsTarget = false;
  std::uint64_t m_targetDevice = 0;
  std::uint64_t m_targetInode = 0;

  std::vector<char> m_in;
  std::size_t m_inPos = 0;
  std::size_t m_inEnd = 0;
  bool m_physicalEnd = false;

  std::string m_out;
  std::unique_ptr<LineSink> m_sink;
  QString m_sinkLine;
};

// The comment block both input files open with: the lines up to and including the first one that
// begins with "*/". Returns false, with the data read to its end, when no such line comes.
bool SkipCommentBlock(TextFile& in);

// What the user is told of a comment block that the end of the file cuts off.
QString UnclosedCommentMessage();

} // namespace alphacalc
