#include "worksheet/window/frdrawdt.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "support/qt_printers.h"
#include "support/responders.h"
#include "support/worksheet_window.h"

namespace alphacalc {
namespace {

class WorksheetWindowTest : public testing_window::WorksheetWindowFixture {
 protected:
  void SetUp() override {
    WorksheetWindowFixture::SetUp();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        &Grid()->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  }

  static void Activate(QWidget* window) { QApplication::setActiveWindow(window); }

  QString Header(Qt::Orientation orientation, int section) const {
    return Grid()->model()->headerData(section, orientation).toString();
  }

  void SetCurrent(int col, int row) const {
    Grid()->setCurrentIndex(Grid()->model()->index(row - 1, col - 1));
  }

  ScriptedUser m_user;
  std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(WorksheetWindowTest, LaidOutAsDesigned) {
  EXPECT_EQ(m_window->windowTitle(), "変数値の設定");
  EXPECT_EQ(m_window->frameGeometry(), QRect(200, 107, 634, 481));
  EXPECT_EQ(m_window->font().family(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(m_window->font().pixelSize(), 12);
  struct Expected {
    QWidget* widget;
    QRect geometry;
    const char* caption;
  } expected[] = {
      {m_window->StringGrid1, {24, 8, 489, 401}, nullptr},
      {m_window->AddRowButton, {528, 80, 83, 25}, "追加（データ）"},
      {m_window->ExitButton, {528, 16, 83, 25}, "終  了"},
      {m_window->DelRowButton, {528, 200, 83, 25}, "削除（データ）"},
      {m_window->CalcButton, {528, 320, 83, 25}, "計  算"},
      {m_window->PButton, {528, 368, 83, 25}, "印  刷"},
      {m_window->AddColButton, {528, 128, 83, 25}, "追加（変数）"},
      {m_window->DelColButton, {528, 248, 83, 25}, "削除（変数）"},
      {m_window->RdTxtButton, {40, 416, 153, 25}, "テキストファイル入力"},
      {m_window->RdCSVButton, {224, 416, 137, 25}, "CSVファイル読み込み"},
      {m_window->OutCSVButton, {384, 416, 121, 25}, "CSVファイル保存"},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(expected[i].widget->geometry(), expected[i].geometry) << i;
    if (expected[i].caption) {
      EXPECT_EQ(static_cast<QPushButton*>(expected[i].widget)->text(), expected[i].caption);
    }
    if (i + 1 < std::size(expected)) {
      // The next of the window's own components in the tab chain (the grid's inner parts skipped).
      QWidget* next = expected[i].widget->nextInFocusChain();
      while (std::none_of(std::begin(expected), std::end(expected),
                          [&](const Expected& e) { return e.widget == next; })) {
        next = next->nextInFocusChain();
      }
      EXPECT_EQ(next, expected[i + 1].widget) << i;
    }
  }
}

TEST_F(WorksheetWindowTest, FirstDisplayShowsTheWorkingShapeWithTheEditorOnTheFirstLabel) {
  EXPECT_EQ(Grid()->model()->columnCount(), 2);
  EXPECT_EQ(Grid()->model()->rowCount(), 2);
  EXPECT_EQ(Header(Qt::Horizontal, 0), "変数 1");
  EXPECT_EQ(Header(Qt::Horizontal, 1), "変数 2");
  EXPECT_EQ(Header(Qt::Vertical, 0), " 変数ラベル");
  EXPECT_EQ(Header(Qt::Vertical, 1), "1番目");
  EXPECT_EQ(Grid()->model()->index(1, 1).data().toString(), "");
  EXPECT_EQ(Grid()->currentIndex(), Grid()->model()->index(0, 0));
  EXPECT_TRUE(Grid()->EditorMode());
  EXPECT_FALSE(Grid()->tabKeyNavigation());
  EXPECT_EQ(Grid()->selectionMode(), QAbstractItemView::SingleSelection);

  QFont font("ＭＳゴシック");
  font.setPixelSize(16);
  EXPECT_EQ(Grid()->font().family(), "ＭＳゴシック");
  EXPECT_EQ(Grid()->font().pixelSize(), 16);
  const int width = QFontMetrics(font).horizontalAdvance("X変数ラベルX");
  EXPECT_EQ(Grid()->columnWidth(0), width);
  EXPECT_EQ(Grid()->columnWidth(1), width);
  EXPECT_EQ(Grid()->verticalHeader()->width(), width);
  EXPECT_EQ(Grid()->rowHeight(0), 24);
  EXPECT_EQ(Grid()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_EQ(Grid()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

TEST_F(WorksheetWindowTest, FixedRowAndColumnAreNeitherSelectableNorEditableCellsAreBoth) {
  const Qt::ItemFlags flags = Grid()->model()->flags(Grid()->model()->index(0, 0));
  EXPECT_TRUE(flags.testFlag(Qt::ItemIsEditable));
  EXPECT_TRUE(flags.testFlag(Qt::ItemIsSelectable));
  ASSERT_TRUE(Grid()->model()->setData(Grid()->model()->index(1, 1), "4"));
  EXPECT_EQ(Sheet().Cells(2, 2), "4");
  // The titles are header sections, outside the model's cells.
  EXPECT_FALSE(Grid()->model()->index(2, 0).isValid());
}

TEST_F(WorksheetWindowTest, LaterActivationsKeepTheUsersData) {
  SetCurrent(1, 2);
  QTest::mouseClick(m_window->AddRowButton, Qt::LeftButton);
  Grid()->model()->setData(Grid()->model()->index(2, 1), "typed");
  Activate(m_launcher);
  Activate(m_window);
  EXPECT_EQ(Sheet().RowCount(), 4);
  EXPECT_EQ(Sheet().Cells(2, 3), "typed");
}

TEST_F(WorksheetWindowTest, AnyMouseButtonOnAddVariableAddsOneAndTheKeyboardNone) {
  SetCurrent(1, 1);
  const struct {
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    int newColumn; // where the new blank variable stands
  } presses[] = {
      {Qt::LeftButton, Qt::NoModifier, 2},       {Qt::RightButton, Qt::NoModifier, 2},
      {Qt::MiddleButton, Qt::AltModifier, 2},    {Qt::LeftButton, Qt::ShiftModifier, 1},
      {Qt::RightButton, Qt::ControlModifier, 1},
  };
  for (const auto& press : presses) {
    Grid()->Change([&] {
      Sheet().SetColCount(3);
      Sheet().SetCells(1, 1, "a");
      Sheet().SetCells(2, 1, "b");
      Sheet().SetSelection(1, 1);
    });
    QTest::mouseClick(m_window->AddColButton, press.button, press.modifiers);
    ASSERT_EQ(Sheet().ColCount(), 4);
    EXPECT_EQ(Sheet().Cells(press.newColumn, 1), " ");
    EXPECT_EQ(Header(Qt::Horizontal, 2), "変数 3");
  }
  m_window->AddColButton->setFocus();
  QTest::keyClick(m_window->AddColButton, Qt::Key_Space);
  QTest::keyClick(m_window->AddColButton, Qt::Key_Return);
  EXPECT_EQ(Sheet().ColCount(), 4);
}

TEST_F(WorksheetWindowTest, ButtonsEditAtTheCurrentCell) {
  Grid()->Change([&] {
    Sheet().SetRowCount(5);
    for (int row = 2; row <= 4; ++row)
      Sheet().SetCells(1, row, QString::number(row - 1));
  });
  SetCurrent(1, 3);
  QTest::mouseClick(m_window->DelRowButton, Qt::LeftButton);
  EXPECT_EQ(Sheet().RowCount(), 4);
  EXPECT_EQ(Sheet().Cells(1, 3), "3");
  EXPECT_EQ(Header(Qt::Vertical, 2), "2番目");

  SetCurrent(1, 2);
  QTest::mouseClick(m_window->DelColButton, Qt::LeftButton);
  EXPECT_EQ(Sheet().ColCount(), 2);
  QTest::mouseClick(m_window->DelColButton, Qt::LeftButton); // one variable left
  EXPECT_EQ(Sheet().ColCount(), 2);

  // The current cell stays inside a grid that shrank under it.
  SetCurrent(1, 3);
  QTest::mouseClick(m_window->DelRowButton, Qt::LeftButton);
  EXPECT_EQ(Grid()->currentIndex().row() + 1, Sheet().RowCount() - 1);
}

TEST_F(WorksheetWindowTest, TypingIntoACellStoresItsText) {
  // The editor is open on the label of variable 1 at first display.
  auto* editor = Grid()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "item A");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents(); // the delegate commits through a queued call
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // and the closed editor goes
  EXPECT_EQ(Sheet().Cells(1, 1), "item A");

  SetCurrent(2, 2);
  Grid()->setFocus();
  QTest::keyClicks(Grid(), "3"); // typing on a cell opens the editor with the typed key
  editor = Grid()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, ".5");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(Sheet().Cells(2, 2), "3.5");
}

TEST_F(WorksheetWindowTest, TwoWorksheetWindowsAreIndependent) {
  auto* second = new TFRdRawDt;
  m_application.CreateForm(second);
  second->Show();
  Activate(second);
  Grid()->model()->setData(Grid()->model()->index(1, 0), "first window");
  SetCurrent(1, 2);
  QTest::mouseClick(m_window->AddRowButton, Qt::LeftButton);
  EXPECT_EQ(Sheet().RowCount(), 4);
  EXPECT_EQ(second->StringGrid1->Sheet().RowCount(), 3);
  EXPECT_EQ(second->StringGrid1->Sheet().Cells(1, 2), "");
}

TEST_F(WorksheetWindowTest, ExitHidesTheWindowAndTheProgramGoesOn) {
  QTest::mouseClick(m_window->ExitButton, Qt::LeftButton);
  EXPECT_FALSE(m_window->isVisible());
  EXPECT_FALSE(m_application.Terminated());
  m_window->close();
  EXPECT_FALSE(m_application.Terminated());
}

} // namespace
} // namespace alphacalc
