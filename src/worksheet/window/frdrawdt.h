#pragma once

// Names kept from the form-library style (T…, F…, Rd, RawDt, Cov, …Click): see "Names" in README.md.

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QKeySequence>
#include <QString>

#include "platform/dialogs.h"
#include "platform/form.h"
#include "worksheet/window/string_grid.h"

class QMenu;
class QPushButton;

namespace alphacalc {

class RecoveryKeeper;
class TFRdRawDt;

// An entry of the worksheet grid's context menu, put there by a layer above the worksheet (the item
// analysis, say), so that the worksheet's window depends on nothing above it. The handler runs
// guarded, after the text being typed in the grid has reached the worksheet; it reads what it
// needs of the window (its worksheet, the grid's selection) from the window.
struct GridMenuEntry {
  QString caption;
  // Empty for none; otherwise active anywhere in the window.
  QKeySequence shortcut;
  std::function<void(TFRdRawDt& window)> handler;
};

// Every worksheet window created after this call offers entry, below the entries added before it.
// Each layer that adds entries has one function that adds them all, once however often called
// (InstallItemAnalysisEntry, InstallScaleEntries, InstallDataFileEntries); the program's start
// (shell/form1.cpp) calls those in the order of the menu, and nothing else adds entries.
void AddGridMenuEntry(GridMenuEntry entry);

// A section of a worksheet window's recovery copy, kept by a layer above the worksheet (the scales
// defined for the window, say), so that what that layer holds for the window survives the
// program's end with the worksheet and comes back with it. save gives the section's bytes for
// window as they are now (empty: nothing to keep); restore gives window the bytes of a copy
// restored. The layer tells the window's keeper (TFRdRawDt::Recovery()) of every change.
struct RecoverySectionEntry {
  QString name;
  std::function<QByteArray(TFRdRawDt& window)> save;
  std::function<void(TFRdRawDt& window, const QByteArray& bytes)> restore;
};

// Every worksheet window created after this call keeps entry's section in its recovery copy; no
// two entries share a name.
void AddRecoverySection(RecoverySectionEntry entry);

// Adds "データファイルを開く..." (Ctrl+O) and "データファイルに保存..." (Ctrl+S) to the grid menu
// (frdrawdt_formats.cpp), once however often called; the program's start calls it
// (shell/form1.cpp).
void InstallDataFileEntries();

// The worksheet window: the worksheet of one analysis, which the window owns and its grid shows,
// its edits, the imports and the export, the calculation and the listing. Each handler reads what
// it needs from the window (a prompt's answer, the worksheet), calls one GUI-free function and
// shows the outcome.
class TFRdRawDt : public TForm {
  Q_OBJECT
 public:
  explicit TFRdRawDt(QWidget* parent = nullptr);
  ~TFRdRawDt() override;

  Worksheet& Sheet() { return m_sheet; }
  const Worksheet& Sheet() const { return m_sheet; }

  TStringGrid* StringGrid1;
  QPushButton* AddRowButton;
  QPushButton* ExitButton;
  QPushButton* DelRowButton;
  QPushButton* CalcButton;
  TSaveDialog SaveDialog1{this};
  TOpenDialog OpenDialog1{this};
  QPushButton* PButton;
  QPushButton* AddColButton;
  QPushButton* DelColButton;
  QPushButton* RdTxtButton;
  QPushButton* RdCSVButton;
  QPushButton* OutCSVButton;

  void ExitButtonClick(QObject* Sender);
  void DelRowButtonClick(QObject* Sender);
  void DelColButtonClick(QObject* Sender);
  void AddRowButtonClick(QObject* Sender);
  void AddColButtonMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                             int Y);
  void CalcButtonClick(QObject* Sender);   // frdrawdt_calc.cpp
  void RdTxtButtonClick(QObject* Sender);  // frdrawdt_files.cpp
  void RdCSVButtonClick(QObject* Sender);  // frdrawdt_files.cpp
  void OutCSVButtonClick(QObject* Sender); // frdrawdt_files.cpp
  void PButtonClick(QObject* Sender);      // frdrawdt_print.cpp
  // The grid's context menu: the entries added by AddGridMenuEntry (frdrawdt_menu.cpp).
  QMenu* GridMenu = nullptr;
  // The worksheet columns of the grid's selection, in order.
  std::vector<int> SelectedColumns() const;
  // Other programs' data files (frdrawdt_formats.cpp): open any data file, asking which sheet of
  // a workbook of several; save as an Excel workbook or CSV by the name's ending. Each has a
  // prompt of its own; the described buttons and their prompts stay as they are.
  void OpenDataFile();
  void SaveDataFile();
  // The keeper of the worksheet's recovery copy; none while the program keeps no copies.
  RecoveryKeeper* Recovery() const { return m_recovery.get(); }

 protected:
  void FormActivate(QObject* Sender) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The grid grows with the window beyond its designed size, the buttons beside and below it
  // keeping their places at its right and bottom edges.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The caption "変数値の設定", followed, while the worksheet's content came from a file or was saved
  // in one, by the file's name and the numbers of variables and observations.
  void ShowTitle();

  Worksheet m_sheet;
  // The file the worksheet's content was read from or saved in last; empty when none, or when an
  // import failed part-way.
  QString m_dataFile;
  // The designed place of each component, which a larger window moves or stretches.
  struct Placed {
    QWidget* widget;
    QRect designed;
  };
  std::vector<Placed> m_designed;
  std::unique_ptr<RecoveryKeeper> m_recovery;
  void InstallGridMenu();
  // The keeper of the recovery copy, with the sections added (frdrawdt_recovery.cpp).
  void InstallRecovery();
  void CommitEditor();
  TOpenDialog m_openDataFile{this};
  TSaveDialog m_saveDataFile{this};

  bool m_initialised = false;
};

// The worksheet window created last.
extern TFRdRawDt* FRdRawDt;

// The text every column of the grid is as wide as, in the grid's font.
inline const char16_t* const kColumnWidthText = u"X変数ラベルX";

} // namespace alphacalc
