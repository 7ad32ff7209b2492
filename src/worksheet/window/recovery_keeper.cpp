#include "worksheet/window/recovery_keeper.h"

#include <cstdio>
#include <memory>
#include <new>

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QStandardPaths>

#include "platform/application.h"
#include "platform/messages.h"
#include "platform/wait_cursor.h"
#include "worksheet/recovery_file.h"

namespace alphacalc {

namespace {

QString& Folder() {
  static QString folder;
  return folder;
}

const char16_t* const kQuestion = u"前回終了時に保存されていない入力があります。復元しますか？";

QString DamagedCopyText(const QString& keptAs) {
  return QStringLiteral("前回終了時の入力を復元できません。復元用のコピーが壊れています。\n"
                        "コピーは次のファイルに残してあります:\n") +
         keptAs;
}

} // namespace

void SetRecoveryFolder(const QString& folder) {
  Folder() = folder;
}

const QString& RecoveryFolder() {
  return Folder();
}

QString DefaultRecoveryFolder() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  return data.isEmpty() ? QString() : data + QStringLiteral("/recovery");
}

RecoveryKeeper::RecoveryKeeper(QString folder, const Worksheet& sheet, QAbstractItemModel& model)
    : m_folder(std::move(folder)), m_sheet(sheet) {
  m_timer.setSingleShot(true);
  m_timer.setInterval(kDelayMs);
  connect(&m_timer, &QTimer::timeout, this, [this] {
    if (m_writing)
      m_writeWhenDone = true;
    else
      StartWrite();
  });
  m_writer.setMaxThreadCount(1);
  const auto edited = [this] { Edited(); };
  connect(&model, &QAbstractItemModel::dataChanged, this, edited);
  connect(&model, &QAbstractItemModel::rowsInserted, this, edited);
  connect(&model, &QAbstractItemModel::rowsRemoved, this, edited);
  connect(&model, &QAbstractItemModel::columnsInserted, this, edited);
  connect(&model, &QAbstractItemModel::columnsRemoved, this, edited);
  connect(&model, &QAbstractItemModel::modelReset, this, edited);
  // A session that logs out asks the programs to save what they hold before it ends them.
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(gui, &QGuiApplication::commitDataRequest, this, [this] { Flush(); });
}

RecoveryKeeper::~RecoveryKeeper() {
  Flush();
  // The lock goes; a copy written stays for the next start.
  m_slot.reset();
}

QString RecoveryKeeper::CopyPath() const {
  return m_slot ? m_slot->CopyPath() : QString();
}

void RecoveryKeeper::Edited() {
  if (m_notTyping > 0 && !m_dirty) return;
  if (m_notTyping == 0) m_dirty = true;
  ++m_edits;
  if (!m_timer.isActive()) m_timer.start();
}

void RecoveryKeeper::ContentInFile() {
  m_dirty = false;
  m_timer.stop();
  m_writeWhenDone = false;
  // A write under way removes its copy when it ends.
  if (!m_writing) ReleaseSlot();
}

void RecoveryKeeper::StartWrite() {
  if (!m_dirty || m_written == m_edits || !HaveSlot()) return;
  std::shared_ptr<const Worksheet> snapshot;
  try {
    snapshot = std::make_shared<const Worksheet>(m_sheet);
  } catch (const std::bad_alloc&) {
    NoteWriteFailure(QStringLiteral("メモリが不足しています"));
    return;
  }
  const std::uint64_t edits = m_edits;
  const QString path = m_slot->CopyPath();
  m_writing = true;
  m_writer.start([this, snapshot, edits, path]() mutable {
    QString error;
    try {
      WriteRecoveryCopy(*snapshot, path);
    } catch (const std::bad_alloc&) {
      error = QStringLiteral("メモリが不足しています");
    } catch (const std::exception& failure) {
      error = QString::fromUtf8(failure.what());
    }
    // The worksheet's copy goes here, off the user-interface thread.
    snapshot.reset();
    QMetaObject::invokeMethod(
        this, [this, edits, error] { WriteDone(edits, error); }, Qt::QueuedConnection);
  });
}

void RecoveryKeeper::WriteDone(std::uint64_t edits, const QString& error) {
  m_writing = false;
  if (error.isEmpty()) {
    m_written = std::max(m_written, edits);
    m_noted = false;
  } else {
    NoteWriteFailure(error);
  }
  if (!m_dirty) {
    ReleaseSlot();
  } else if (m_writeWhenDone) {
    m_writeWhenDone = false;
    StartWrite();
  }
  emit WriteEnded();
}

void RecoveryKeeper::Flush() {
  m_writer.waitForDone();
  if (!m_dirty) {
    ReleaseSlot();
    return;
  }
  m_timer.stop();
  m_writeWhenDone = false;
  // A write that has just ended may not have been told yet: the copy is written again.
  if (m_written == m_edits && !m_writing) return;
  if (!HaveSlot()) return;
  try {
    WriteRecoveryCopy(m_sheet, m_slot->CopyPath());
    m_written = m_edits;
    m_noted = false;
  } catch (const std::bad_alloc&) {
    NoteWriteFailure(QStringLiteral("メモリが不足しています"));
  } catch (const std::exception& failure) {
    NoteWriteFailure(QString::fromUtf8(failure.what()));
  }
}

void RecoveryKeeper::OfferAbandonedCopy(const std::function<void(Worksheet&&)>& restore) {
  if (m_dirty || m_slot) return;
  std::vector<RecoverySlot> abandoned = RecoverySlot::Abandoned(m_folder);
  for (RecoverySlot& slot : abandoned) {
    Worksheet saved;
    try {
      WaitCursor wait;
      saved = ReadRecoveryCopy(slot.CopyPath());
    } catch (const DamagedRecoveryCopy&) {
      QString keptAs = slot.CopyPath();
      try {
        keptAs = slot.SetAside();
      } catch (const RecoveryCopyFileError& failure) {
        Note(QStringLiteral("壊れた復元用のコピーの名前を変えられません: ") +
             QString::fromUtf8(failure.what()));
      }
      ShowMessage(DamagedCopyText(keptAs));
      continue;
    } catch (const RecoveryCopyFileError& failure) {
      Note(QStringLiteral("復元用のコピーを読み込めません: ") + QString::fromUtf8(failure.what()));
      continue;
    }
    if (!AskYesNo(QString::fromUtf16(kQuestion))) {
      // A question the program's end took away is no answer: the copy stays.
      if (!Application::Instance().Terminated()) slot.RemoveCopy();
      return;
    }
    {
      NotTyping restoring(this);
      restore(std::move(saved));
    }
    m_slot = std::move(slot);
    m_dirty = true;
    m_written = m_edits;
    return;
  }
}

bool RecoveryKeeper::HaveSlot() {
  if (m_slot) return true;
  try {
    m_slot = RecoverySlot::Create(m_folder);
  } catch (const RecoveryCopyFileError& failure) {
    NoteWriteFailure(QString::fromUtf8(failure.what()));
    return false;
  }
  return true;
}

void RecoveryKeeper::ReleaseSlot() {
  if (!m_slot) return;
  m_slot->RemoveCopy();
  m_slot.reset();
}

void RecoveryKeeper::NoteWriteFailure(const QString& reason) {
  Note(QStringLiteral("復元用のコピーを書き込めません: ") + reason);
}

void RecoveryKeeper::Note(const QString& problem) {
  if (m_noted) return;
  m_noted = true;
  std::fprintf(stderr, "alphacalc: %s\n", problem.toLocal8Bit().constData());
  std::fflush(stderr);
}

} // namespace alphacalc
