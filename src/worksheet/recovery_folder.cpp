#include "worksheet/recovery_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

#include "worksheet/recovery_file.h"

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
    throw RecoveryCopyFileError(folder + QStringLiteral(": フォルダーを作れません"));
  const QDir dir(folder);
  const QString base =
      dir.filePath(QStringLiteral("worksheet-") + QUuid::createUuid().toString(QUuid::Id128));
  QLockFile::LockError error = QLockFile::NoError;
  std::unique_ptr<QLockFile> lock = TryLock(base, error);
  if (!lock) {
    throw RecoveryCopyFileError(base + kLockSuffix + QStringLiteral(": ") +
                                (error == QLockFile::PermissionError
                                     ? QStringLiteral("フォルダーに書き込めません")
                                     : QStringLiteral("ロックできません")));
  }
  return RecoverySlot(base, std::move(lock));
}

std::vector<RecoverySlot> RecoverySlot::Abandoned(const QString& folder) {
  std::vector<RecoverySlot> found;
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
