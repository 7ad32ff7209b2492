/*
 * Writes the ordinal coefficients as extra rows of a table model and keeps the threads that
 * background work runs on. Launch deletes the finished threads, then starts a new one beside those
 * still running. Wait blocks until the list is empty, and the destructor relies on it so that no
 * thread outlives its owner.
 */
#include "items/window/ordinal_block.h"

#include <algorithm>

#include <QCheckBox>
#include <QCoreApplication>
#include <QStandardItemModel>
#include <QThread>

#include "items/ordinal_outputs.h"
#include "items/window/table_cells.h"
#include "textio/errors.h"

namespace alphacalc {

QCheckBox* NewOrdinalBox(QWidget* parent) {
  auto* box = new QCheckBox(
      QCoreApplication::translate("alphacalc::OrdinalBlock", "順序尺度の係数 (ポリコリック相関)"), parent);
  box->setObjectName(QStringLiteral("OrdinalBox"));
  box->setToolTip(QCoreApplication::translate(
      "alphacalc::OrdinalBlock", "回答をカテゴリとみなし、ポリコリック相関から順序α係数、カテゴリカルω などを"
                                 "求めます (回答が 10 種類までの項目)"));
  return box;
}

QString OrdinalPendingText() {
  return QCoreApplication::translate("alphacalc::OrdinalBlock", "計算中…");
}

void AppendOrdinalBlock(QStandardItemModel* model, const ItemAnalysis& analysis, bool pending, int columns,
                        int bootstrapColumn,
                        const std::function<QString(const std::optional<double>&)>& shown) {
  // Builds one cell per column, so later writes by index find an item; columns must be at least 1
  // for the title.
  const auto row = [columns] {
    QList<QStandardItem*> cells;
    for (int c = 0; c < columns; ++c)
      cells << TableCell(QString(), c > 0);
    return cells;
  };
  QList<QStandardItem*> title = row();
  title[0]->setText(OrdinalTitle());
  QFont bold = title[0]->font();
  bold.setBold(true);
  title[0]->setFont(bold);
  model->appendRow(title);
  // Pending is tested first, so figures of an earlier analysis are hidden while new ones are
  // computed.
  if (pending || !analysis.ordinal) {
    QList<QStandardItem*> waiting = row();
    waiting[0]->setText(OrdinalPendingText());
    model->appendRow(waiting);
    return;
  }
  for (const OrdinalRow& figure : OrdinalRows(analysis)) {
    QList<QStandardItem*> cells = row();
    cells[0]->setText(figure.name);
    if (columns > 1) cells[1]->setText(shown(figure.value));
    // Column 0 holds the name, so -1 means no interval column. One known bound is enough to show
    // the interval.
    if (bootstrapColumn > 0 && bootstrapColumn < columns && (figure.lower || figure.upper))
      cells[bootstrapColumn]->setText(QCoreApplication::translate("alphacalc::OrdinalBlock", "%1 ～ %2")
                                          .arg(shown(figure.lower), shown(figure.upper)));
    model->appendRow(cells);
  }
}

QString RunFailureText(const std::exception& error) {
  return ErrorBoxText(error);
}

BackgroundRun::~BackgroundRun() {
  // Raised before the wait, so a reader of the counter during the wait already sees the new value.
  ++*m_generation;
  Wait();
}

bool BackgroundRun::Running() const {
  return std::any_of(m_threads.begin(), m_threads.end(),
                     [](QThread* thread) { return !thread->isFinished(); });
}

void BackgroundRun::Wait() {
  for (QThread* thread : m_threads) {
    // Deleting a QThread that still runs would crash the program.
    thread->wait();
    delete thread;
  }
  m_threads.clear();
}

void BackgroundRun::Reap() {
  std::erase_if(m_threads, [](QThread* thread) {
    if (!thread->isFinished()) return false;
    // isFinished can turn true shortly before the thread has fully ended; wait closes that gap.
    thread->wait();
    delete thread;
    return true;
  });
}

void BackgroundRun::Launch(std::function<void()> work) {
  Reap();
  QThread* thread = QThread::create(std::move(work));
  m_threads.push_back(thread);
  thread->start();
}

} // namespace alphacalc
