#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include "recovery/recovery_file.h"
#include "recovery/recovery_folder.h"
#include "worksheet/worksheet.h"

class QAbstractItemModel;

namespace alphacalc {

// The folder of the program's recovery copies. Empty, as the program starts, keeps no copies at
// all; main() sets it.
void SetRecoveryFolder(const QString& folder);
const QString& RecoveryFolder();
// recovery/ in the user's data folder of the program ($XDG_DATA_HOME/alphacalc, by default
// ~/.local/share/alphacalc).
QString DefaultRecoveryFolder();

// Keeps the recovery copy of a worksheet window's worksheet in the recovery folder
// (recovery/recovery_folder.h) while the worksheet holds content no file has: the cells typed or
// pasted, the rows and columns added or deleted, and every change after them, until an import or
// a CSV export completes. A worksheet back in its first shape with every cell empty holds nothing
// to keep. Beside the grid the copy keeps the sections that the layers above the worksheet add
// (AddSection), whose content no file has either until they say otherwise.
//
// The copy is written at most kDelayMs after an edit: the first edit after a write starts the
// delay, and edits during it do not put it off, so typing without a pause is written every
// kDelayMs too. The keeper holds each column of the grid as the copy holds it; on this thread it
// encodes again only the columns changed since the last write (typing: the column of each cell
// typed; an added or deleted row or column, an import or a paste: all of them), and a thread of the
// keeper's own writes the file from those bytes, one write at a time. When most columns are to be
// encoded again, this thread takes a copy of the worksheet instead, which costs less, and the
// keeper's thread encodes it and hands the columns back. An edit while a write runs is written
// once it ends. When the keeper goes, as the window does at
// the program's end, the copy is written on this thread if it is behind the worksheet, and the
// lock is released, so that the next start offers the copy.
//
// A copy that cannot be written costs one line on standard error, until a write succeeds again.
class RecoveryKeeper : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDelayMs = 2000;

  // Watches model, the grid's model of sheet, for the edits; keeps the copies in folder.
  RecoveryKeeper(QString folder, const Worksheet& sheet, QAbstractItemModel& model);
  ~RecoveryKeeper() override;

  // While one lives, the model's changes are not typing (the first display's shape, an import):
  // they leave the worksheet holding content no file has only if it held some before. A null
  // keeper makes it do nothing.
  class NotTyping {
   public:
    explicit NotTyping(RecoveryKeeper* keeper) : m_keeper(keeper) {
      if (m_keeper) ++m_keeper->m_notTyping;
    }
    ~NotTyping() {
      if (m_keeper) --m_keeper->m_notTyping;
    }
    NotTyping(const NotTyping&) = delete;
    NotTyping& operator=(const NotTyping&) = delete;

   private:
    RecoveryKeeper* m_keeper;
  };

  // A section of the copy that a layer above the worksheet keeps: save gives its bytes as they are
  // now (empty: nothing to keep), restore takes the bytes of a copy restored. Sections are added
  // before the copy is offered.
  struct Section {
    QString name;
    std::function<QByteArray()> save;
    std::function<void(const QByteArray&)> restore;
  };
  void AddSection(Section section);
  // The content of a section has changed: the copy follows it, as it follows typing.
  void SectionChanged();
  // The content of section name, as it is now, is a file's (read from it or saved into it): unless
  // it changes again, it holds nothing no file has.
  void SectionInFile(const QString& name);

  // The worksheet's content is a file's now (an import or a CSV export completed): the copy goes,
  // unless a section holds content no file has.
  void ContentInFile();

  // Asks, in the program's message box, whether to restore a copy that no running program keeps,
  // the newest first, the question saying which copy (when it was written and the size of its
  // grid) and, when there are several, which of how many; a damaged copy is told of and set aside,
  // and a copy that holds nothing (a worksheet in its first shape, empty, and no section) is
  // removed unasked. Yes gives the copy's worksheet to restore, its sections to theirs, and makes
  // the copy this keeper's, the worksheet holding content no file has; No removes the copy and
  // offers the next one. Nothing is asked when there is no copy, nor once the worksheet holds
  // content of its own.
  void OfferAbandonedCopy(const std::function<void(Worksheet&&)>& restore);

  // Writes the copy now, on this thread, when the worksheet holds content no file has and the copy
  // is behind it; otherwise removes the copy.
  void Flush();

  bool HoldsContentNoFileHas() const { return Keeping(Sections()); }
  // The file of this keeper's copy; empty while it has none.
  QString CopyPath() const;

 signals:
  // A write on the keeper's thread has ended (written or not).
  void WriteEnded();

 private:
  // Cells of columns firstCol to lastCol of the grid changed (INT_MAX: any column, its height too).
  void Edited(int firstCol, int lastCol);
  // The copy of the worksheet as it is now: the columns changed since the last write are encoded
  // again, the others are taken as they were.
  RecoveryCopyParts Parts();
  bool MostColumnsStale() const;
  void StartWrite();
  // A write has ended; encoded holds the columns of a worksheet of encodedRows rows that the
  // keeper's thread encoded (-1: none).
  void WriteDone(std::uint64_t edits, const QString& error, const RecoveryCopyParts& encoded,
                 int encodedRows);
  struct Recovered {
    Worksheet sheet;
    RecoverySections sections;
  };
  // The copy of slot, or none: a damaged copy is told of and set aside, a copy that cannot be read
  // costs a line on standard error.
  std::optional<Recovered> ReadOffered(const RecoverySlot& slot);
  // The sections as they are now, those with bytes only.
  RecoverySections Sections() const;
  // Whether the worksheet, with sections beside it, holds content no file has.
  bool Keeping(const RecoverySections& sections) const;
  bool HaveSlot();
  void ReleaseSlot();
  // One line on standard error, until a copy is written again.
  void Note(const QString& problem);
  void NoteWriteFailure(const QString& reason);

  QString m_folder;
  const Worksheet& m_sheet;
  std::optional<RecoverySlot> m_slot;
  // The grid's columns as the copy holds them, for the height m_encodedRows; a null one is to be
  // encoded again.
  std::vector<QByteArray> m_columns;
  int m_encodedRows = -1;
  // While the keeper's thread encodes every column, the columns edited meanwhile (or all of them).
  bool m_encodingAll = false;
  std::vector<bool> m_touched;
  bool m_touchedAll = false;
  QTimer m_timer;
  QThreadPool m_writer;
  int m_notTyping = 0;
  bool m_dirty = false;
  // Edits counted since the keeper began, and the count the copy on the disk holds.
  std::uint64_t m_edits = 0;
  std::uint64_t m_written = 0;
  bool m_writing = false;
  bool m_writeWhenDone = false;
  bool m_noted = false;
  std::vector<Section> m_sections;
  // The sections as a file has them, and as the copy on the disk has them (and the write under way).
  RecoverySections m_sectionsInFile;
  RecoverySections m_sectionsWritten;
  RecoverySections m_sectionsWriting;
};

} // namespace alphacalc
