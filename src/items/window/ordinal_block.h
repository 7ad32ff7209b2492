#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

#include "items/item_analysis.h"

class QCheckBox;
class QStandardItemModel;
class QThread;
class QWidget;

// The ordinal figures in the analysis windows: their check box, their block of a coefficient
// table, and the worker that computes them away from the window's thread.
namespace alphacalc {

// The check box "順序尺度の係数 (ポリコリック相関)" with its tooltip.
QCheckBox* NewOrdinalBox(QWidget* parent);

// Appends the block of the ordinal figures to a coefficient table of `columns` columns: a title
// row, then a row per figure (the caption, its value in column 1 and, when the bootstrap ran, its
// interval in bootstrapColumn, -1 for none); while they are being computed (pending), the title
// and one row that says so. shown renders a figure as the table does.
void AppendOrdinalBlock(QStandardItemModel* model, const ItemAnalysis& analysis, bool pending, int columns,
                        int bootstrapColumn,
                        const std::function<QString(const std::optional<double>&)>& shown);

// The words of the pending row ("計算中…").
QString OrdinalPendingText();

// Runs a computation on a thread of its own and tells its result on the receiver's thread. A
// computation started while another runs supersedes it: the earlier one's result is dropped.
// The destructor waits for the threads still running (their results dropped).
class BackgroundRun {
 public:
  explicit BackgroundRun(QObject* receiver) : m_receiver(receiver) {}
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  // done(result, error) is called on the receiver's thread once the latest computation ends: the
  // result, or the words of its failure.
  template <typename T>
  void Start(std::function<T()> compute, std::function<void(std::shared_ptr<T>, QString)> done);
  bool Running() const;
  // Drops the result of the computation running, if any.
  void Cancel() { ++*m_generation; }
  // Waits for every thread still running (tests).
  void Wait();

 private:
  void Launch(std::function<void()> work);
  void Reap();

  QObject* m_receiver;
  std::vector<QThread*> m_threads;
  std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};

// What a run's failure is called in the window's error box.
QString RunFailureText(const std::exception& error);

template <typename T>
void BackgroundRun::Start(std::function<T()> compute, std::function<void(std::shared_ptr<T>, QString)> done) {
  const int generation = ++*m_generation;
  std::weak_ptr<int> current = m_generation;
  QObject* receiver = m_receiver;
  Launch([compute = std::move(compute), done = std::move(done), generation, current, receiver] {
    std::shared_ptr<T> result;
    QString error;
    try {
      result = std::make_shared<T>(compute());
    } catch (const std::exception& failure) {
      error = RunFailureText(failure);
    } catch (...) {
      error = QStringLiteral("?");
    }
    QMetaObject::invokeMethod(
        receiver,
        [done, generation, current, result, error] {
          const std::shared_ptr<int> latest = current.lock();
          if (latest && *latest == generation) done(result, error);
        },
        Qt::QueuedConnection);
  });
}

} // namespace alphacalc
