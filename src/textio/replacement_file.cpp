#include "textio/replacement_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace alphacalc {

namespace {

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

int CreateReplacement(const QByteArray& name, const struct stat* existing, QByteArray& temporary,
                      QByteArray& target, int& err) {
  temporary.clear();
  target.clear();
  err = 0;
  QByteArray resolvedTarget = name;
  struct stat link;
  if (::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // A link stays a link: the file it leads to is replaced. One that leads nowhere is written
    // through, as creating the file in place would.
    char* resolved = existing != nullptr ? ::realpath(name.constData(), nullptr) : nullptr;
    if (resolved == nullptr) return -1;
    resolvedTarget = resolved;
    std::free(resolved);
  }
  // The file must be one the program may write, as when it is emptied in place.
  if (existing != nullptr && ::faccessat(AT_FDCWD, resolvedTarget.constData(), W_OK, AT_EACCESS) != 0) {
    err = errno;
    return -1;
  }
  const int fd = CreateBeside(resolvedTarget, existing, temporary);
  if (fd < 0) {
    const int failure = errno;
    temporary.clear();
    // A folder that takes no new file while the file in it may be written: written in place.
    if (existing == nullptr ||
        (failure != EACCES && failure != EPERM && failure != EROFS && failure != ENAMETOOLONG))
      err = failure;
    return -1;
  }
  target = resolvedTarget;
  return fd;
}

} // namespace alphacalc
