#include "worksheet/window/recovery_keeper.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <new>

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QStandardPaths>

#include "platform/application.h"
#include "platform/messages.h"
#include "platform/wait_cursor.h"
#include "textio/errors.h"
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
  // Typing changes the cells of one column; every other change may move the cells of them all.
  connect(&model, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            Edited(topLeft.column() + 1, bottomRight.column() + 1);
          });
  const auto edited = [this] { Edited(0, INT_MAX); };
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

void RecoveryKeeper::Edited(int firstCol, int lastCol) {
  const bool all = firstCol <= 0 || lastCol == INT_MAX;
  if (all) {
    m_columns.clear();
  } else {
    for (int col = firstCol; col <= lastCol && col < static_cast<int>(m_columns.size()); ++col)
      m_columns[static_cast<std::size_t>(col)] = QByteArray();
  }
  if (m_encodingAll) {
    for (int col = firstCol; !all && col <= lastCol; ++col) {
      if (col >= static_cast<int>(m_touched.size())) break;
      m_touched[static_cast<std::size_t>(col)] = true;
    }
    m_touchedAll = m_touchedAll || all || lastCol >= static_cast<int>(m_touched.size());
  }
  if (m_notTyping > 0 && !m_dirty) return;
  if (m_notTyping == 0) m_dirty = true;
  ++m_edits;
  if (!m_timer.isActive()) m_timer.start();
}

void RecoveryKeeper::ContentInFile() {
  m_dirty = false;
  m_timer.stop();
  m_writeWhenDone = false;
  m_columns.clear();
  // A write under way removes its copy when it ends.
  if (!m_writing) ReleaseSlot();
}

RecoveryCopyParts RecoveryKeeper::Parts() {
  // Every edit that changes the grid's height stales every column; the check costs nothing.
  if (m_encodedRows != m_sheet.RowCount()) m_columns.clear();
  m_encodedRows = m_sheet.RowCount();
  m_columns.resize(static_cast<std::size_t>(std::max(0, m_sheet.ColCount())));
  for (std::size_t col = 0; col < m_columns.size(); ++col) {
    if (m_columns[col].isNull()) m_columns[col] = EncodeRecoveryColumn(m_sheet, static_cast<int>(col));
  }
  return {EncodeRecoveryHead(m_sheet), m_columns};
}

bool RecoveryKeeper::MostColumnsStale() const {
  if (m_encodedRows != m_sheet.RowCount()) return true;
  const auto cols = static_cast<std::size_t>(std::max(0, m_sheet.ColCount()));
  std::size_t encoded = 0;
  for (std::size_t col = 0; col < cols && col < m_columns.size(); ++col) {
    if (!m_columns[col].isNull()) ++encoded;
  }
  return (cols - encoded) * 2 > cols;
}

void RecoveryKeeper::StartWrite() {
  if (!m_dirty || m_written == m_edits || !HaveSlot()) return;
  // After an edit that moved most columns' cells, a copy of the worksheet costs this thread less
  // than encoding them (about 0.6 of it); the keeper's thread encodes the copy and hands the
  // columns back.
  std::shared_ptr<const Worksheet> snapshot;
  RecoveryCopyParts parts;
  try {
    if (MostColumnsStale())
      snapshot = std::make_shared<const Worksheet>(m_sheet);
    else
      parts = Parts();
  } catch (const std::bad_alloc& failure) {
    m_columns.clear();
    NoteWriteFailure(MessageOf(failure));
    return;
  }
  if (snapshot) {
    m_encodingAll = true;
    m_touchedAll = false;
    m_touched.assign(static_cast<std::size_t>(m_sheet.ColCount()), false);
  }
  const std::uint64_t edits = m_edits;
  const QString path = m_slot->CopyPath();
  m_writing = true;
  // The parts share their bytes with the keeper's columns, which later edits replace, never change.
  m_writer.start([this, snapshot, parts = std::move(parts), edits, path]() mutable {
    QString error;
    try {
      if (snapshot) parts = EncodeRecoveryParts(*snapshot);
      const int rows = snapshot ? snapshot->RowCount() : -1;
      snapshot.reset();
      WriteRecoveryCopy(parts, path);
      if (rows < 0) parts = RecoveryCopyParts();
      QMetaObject::invokeMethod(
          this, [this, edits, parts = std::move(parts), rows] { WriteDone(edits, QString(), parts, rows); },
          Qt::QueuedConnection);
      return;
    } catch (const std::exception& failure) {
      error = MessageOf(failure);
    }
    QMetaObject::invokeMethod(
        this, [this, edits, error] { WriteDone(edits, error, RecoveryCopyParts(), -1); },
        Qt::QueuedConnection);
  });
}

void RecoveryKeeper::WriteDone(std::uint64_t edits, const QString& error, const RecoveryCopyParts& encoded,
                               int encodedRows) {
  m_writing = false;
  if (m_encodingAll && encodedRows >= 0 && !m_touchedAll) {
    // The columns the keeper's thread encoded, but for those edited since.
    m_columns = encoded.columns;
    m_encodedRows = encodedRows;
    for (std::size_t col = 0; col < m_touched.size() && col < m_columns.size(); ++col) {
      if (m_touched[col]) m_columns[col] = QByteArray();
    }
  }
  m_encodingAll = false;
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
    WriteRecoveryCopy(Parts(), m_slot->CopyPath());
    m_written = m_edits;
    m_noted = false;
  } catch (const std::exception& failure) {
    NoteWriteFailure(MessageOf(failure));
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
  m_columns.clear();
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
