/*
 * Checks who may take a recovery copy, and when. A RecoverySlot made by Create keeps its copy from
 * being offered for as long as the object lives; Abandoned hands out slots for the copies no one
 * holds, and these in turn hold them. The tests therefore steer everything by lifetime: a block's
 * end or a reset stands for a program that ended, and a forked child that leaves through _exit for
 * one that was killed.
 */
#include "recovery/recovery_folder.h"

#include <optional>

#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <gtest/gtest.h>

#include "recovery/recovery_file.h"
#include "support/files.h"
#include "support/qt_printers.h"

namespace alphacalc {
namespace {

class RecoveryFolderTest : public testing_files::ScratchFolderTest {
 protected:
  QString Folder() const { return Path("data/alphacalc/recovery"); }

  static QStringList CopyPaths(const std::vector<RecoverySlot>& taken) {
    QStringList paths;
    for (const RecoverySlot& slot : taken)
      paths << slot.CopyPath();
    return paths;
  }

  // Sets the modification time outright, so that the order of copies doesn't hang on how fast the
  // test runs. ReadWrite opens the copy without truncating it. A failed ASSERT here leaves only
  // this helper, not the test that called it.
  static void WriteCopy(const RecoverySlot& slot, const QDateTime& modified) {
    WriteRecoveryCopy(Worksheet(), slot.CopyPath());
    QFile copy(slot.CopyPath());
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copy.setFileTime(modified, QFileDevice::FileModificationTime));
  }
};

TEST_F(RecoveryFolderTest, CopyIsOfferedOnlyOnceNoProgramKeepsItAndThenToOneTaker) {
  std::optional<RecoverySlot> kept = RecoverySlot::Create(Folder());
  // The copies hold the user's answers: no one else may look into the folder.
  const QFile::Permissions permissions = QFileInfo(Folder()).permissions();
  EXPECT_TRUE(permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  EXPECT_FALSE(permissions.testAnyFlags(QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
  EXPECT_EQ(QFileInfo(kept->CopyPath()).absolutePath(), Folder());
  WriteCopy(*kept, QDateTime::currentDateTime());
  // The copy exists, but kept is still alive and holds it, even against the same process.
  EXPECT_TRUE(RecoverySlot::Abandoned(Folder()).empty());

  // The path is saved first because kept is empty after the reset. Ending the slot releases the
  // copy without deleting it.
  const QString copy = kept->CopyPath();
  kept.reset();
  EXPECT_TRUE(QFileInfo::exists(copy));
  std::vector<RecoverySlot> taken = RecoverySlot::Abandoned(Folder());
  EXPECT_EQ(CopyPaths(taken), QStringList{copy});
  // taken is still in scope and now holds the copy, so a second taker gets nothing.
  EXPECT_TRUE(RecoverySlot::Abandoned(Folder()).empty());

  taken.front().RemoveCopy();
  taken.clear();
  EXPECT_TRUE(RecoverySlot::Abandoned(Folder()).empty());
  // Hidden files count too: once the copy is removed and the slot released, no lock file may
  // remain either.
  EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(RecoveryFolderTest, NewestCopyComesFirst) {
  QStringList copies;
  {
    // Both slots live at once, so their paths must differ. They end with the block, which leaves
    // both copies to be found.
    const RecoverySlot older = RecoverySlot::Create(Folder());
    const RecoverySlot newer = RecoverySlot::Create(Folder());
    ASSERT_NE(older.CopyPath(), newer.CopyPath());
    const QDateTime now = QDateTime::currentDateTime();
    WriteCopy(older, now.addSecs(-60));
    WriteCopy(newer, now.addSecs(-30));
    copies << newer.CopyPath() << older.CopyPath();
  }
  EXPECT_EQ(CopyPaths(RecoverySlot::Abandoned(Folder())), copies);
}

TEST_F(RecoveryFolderTest, LockOfAProgramThatDiedIsTakenOver) {
  QString copy;
  {
    const RecoverySlot slot = RecoverySlot::Create(Folder());
    copy = slot.CopyPath();
    WriteRecoveryCopy(Worksheet(), copy);
  }
  // Another process locks the copy and dies holding it, as after kill -9.
  const QString lockPath = copy.chopped(QStringLiteral(".copy").size()) + QStringLiteral(".lock");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, which runs no destructors, so the QLockFile can't remove its
  // file. Returning instead would let the child run on through the rest of the tests.
  if (child == 0) {
    QLockFile lock(lockPath);
    lock.setStaleLockTime(0);
    ::_exit(lock.tryLock(0) ? 0 : 1);
  }
  int status = 0;
  // Waiting makes sure that the holder is dead before Abandoned looks, and the exit code 0 tells
  // that it really had the lock.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(QFileInfo::exists(lockPath));

  EXPECT_EQ(CopyPaths(RecoverySlot::Abandoned(Folder())), QStringList{copy});
}

TEST_F(RecoveryFolderTest, WhatProgramsThatDiedLeftBesideTheCopiesGoesAndTheCopiesStay) {
  // Two programs die holding their slots, as after kill -9: one before it wrote any copy, one
  // after a copy, each in the middle of writing the next (the unfinished file as QSaveFile names
  // it where the file system has no unnamed files).
  const auto die = [&](bool copied) {
    const pid_t child = ::fork();
    if (child == 0) {
      const RecoverySlot slot = RecoverySlot::Create(Folder());
      if (copied) WriteRecoveryCopy(Worksheet(), slot.CopyPath());
      QFile unfinished(slot.CopyPath() + QStringLiteral(".Ab12Cd"));
      const bool written = unfinished.open(QIODevice::WriteOnly) && unfinished.write("RECOVERY", 8) == 8;
      // _exit doesn't flush QFile's buffer, so without closing first the bytes would never reach
      // the file.
      unfinished.close();
      ::_exit(written ? 0 : 1);
    }
    int status = 0;
    // A failed fork gives -1 and makes the result false without waiting for any child.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  };
  ASSERT_TRUE(die(false));
  ASSERT_TRUE(die(true));
  // The first program leaves a lock and an unfinished file, the second a copy besides: 2 + 3 = 5.
  ASSERT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden).size(), 5);
  // A running program's slot and its unfinished file stay.
  const RecoverySlot running = RecoverySlot::Create(Folder());
  const QString writing = running.CopyPath() + QStringLiteral(".Xy34Zw");
  testing_files::Write(writing, "RECOVERY");

  // taken must outlive the listing below, since the lock of the slot it holds is among the files
  // expected there.
  std::vector<RecoverySlot> taken = RecoverySlot::Abandoned(Folder());
  ASSERT_EQ(taken.size(), 1u);
  const QString copy = QFileInfo(taken.front().CopyPath()).fileName();
  const QString lock = copy.chopped(QStringLiteral(".copy").size()) + QStringLiteral(".lock");
  // Four files stay: the copy with its lock, and the running slot's lock and unfinished file. The
  // running slot has written no copy, so none is listed. Both lists are sorted by name, as the
  // slots' names aren't known beforehand.
  QStringList left{copy, lock, QFileInfo(running.CopyPath()).completeBaseName() + QStringLiteral(".lock"),
                   QFileInfo(writing).fileName()};
  left.sort();
  EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
}

TEST_F(RecoveryFolderTest, CopySetAsideIsKeptAndNeverOfferedAgain) {
  {
    const RecoverySlot slot = RecoverySlot::Create(Folder());
    WriteRecoveryCopy(Worksheet(), slot.CopyPath());
  }
  std::vector<RecoverySlot> taken = RecoverySlot::Abandoned(Folder());
  ASSERT_EQ(taken.size(), 1u);
  const QString aside = taken.front().SetAside();
  // CopyPath still gives the earlier path after the copy has been set aside.
  EXPECT_EQ(aside, taken.front().CopyPath() + ".damaged");
  EXPECT_TRUE(QFileInfo::exists(aside));
  taken.clear();
  // Under its new name the file is no longer found as a copy, and releasing the slot doesn't
  // delete it.
  EXPECT_TRUE(RecoverySlot::Abandoned(Folder()).empty());
  EXPECT_TRUE(QFileInfo::exists(aside));
}

TEST_F(RecoveryFolderTest, FolderThatCannotBeMadeIsAFileError) {
  // The plain file takes the place of the topmost folder that Folder() needs. Create reports this
  // by throwing, while Abandoned just finds nothing to offer.
  testing_files::Write(Path("data"), "a file where the folder should be");
  EXPECT_THROW(RecoverySlot::Create(Folder()), RecoveryCopyFileError);
  EXPECT_TRUE(RecoverySlot::Abandoned(Folder()).empty());
}

} // namespace
} // namespace alphacalc
