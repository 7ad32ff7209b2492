#include "textio/text_file.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <QFile>

#include "textio/errors.h"
#include "textio/number_text.h"

namespace alphacalc {

namespace {

constexpr std::size_t kReadBuffer = 64 * 1024;
constexpr std::size_t kWriteBuffer = 64 * 1024;

// Files are opened without blocking and then read and written blocking, as usual.
bool ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}
constexpr unsigned char kEndOfData = 0x1A;

// Files this program holds open, by device and inode, with the number of handles on each.
class OpenFiles {
 public:
  static OpenFiles& Instance() {
    static OpenFiles files;
    return files;
  }
  void Add(std::uint64_t device, std::uint64_t inode) {
    std::lock_guard lock(m_mutex);
    ++m_count[{device, inode}];
  }
  void Remove(std::uint64_t device, std::uint64_t inode) {
    std::lock_guard lock(m_mutex);
    auto it = m_count.find({device, inode});
    if (it != m_count.end() && --it->second == 0) m_count.erase(it);
  }
  bool Holds(std::uint64_t device, std::uint64_t inode) {
    std::lock_guard lock(m_mutex);
    return m_count.count({device, inode}) != 0;
  }

 private:
  std::mutex m_mutex;
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> m_count;
};

// Creates a new, empty file beside target, in its folder, named ".NAME.XXXXXX" after it. It gets
// the permissions a file created in its place would get (0666 less the umask), or, beside an
// existing file, that file's permissions and, where the process may give it away, its owner.
// Returns the descriptor, or -1 with errno set.
int CreateBeside(const QByteArray& target, const struct stat* existing, QByteArray& created) {
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = target.left(slash + 1);
  // The name is cut so that the new one stays within the longest name a folder takes.
  const QByteArray prefix = folder + '.' + target.mid(slash + 1).left(200) + '.';
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    created = prefix;
    for (int i = 0; i < 6; ++i)
      created += kLetters[random() % (sizeof kLetters - 1)];
    const int fd = ::open(created.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0 || existing == nullptr) return fd;
    if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd, existing->st_uid, existing->st_gid);
    }
    if (::fchmod(fd, existing->st_mode & 07777) != 0) {
      const int err = errno;
      ::close(fd);
      ::unlink(created.constData());
      errno = err;
      return -1;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

} // namespace

TextFile::TextFile(CodePage codePage) : m_codePage(std::move(codePage)) {}

TextFile::~TextFile() {
  if (m_mode == Mode::Closed) return;
  // A replacement that was not closed is unfinished: the file it would replace stays.
  if (!m_temporary.isEmpty()) {
    Discard();
    return;
  }
  try {
    CloseTextFile();
  } catch (...) {
    // Unwinding already: the first error is the one the user sees.
  }
}

void TextFile::RequireMode(Mode mode) const {
  if (m_mode == mode) return;
  const int code = m_mode == Mode::Closed  ? InputOutputError::FileNotOpen
                   : mode == Mode::Reading ? InputOutputError::NotOpenForInput
                                           : InputOutputError::NotOpenForOutput;
  throw InputOutputError(code, m_path);
}

void TextFile::RaiseForErrno(int err) const {
  throw InputOutputError(InputOutputError::CodeForErrno(err, m_path), m_path);
}

void TextFile::OpenForReading(const QString& path) {
  if (m_mode != Mode::Closed) CloseTextFile();
  m_path = path;
  // Without O_NONBLOCK, opening a FIFO that has no writer would wait for one.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) RaiseForErrno(errno);
  struct stat info;
  // Only a regular file has an end: a device like /dev/zero or a pipe could keep a read going
  // for ever, so anything else is refused as a directory is.
  const int err = ::fstat(fd, &info) != 0  ? errno
                  : S_ISDIR(info.st_mode)  ? EISDIR
                  : !S_ISREG(info.st_mode) ? EACCES
                  : !ClearNonBlocking(fd)  ? errno
                                           : 0;
  if (err != 0) {
    ::close(fd);
    RaiseForErrno(err);
  }
  m_fd = fd;
  m_device = info.st_dev;
  m_inode = info.st_ino;
  OpenFiles::Instance().Add(m_device, m_inode);
  m_in.resize(kReadBuffer);
  m_inPos = m_inEnd = 0;
  m_physicalEnd = false;
  m_mode = Mode::Reading;
}

void TextFile::CreateForWriting(const QString& path, Replace replace) {
  if (m_mode != Mode::Closed) CloseTextFile();
  m_path = path;
  const bool standardOutput = path == StandardOutputPath();
  const QByteArray name = QFile::encodeName(path);
  struct stat info;
  const bool exists = !standardOutput && ::stat(name.constData(), &info) == 0;
  if (exists && OpenFiles::Instance().Holds(info.st_dev, info.st_ino)) {
    throw InputOutputError(InputOutputError::SharingViolation, path);
  }
  int fd = -1;
  if (!standardOutput && replace == Replace::WhenComplete && (!exists || S_ISREG(info.st_mode))) {
    QByteArray target = name;
    struct stat link;
    bool inPlace = false;
    if (::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
      // A link stays a link: the file it leads to is replaced. One that leads nowhere is written
      // through, as creating the file in place would.
      char* resolved = exists ? ::realpath(name.constData(), nullptr) : nullptr;
      inPlace = resolved == nullptr;
      if (resolved) target = resolved;
      std::free(resolved);
    }
    // The file must be one the program may write, as when it is emptied in place.
    if (!inPlace && exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
      RaiseForErrno(errno);
    if (!inPlace) fd = CreateBeside(target, exists ? &info : nullptr, m_temporary);
    if (!inPlace && fd < 0) {
      const int err = errno;
      m_temporary.clear();
      // A folder that takes no new file while the file in it may be written: written in place.
      if (!exists || (err != EACCES && err != EPERM && err != EROFS && err != ENAMETOOLONG))
        RaiseForErrno(err);
    }
    if (fd >= 0) {
      m_target = target;
      if (exists) {
        m_holdsTarget = true;
        m_targetDevice = info.st_dev;
        m_targetInode = info.st_ino;
        OpenFiles::Instance().Add(m_targetDevice, m_targetInode);
      }
    }
  }
  if (fd < 0) {
    // Standard output is written through a copy of descriptor 1, so that closing the handle
    // leaves it open; the shell has created or emptied its file. A FIFO without a reader fails at
    // once (ENXIO) instead of waiting for one; devices such as /dev/full stay writable.
    fd = standardOutput
             ? ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)
             : ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) RaiseForErrno(errno);
  }
  if (::fstat(fd, &info) != 0 || (!standardOutput && !ClearNonBlocking(fd))) {
    const int err = errno;
    ::close(fd);
    Release();
    RaiseForErrno(err);
  }
  // Standard output redirected to a file that a handle of ours has open: refused as a file would be.
  if (standardOutput && OpenFiles::Instance().Holds(info.st_dev, info.st_ino)) {
    ::close(fd);
    throw InputOutputError(InputOutputError::SharingViolation, path);
  }
  m_fd = fd;
  m_device = info.st_dev;
  m_inode = info.st_ino;
  OpenFiles::Instance().Add(m_device, m_inode);
  m_out.clear();
  m_out.reserve(kWriteBuffer + 256);
  m_mode = Mode::Writing;
}

void TextFile::CreateForWriting(std::unique_ptr<LineSink> sink) {
  if (m_mode != Mode::Closed) CloseTextFile();
  m_path.clear();
  m_sink = std::move(sink);
  m_sinkLine.clear();
  m_mode = Mode::Writing;
}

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

bool TextFile::SeekEof() {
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
    const QString line = std::exchange(m_sinkLine, QString());
    m_sink->WriteLine(line);
    return;
  }
  m_out += "\r\n";
  if (m_out.size() >= kWriteBuffer) Flush();
}

void TextFile::Flush() {
  std::size_t written = 0;
  while (written < m_out.size()) {
    const ssize_t n = ::write(m_fd, m_out.data() + written, m_out.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      m_out.erase(0, written);
      RaiseForErrno(err);
    }
    written += static_cast<std::size_t>(n);
  }
  m_out.clear();
}

void TextFile::CloseTextFile() {
  if (m_mode == Mode::Closed) throw InputOutputError(InputOutputError::FileNotOpen, m_path);
  std::exception_ptr failure;
  if (m_mode == Mode::Writing) {
    try {
      if (m_sink) {
        if (!m_sinkLine.isEmpty()) m_sink->WriteLine(std::exchange(m_sinkLine, QString()));
        m_sink->Close();
      } else {
        Flush();
        // A replacement reaches the disk before it takes the place of the file it replaces.
        if (!m_temporary.isEmpty() && ::fsync(m_fd) != 0 && errno != EINVAL) RaiseForErrno(errno);
      }
    } catch (...) {
      failure = std::current_exception();
    }
  }
  const auto fail = [&](int err) {
    try {
      RaiseForErrno(err);
    } catch (...) {
      failure = std::current_exception();
    }
  };
  if (m_fd >= 0 && ::close(m_fd) != 0 && !failure && errno != EINTR) fail(errno);
  if (!m_temporary.isEmpty() && !failure) {
    if (::rename(m_temporary.constData(), m_target.constData()) == 0) {
      m_temporary.clear();
    } else {
      fail(errno);
    }
  }
  Release();
  if (failure) std::rethrow_exception(failure);
}

void TextFile::Discard() noexcept {
  if (m_fd >= 0) ::close(m_fd);
  Release();
}

void TextFile::Release() noexcept {
  if (m_fd >= 0) OpenFiles::Instance().Remove(m_device, m_inode);
  // A replacement that did not take its place is removed.
  if (!m_temporary.isEmpty()) ::unlink(m_temporary.constData());
  m_temporary.clear();
  m_target.clear();
  if (m_holdsTarget) OpenFiles::Instance().Remove(m_targetDevice, m_targetInode);
  m_holdsTarget = false;
  m_fd = -1;
  m_mode = Mode::Closed;
  m_sink.reset();
  m_sinkLine.clear();
  m_out.clear();
  m_in.clear();
  m_in.shrink_to_fit();
  m_inPos = m_inEnd = 0;
}

bool SkipCommentBlock(TextFile& in) {
  while (!in.AtEndOfFile()) {
    if (in.ReadLine().startsWith(QLatin1String("*/"))) return true;
  }
  return false;
}

QString UnclosedCommentMessage() {
  return QStringLiteral("コメントが「*/」で始まる行で閉じられないまま、ファイルが終わっています");
}

} // namespace alphacalc
