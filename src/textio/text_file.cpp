// TextFile's handle: opening, creating (in place or as a replacement), closing. The reading and
// writing halves are text_file_read.cpp and text_file_write.cpp.
#include "textio/text_file.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <QFile>

#include "textio/errors.h"
#include "textio/open_files.h"
#include "textio/replacement_file.h"

namespace alphacalc {

namespace {

// Files are opened without blocking and then read and written blocking, as usual.
bool ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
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
    int err = 0;
    fd = CreateReplacement(name, exists ? &info : nullptr, m_temporary, m_target, err);
    if (err != 0) RaiseForErrno(err);
    if (fd >= 0 && exists) {
      m_holdsTarget = true;
      m_targetDevice = info.st_dev;
      m_targetInode = info.st_ino;
      OpenFiles::Instance().Add(m_targetDevice, m_targetInode);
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

void TextFile::Complete() {
  RequireMode(Mode::Writing);
  if (m_sink) return;
  try {
    Flush();
    if (!m_temporary.isEmpty() && ::fsync(m_fd) != 0 && errno != EINVAL) RaiseForErrno(errno);
  } catch (...) {
    Discard();
    throw;
  }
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

} // namespace alphacalc
