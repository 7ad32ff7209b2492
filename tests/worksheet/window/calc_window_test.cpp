#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/responders.h"
#include "support/worksheet_window.h"
#include "textio/code_page.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {
namespace {

using testing_files::Content;

class CalcWindowTest : public testing_window::WorksheetWindowFixture {
 protected:
  QString Path(const QString& name) const { return m_dir.filePath(name); }

  // Types text into cell (col, row) as the user does: the cell made current, then the keys, which
  // open the in-place editor over the cell's text. The editor is left open.
  void Type(int col, int row, const QString& text) {
    Grid()->setCurrentIndex(Grid()->model()->index(row - 1, col - 1));
    QTest::keyClick(Grid(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, Grid());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
  }

  // Return in the editor hands its text to the cell (once the event loop has run).
  static void FinishTyping() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
  }

  // Grows the grid from its first shape (two variables, one observation) to the worked example's
  // three variables and four observations with the window's buttons, then types labels and values.
  void TypeWorkedExample() {
    Grid()->setCurrentIndex(Grid()->model()->index(0, 1));
    QTest::mousePress(m_window->AddColButton, Qt::LeftButton);
    QTest::mouseRelease(m_window->AddColButton, Qt::LeftButton);
    for (int n = 0; n < 3; ++n) {
      Grid()->setCurrentIndex(Grid()->model()->index(Sheet().RowCount() - 2, 0));
      QTest::mouseClick(m_window->AddRowButton, Qt::LeftButton);
    }
    ASSERT_EQ(Sheet().ColCount(), 4);
    ASSERT_EQ(Sheet().RowCount(), 6);
    const char* cells[5][3] = {
        {"Q1", "Q2", "Q3"}, {"2", "3", "4"}, {"4", "4", "5"}, {"3", "5", "6"}, {"5", "4", "3"}};
    for (int row = 1; row <= 5; ++row) {
      for (int col = 1; col <= 3; ++col)
        Type(col, row, cells[row - 1][col - 1]);
    }
  }

  // Every text of the worksheet, the cells just outside the grid included, and its size.
  QStringList Snapshot() const {
    QStringList texts{QString::number(Sheet().ColCount()), QString::number(Sheet().RowCount())};
    for (int col = 0; col <= Sheet().ColCount() + 1; ++col) {
      for (int row = 0; row <= Sheet().RowCount() + 1; ++row)
        texts << Sheet().Cell(col, row);
    }
    return texts;
  }

  QStringList FilesWritten() const { return QDir(m_dir.path()).entryList(QDir::Files); }

  ScriptedUser m_user;
  QTemporaryDir m_dir;
};

TEST_F(CalcWindowTest, TypedValuesAnsweredPromptWriteTheReportAndEndTheProgram) {
  TypeWorkedExample();
  // A prompt keeps its last file name and a filter an import gave it; the calculation clears both.
  m_window->OpenDialog1.FileName = Path("previous.txt");
  m_window->OpenDialog1.Filter = "テキストファイル|*.txt";
  const QString report = Path("report.txt");
  m_user.WillAnswer(report);
  // The value still in the open editor counts: the button takes the focus and the editor hands it over.
  QTest::mouseClick(m_window->CalcButton, Qt::LeftButton);

  ASSERT_EQ(m_user.prompts.size(), 1u);
  EXPECT_FALSE(m_user.prompts[0].save);
  EXPECT_EQ(m_user.prompts[0].title, "計算結果の出力用ファイル");
  EXPECT_EQ(m_user.prompts[0].filter, "");
  EXPECT_EQ(m_user.prompts[0].fileName, "");
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_EQ(Content(report),
            Content(testing_files::FixtureOf("worksheet", "calc_worked_example_report.cp932")));
  EXPECT_TRUE(m_application.Terminated());
  EXPECT_FALSE(m_launcher->isVisible());
}

TEST_F(CalcWindowTest, CancelledPromptWritesNothingAndTheProgramRuns) {
  TypeWorkedExample();
  FinishTyping();
  const QStringList before = Snapshot();
  m_user.WillAnswer(std::nullopt);
  QTest::mouseClick(m_window->CalcButton, Qt::LeftButton);

  EXPECT_EQ(m_user.prompts.size(), 1u);
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_EQ(FilesWritten(), QStringList());
  EXPECT_FALSE(m_application.Terminated());
  EXPECT_TRUE(m_launcher->isVisible());
  EXPECT_TRUE(m_window->isVisible());
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(CalcWindowTest, CellThatIsNoNumberIsToldInAMessageAndNothingElseHappens) {
  TypeWorkedExample();
  Type(2, 4, "abc");
  Type(1, 5, "x");
  FinishTyping();
  const QStringList before = Snapshot();
  m_user.WillAnswer(Path("report.txt"));
  QTest::mouseClick(m_window->CalcButton, Qt::LeftButton);

  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Message);
  EXPECT_EQ(m_user.messages[0].caption, "alphacalc");
  EXPECT_EQ(m_user.messages[0].text, "データ・エラー ===> 3 番目 - 第 2 変数  ===> abc");
  EXPECT_TRUE(m_user.prompts.empty());
  EXPECT_EQ(FilesWritten(), QStringList());
  EXPECT_FALSE(m_application.Terminated());
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(CalcWindowTest, FailureShowsTheErrorBoxKeepsTheWorksheetAndALaterCalculationWritesTheSameFile) {
  // The first shape, two variables and one observation, filled in: the correlations fault.
  Type(1, 1, "Q1");
  Type(2, 1, "Q2");
  Type(1, 2, "2");
  Type(2, 2, "3");
  FinishTyping();
  const QStringList before = Snapshot();
  const QString report = Path("report.txt");
  m_user.WillAnswer(report);
  QTest::mouseClick(m_window->CalcButton, Qt::LeftButton);

  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
  EXPECT_EQ(m_user.messages[0].text, "不正な浮動小数点数演算命令.");
  EXPECT_EQ(Content(report),
            CodePage::Cp932().Encode(QStringLiteral(
                "変数 =\r\n      変数 1 ==> Q1\r\n      変数 2 ==> Q2\r\n\r\n\r\n"
                "           変数 1      変数 2\r\n   1          2         3\r\n\r\n\r\n"
                "平均値 ＝\r\n\r\n             Q1             Q2\r\n              2              3\r\n")));
  EXPECT_FALSE(m_application.Terminated());
  EXPECT_TRUE(m_launcher->isVisible());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // The user corrects the data; the report file of the failed run is created again.
  TypeWorkedExample();
  m_user.WillAnswer(report);
  QTest::mouseClick(m_window->CalcButton, Qt::LeftButton);
  EXPECT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(Content(report),
            Content(testing_files::FixtureOf("worksheet", "calc_worked_example_report.cp932")));
  EXPECT_TRUE(m_application.Terminated());
}

} // namespace
} // namespace alphacalc
