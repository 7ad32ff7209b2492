#include "recovery/recovery_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QUuid>

#include "recovery/recovery_file.h"

namespace alphacalc {

namespace {

const QLatin1StringView kCopySuffix(".copy");
const QLatin1StringView kLockSuffix(".lock");

// The lock of the slot base, taken when no running program holds it. Only a program that has
// ended leaves a lock that is stale; the lock's age does not count, since a program may keep its
// copy for days.
std::unique_ptr<QLockFile> TryLock(const QString& base, QLockFile::LockError& error) {
  auto lock = std::make_unique<QLockFile>(base + kLockSuffix);
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) return lock;
  error = lock->error();
  return nullptr;
}

// What programs that ended without releasing their slot left beside the copies: the lock of a
// slot that never got a copy, and the unfinished file of a copy being written (NAME.copy.XXXXXX,
// QSaveFile's name where the file system has no unnamed files). Slots a running program holds
// are left alone; the copies themselves stay to be offered.
void RemoveLeftovers(const QDir& dir) {
  // QSaveFile's name of an unfinished file: the file's own name and ".XXXXXX".
  const QString tail = QStringLiteral(".??????");
  const QString unfinished = QStringLiteral("*") + kCopySuffix + tail;
  QSet<QString> bases;
  for (const QString& name : dir.entryList({QStringLiteral("*") + kLockSuffix}, QDir::Files | QDir::Hidden))
    bases.insert(dir.filePath(name.chopped(kLockSuffix.size())));
  for (const QString& name : dir.entryList({unfinished}, QDir::Files | QDir::Hidden))
    bases.insert(dir.filePath(name.chopped(kCopySuffix.size() + tail.size())));
  for (const QString& base : bases) {
    QLockFile::LockError error = QLockFile::NoError;
    // Released at the end of the turn, the lock file goes with it.
    const std::unique_ptr<QLockFile> lock = TryLock(base, error);
    if (!lock) continue;
    const QString copy = QFileInfo(base + kCopySuffix).fileName();
    for (const QString& name : dir.entryList({copy + tail}, QDir::Files | QDir::Hidden))
      QFile::remove(dir.filePath(name));
  }
}

} // namespace

RecoverySlot::RecoverySlot(QString base, std::unique_ptr<QLockFile> lock)
    : m_base(std::move(base)), m_lock(std::move(lock)) {}

RecoverySlot::RecoverySlot(RecoverySlot&& other) noexcept = default;
RecoverySlot& RecoverySlot::operator=(RecoverySlot&& other) noexcept = default;
RecoverySlot::~RecoverySlot() = default;

RecoverySlot RecoverySlot::Create(const QString& folder) {
  // The copies hold the user's answers: the folder is the user's alone.
  if (!QFileInfo(folder).isDir()) {
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  if (!QFileInfo(folder).isDir())
    throw RecoveryCopyFileError(
        QCoreApplication::translate("alphacalc::RecoveryFolder", "%1: フォルダーを作れません").arg(folder));
  const QDir dir(folder);
  const QString base =
      dir.filePath(QStringLiteral("worksheet-") + QUuid::createUuid().toString(QUuid::Id128));
  QLockFile::LockError error = QLockFile::NoError;
  std::unique_ptr<QLockFile> lock = TryLock(base, error);
  if (!lock) {
    throw RecoveryCopyFileError(
        base + kLockSuffix + QStringLiteral(": ") +
        (error == QLockFile::PermissionError
             ? QCoreApplication::translate("alphacalc::RecoveryFolder", "フォルダーに書き込めません")
             : QCoreApplication::translate("alphacalc::RecoveryFolder", "ロックできません")));
  }
  return RecoverySlot(base, std::move(lock));
}

std::vector<RecoverySlot> RecoverySlot::Abandoned(const QString& folder) {
  std::vector<RecoverySlot> found;
  if (QFileInfo(folder).isDir()) RemoveLeftovers(QDir(folder));
  const QFileInfoList copies =
      QDir(folder).entryInfoList({QStringLiteral("*") + kCopySuffix}, QDir::Files, QDir::Time);
  for (const QFileInfo& copy : copies) {
    const QString path = copy.filePath();
    const QString base = path.chopped(kCopySuffix.size());
    QLockFile::LockError error = QLockFile::NoError;
    std::unique_ptr<QLockFile> lock = TryLock(base, error);
    // The copy may have gone while its lock was taken: its program ended with its content in a file.
    if (lock && QFileInfo::exists(path)) found.push_back(RecoverySlot(base, std::move(lock)));
  }
  return found;
}

QString RecoverySlot::CopyPath() const {
  return m_base + kCopySuffix;
}

void RecoverySlot::RemoveCopy() const {
  QFile::remove(CopyPath());
}

QString RecoverySlot::SetAside() const {
  const QString aside = CopyPath() + QStringLiteral(".damaged");
  QFile copy(CopyPath());
  if (!copy.rename(aside))
    throw RecoveryCopyFileError(CopyPath() + QStringLiteral(": ") + copy.errorString());
  return aside;
}

} // namespace alphacalc
