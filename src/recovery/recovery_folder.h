#pragma once

#include <memory>
#include <vector>

#include <QString>

class QLockFile;

// The folder of the recovery copies (recovery_file.h). Each worksheet that holds content no file
// has keeps one copy there, NAME.copy, beside its lock NAME.lock, which the program keeping the
// copy holds while it runs. So two programs never write each other's copy, and a copy whose
// lock is held is not offered to anyone. A lock whose program has ended (a crash, kill -9) is
// stale and is taken over by the program that offers the copy.
namespace alphacalc {

class RecoverySlot {
 public:
  // A new slot of this program in folder (made, for the user alone, when missing), locked; no copy
  // is written yet. RecoveryCopyFileError when the folder takes no new file.
  static RecoverySlot Create(const QString& folder);
  // The copies in folder that no running program keeps, newest first, each now locked by this
  // program. Their locks go with the slots that are not kept. What ended programs left beside
  // them (the locks of slots without a copy, unfinished files of a copy) is removed first.
  static std::vector<RecoverySlot> Abandoned(const QString& folder);

  RecoverySlot(RecoverySlot&& other) noexcept;
  RecoverySlot& operator=(RecoverySlot&& other) noexcept;
  // Releases the lock; the copy stays for the next start.
  ~RecoverySlot();

  QString CopyPath() const;
  // Removes the copy; the slot stays this program's.
  void RemoveCopy() const;
  // Renames the copy to CopyPath() + ".damaged", where it stays for the user and is never offered
  // again, and returns that name; RecoveryCopyFileError when it cannot be renamed.
  QString SetAside() const;

 private:
  RecoverySlot(QString base, std::unique_ptr<QLockFile> lock);

  QString m_base;
  std::unique_ptr<QLockFile> m_lock;
};

} // namespace alphacalc
