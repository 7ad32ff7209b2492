#include "worksheet/window/frdrawdt.h"

#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "support/responders.h"
#include "support/worksheet_window.h"

namespace alphacalc {
namespace {

// The grid menu's extension point, with entries of the test's own: the worksheet window offers
// nothing by itself, and the layers above it put their entries there.
class GridMenuTest : public testing_window::WorksheetWindowFixture {
 protected:
  struct Call {
    TFRdRawDt* window;
    std::vector<int> columns;
    QString firstLabel;
  };

  // A second worksheet window, created after the entries were added.
  TFRdRawDt* OpenAnother() {
    auto* window = new TFRdRawDt;
    m_application.CreateForm(window);
    window->Show();
    QApplication::setActiveWindow(window);
    return window;
  }

  // The entries are the process's from then on: added once, recording into the running test's calls.
  void AddRecordingEntries() {
    s_calls = &m_calls;
    static const bool added = [] {
      AddGridMenuEntry({"尺度の定義...", QKeySequence(Qt::CTRL | Qt::Key_K), [](TFRdRawDt& w) {
                          s_calls->push_back({&w, w.SelectedColumns(), w.Sheet().Cell(1, 1)});
                        }});
      AddGridMenuEntry(
          {"尺度ごとの分析", QKeySequence(), [](TFRdRawDt&) { throw std::runtime_error("失敗しました"); }});
      return true;
    }();
    EXPECT_TRUE(added);
  }

  static void RequestMenu(TFRdRawDt* window, int row, int col) {
    TStringGrid* grid = window->StringGrid1;
    const QPoint at = grid->visualRect(grid->model()->index(row, col)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
  }

  ScriptedUser m_user;
  std::vector<Call> m_calls;
  static inline std::vector<Call>* s_calls = nullptr;
};

TEST_F(GridMenuTest, WithoutEntriesTheGridOffersNoMenu) {
  RequestMenu(m_window, 0, 0);
  EXPECT_TRUE(m_window->GridMenu->actions().isEmpty());
  EXPECT_FALSE(m_window->GridMenu->isVisible());
}

TEST_F(GridMenuTest, EntriesReachTheWindowsCreatedAfterThemInTheirOrder) {
  AddRecordingEntries();
  EXPECT_TRUE(m_window->GridMenu->actions().isEmpty());

  TFRdRawDt* window = OpenAnother();
  const QList<QAction*> entries = window->GridMenu->actions();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0]->text(), "尺度の定義...");
  EXPECT_EQ(entries[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
  EXPECT_EQ(entries[1]->text(), "尺度ごとの分析");
  EXPECT_TRUE(entries[1]->shortcut().isEmpty());
  RequestMenu(window, 1, 1);
  EXPECT_TRUE(window->GridMenu->isVisible());
  window->GridMenu->hide();
}

TEST_F(GridMenuTest, TheShortcutRunsTheHandlerWithTheWindowTheSelectedColumnAndTheTypedText) {
  AddRecordingEntries();
  TFRdRawDt* window = OpenAnother();
  TStringGrid* grid = window->StringGrid1;
  // The first activation opened the editor on the first label; the user types over it.
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, grid);
  QTest::keyClicks(editor, "Q1");
  QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier);
  ASSERT_EQ(m_calls.size(), 1u);
  EXPECT_EQ(m_calls[0].window, window);
  EXPECT_EQ(m_calls[0].columns, std::vector<int>{1});
  EXPECT_EQ(m_calls[0].firstLabel, "Q1");

  grid->setCurrentIndex(grid->model()->index(1, 1));
  window->GridMenu->actions()[0]->trigger();
  ASSERT_EQ(m_calls.size(), 2u);
  EXPECT_EQ(m_calls[1].columns, std::vector<int>{2});
  EXPECT_TRUE(m_user.messages.empty());
}

TEST_F(GridMenuTest, AFailingHandlerShowsTheErrorBoxAndTheWindowStays) {
  AddRecordingEntries();
  TFRdRawDt* window = OpenAnother();
  window->GridMenu->actions()[1]->trigger();
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
  EXPECT_EQ(m_user.messages[0].text, "失敗しました.");
  EXPECT_TRUE(window->isVisible());
}

} // namespace
} // namespace alphacalc
