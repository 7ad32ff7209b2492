#pragma once

#include "platform/dialogs.h"
#include "platform/form.h"
#include "worksheet/window/string_grid.h"

class QAction;
class QMenu;
class QPushButton;

namespace alphacalc {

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
  // The item analysis: the grid's context menu and Ctrl+I (frdrawdt_items.cpp).
  QAction* ItemAnalysisAction = nullptr;
  QMenu* GridMenu = nullptr;
  void ItemAnalysisClick(QObject* Sender);
  // Other programs' data files, in the grid's context menu (frdrawdt_formats.cpp): open any data
  // file (Ctrl+O), save as an Excel workbook or CSV (Ctrl+S), each with a prompt of its own.
  QAction* OpenDataFileAction = nullptr;
  QAction* SaveDataFileAction = nullptr;
  TOpenDialog DataFileDialog{this};
  TSaveDialog ExportDialog{this};
  void OpenDataFileClick(QObject* Sender);
  void SaveDataFileClick(QObject* Sender);

 protected:
  void FormActivate(QObject* Sender) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Worksheet m_sheet;
  void InstallItemAnalysis();
  void InstallDataFileActions();

  bool m_initialised = false;
};

// The worksheet window created last.
extern TFRdRawDt* FRdRawDt;

// The text every column of the grid is as wide as, in the grid's font.
inline const char16_t* const kColumnWidthText = u"X変数ラベルX";

} // namespace alphacalc
