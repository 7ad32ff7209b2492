#include "items/window/item_window.h"

#include <algorithm>
#include <utility>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include "items/item_report.h"
#include "items/item_xlsx.h"
#include "platform/messages.h"
#include "platform/wait_cursor.h"

namespace alphacalc {

namespace {

// Rows of items that are possibly keyed the other way.
const QColor kReversedRow(255, 215, 215);

QString ScaleText(const ItemAnalysis& analysis, QChar separator) {
  QStringList lines;
  for (const ScaleFigure& figure : ScaleFigures(analysis, separator))
    lines << figure.title + QStringLiteral(" = ") + figure.field.trimmed();
  return lines.join(QLatin1Char('\n'));
}

QChart* AlphaChart(const ItemAnalysis& analysis) {
  auto* chart = new QChart;
  chart->setTitle(QStringLiteral("項目を削除したときのα係数"));
  auto* bars = new QBarSet(QStringLiteral("削除時α係数"));
  QStringList categories;
  double low = std::min(0.0, static_cast<double>(analysis.alpha));
  double high = std::max(1.0, static_cast<double>(analysis.alpha));
  for (const ItemStatistics& item : analysis.items) {
    // An undefined alpha (two items) is a bar of nothing, its label says so.
    const double value = item.alphaIfDeleted ? static_cast<double>(*item.alphaIfDeleted) : 0.0;
    *bars << value;
    categories << (item.alphaIfDeleted ? item.label : item.label + QStringLiteral(" (—)"));
    low = std::min(low, value);
    high = std::max(high, value);
  }
  auto* series = new QBarSeries;
  series->append(bars);
  chart->addSeries(series);

  auto* line = new QLineSeries;
  line->setName(QStringLiteral("尺度のα係数"));
  const double alpha = static_cast<double>(analysis.alpha);
  line->append(-0.5, alpha);
  line->append(static_cast<double>(analysis.items.size()) - 0.5, alpha);
  chart->addSeries(line);

  auto* x = new QBarCategoryAxis;
  x->append(categories);
  chart->addAxis(x, Qt::AlignBottom);
  series->attachAxis(x);
  line->attachAxis(x);
  auto* y = new QValueAxis;
  y->setRange(low, high);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(y);
  line->attachAxis(y);
  return chart;
}

} // namespace

ItemAnalysisWindow::ItemAnalysisWindow(ItemAnalysis analysis, TextSettings settings, QWidget* parent)
    : QWidget(parent, Qt::Window), m_analysis(std::move(analysis)), m_settings(std::move(settings)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("項目分析"));
  resize(820, 640);

  ScaleLabel = new QLabel(ScaleText(m_analysis, m_settings.decimalSeparator), this);
  ScaleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

  ItemModel = new QStandardItemModel(0, static_cast<int>(ItemTableTitles().size()), this);
  ItemModel->setHorizontalHeaderLabels(ItemTableTitles());
  for (const ItemStatistics& item : m_analysis.items) {
    QList<QStandardItem*> row;
    for (const QString& text : ItemTableTexts(item, m_settings.decimalSeparator)) {
      auto* cell = new QStandardItem(text);
      cell->setEditable(false);
      if (row.size() > 0) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (m_analysis.PossiblyReversed(item)) {
        cell->setBackground(kReversedRow);
        cell->setToolTip(QStringLiteral("逆転項目の可能性"));
      }
      row << cell;
    }
    ItemModel->appendRow(row);
  }
  ItemTable = new QTableView(this);
  ItemTable->setModel(ItemModel);
  ItemTable->verticalHeader()->hide();
  ItemTable->resizeColumnsToContents();

  Chart = new QChartView(AlphaChart(m_analysis), this);
  Chart->setMinimumHeight(240);

  CopyButton = new QPushButton(QStringLiteral("表をコピー"), this);
  SaveButton = new QPushButton(QStringLiteral("保存..."), this);
  CloseButton = new QPushButton(QStringLiteral("閉じる"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CopyButton);
  buttons->addWidget(SaveButton);
  buttons->addWidget(CloseButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ScaleLabel);
  layout->addWidget(ItemTable, 1);
  layout->addWidget(Chart, 1);
  layout->addLayout(buttons);

  connect(CopyButton, &QPushButton::clicked, this, [this] { Guarded([this] { CopyTable(); }); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { Guarded([this] { SaveTable(); }); });
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
}

void ItemAnalysisWindow::CopyTable() {
  QGuiApplication::clipboard()->setText(ItemTableTsv(m_analysis));
}

void ItemAnalysisWindow::SaveTable() {
  m_saveDialog.Title = QStringLiteral("項目分析の保存");
  m_saveDialog.Filter =
      QStringLiteral("テキスト (*.txt)|*.txt|CSV (*.csv)|*.csv|Excel ブック (*.xlsx)|*.xlsx");
  if (!m_saveDialog.Execute()) return;
  if (m_saveDialog.FileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
    WaitCursor wait;
    SaveItemAnalysisXlsx(m_analysis, m_saveDialog.FileName, m_settings);
    return;
  }
  const ItemsFormat format = m_saveDialog.FileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
                                 ? ItemsFormat::Csv
                                 : ItemsFormat::Text;
  WaitCursor wait;
  SaveItemAnalysis(m_analysis, m_saveDialog.FileName, format, m_settings);
}

namespace {

// Whatever program links this window offers the analysis in the worksheet's grid menu.
const bool kEntryInstalled = (InstallItemAnalysisEntry(), true);

} // namespace

} // namespace alphacalc

// The meta-object code in this file: a program that only looks the window up (qobject_cast,
// findChildren) links this file and with it the entry above.
#include "moc_item_window.cpp"
