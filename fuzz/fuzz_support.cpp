/*
 * Keeps scratch files in one temporary directory, made on first use and shared by later calls; a
 * failure to create or fill one ends in abort.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace alphacalc::fuzz {

namespace {

const QTemporaryDir& ScratchDirectory() {
  static const QTemporaryDir directory(
      (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
      QStringLiteral("/alphacalc-fuzz-XXXXXX"));
  if (!directory.isValid()) Finding("no scratch directory");
  return directory;
}

} // namespace

QString ScratchPath(const char* name) {
  return ScratchDirectory().filePath(QString::fromLatin1(name));
}

QString WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size) {
  const QString path = ScratchPath(name);
  // A name is reused for input after input, so without O_TRUNC a shorter one would keep the old
  // tail.
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) Finding("cannot create a scratch file");
  // A write may take only part, say 4096 of 5000 bytes, leaving 904 for the next pass; size 0
  // leaves an empty file.
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written <= 0) Finding("cannot write a scratch file");
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  ::close(fd);
  return path;
}

void Finding(const char* what) {
  std::fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

} // namespace alphacalc::fuzz
