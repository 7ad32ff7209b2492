#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "platform/dialogs.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace alphacalc {

class ScaleDefinitions;
class TFRdRawDt;

// The editor "尺度の定義" of a worksheet window's scales: the list of the scales by name (a name
// is edited in place), and for the scale chosen its items, each with a check box that reverses it,
// chosen from the worksheet's variable labels. Every change goes straight into the window's
// definitions (ScaleDefinitions), so closing the editor loses nothing. "開く..." replaces the
// definitions by a keys file's, "保存..." writes them as one; "尺度ごとの分析" analyses them. One
// editor per worksheet window; it closes with it.
class ScaleEditor : public QWidget {
  Q_OBJECT
 public:
  // The editor of window's scales: the one open, brought to the front, or a new one, shown.
  static ScaleEditor* Open(TFRdRawDt& window);

  explicit ScaleEditor(TFRdRawDt& window);

  QListWidget* ScaleList;
  QPushButton* AddScaleButton;
  QPushButton* RemoveScaleButton;
  QListWidget* LabelList;
  QPushButton* AddItemButton;
  QTableWidget* ItemTable;
  QPushButton* RemoveItemButton;
  QCheckBox* ListwiseBox;
  QCheckBox* TotalsBox;
  QPushButton* OpenButton;
  QPushButton* SaveButton;
  QPushButton* AnalyseButton;
  QPushButton* CloseButton;

  // A new scale, "尺度N" with the first N not yet a name, chosen.
  void AddScale();
  void RemoveScale();
  // The labels not yet in the chosen scale join it, in the order given.
  void AddItems(const QStringList& labels);
  // The items whose rows are selected leave the chosen scale.
  void RemoveItems();
  // The worksheet's variable labels again, as the grid has them now.
  void ShowLabels();
  // The prompt, then the keys file's scales in place of the definitions (asked first when there
  // are some). A file that cannot be used changes nothing.
  void OpenKeys();
  // The prompt, then the keys file of the definitions.
  void SaveKeys();
  // The window "尺度ごとの分析" of the definitions.
  void Analyse();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  ScaleDefinitions& Definitions() const;
  int CurrentScale() const;
  void ShowScales(int chosen);
  void ShowItems();
  void NameEdited(int row);
  void ReverseEdited(int row);

  QPointer<TFRdRawDt> m_window;
  TOpenDialog m_openDialog{this};
  TSaveDialog m_saveDialog{this};
  bool m_filling = false;
};

} // namespace alphacalc
