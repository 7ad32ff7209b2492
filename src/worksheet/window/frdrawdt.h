#pragma once

#include "platform/dialogs.h"
#include "platform/form.h"
#include "worksheet/window/string_grid.h"

class QAction;
class QMenu;
class QPushButton;

namespace alphacalc {

// The worksheet window: the grid of labels and values of one analysis, its edits, the imports
// and the export, the calculation and the listing. Each handler reads what it needs from the
// window (a prompt's answer, the grid), calls one GUI-free function and shows the outcome.
class TFRdRawDt : public TForm {
  Q_OBJECT
 public:
  explicit TFRdRawDt(QWidget* parent = nullptr);

  TStringGrid* StringGrid1;
  QPushButton* AddRowButton;
  QPushButton* ExitButton;
  QPushButton* DelRowButton;
  QPushButton* CalcButton;
  TSaveDialog SaveDialog1;
  TOpenDialog OpenDialog1;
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
  // The calculation's handlers.
  void CalcButtonClick(QObject* Sender);
  // The imports' and the export's handlers.
  void RdTxtButtonClick(QObject* Sender);
  void RdCSVButtonClick(QObject* Sender);
  void OutCSVButtonClick(QObject* Sender);
  // The listing's handlers.
  void PButtonClick(QObject* Sender);
  // The item analysis: the grid's context menu and Ctrl+I.
  QAction* ItemAnalysisAction = nullptr;
  QMenu* GridMenu = nullptr;
  void ItemAnalysisClick(QObject* Sender);

 protected:
  void FormActivate(QObject* Sender) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void InstallItemAnalysis();

  bool m_initialised = false;
};

// The worksheet window created last.
extern TFRdRawDt* FRdRawDt;

// The text every column of the grid is as wide as, in the grid's font.
inline const char16_t* const kColumnWidthText = u"X変数ラベルX";

} // namespace alphacalc
