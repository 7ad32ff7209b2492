#include "worksheet/window/recovery_keeper.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <new>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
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

const char* const kQuestion = QT_TRANSLATE_NOOP("alphacalc::RecoveryKeeper",
                                                "前回終了時に保存されていない入力があります。復元しますか？");

// The line below the question that says which copy it offers: when it was written, the size of its
// grid, and which of how many when there are several.
QString CopyLine(const QDateTime& written, const Worksheet& sheet, std::size_t at, std::size_t count) {
  QString line = QCoreApplication::translate("alphacalc::RecoveryKeeper",
                                             "復元用のコピー: %1 保存、変数 %2、データ %3 件")
                     .arg(written.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                     .arg(std::max(0, sheet.ColCount() - 1))
                     .arg(std::max(0, sheet.RowCount() - 2));
  if (count > 1)
    line += QCoreApplication::translate("alphacalc::RecoveryKeeper", "（%1 件のうち %2 件目）")
                .arg(count)
                .arg(at + 1);
  return line;
}

const QByteArray* BytesOf(const RecoverySections& sections, const QString& name) {
  for (const RecoverySection& section : sections) {
    if (section.name == name) return &section.bytes;
  }
  return nullptr;
}

QString DamagedCopyText(const QString& keptAs) {
  return RecoveryKeeper::tr("前回終了時の入力を復元できません。復元用のコピーが壊れています。\n"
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

void RecoveryKeeper::AddSection(Section section) {
  m_sections.push_back(std::move(section));
}

void RecoveryKeeper::SectionChanged() {
  ++m_edits;
  if (!m_timer.isActive()) m_timer.start();
}

void RecoveryKeeper::SectionInFile(const QString& name) {
  for (const Section& section : m_sections) {
    if (section.name != name) continue;
    const QByteArray bytes = section.save();
    std::erase_if(m_sectionsInFile, [&](const RecoverySection& kept) { return kept.name == name; });
    if (!bytes.isEmpty()) m_sectionsInFile.push_back({name, bytes});
  }
  // The next write removes the copy if nothing else holds content.
  SectionChanged();
}

RecoverySections RecoveryKeeper::Sections() const {
  RecoverySections sections;
  for (const Section& section : m_sections) {
    QByteArray bytes = section.save();
    if (!bytes.isEmpty()) sections.push_back({section.name, std::move(bytes)});
  }
  return sections;
}

bool RecoveryKeeper::Keeping(const RecoverySections& sections) const {
  if (m_dirty && !HoldsNothing(m_sheet)) return true;
  // A section holds content no file has when a file has other bytes, or none.
  for (const RecoverySection& section : sections) {
    const QByteArray* inFile = BytesOf(m_sectionsInFile, section.name);
    if (!inFile || *inFile != section.bytes) return true;
  }
  return false;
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
  if (Keeping(Sections())) {
    // The sections' content is in no file: the copy goes on, with the worksheet as it is now.
    SectionChanged();
    return;
  }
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
  return {EncodeRecoveryHead(m_sheet), m_columns, EncodeRecoverySections(m_sectionsWriting)};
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
  if (m_written == m_edits) return;
  RecoverySections sections = Sections();
  if (!Keeping(sections)) {
    // Nothing to keep: no copy, which the disk now agrees with.
    ReleaseSlot();
    m_written = m_edits;
    return;
  }
  if (!HaveSlot()) return;
  m_sectionsWriting = std::move(sections);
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
  m_writer.start([this, snapshot, parts = std::move(parts), sections = m_sectionsWriting, edits,
                  path]() mutable {
    QString error;
    try {
      if (snapshot) parts = EncodeRecoveryParts(*snapshot, sections);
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
    m_sectionsWritten = m_sectionsWriting;
    m_noted = false;
  } else {
    NoteWriteFailure(error);
  }
  if (!Keeping(Sections())) {
    ReleaseSlot();
  } else if (m_writeWhenDone) {
    m_writeWhenDone = false;
    StartWrite();
  }
  emit WriteEnded();
}

void RecoveryKeeper::Flush() {
  m_writer.waitForDone();
  RecoverySections sections = Sections();
  if (!Keeping(sections)) {
    ReleaseSlot();
    return;
  }
  m_timer.stop();
  m_writeWhenDone = false;
  // A write that has just ended may not have been told yet: the copy is written again.
  if (m_written == m_edits && !m_writing && sections == m_sectionsWritten) return;
  if (!HaveSlot()) return;
  try {
    m_sectionsWriting = std::move(sections);
    WriteRecoveryCopy(Parts(), m_slot->CopyPath());
    m_written = m_edits;
    m_sectionsWritten = m_sectionsWriting;
    m_noted = false;
  } catch (const std::exception& failure) {
    NoteWriteFailure(MessageOf(failure));
  }
}

std::optional<RecoveryKeeper::Recovered> RecoveryKeeper::ReadOffered(const RecoverySlot& slot) {
  Recovered copy;
  try {
    WaitCursor wait;
    copy.sheet = ReadRecoveryCopy(slot.CopyPath(), &copy.sections);
  } catch (const DamagedRecoveryCopy&) {
    QString keptAs = slot.CopyPath();
    try {
      keptAs = slot.SetAside();
    } catch (const RecoveryCopyFileError& failure) {
      Note(tr("壊れた復元用のコピーの名前を変えられません: ") + QString::fromUtf8(failure.what()));
    }
    ShowMessage(DamagedCopyText(keptAs));
    return std::nullopt;
  } catch (const RecoveryCopyFileError& failure) {
    Note(tr("復元用のコピーを読み込めません: ") + QString::fromUtf8(failure.what()));
    return std::nullopt;
  }
  return copy;
}

void RecoveryKeeper::OfferAbandonedCopy(const std::function<void(Worksheet&&)>& restore) {
  if (m_slot || HoldsContentNoFileHas()) return;
  // Every copy is read first, so that the question can say how many there are; only the first one
  // to be offered is kept, the others are read again in their turn, one worksheet held at a time.
  struct Offer {
    RecoverySlot slot;
    QDateTime written;
  };
  std::vector<Offer> offers;
  std::optional<Recovered> first;
  for (RecoverySlot& slot : RecoverySlot::Abandoned(m_folder)) {
    std::optional<Recovered> copy = ReadOffered(slot);
    if (!copy) continue;
    // A copy of nothing (an earlier program's, which kept copies of an empty worksheet) goes unasked.
    if (HoldsNothing(copy->sheet) && copy->sections.empty()) {
      slot.RemoveCopy();
      continue;
    }
    const QDateTime written = QFileInfo(slot.CopyPath()).lastModified();
    offers.push_back({std::move(slot), written});
    if (!first) first = std::move(copy);
  }
  for (std::size_t at = 0; at < offers.size(); ++at) {
    Offer& offer = offers[at];
    std::optional<Recovered> copy = at == 0 ? std::move(first) : ReadOffered(offer.slot);
    if (!copy) continue;
    const QString question =
        RecoveryKeeper::tr(kQuestion) + u'\n' + CopyLine(offer.written, copy->sheet, at, offers.size());
    if (!AskYesNo(question)) {
      // A question the program's end took away is no answer: the copies stay.
      if (Application::Instance().Terminated()) return;
      offer.slot.RemoveCopy();
      continue;
    }
    // A copy this keeper began meanwhile gives way to the one restored.
    m_writer.waitForDone();
    ReleaseSlot();
    {
      NotTyping restoring(this);
      restore(std::move(copy->sheet));
    }
    for (const Section& section : m_sections) {
      if (const QByteArray* bytes = BytesOf(copy->sections, section.name)) section.restore(*bytes);
    }
    m_slot = std::move(offer.slot);
    m_dirty = true;
    m_written = m_edits;
    m_sectionsWritten = std::move(copy->sections);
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
  m_sectionsWritten.clear();
  if (!m_slot) return;
  m_slot->RemoveCopy();
  m_slot.reset();
}

void RecoveryKeeper::NoteWriteFailure(const QString& reason) {
  Note(tr("復元用のコピーを書き込めません: ") + reason);
}

void RecoveryKeeper::Note(const QString& problem) {
  if (m_noted) return;
  m_noted = true;
  std::fprintf(stderr, "alphacalc: %s\n", problem.toLocal8Bit().constData());
  std::fflush(stderr);
}

} // namespace alphacalc
