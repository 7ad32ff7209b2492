#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace alphacalc::testing_files {

// A file system of its own on a folder while it lives: a tmpfs of a few kilobytes, which fills up
// as a disk does (a write fails with ENOSPC). Only a process that may mount (root, as in CI) gets
// one; Why() says what stopped it otherwise.
class SmallFileSystem {
 public:
  SmallFileSystem(const QString& folder, int kilobytes) : m_folder(folder) {
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
    if (::geteuid() != 0) {
      m_why = QStringLiteral("mounting a small tmpfs needs root");
    } else if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData()) != 0) {
      m_why = QStringLiteral("mount -t tmpfs failed: ") + QString::fromLocal8Bit(std::strerror(errno));
    } else {
      m_mounted = true;
    }
  }
  ~SmallFileSystem() {
    if (m_mounted) ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return m_mounted; }
  const QString& Why() const { return m_why; }
  const QString& Folder() const { return m_folder; }

  // Fills the file system with a file of its own (FillerName()), leaving room bytes free, in whole
  // pages. Returns the bytes left free.
  long long Fill(long long room = 0) {
    const QByteArray filler = QFile::encodeName(m_folder + QLatin1Char('/') + FillerName());
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    static const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    struct stat info {};
    ::fstat(fd, &info);
    const long long freed = room / 4096 * 4096;
    const bool cut = freed <= 0 || ::ftruncate(fd, std::max(0LL, info.st_size - freed)) == 0;
    ::close(fd);
    return cut ? Free() : -1;
  }
  // Removes the filler: the room is back.
  void Empty() { QFile::remove(m_folder + QLatin1Char('/') + FillerName()); }

  long long Free() const {
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(m_folder).constData(), &info) != 0) return -1;
    return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
  }

  static QString FillerName() { return QStringLiteral("filler"); }

 private:
  QString m_folder;
  QString m_why;
  bool m_mounted = false;
};

} // namespace alphacalc::testing_files
