#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include "worksheet/recovery_file.h"
#include "worksheet/recovery_folder.h"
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
// (worksheet/recovery_folder.h) while the worksheet holds content no file has: the cells typed or
// pasted, the rows and columns added or deleted, and every change after them, until an import or
// a CSV export completes.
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

  // The worksheet's content is a file's now (an import or a CSV export completed): the copy goes.
  void ContentInFile();

  // Asks, in the program's message box, whether to restore the newest copy that no running program
  // keeps; a damaged copy is told of and set aside, and the next one is taken. Yes gives the copy's
  // worksheet to restore and makes the copy this keeper's, the worksheet holding content no file
  // has; No removes the copy. Nothing is asked when there is no copy, nor once the worksheet holds
  // content of its own.
  void OfferAbandonedCopy(const std::function<void(Worksheet&&)>& restore);

  // Writes the copy now, on this thread, when the worksheet holds content no file has and the copy
  // is behind it; otherwise removes the copy.
  void Flush();

  bool HoldsContentNoFileHas() const { return m_dirty; }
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
};

} // namespace alphacalc
