/*
 * Edits the scales of one worksheet window through a list of scales, a table of the chosen scale's
 * items and a list of the worksheet's labels. The edits go into the window's ScaleDefinitions, and
 * the widgets are filled again from there. A row of the list or the table is also the index into
 * the matching vector, so adding or removing must be followed by ShowScales or ShowItems. While
 * code fills widgets, m_filling is set, so that their change signals are not taken for the user's
 * edits.
 */
#include "scales/window/scale_editor.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/messages.h"
#include "platform/wait_cursor.h"
#include "scales/window/scale_definitions.h"
#include "scales/window/scales_window.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {

// Finds an open editor among the window's direct children, so the parent link is the only record
// of it. The labels are refreshed before the selection below, which picks list rows by position.
ScaleEditor* ScaleEditor::Open(TFRdRawDt& window) {
  auto* editor = window.findChild<ScaleEditor*>(QString(), Qt::FindDirectChildrenOnly);
  if (editor == nullptr) editor = new ScaleEditor(window);
  editor->ShowLabels();
  // Columns selected by their titles stand ready to join the chosen scale.
  const std::vector<int> columns = window.StringGrid1->SelectedWholeColumns();
  // Without whole columns selected in the grid, the label selection the user made in an open
  // editor stays as it was.
  if (!columns.empty()) {
    editor->LabelList->clearSelection();
    for (const int column : columns) {
      // Grid columns with labels count from 1 and list rows from 0: column 3 selects row 2. A
      // column past the last label is passed over.
      if (column <= editor->LabelList->count()) editor->LabelList->item(column - 1)->setSelected(true);
    }
  }
  editor->show();
  editor->raise();
  editor->activateWindow();
  return editor;
}

// Qt::Window gives the editor a frame of its own although the worksheet window owns it. Closing
// deletes it, and the next Open builds a new one from the definitions.
ScaleEditor::ScaleEditor(TFRdRawDt& window) : QWidget(&window, Qt::Window), m_window(&window) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("尺度の定義"));
  resize(720, 480);

  ScaleList = new QListWidget(this);
  ScaleList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
  AddScaleButton = new QPushButton(tr("尺度を追加"), this);
  RemoveScaleButton = new QPushButton(tr("尺度を削除"), this);
  auto* scaleButtons = new QHBoxLayout;
  scaleButtons->addWidget(AddScaleButton);
  scaleButtons->addWidget(RemoveScaleButton);
  auto* scaleColumn = new QVBoxLayout;
  scaleColumn->addWidget(new QLabel(tr("尺度 (名前はダブルクリックで変更)"), this));
  scaleColumn->addWidget(ScaleList, 1);
  scaleColumn->addLayout(scaleButtons);

  ItemTable = new QTableWidget(0, 2, this);
  ItemTable->setHorizontalHeaderLabels({tr("項目"), tr("逆転")});
  ItemTable->verticalHeader()->hide();
  ItemTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  ItemTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ItemTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  RemoveItemButton = new QPushButton(tr("項目を削除"), this);
  auto* itemColumn = new QVBoxLayout;
  itemColumn->addWidget(new QLabel(tr("尺度の項目"), this));
  itemColumn->addWidget(ItemTable, 1);
  itemColumn->addWidget(RemoveItemButton);

  LabelList = new QListWidget(this);
  LabelList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  AddItemButton = new QPushButton(tr("← 項目を追加"), this);
  auto* labelColumn = new QVBoxLayout;
  labelColumn->addWidget(new QLabel(tr("変数ラベル"), this));
  labelColumn->addWidget(LabelList, 1);
  labelColumn->addWidget(AddItemButton);

  auto* lists = new QHBoxLayout;
  lists->addLayout(scaleColumn, 1);
  lists->addLayout(itemColumn, 1);
  lists->addLayout(labelColumn, 1);

  ListwiseBox = new QCheckBox(tr("空のセルがある観測は尺度ごとに除く (リストワイズ)"), this);
  TotalsBox = new QCheckBox(tr("尺度得点は項目の合計 (既定は平均)"), this);
  OpenButton = new QPushButton(tr("開く..."), this);
  SaveButton = new QPushButton(tr("保存..."), this);
  AnalyseButton = new QPushButton(tr("尺度ごとの分析"), this);
  CloseButton = new QPushButton(tr("閉じる"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OpenButton);
  buttons->addWidget(SaveButton);
  buttons->addStretch();
  buttons->addWidget(AnalyseButton);
  buttons->addWidget(CloseButton);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addWidget(ListwiseBox);
  layout->addWidget(TotalsBox);
  layout->addLayout(buttons);

  // The boxes and lists are filled before the signals are connected, so opening the editor does
  // not report the definitions as changed.
  const ScaleDefinitions& definitions = Definitions();
  ListwiseBox->setChecked(definitions.missing == MissingData::Listwise);
  TotalsBox->setChecked(definitions.scoreKind == ScoreKind::Sum);
  // A row of -1 leaves no scale chosen, which ShowItems answers with an empty table and disabled
  // buttons.
  ShowScales(definitions.scales.empty() ? -1 : 0);
  ShowLabels();

  connect(ScaleList, &QListWidget::currentRowChanged, this, [this] {
    if (!m_filling) ShowItems();
  });
  // The signal comes for a change of an item's text and also of its flags, by the user or by code,
  // so m_filling decides which ones count.
  connect(ScaleList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (!m_filling) NameEdited(ScaleList->row(item));
  });
  // Column 0 holds the label, which cannot be edited; a change in column 1 is the check box.
  connect(ItemTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!m_filling && item->column() == 1) ReverseEdited(item->row());
  });
  connect(LabelList, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { Guarded([&] { AddItems({item->text()}); }); });
  connect(AddItemButton, &QPushButton::clicked, this, [this] {
    Guarded([this] {
      QStringList labels;
      // In the order of the list, whatever the order of the clicks.
      for (int row = 0; row < LabelList->count(); ++row) {
        if (LabelList->item(row)->isSelected()) labels << LabelList->item(row)->text();
      }
      AddItems(labels);
    });
  });
  connect(ListwiseBox, &QCheckBox::toggled, this, [this](bool on) {
    Definitions().missing = on ? MissingData::Listwise : MissingData::Error;
    Definitions().Changed();
  });
  connect(TotalsBox, &QCheckBox::toggled, this, [this](bool on) {
    Definitions().scoreKind = on ? ScoreKind::Sum : ScoreKind::Mean;
    Definitions().Changed();
  });
  connect(AddScaleButton, &QPushButton::clicked, this, [this] { Guarded([this] { AddScale(); }); });
  connect(RemoveScaleButton, &QPushButton::clicked, this, [this] { Guarded([this] { RemoveScale(); }); });
  connect(RemoveItemButton, &QPushButton::clicked, this, [this] { Guarded([this] { RemoveItems(); }); });
  connect(OpenButton, &QPushButton::clicked, this, [this] { Guarded([this] { OpenKeys(); }); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { Guarded([this] { SaveKeys(); }); });
  connect(AnalyseButton, &QPushButton::clicked, this, [this] { Guarded([this] { Analyse(); }); });
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
}

// Looked up at each call and made when there is none yet. The worksheet window must still exist,
// since m_window is not tested here.
ScaleDefinitions& ScaleEditor::Definitions() const {
  return ScaleDefinitions::Of(*m_window);
}

// The row is checked against the definitions as well as the list, so a result other than -1 can
// index the scales directly: with three scales it is 0, 1 or 2.
int ScaleEditor::CurrentScale() const {
  const int row = ScaleList->currentRow();
  return row >= 0 && row < static_cast<int>(Definitions().scales.size()) ? row : -1;
}

void ScaleEditor::changeEvent(QEvent* event) {
  // The labels may have changed in the grid meanwhile.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) ShowLabels();
  QWidget::changeEvent(event);
}

// Refills the list only when the labels differ, because clearing it would drop the user's
// selection each time the editor is activated.
void ScaleEditor::ShowLabels() {
  if (!m_window) return;
  const QStringList labels = VariableLabels(m_window->Sheet());
  QStringList shown;
  for (int row = 0; row < LabelList->count(); ++row)
    shown << LabelList->item(row)->text();
  if (shown == labels) return;
  LabelList->clear();
  LabelList->addItems(labels);
}

// Rebuilds the scale list from the definitions and chooses a row, -1 for none. Clearing the list
// and setting the row both signal a new current row, which m_filling silences; the items are then
// shown once at the end, even if the row number is the same as before.
void ScaleEditor::ShowScales(int chosen) {
  m_filling = true;
  ScaleList->clear();
  for (const Scale& scale : Definitions().scales) {
    // Passing the list as parent appends the item and gives the list its ownership. The flags
    // change an item already in the list and so raise itemChanged, which would reach NameEdited
    // without m_filling.
    auto* item = new QListWidgetItem(scale.name, ScaleList);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  ScaleList->setCurrentRow(chosen);
  m_filling = false;
  // ShowItems sets and clears m_filling itself, so it may run only after the list has been filled.
  ShowItems();
}

void ScaleEditor::ShowItems() {
  m_filling = true;
  // Removing the rows first drops the old cells and their selection, so nothing of the former
  // scale stays selected for RemoveItems.
  ItemTable->setRowCount(0);
  const int current = CurrentScale();
  if (current >= 0) {
    const Scale& scale = Definitions().scales[static_cast<std::size_t>(current)];
    ItemTable->setRowCount(static_cast<int>(scale.items.size()));
    for (int row = 0; row < ItemTable->rowCount(); ++row) {
      const ScaleItem& item = scale.items[static_cast<std::size_t>(row)];
      ItemTable->setItem(row, 0, new QTableWidgetItem(item.label));
      auto* reverse = new QTableWidgetItem;
      reverse->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      reverse->setCheckState(item.reversed ? Qt::Checked : Qt::Unchecked);
      // With answers from 1 to 5, a 2 in a reversed item scores (5 + 1) − 2 = 4.
      reverse->setToolTip(tr("チェックすると (最大値 + 最小値) − 値 として得点します"));
      ItemTable->setItem(row, 1, reverse);
    }
  }
  RemoveScaleButton->setEnabled(current >= 0);
  AddItemButton->setEnabled(current >= 0);
  RemoveItemButton->setEnabled(current >= 0);
  m_filling = false;
}

// Takes over a name edited in the list. A name that another scale already has is accepted here;
// CheckedScales refuses it when the definitions are saved.
void ScaleEditor::NameEdited(int row) {
  std::vector<Scale>& scales = Definitions().scales;
  if (row < 0 || row >= static_cast<int>(scales.size())) return;
  const QString name = ScaleList->item(row)->text().trimmed();
  // An empty name keeps the one before.
  if (!name.isEmpty()) scales[static_cast<std::size_t>(row)].name = name;
  Definitions().Changed();
  m_filling = true;
  // Shows the name as stored: trimmed, or the former one if the field was left blank. Setting the
  // text raises itemChanged again, and m_filling keeps that from calling this method once more.
  ScaleList->item(row)->setText(scales[static_cast<std::size_t>(row)].name);
  m_filling = false;
}

// The table's row is the item's index in the chosen scale, so both the scale and the row are
// checked before the vector is touched.
void ScaleEditor::ReverseEdited(int row) {
  const int current = CurrentScale();
  if (current < 0) return;
  std::vector<ScaleItem>& items = Definitions().scales[static_cast<std::size_t>(current)].items;
  if (row < 0 || row >= static_cast<int>(items.size())) return;
  items[static_cast<std::size_t>(row)].reversed = ItemTable->item(row, 1)->checkState() == Qt::Checked;
  Definitions().Changed();
}

void ScaleEditor::AddScale() {
  std::vector<Scale>& scales = Definitions().scales;
  for (int n = 1;; ++n) {
    const QString name = tr("尺度%1").arg(n);
    // With 尺度1 and 尺度3 present, n = 1 is taken and n = 2 is free, so the new scale is 尺度2. It
    // still goes to the end of the list.
    if (std::none_of(scales.begin(), scales.end(), [&](const Scale& s) { return s.name == name; })) {
      scales.push_back({name, {}, {}});
      break;
    }
  }
  Definitions().Changed();
  ShowScales(static_cast<int>(scales.size()) - 1);
}

void ScaleEditor::RemoveScale() {
  const int current = CurrentScale();
  if (current < 0) return;
  std::vector<Scale>& scales = Definitions().scales;
  scales.erase(scales.begin() + current);
  Definitions().Changed();
  // The next scale moves up into the gap and is chosen. Of three scales, removing index 2 chooses
  // min(2, 1) = 1; removing the only one gives -1, no choice.
  ShowScales(std::min(current, static_cast<int>(scales.size()) - 1));
}

void ScaleEditor::AddItems(const QStringList& labels) {
  const int current = CurrentScale();
  if (current < 0) return;
  std::vector<ScaleItem>& items = Definitions().scales[static_cast<std::size_t>(current)].items;
  for (const QString& label : labels) {
    // The search covers the items pushed in this loop too, so a label that comes twice in labels
    // joins once.
    if (std::none_of(items.begin(), items.end(), [&](const ScaleItem& i) { return i.label == label; }))
      items.push_back({label, false});
  }
  Definitions().Changed();
  ShowItems();
}

void ScaleEditor::RemoveItems() {
  const int current = CurrentScale();
  if (current < 0) return;
  std::vector<ScaleItem>& items = Definitions().scales[static_cast<std::size_t>(current)].items;
  std::vector<ScaleItem> kept;
  // The selected rows still match the items, because the table is refilled only at the end.
  // Copying the kept ones avoids the shift of indexes that erasing within the loop would bring.
  for (int row = 0; row < static_cast<int>(items.size()); ++row) {
    if (!ItemTable->selectionModel()->isRowSelected(row))
      kept.push_back(items[static_cast<std::size_t>(row)]);
  }
  items = std::move(kept);
  Definitions().Changed();
  ShowItems();
}

void ScaleEditor::OpenKeys() {
  m_openDialog.Title = tr("尺度の定義を開く");
  m_openDialog.Filter = tr("尺度の定義 (*.keys;*.txt)|*.keys;*.txt|すべてのファイル (*)|*");
  if (!m_openDialog.Execute()) return;
  std::vector<Scale> scales;
  {
    WaitCursor wait;
    // The file is read into a local vector before the question is asked, so an exception leaves
    // the definitions as they were. The block ends the wait cursor before the question appears.
    scales = ReadKeysFile(m_openDialog.FileName);
  }
  if (!Definitions().scales.empty() && !AskYesNo(tr("いまの尺度の定義をファイルの定義で置き換えますか？")))
    return;
  // Only the scales are replaced; the treatment of empty cells and the kind of score stay as
  // chosen.
  Definitions().scales = std::move(scales);
  Definitions().InFile();
  ShowScales(0);
}

void ScaleEditor::SaveKeys() {
  // A definition that cannot be used is told before the prompt.
  CheckedScales(Definitions().scales);
  m_saveDialog.Title = tr("尺度の定義の保存");
  m_saveDialog.Filter = tr("尺度の定義 (*.keys)|*.keys|テキスト (*.txt)|*.txt");
  if (!m_saveDialog.Execute()) return;
  WaitCursor wait;
  SaveKeysFile(Definitions().scales, m_saveDialog.FileName);
  // Reached only if SaveKeysFile did not throw, so after a failed save the recovery copy is not
  // told that a file holds the definitions.
  Definitions().InFile();
}

void ScaleEditor::Analyse() {
  if (m_window) OpenScalesWindow(*m_window);
}

} // namespace alphacalc
