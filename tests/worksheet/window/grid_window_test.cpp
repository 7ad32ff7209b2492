/*
 * Tests the worksheet window with mouse, key and clipboard events, and reads the results from the
 * worksheet behind the grid, from the Qt model over it and from the signals that model sends. Two
 * ways of counting meet here. The worksheet takes (col, row), with titles in column 0 and row 0
 * and the labels in row 1; the model takes (row, col) from the label row and the first variable,
 * its titles being header sections. Worksheet cell (2, 3) is thus model index (2, 1). Tests that
 * write to the worksheet directly do so inside Grid()->Replace, which tells the view in one reset.
 */
#include "worksheet/window/frdrawdt.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "support/drawn_text.h"
#include "support/drawn_window.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/responders.h"
#include "support/screenshots.h"
#include "support/worksheet_window.h"

namespace alphacalc {
namespace {

class WorksheetWindowTest : public testing_window::WorksheetWindowFixture {
 protected:
  void SetUp() override {
    WorksheetWindowFixture::SetUp();
    // Watches the model for the whole test and aborts on an inconsistent signal or index, which
    // matters most where rows and columns are inserted and removed.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        &Grid()->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  }

  static void Activate(QWidget* window) { QApplication::setActiveWindow(window); }

  // Sections count from 0. Down the side, section 0 is the label row and observation k is section
  // k; along the top, variable k is section k - 1.
  QString Header(Qt::Orientation orientation, int section) const {
    return Grid()->model()->headerData(section, orientation).toString();
  }

  // Takes worksheet numbers, from 1 up, in the order (col, row), and turns them round for the
  // model: SetCurrent(1, 3) makes index (2, 0) current, the second observation of variable 1.
  void SetCurrent(int col, int row) const {
    Grid()->setCurrentIndex(Grid()->model()->index(row - 1, col - 1));
  }

  ScriptedUser m_user;
  std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(WorksheetWindowTest, LaidOutAsDesigned) {
  EXPECT_EQ(m_window->windowTitle(), "変数値の設定");
  EXPECT_EQ(m_window->frameGeometry(), QRect(200, 107, 634, 481));
  // QFont::family() returns the name asked for, so this holds on a system that lacks the font.
  EXPECT_EQ(m_window->font().family(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(m_window->font().pixelSize(), 12);
  EXPECT_EQ(m_window->StringGrid1->geometry(), QRect(24, 8, 489, 401));
  // The order counts: besides the geometry, the table gives the expected tab order, which is
  // copied into chain below.
  const struct {
    QPushButton* button;
    QRect geometry;
    const char* caption;
  } buttons[] = {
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
  // The tab chain: the grid, then the buttons in the table's order.
  std::vector<QWidget*> chain = {m_window->StringGrid1};
  for (const auto& b : buttons) {
    EXPECT_EQ(b.button->geometry(), b.geometry) << b.caption;
    EXPECT_EQ(b.button->text(), b.caption);
    chain.push_back(b.button);
  }
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    // The next of the window's own components in the tab chain (the grid's inner parts skipped).
    QWidget* next = chain[i]->nextInFocusChain();
    // The focus chain is a ring, so the search ends at the latest when it is back at chain[i].
    // What follows the last button is not checked.
    while (std::find(chain.begin(), chain.end(), next) == chain.end())
      next = next->nextInFocusChain();
    EXPECT_EQ(next, chain[i + 1]) << i;
  }
}

TEST_F(WorksheetWindowTest, FirstDisplayShowsTheWorkingShapeWithTheEditorOnTheFirstLabel) {
  // Two by two in the model is three by three in the worksheet, whose counts include the title row
  // and the title column.
  EXPECT_EQ(Grid()->model()->columnCount(), 2);
  EXPECT_EQ(Grid()->model()->rowCount(), 2);
  EXPECT_EQ(Header(Qt::Horizontal, 0), "変数 1");
  EXPECT_EQ(Header(Qt::Horizontal, 1), "変数 2");
  EXPECT_EQ(Header(Qt::Vertical, 0), " 変数ラベル");
  EXPECT_EQ(Header(Qt::Vertical, 1), "1番目");
  EXPECT_EQ(Grid()->model()->index(1, 1).data().toString(), "");
  EXPECT_EQ(Grid()->currentIndex(), Grid()->model()->index(0, 0));
  EXPECT_TRUE(Grid()->EditorMode());
  // With Tab navigation off, Tab leaves the grid for the next component instead of going from cell
  // to cell.
  EXPECT_FALSE(Grid()->tabKeyNavigation());
  EXPECT_EQ(Grid()->selectionMode(), QAbstractItemView::SingleSelection);

  // Built with the grid's own family and size, so that the width measured below agrees with the
  // grid even where the system substitutes another font.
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

// As drawn: the four titles of the first display in the grid, each caption whole on its button.
TEST_F(WorksheetWindowTest, FirstDisplayIsDrawnWithItsTitlesAndEveryCaptionWhole) {
  testing_paint::TextRecordingStyle style;
  const QList<QWidget*> widgets = m_window->findChildren<QWidget*>();
  // A style set on one widget does not pass to its children, so every descendant of the window
  // gets it.
  for (QWidget* widget : widgets)
    widget->setStyle(&style);
  const QImage image = testing_window::KeepScreenshot(*m_window, "worksheet");
  // The style is a local object that the widgets do not own. It has to come off before the test
  // returns, or the window would outlive the style it draws with.
  for (QWidget* widget : widgets)
    widget->setStyle(nullptr);
  // Finds the first record of a text. The pointer leads into style.drawn and stays valid because
  // nothing more is drawn after the screenshot.
  const auto drawn = [&](const QString& text) -> const testing_paint::DrawnText* {
    for (const testing_paint::DrawnText& d : style.drawn) {
      if (d.text == text) return &d;
    }
    return nullptr;
  };
  for (const QString title : {"変数 1", "変数 2", " 変数ラベル", "1番目"})
    EXPECT_NE(drawn(title), nullptr) << title.toStdString() << " is not drawn";
  for (QPushButton* button : m_window->findChildren<QPushButton*>()) {
    const testing_paint::DrawnText* caption = drawn(button->text());
    ASSERT_NE(caption, nullptr) << button->text().toStdString() << " is not drawn";
    EXPECT_LE(caption->width, caption->rect.width()) << button->text().toStdString() << " does not fit";
    // The recorded rectangle is relative to the button, and adding the button's position gives its
    // place in the window's picture. Counting dark pixels there catches a caption that was drawn
    // but then covered.
    EXPECT_GT(testing_window::DarkPixels(image, caption->rect.translated(button->pos())), 20)
        << button->text().toStdString() << " is not on the picture";
  }
}

TEST_F(WorksheetWindowTest, FixedRowAndColumnAreNeitherSelectableNorEditableCellsAreBoth) {
  const Qt::ItemFlags flags = Grid()->model()->flags(Grid()->model()->index(0, 0));
  EXPECT_TRUE(flags.testFlag(Qt::ItemIsEditable));
  EXPECT_TRUE(flags.testFlag(Qt::ItemIsSelectable));
  // Index (1, 1) is observation 1 of variable 2, which the worksheet calls cell (2, 2): one more
  // each way for the titles.
  ASSERT_TRUE(Grid()->model()->setData(Grid()->model()->index(1, 1), "4"));
  EXPECT_EQ(Sheet().Cell(2, 2), "4");
  // The titles are header sections, outside the model's cells.
  EXPECT_FALSE(Grid()->model()->index(2, 0).isValid());
}

// Activating the window for the first time sets up the empty grid, and doing that again would wipe
// the sheet. The added row takes the count from 3 to 4, and both it and the typed text have to
// survive the change of windows.
TEST_F(WorksheetWindowTest, LaterActivationsKeepTheUsersData) {
  SetCurrent(1, 2);
  QTest::mouseClick(m_window->AddRowButton, Qt::LeftButton);
  Grid()->model()->setData(Grid()->model()->index(2, 1), "typed");
  Activate(m_launcher);
  Activate(m_window);
  EXPECT_EQ(Sheet().RowCount(), 4);
  EXPECT_EQ(Sheet().Cell(2, 3), "typed");
}

// With column 1 current, a plain press puts the new variable after it, in column 2; Shift or Ctrl
// puts it before, in column 1. Alt makes no difference, nor does the choice of mouse button.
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
    // Brings back the same two variables before every press, so that 3 columns always become 4.
    // The new variable's label is one blank, which tells it from "a" and "b".
    Grid()->Replace([&] {
      Sheet().SetColCount(3);
      Sheet().SetCell(1, 1, "a");
      Sheet().SetCell(2, 1, "b");
      Sheet().SetSelection(1, 1);
    });
    QTest::mouseClick(m_window->AddColButton, press.button, press.modifiers);
    ASSERT_EQ(Sheet().ColCount(), 4);
    EXPECT_EQ(Sheet().Cell(press.newColumn, 1), " ");
    EXPECT_EQ(Header(Qt::Horizontal, 2), "変数 3");
  }
  // Space, and often Return, clicks a push button, but this one adds on a mouse press. The count
  // therefore stays at the 4 left by the last round.
  m_window->AddColButton->setFocus();
  QTest::keyClick(m_window->AddColButton, Qt::Key_Space);
  QTest::keyClick(m_window->AddColButton, Qt::Key_Return);
  EXPECT_EQ(Sheet().ColCount(), 4);
}

TEST_F(WorksheetWindowTest, ButtonsEditAtTheCurrentCell) {
  // Observations 1 to 3 hold "1" to "3" in rows 2 to 4. Deleting at row 3 takes out "2", so "3"
  // moves up into row 3 and its title is rewritten as "2番目".
  Grid()->Replace([&] {
    Sheet().SetRowCount(5);
    for (int row = 2; row <= 4; ++row)
      Sheet().SetCell(1, row, QString::number(row - 1));
  });
  SetCurrent(1, 3);
  QTest::mouseClick(m_window->DelRowButton, Qt::LeftButton);
  EXPECT_EQ(Sheet().RowCount(), 4);
  EXPECT_EQ(Sheet().Cell(1, 3), "3");
  EXPECT_EQ(Header(Qt::Vertical, 2), "2番目");

  // The first press goes from 3 columns to 2, the title column and one variable. That is the least
  // the grid keeps, so the second press changes nothing.
  SetCurrent(1, 2);
  QTest::mouseClick(m_window->DelColButton, Qt::LeftButton);
  EXPECT_EQ(Sheet().ColCount(), 2);
  QTest::mouseClick(m_window->DelColButton, Qt::LeftButton); // one variable left
  EXPECT_EQ(Sheet().ColCount(), 2);

  // The current cell stays inside a grid that shrank under it.
  SetCurrent(1, 3);
  QTest::mouseClick(m_window->DelRowButton, Qt::LeftButton);
  // Row 3 was the last of 4 rows. With 3 rows left the last is row 2, and the current cell must
  // have moved up to it.
  EXPECT_EQ(Grid()->currentIndex().row() + 1, Sheet().RowCount() - 1);
}

TEST_F(WorksheetWindowTest, TypingIntoACellStoresItsText) {
  // The editor is open on the label of variable 1 at first display.
  auto* editor = Grid()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "item A");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents(); // the delegate commits through a queued call
  // Were the old editor still waiting to be deleted, findChild below could return it in place of
  // the new one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // and the closed editor goes
  EXPECT_EQ(Sheet().Cell(1, 1), "item A");

  SetCurrent(2, 2);
  Grid()->setFocus();
  // The grid gets the first key and the editor the rest. "3.5" shows that the opening key was kept
  // and that ".5" did not replace it.
  QTest::keyClicks(Grid(), "3"); // typing on a cell opens the editor with the typed key
  editor = Grid()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, ".5");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(Sheet().Cell(2, 2), "3.5");
}

// Four variables and three observations, each cell holding its own position.
void FillFourByThree(TStringGrid* grid, Worksheet& sheet) {
  // The counts of 5 include the titles: columns 1 to 4 are the variables, row 1 the labels, rows 2
  // to 4 the observations. Cell (4, 3) holds "4,3", so after an edit a cell's text tells where it
  // came from.
  grid->Replace([&] {
    sheet.SetColCount(5);
    sheet.SetRowCount(5);
    for (int col = 1; col < 5; ++col) {
      sheet.SetCell(col, 0, Worksheet::VariableTitle(col));
      for (int row = 1; row < 5; ++row)
        sheet.SetCell(col, row, QStringLiteral("%1,%2").arg(col).arg(row));
    }
    for (int row = 2; row < 5; ++row)
      sheet.SetCell(0, row, Worksheet::ObservationTitle(row - 1));
  });
}

TEST_F(WorksheetWindowTest, EditsAreToldAsTheRowsOrColumnsTheyInsertOrRemoveAndTheTitlesTheyRewrite) {
  // In the same order as the array of spies below, so that a Kind serves as its index.
  enum Kind { RowsInserted, RowsRemoved, ColumnsInserted, ColumnsRemoved };
  // Take "add variable first", with the current cell at column 3, row 2. The new column comes in
  // at model column 0, so the old variable 2 slides into column 3 and the current cell reads
  // "2,2". In "delete variable 2" the old variable 3 slides left under the position, which then
  // reads "3,3".
  const struct {
    const char* name;
    int col, row; // the current cell
    std::function<void(TFRdRawDt*)> press;
    Kind kind;
    int at;                 // the model's row or column inserted or removed
    Qt::Orientation titles; // the titles rewritten: header sections first to last
    // Variable titles are told as a whole, 0 to 4 after an insertion and 0 to 2 after a removal.
    // Observation titles leave out section 0, the label row, and may start further down: adding
    // after the last one tells 3 to 4.
    int firstTitle, lastTitle;
    const char* current; // the text of the current cell after the edit
  } cases[] = {
      {"add observation on the labels", 1, 1,
       [](TFRdRawDt* w) { QTest::mouseClick(w->AddRowButton, Qt::LeftButton); }, RowsInserted, 1,
       Qt::Vertical, 1, 4, "1,1"},
      {"add observation after the last", 2, 4,
       [](TFRdRawDt* w) { QTest::mouseClick(w->AddRowButton, Qt::LeftButton); }, RowsInserted, 4,
       Qt::Vertical, 3, 4, "2,4"},
      {"delete observation 2", 3, 3, [](TFRdRawDt* w) { QTest::mouseClick(w->DelRowButton, Qt::LeftButton); },
       RowsRemoved, 2, Qt::Vertical, 1, 2, "3,4"},
      {"add variable after 2", 2, 2, [](TFRdRawDt* w) { QTest::mouseClick(w->AddColButton, Qt::LeftButton); },
       ColumnsInserted, 2, Qt::Horizontal, 0, 4, "2,2"},
      {"add variable first", 3, 2,
       [](TFRdRawDt* w) { QTest::mouseClick(w->AddColButton, Qt::LeftButton, Qt::ShiftModifier); },
       ColumnsInserted, 0, Qt::Horizontal, 0, 4, "2,2"},
      {"add variable after the last", 4, 1,
       [](TFRdRawDt* w) { QTest::mouseClick(w->AddColButton, Qt::RightButton); }, ColumnsInserted, 4,
       Qt::Horizontal, 0, 4, "4,1"},
      {"delete variable 2", 2, 3, [](TFRdRawDt* w) { QTest::mouseClick(w->DelColButton, Qt::LeftButton); },
       ColumnsRemoved, 1, Qt::Horizontal, 0, 2, "3,3"},
      {"delete the last variable", 4, 3,
       [](TFRdRawDt* w) { QTest::mouseClick(w->DelColButton, Qt::LeftButton); }, ColumnsRemoved, 3,
       Qt::Horizontal, 0, 2, "3,3"},
  };
  QAbstractItemModel* model = Grid()->model();
  for (const auto& c : cases) {
    FillFourByThree(Grid(), Sheet());
    SetCurrent(c.col, c.row);
    // The spies are made after the fill and the move, so they count what the button does and not
    // the reset of the fill.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy titles(model, &QAbstractItemModel::headerDataChanged);
    QSignalSpy changes[] = {{model, &QAbstractItemModel::rowsInserted},
                            {model, &QAbstractItemModel::rowsRemoved},
                            {model, &QAbstractItemModel::columnsInserted},
                            {model, &QAbstractItemModel::columnsRemoved}};
    c.press(m_window);

    EXPECT_EQ(resets.count(), 0) << c.name;
    for (int kind = RowsInserted; kind <= ColumnsRemoved; ++kind)
      EXPECT_EQ(changes[kind].count(), kind == c.kind ? 1 : 0) << c.name << " " << kind;
    // Stops the test before the lines below index into a spy that holds no signal.
    ASSERT_EQ(changes[c.kind].count(), 1) << c.name;
    // Argument 0 of these signals is the parent index; 1 and 2 are the first and last row or
    // column. Both equal c.at because one is inserted or removed at a time.
    EXPECT_EQ(changes[c.kind][0][1].toInt(), c.at) << c.name;
    EXPECT_EQ(changes[c.kind][0][2].toInt(), c.at) << c.name;
    ASSERT_EQ(titles.count(), 1) << c.name;
    EXPECT_EQ(titles[0][0].value<Qt::Orientation>(), c.titles) << c.name;
    EXPECT_EQ(titles[0][1].toInt(), c.firstTitle) << c.name;
    EXPECT_EQ(titles[0][2].toInt(), c.lastTitle) << c.name;
    // The grid keeps its current position while the cells move under it.
    const int col = std::min(c.col, Sheet().ColCount() - 1);
    EXPECT_EQ(Grid()->currentIndex(), model->index(c.row - 1, col - 1)) << c.name;
    EXPECT_EQ(Sheet().Col(), col) << c.name;
    EXPECT_EQ(Sheet().Row(), c.row) << c.name;
    // The view shows the worksheet's text there: the cell that moved under the current position.
    EXPECT_EQ(model->index(c.row - 1, col - 1).data().toString(), c.current) << c.name;
    EXPECT_EQ(Sheet().Cell(col, c.row), c.current) << c.name;
  }
}

// The titles in sight are drawn again when the model says that they changed, whatever part of a
// longer range they are; a range wholly out of sight draws none of them.
TEST_F(WorksheetWindowTest, ChangedTitlesInSightAreDrawnAgain) {
  // 1002 rows are the title row, the label row and 1000 observations, so observation k stands in
  // row k + 1 and the header has sections 0 to 1000.
  Grid()->Replace([&] {
    Sheet().SetRowCount(1002);
    for (int k = 1; k <= 1000; ++k)
      Sheet().SetCell(0, k + 1, Worksheet::ObservationTitle(k));
  });
  QHeaderView* header = Grid()->verticalHeader();
  Grid()->scrollTo(Grid()->model()->index(500, 0), QAbstractItemView::PositionAtTop);
  // Lets the scrolling finish its own painting before the recorder is installed.
  QApplication::processEvents();
  const int first = header->logicalIndexAt(0);
  const int last = header->logicalIndexAt(header->viewport()->height() - 1);
  // The cases need titles hidden above the view and a middle title that is neither the first nor
  // the last in sight.
  ASSERT_GT(first, 100);
  ASSERT_GT(last, first + 2);
  const int middle = (first + last) / 2;

  struct PaintRecorder : QObject {
    // Adds up the regions painted, as one change may arrive in several paint events. Returning
    // false passes the event on, so the header still draws itself.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
      return false;
    }
    QRegion painted;
  } recorder;
  header->viewport()->installEventFilter(&recorder);
  const struct {
    const char* name;
    int from, to;
  } cases[] = {
      {"every title", 0, 1000},
      {"from above into sight", 0, middle},
      {"from sight to below", middle, 1000},
      {"one title", middle, middle},
      {"all above", 0, first - 2},
      {"all below", last + 2, 1000},
  };
  for (const auto& c : cases) {
    recorder.painted = QRegion();
    // Sent by hand with no title really changed: what is tested is how the header answers the
    // signal. The repaint is only queued, so the events have to be processed before the region is
    // read.
    emit Grid()->model()->headerDataChanged(Qt::Vertical, c.from, c.to);
    QApplication::processEvents();
    for (int section = first; section <= last; ++section) {
      const QRect title(0, header->sectionViewportPosition(section), header->viewport()->width(),
                        header->sectionSize(section));
      // A title inside the range must be painted whole. One outside may share a border line with a
      // painted neighbour, so its top and bottom pixel rows are left out of the check.
      if (section >= c.from && section <= c.to)
        EXPECT_TRUE(recorder.painted.contains(title)) << c.name << ": title " << section << " not drawn";
      else
        EXPECT_FALSE(recorder.painted.intersects(title.adjusted(0, 1, 0, -1)))
            << c.name << ": title " << section << " drawn";
    }
  }
  header->viewport()->removeEventFilter(&recorder);
}

TEST_F(WorksheetWindowTest, ImportsAndInitialisationReplaceTheWholeGridInOneReset) {
  // Filling writes the sizes, the titles and all the cells, yet the view hears of it once. Index
  // (2, 3) is worksheet cell (4, 3), hence "4,3".
  QSignalSpy resets(Grid()->model(), &QAbstractItemModel::modelReset);
  FillFourByThree(Grid(), Sheet());
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(Grid()->model()->columnCount(), 4);
  EXPECT_EQ(Grid()->model()->index(2, 3).data().toString(), "4,3");
}

TEST_F(WorksheetWindowTest, KeysTypedRightAfterAClickOnTheCurrentCellReachIt) {
  // The editor open at first display is closed with Enter; the label cell stays current.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();
  // With the first editor still open the keys below would go to it, and the test would prove
  // nothing about the click.
  ASSERT_FALSE(Grid()->EditorMode());
  Grid()->model()->setData(Grid()->model()->index(1, 1), "old");
  SetCurrent(2, 2);
  QCoreApplication::processEvents();

  const QRect cell = Grid()->visualRect(Grid()->currentIndex());
  // No events are processed between this click and the key. Qt's usual edit on a click of the
  // selected cell waits for the double-click interval, so an editor opened that way would come too
  // late for the "7".
  QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::keyClicks(QApplication::focusWidget(), "7");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(Sheet().Cell(2, 2), "7");
  // Nothing opens the editor again later.
  QTest::qWait(QApplication::doubleClickInterval() + 100);
  // The wait is longer than the double-click interval, so an opening left pending by the click
  // would have happened by now.
  EXPECT_FALSE(Grid()->EditorMode());
  EXPECT_EQ(Sheet().Cell(2, 2), "7");
}

// A column title as the user clicks it: the header's section of variable col (1-based).
void ClickTitle(TStringGrid* grid, int col, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  // Aims at the middle of the section, away from its edges, in the coordinates of the header's
  // viewport, which is the widget that takes the click.
  QHeaderView* titles = grid->horizontalHeader();
  const QPoint at(titles->sectionViewportPosition(col - 1) + titles->sectionSize(col - 1) / 2,
                  titles->height() / 2);
  QTest::mouseClick(titles->viewport(), Qt::LeftButton, keys, at);
}

TEST_F(WorksheetWindowTest, ColumnTitlesSelectWholeColumnsAsInAnySpreadsheet) {
  Grid()->Replace([&] {
    Sheet().SetColCount(6);
    Sheet().SetRowCount(5);
  });
  struct Click {
    int col;
    Qt::KeyboardModifiers keys;
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
  // Shift selects from the column last clicked without it. After 1 and Ctrl+4, Shift+5 gives 4 and
  // 5 and drops 1, while Ctrl+Shift keeps what was there: 1 and 3, then 5, give 1, 3, 4 and 5.
  const struct {
    const char* name;
    std::vector<Click> clicks;
    std::vector<int> selected;
  } cases[] = {
      {"one title", {{2, {}}}, {2}},
      {"another title replaces it", {{2, {}}, {4, {}}}, {4}},
      {"ctrl adds", {{1, {}}, {3, ctrl}}, {1, 3}},
      {"ctrl again removes", {{1, {}}, {3, ctrl}, {1, ctrl}}, {3}},
      {"shift spans to the right", {{2, {}}, {4, shift}}, {2, 3, 4}},
      {"shift spans to the left", {{4, {}}, {2, shift}}, {2, 3, 4}},
      {"shift from the last ctrl-click", {{1, {}}, {4, ctrl}, {5, shift}}, {4, 5}},
      {"ctrl+shift adds the span", {{1, {}}, {3, ctrl}, {5, ctrl | shift}}, {1, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Goes back to a single current cell, so the columns of the case before do not carry over.
    SetCurrent(1, 2);
    for (const Click& click : c.clicks)
      ClickTitle(Grid(), click.col, click.keys);
    EXPECT_EQ(Grid()->SelectedWholeColumns(), c.selected);
    EXPECT_EQ(m_window->SelectedColumns(), c.selected);
  }

  // A plain click takes the current cell into its column, in its row.
  SetCurrent(1, 3);
  ClickTitle(Grid(), 4);
  EXPECT_EQ(Sheet().Col(), 4);
  EXPECT_EQ(Sheet().Row(), 3);
  // A drag along the titles selects what it passes over.
  QHeaderView* titles = Grid()->horizontalHeader();
  const auto middle = [&](int col) {
    return QPoint(titles->sectionViewportPosition(col - 1) + titles->sectionSize(col - 1) / 2,
                  titles->height() / 2);
  };
  QTest::mousePress(titles->viewport(), Qt::LeftButton, {}, middle(1));
  // A drag is a move with the left button held: the event's own button is NoButton and the held
  // one stands in the buttons argument. Only columns 1 and 3 are touched by events, yet column 2
  // between them is selected too.
  QMouseEvent move(QEvent::MouseMove, middle(3), titles->viewport()->mapToGlobal(middle(3)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(titles->viewport(), &move);
  QTest::mouseRelease(titles->viewport(), Qt::LeftButton, {}, middle(3));
  EXPECT_EQ(Grid()->SelectedWholeColumns(), (std::vector<int>{1, 2, 3}));

  // The right button on a selected column keeps the columns for the menu.
  const QRect cell = Grid()->visualRect(Grid()->model()->index(2, 1));
  // The cell lies in variable 2, inside the selected columns 1 to 3. Were the selection dropped
  // here, a menu entry would get one column instead of three.
  QTest::mousePress(Grid()->viewport(), Qt::RightButton, {}, cell.center());
  QTest::mouseRelease(Grid()->viewport(), Qt::RightButton, {}, cell.center());
  EXPECT_EQ(Grid()->SelectedWholeColumns(), (std::vector<int>{1, 2, 3}));
  // On a title, it selects that column unless it is selected already.
  QTest::mousePress(titles->viewport(), Qt::RightButton, {}, middle(2));
  QTest::mouseRelease(titles->viewport(), Qt::RightButton, {}, middle(2));
  EXPECT_EQ(Grid()->SelectedWholeColumns(), (std::vector<int>{1, 2, 3}));
  // Column 5 is outside the selection, so here the right button replaces 1 to 3, where column 2
  // just above left them.
  QTest::mousePress(titles->viewport(), Qt::RightButton, {}, middle(5));
  QTest::mouseRelease(titles->viewport(), Qt::RightButton, {}, middle(5));
  EXPECT_EQ(Grid()->SelectedWholeColumns(), std::vector<int>{5});
  // Selects columns 1 to 3 again, so that the click on a cell has something to clear.
  ClickTitle(Grid(), 1);
  ClickTitle(Grid(), 3, Qt::ShiftModifier);
  // A click on a cell goes back to the single current cell, as the grid always had it.
  QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_TRUE(Grid()->SelectedWholeColumns().empty());
  EXPECT_EQ(Grid()->selectionModel()->selectedIndexes(), QModelIndexList{Grid()->model()->index(2, 1)});
  // SelectedWholeColumns() is empty without selected titles, while the window's SelectedColumns()
  // falls back to the column of the current cell, here variable 2.
  EXPECT_EQ(m_window->SelectedColumns(), std::vector<int>{2});
  // So does any edit, and a key that moves the current cell.
  ClickTitle(Grid(), 2);
  QTest::mouseClick(m_window->AddRowButton, Qt::LeftButton);
  EXPECT_TRUE(Grid()->SelectedWholeColumns().empty());
  ClickTitle(Grid(), 2);
  // The key has to move the current cell as well as drop the column: one index selected means the
  // single cell is back.
  QTest::keyClick(Grid(), Qt::Key_Down);
  EXPECT_TRUE(Grid()->SelectedWholeColumns().empty());
  EXPECT_EQ(Grid()->selectionModel()->selectedIndexes().size(), 1);
  // The row titles select nothing.
  QHeaderView* rowTitles = Grid()->verticalHeader();
  QTest::mouseClick(rowTitles->viewport(), Qt::LeftButton, {},
                    QPoint(rowTitles->width() / 2, rowTitles->sectionViewportPosition(1) + 5));
  EXPECT_EQ(Grid()->selectionModel()->selectedIndexes().size(), 1);
}

TEST_F(WorksheetWindowTest, CtrlVPastesTabSeparatedRowsAtTheCurrentCellGrowingTheGridInOneReset) {
  // Closes the editor of the first display, so that Ctrl+V reaches the grid itself. Pasting inside
  // an open editor has a test of its own below.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();
  SetCurrent(2, 1);
  Grid()->setFocus();
  // Three columns pasted from column 2 on reach column 4, so the grid grows to 5 columns; three
  // lines from row 1 on reach row 3, so it grows to 4 rows. The line end after the last line
  // starts no further row.
  QGuiApplication::clipboard()->setText("q1\tq2\tq3\r\n1\t2\t3\r\n4\t5\t6\r\n");
  QSignalSpy resets(Grid()->model(), &QAbstractItemModel::modelReset);
  QSignalSpy inserts(Grid()->model(), &QAbstractItemModel::rowsInserted);
  QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);

  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(inserts.count(), 0);
  ASSERT_EQ(Sheet().ColCount(), 5);
  ASSERT_EQ(Sheet().RowCount(), 4);
  // Growing leaves its mark in column 1, which the paste does not cover: the added observation
  // gets one blank there, while the cells that existed before stay empty.
  const char* const expected[4][5] = {{"", "変数 1", "変数 2", "変数 3", "変数 4"},
                                      {" 変数ラベル", "", "q1", "q2", "q3"},
                                      {"1番目", "", "1", "2", "3"},
                                      {"2番目", " ", "4", "5", "6"}};
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 5; ++col)
      EXPECT_EQ(Sheet().Cell(col, row), expected[row][col]) << col << "," << row;
  }
  EXPECT_EQ(Grid()->currentIndex(), Grid()->model()->index(0, 1));

  // Worksheet cell (3, 3) is the middle value of the last pasted line. A single cell is copied
  // without a line end.
  SetCurrent(3, 3);
  QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "5");
}

TEST_F(WorksheetWindowTest, GridDrawsLongTextsWholeAndClipsThemAtTheCellEdge) {
  const QString label = QStringLiteral("Q1 一番長い変数ラベル");
  Grid()->Replace([&] {
    // A million observations plus the title row and the label row. Only the last title is written,
    // as it is the longest and the one looked at.
    Sheet().SetRowCount(1000002);
    Sheet().SetCell(1, 1, label);
    Sheet().SetCell(0, 1000001, Worksheet::ObservationTitle(1000000));
  });
  testing_paint::TextRecordingStyle style;
  for (QWidget* widget : {static_cast<QWidget*>(Grid()), static_cast<QWidget*>(Grid()->verticalHeader())})
    widget->setStyle(&style);
  // The first record of the text decides. ElideNone means the style was given the whole text to
  // draw, to be cut off at the cell's edge and not shortened with dots. A text never drawn fails
  // the test.
  const auto drawnWhole = [&style](const QString& text) {
    for (const testing_paint::DrawnText& drawn : style.drawn) {
      if (drawn.text == text) return drawn.elideMode == Qt::ElideNone;
    }
    ADD_FAILURE() << text.toStdString() << " not drawn";
    return false;
  };
  // Takes the current cell off the long label, so that the grid draws the label itself and no
  // editor stands over it.
  SetCurrent(2, 2);
  Grid()->grab();
  EXPECT_TRUE(drawnWhole(label));
  Grid()->scrollToBottom();
  // Forgets the first picture, so the last title has to be found in the one made after scrolling.
  style.drawn.clear();
  Grid()->grab();
  EXPECT_TRUE(drawnWhole("1000000番目"));
  for (QWidget* widget : {static_cast<QWidget*>(Grid()), static_cast<QWidget*>(Grid()->verticalHeader())})
    widget->setStyle(nullptr);
}

TEST_F(WorksheetWindowTest, TwoWorksheetWindowsAreIndependent) {
  auto* second = new TFRdRawDt;
  m_application.CreateForm(second);
  second->Show();
  // The second window gets its empty grid when it is first activated, so this has to come before
  // its cells are compared.
  Activate(second);
  Grid()->model()->setData(Grid()->model()->index(1, 0), "first window");
  SetCurrent(1, 2);
  // The first window goes from 3 rows to 4 and the second stays at 3. Its cell (1, 2) also stays
  // empty, although the same cell of the first window was just written.
  QTest::mouseClick(m_window->AddRowButton, Qt::LeftButton);
  EXPECT_EQ(Sheet().RowCount(), 4);
  EXPECT_EQ(second->Sheet().RowCount(), 3);
  EXPECT_EQ(second->Sheet().Cell(1, 2), "");
}

// Neither the exit button nor closing the already hidden window may end the application, which
// goes on without this window.
TEST_F(WorksheetWindowTest, ExitHidesTheWindowAndTheProgramGoesOn) {
  QTest::mouseClick(m_window->ExitButton, Qt::LeftButton);
  EXPECT_FALSE(m_window->isVisible());
  EXPECT_FALSE(m_application.Terminated());
  m_window->close();
  EXPECT_FALSE(m_application.Terminated());
}

// What a click on the current cell leaves: the editor open on it, with text typed into it.
QLineEdit* OpenEditorByClick(TStringGrid* grid, const QString& typed) {
  const QRect cell = grid->visualRect(grid->currentIndex());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  // Null when the click opened no editor, in which case nothing is typed, so callers check the
  // result before using it.
  auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
  if (editor != nullptr) QTest::keyClicks(editor, typed);
  return editor;
}

TEST_F(WorksheetWindowTest, CtrlVInTheEditorOfTheCurrentCellPastesABlockAsABlock) {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // Gives the cell a text of its own, so that three outcomes can be told apart: "label" kept,
  // "typed" committed, or "q1" pasted.
  Grid()->Replace([&] { Sheet().SetCell(1, 1, "label"); });
  SetCurrent(1, 1);
  QLineEdit* editor = OpenEditorByClick(Grid(), "typed");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(Grid()->EditorMode());
  // Copied from a spreadsheet: two rows of three cells.
  QGuiApplication::clipboard()->setText("q1\tq2\tq3\n1\t2\t3\n");
  QSignalSpy resets(Grid()->model(), &QAbstractItemModel::modelReset);
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  // A commit by the closing editor may be queued. Running the events now would let it overwrite
  // "q1", which the checks below would catch.
  QCoreApplication::processEvents();

  EXPECT_EQ(resets.count(), 1);
  EXPECT_FALSE(Grid()->EditorMode());
  ASSERT_EQ(Sheet().ColCount(), 4);
  ASSERT_EQ(Sheet().RowCount(), 3);
  // The block takes the place of what was typed; the editor wrote nothing when it closed.
  const char* const expected[2][3] = {{"q1", "q2", "q3"}, {"1", "2", "3"}};
  for (int row = 1; row <= 2; ++row) {
    for (int col = 1; col <= 3; ++col)
      EXPECT_EQ(Sheet().Cell(col, row), expected[row - 1][col - 1]) << col << "," << row;
  }
  EXPECT_EQ(Grid()->model()->index(0, 2).data().toString(), "q3");
  EXPECT_EQ(Grid()->currentIndex(), Grid()->model()->index(0, 0));

  // The text of one cell goes into the editor where the cursor stands, as typed.
  SetCurrent(2, 2);
  editor = OpenEditorByClick(Grid(), "a");
  ASSERT_NE(editor, nullptr);
  QGuiApplication::clipboard()->setText("bc");
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(Grid()->EditorMode());
  EXPECT_EQ(editor->text(), "abc");
  // Until Enter the worksheet keeps the "2" pasted before. The typed "a" had replaced it in the
  // editor, and "bc" went in after the "a".
  EXPECT_EQ(Sheet().Cell(2, 2), "2");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(Sheet().Cell(2, 2), "abc");
}

TEST_F(WorksheetWindowTest, CtrlCCopiesTheColumnsSelectedAsTabSeparatedLines) {
  Grid()->Replace([&] {
    Sheet().SetColCount(5);
    Sheet().SetRowCount(4);
    // Indexed [row - 1][col - 1]. The tab in "6\t7" and the line end in "8\n9" would break the
    // copied text into extra cells or lines, so they come out as blanks.
    const char* const cells[3][4] = {{"a", "b", "c", "d"}, {"1", "2", "3", "4"}, {"5", "6\t7", "", "8\n9"}};
    for (int row = 1; row <= 3; ++row) {
      for (int col = 1; col <= 4; ++col)
        Sheet().SetCell(col, row, cells[row - 1][col - 1]);
    }
  });
  const struct {
    const char* name;
    std::vector<int> titles; // clicked in turn, the later ones with Ctrl
    const char* copied;
  } cases[] = {
      // The label row and every observation, a line each; a tab or line end in a cell a blank.
      {"one column", {2}, "b\n2\n6 7\n"},
      {"columns side by side", {1, 3}, "a\tc\n1\t3\n5\t\n"},
      {"in the grid's order", {4, 2}, "b\td\n2\t4\n6 7\t8 9\n"},
  };
  for (const auto& c : cases) {
    // Clears the columns of the case before; the first title is then clicked plainly and the later
    // ones with Ctrl. Clicking 4 before 2 still copies "b" before "d".
    SetCurrent(1, 1);
    for (std::size_t i = 0; i < c.titles.size(); ++i)
      ClickTitle(Grid(), c.titles[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied) << c.name;
  }
  // Pasted at the current cell, the columns come back as they were copied.
  ClickTitle(Grid(), 1);
  ClickTitle(Grid(), 2, Qt::ControlModifier);
  QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
  // Two columns pasted at column 3 end in column 4, and three lines from row 1 end in row 3, so
  // the sizes stay 5 and 4. Cell (4, 3) takes "6 7" over its old text.
  SetCurrent(3, 1);
  QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Sheet().Cell(3, 1), "a");
  EXPECT_EQ(Sheet().Cell(4, 2), "2");
  EXPECT_EQ(Sheet().Cell(4, 3), "6 7");
  EXPECT_EQ(Sheet().ColCount(), 5);
  EXPECT_EQ(Sheet().RowCount(), 4);
  // The current cell alone is copied as its text.
  SetCurrent(4, 3);
  QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "6 7");
}

// The titles of the grid drawn when the window is rendered: variable titles along the top and
// observation titles down the side.
struct DrawnTitles {
  int variables = 0;
  int observations = 0;
};

DrawnTitles RenderedTitles(TFRdRawDt* window, const QString& name) {
  testing_paint::TextRecordingStyle style;
  TStringGrid* grid = window->StringGrid1;
  // The buttons are left out, so their captions are not recorded and cannot be counted as titles.
  const std::vector<QWidget*> drawers = {grid, grid->horizontalHeader(), grid->verticalHeader()};
  for (QWidget* widget : drawers)
    widget->setStyle(&style);
  testing_paint::Rendered(*window, name);
  for (QWidget* widget : drawers)
    widget->setStyle(nullptr);
  DrawnTitles titles;
  for (const testing_paint::DrawnText& drawn : style.drawn) {
    // The blank after 変数 keeps the label row's title out of the count. The ending 番目 fits
    // observation titles with or without a leading blank.
    if (drawn.text.startsWith(QStringLiteral("変数 "))) ++titles.variables;
    if (drawn.text.endsWith(QStringLiteral("番目"))) ++titles.observations;
  }
  return titles;
}

// The grid grows with the window, the buttons keeping to its right and bottom edges, and shows
// more of a large worksheet (screenshots/worksheet_window_bfi_*.png); at the designed size everything
// is where it was designed.
TEST_F(WorksheetWindowTest, TheGridGrowsWithTheWindowAndShowsMore) {
  m_user.WillAnswer(testing_files::FixtureOf("scales", "bfi.csv"));
  QTest::mouseClick(m_window->RdCSVButton, Qt::LeftButton);
  ASSERT_TRUE(m_user.messages.empty());
  EXPECT_EQ(m_window->windowTitle(), "変数値の設定 — bfi.csv (25 変数, 2800 観測)");
  EXPECT_EQ(m_window->frameGeometry(), QRect(200, 107, 634, 481));
  EXPECT_EQ(m_window->StringGrid1->geometry(), QRect(24, 8, 489, 401));
  const DrawnTitles designed = RenderedTitles(m_window, "worksheet_window_bfi_designed");

  // The growth differs in width and height, so a component that followed the wrong edge would land
  // in the wrong place. The grid takes both; the buttons at its right move by 400 across and those
  // below it by 250 down.
  const QSize growth(400, 250);
  const QSize designedSize = m_window->size();
  const QRect exitAt = m_window->ExitButton->geometry();
  const QRect calcAt = m_window->CalcButton->geometry();
  const QRect readAt = m_window->RdCSVButton->geometry();
  // A window system may take its time.
  const auto resized = [this](const QSize& size) {
    m_window->resize(size);
    // Processes events until the new size is reached and returns false if that does not happen in
    // time, which the callers assert on.
    return QTest::qWaitFor([&] { return m_window->size() == size; });
  };
  ASSERT_TRUE(resized(designedSize + growth));
  EXPECT_EQ(m_window->StringGrid1->geometry(), QRect(24, 8, 489 + 400, 401 + 250));
  EXPECT_EQ(m_window->ExitButton->geometry(), exitAt.translated(400, 0));
  EXPECT_EQ(m_window->CalcButton->geometry(), calcAt.translated(400, 0));
  EXPECT_EQ(m_window->RdCSVButton->geometry(), readAt.translated(0, 250));
  const DrawnTitles enlarged = RenderedTitles(m_window, "worksheet_window_bfi_enlarged");
  // As many more titles as the growth holds, a partly shown one either way.
  const int width = Grid()->columnWidth(0);
  EXPECT_GE(enlarged.variables - designed.variables, 400 / width - 1);
  EXPECT_LE(enlarged.variables - designed.variables, 400 / width + 1);
  EXPECT_GE(enlarged.observations - designed.observations, 250 / 24 - 1);
  EXPECT_LE(enlarged.observations - designed.observations, 250 / 24 + 1);

  // Smaller than designed, nothing moves or shrinks; back at the designed size, all is as designed.
  ASSERT_TRUE(resized(designedSize - QSize(100, 100)));
  // The designed size is the least the layout works with: 100 pixels less each way leaves the grid
  // at 489 by 401. Going back must not add up shifts either, as the last checks show.
  EXPECT_EQ(m_window->StringGrid1->geometry(), QRect(24, 8, 489, 401));
  EXPECT_EQ(m_window->ExitButton->geometry(), exitAt);
  ASSERT_TRUE(resized(designedSize));
  EXPECT_EQ(m_window->StringGrid1->geometry(), QRect(24, 8, 489, 401));
  EXPECT_EQ(m_window->RdCSVButton->geometry(), readAt);
}

} // namespace
} // namespace alphacalc
