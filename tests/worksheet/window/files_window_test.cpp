/*
 * Drives the worksheet window's file buttons as a user would, and checks the prompts, the error
 * boxes, the grid and the files written. A test queues an answer in m_user, clicks a button, then
 * compares what the scripted user recorded and what the grid's model returns. The answer has to be
 * queued before the click, because the prompt runs inside it. Input files are copied into a
 * temporary folder and exports go there too, so the fixtures stay as they are.
 */
#include "worksheet/window/frdrawdt.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/responders.h"
#include "support/worksheet_window.h"
#include "textio/code_page.h"

namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::Write;

class FilesWindowTest : public testing_window::WorksheetWindowFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first, because Grid() needs the window. The spy attaches after it, so
    // a reset made by the first display is not counted and a test's count starts from 0.
    WorksheetWindowFixture::SetUp();
    // Fatal reporting ends the program at the first breach of the model's contract, such as a row
    // count that disagrees with the rows announced, so no test has to assert on it.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        &Grid()->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    m_resets = std::make_unique<QSignalSpy>(&Grid()->Model(), &QAbstractItemModel::modelReset);
  }

  // A fixture copied into the working folder, as the user would pick it.
  QString Input(const QString& fixture) const {
    const QString path = m_dir.filePath(fixture);
    // QFile::copy does not overwrite: a second call with the same fixture keeps the first copy and
    // returns the same path.
    QFile::copy(testing_files::FixtureOf("worksheet", fixture), path);
    return path;
  }
  QString Path(const QString& name) const { return m_dir.filePath(name); }

  // The grid as the view shows it: header texts and cell texts, row by row from row 0.
  std::vector<std::vector<QString>> Shown() const {
    const QAbstractItemModel* model = Grid()->model();
    // One row more than the model has, for the column titles. A model of two by two gives three
    // rows of three texts: rows[0][0] is the empty corner, and model row r lands in rows[r + 1].
    std::vector<std::vector<QString>> rows(static_cast<std::size_t>(model->rowCount() + 1));
    rows[0].push_back("");
    for (int c = 0; c < model->columnCount(); ++c)
      rows[0].push_back(model->headerData(c, Qt::Horizontal).toString());
    for (int r = 0; r < model->rowCount(); ++r) {
      auto& row = rows[static_cast<std::size_t>(r + 1)];
      row.push_back(model->headerData(r, Qt::Vertical).toString());
      for (int c = 0; c < model->columnCount(); ++c)
        row.push_back(model->data(model->index(r, c)).toString());
    }
    return rows;
  }

  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // Removed with its contents when the fixture goes, so no test finds another's files.
  QTemporaryDir m_dir;
  ScriptedUser m_user;
  std::unique_ptr<QAbstractItemModelTester> m_tester;
  std::unique_ptr<QSignalSpy> m_resets;
};

using Rows = std::vector<std::vector<QString>>;

// The titles are compared to the letter: an import writes " 1番目" with a leading blank, where the
// first display has "1番目". Values are kept as text, so "3.5" and "10" need no number format.
TEST_F(FilesWindowTest, TextImportFillsTheGridInOneReset) {
  const QString input = Input("text_worked_example.txt");
  m_user.WillAnswer(input);
  Click(m_window->RdTxtButton);

  ASSERT_EQ(m_user.prompts.size(), 1u);
  EXPECT_FALSE(m_user.prompts[0].save);
  EXPECT_EQ(m_user.prompts[0].title, "入力ファイル");
  EXPECT_EQ(m_user.prompts[0].filter, "");
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_EQ(m_resets->count(), 1);
  EXPECT_EQ(Shown(), (Rows{{"", "変数 1", "変数 2", "変数 3"},
                           {" 変数ラベル", "Q1 satisfaction", "Q2 effort", "Q3 interest"},
                           {" 1番目", "4", "5", "3"},
                           {" 2番目", "3", "4", "4"},
                           {" 3番目", "5", "5", "4"},
                           {" 4番目", "2", "3.5", "10"}}));
  // Null when no override cursor is set, so a wait cursor left behind by the import would show
  // here.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The empty field of observation 2 becomes an empty text, not a blank. A comma beyond the third
// variable makes no fourth one: it stays in the last cell, as "4,6".
TEST_F(FilesWindowTest, CsvImportFillsTheGridInOneReset) {
  m_user.WillAnswer(Input("csv_worked_example.csv"));
  Click(m_window->RdCSVButton);

  ASSERT_EQ(m_user.prompts.size(), 1u);
  EXPECT_FALSE(m_user.prompts[0].save);
  EXPECT_EQ(m_user.prompts[0].title, "入力ファイル");
  EXPECT_EQ(m_user.prompts[0].filter, "CSV files (*.csv)|*.csv");
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_EQ(m_resets->count(), 1);
  EXPECT_EQ(Shown(), (Rows{{"", "変数 1", "変数 2", "変数 3"},
                           {" 変数ラベル", "item1", "item2", "item3"},
                           {" 1番目", "4", "5", "3"},
                           {" 2番目", "3", "", "4"},
                           {" 3番目", "5", "5", "4,6"}}));
}

// Both imports use OpenDialog1, so the CSV prompt opens with the text file's name and the next
// text prompt with the CSV file's. Cancelling keeps the name: OpenDialog1 still holds csv at the
// end. The export prompt has SaveDialog1 and starts without a name, whatever was imported before.
TEST_F(FilesWindowTest, PromptsOpenWithTheNameLastChosenInThem) {
  const QString text = Input("text_worked_example.txt");
  const QString csv = Input("csv_worked_example.csv");
  const QString out = Path("out.csv");
  m_window->SaveDialog1.Filter = "Listing|*.lst"; // as another operation may leave it
  m_user.WillAnswer(text);
  Click(m_window->RdTxtButton);
  m_user.WillAnswer(csv);
  Click(m_window->RdCSVButton);
  m_user.WillAnswer(std::nullopt);
  Click(m_window->RdTxtButton);
  m_user.WillAnswer(out);
  Click(m_window->OutCSVButton);
  m_user.WillAnswer(std::nullopt);
  Click(m_window->OutCSVButton);

  ASSERT_EQ(m_user.prompts.size(), 5u);
  EXPECT_EQ(m_user.prompts[0].fileName, "");
  EXPECT_EQ(m_user.prompts[1].fileName, text);
  EXPECT_EQ(m_user.prompts[2].fileName, csv);
  EXPECT_EQ(m_user.prompts[2].filter, ""); // the text import clears the CSV filter
  // The export sets its title but leaves the filter as it finds it, so the one set at the top of
  // the test shows in both prompts.
  for (std::size_t i : {3u, 4u}) {
    EXPECT_TRUE(m_user.prompts[i].save);
    EXPECT_EQ(m_user.prompts[i].title, "ファイル名");
    EXPECT_EQ(m_user.prompts[i].filter, "Listing|*.lst");
  }
  EXPECT_EQ(m_user.prompts[3].fileName, "");
  EXPECT_EQ(m_user.prompts[4].fileName, out);
  EXPECT_EQ(m_window->OpenDialog1.FileName, csv);
}

TEST_F(FilesWindowTest, CancellingAPromptChangesAndWritesNothing) {
  const Rows before = Shown();
  for (QPushButton* button : {m_window->RdTxtButton, m_window->RdCSVButton, m_window->OutCSVButton}) {
    m_user.WillAnswer(std::nullopt);
    Click(button);
  }
  EXPECT_EQ(m_user.prompts.size(), 3u);
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_EQ(m_resets->count(), 0);
  EXPECT_EQ(Shown(), before);
  // This test copies no fixture, so a file found here could only come from a button.
  EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(FilesWindowTest, FailingImportShowsTheErrorBoxAndTheGridAsTheImportLeftIt) {
  // Line 2 makes three variables; the label line has too few commas.
  Write(Path("labels_short.csv"), "a,b\r\n1,2,3\r\n");
  // In the first case "1,2,3" has two commas and "a,b" only one: the three variables are already
  // titled when the label line fails, and the labels stay empty. The second case starts from that
  // grid, cuts it to two variables and keeps the values 1, 2 and 3 that were read before the bad
  // one.
  struct {
    QPushButton* button;
    QString path;
    QString message;
    Rows grid;
  } cases[] = {
      {m_window->RdCSVButton,
       Path("labels_short.csv"),
       "CSV format error...Data string = a,b.",
       {{"", "変数 1", "変数 2", "変数 3"}, {" 変数ラベル", "", "", ""}, {"1番目", "", "", ""}}},
      {m_window->RdTxtButton,
       Input("text_value_no_number.txt"),
       "入力値が数値ではありません.",
       {{"", "変数 1", "変数 2"},
        {" 変数ラベル", "a", "b"},
        {" 1番目", "1", "2"},
        {" 2番目", "3", ""},
        {" 3番目", "", ""}}},
  };
  int resets = 0;
  // The spy counts on through both cases, so one reset per failing import gives 1, then 2. The
  // messages are cleared instead, as exactly one is expected each time.
  for (const auto& c : cases) {
    m_user.messages.clear();
    m_user.WillAnswer(c.path);
    Click(c.button);
    ASSERT_EQ(m_user.messages.size(), 1u) << c.path.toStdString();
    EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
    EXPECT_EQ(m_user.messages[0].caption, "alphacalc");
    EXPECT_EQ(m_user.messages[0].text, c.message);
    EXPECT_EQ(m_resets->count(), ++resets);
    EXPECT_EQ(Shown(), c.grid) << c.path.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

// A missing file is noticed before the grid is touched, unlike the failures above, which leave it
// partly filled.
TEST_F(FilesWindowTest, MissingFileLeavesTheGrid) {
  const Rows before = Shown();
  m_user.WillAnswer(Path("missing.txt"));
  Click(m_window->RdTxtButton);
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].text, "ファイルが見つかりません.");
  EXPECT_EQ(Shown(), before);
}

// The older file is the longer one, so any of its text surviving past the new end would show in
// the comparison. Model index (2, 1) is observation 2 of variable 2, hence "3, ,4". The titles are
// not exported, and "4,6" is written without quotes.
TEST_F(FilesWindowTest, ExportWritesTheGridsLabelsAndValues) {
  m_user.WillAnswer(Input("csv_worked_example.csv"));
  Click(m_window->RdCSVButton);
  // A typed cell reaches the file as typed.
  Grid()->model()->setData(Grid()->model()->index(2, 1), " ");
  const QString out = Path("out.csv");
  Write(out, "an older file, longer than the new one\r\n\r\n\r\n\r\n\r\n\r\n");
  m_user.WillAnswer(out);
  Click(m_window->OutCSVButton);
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_EQ(Content(out), "item1,item2,item3\r\n4,5,3\r\n3, ,4\r\n5,5,4,6\r\n");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A cell holding the character 0x1A (as a statistics file's text can) would end the file for the
// CSV import: the error box names the cell, and the earlier file stays as it was.
TEST_F(FilesWindowTest, ExportOfACellHoldingControlZShowsTheErrorBoxAndWritesNothing) {
  m_user.WillAnswer(Input("csv_worked_example.csv"));
  Click(m_window->RdCSVButton);
  // Model row 0 holds the labels, so row 2 is observation 2, and column 1 is variable 2: the
  // numbers in the message below.
  Grid()->model()->setData(Grid()->model()->index(2, 1), QString("a") + QChar(0x1A) + "b");
  const QString out = Path("out.csv");
  Write(out, "an older file\r\n");
  m_user.WillAnswer(out);
  Click(m_window->OutCSVButton);
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
  EXPECT_EQ(m_user.messages[0].text, "2 番目 - 第 2 変数に文字 0x1A (Ctrl+Z) があります: CSV "
                                     "ファイルはこの文字で終わってしまうため、保存しません.");
  // Opening a file for writing would empty it, so the cells have to be checked before that.
  EXPECT_EQ(Content(out), "an older file\r\n");
}

TEST_F(FilesWindowTest, ExportIntoAMissingFolderShowsTheErrorBox) {
  // Nothing creates this folder, and the export must not do so either.
  const QString out = Path("no-such-folder/out.csv");
  m_user.WillAnswer(out);
  Click(m_window->OutCSVButton);
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].text, "不正なファイル名 - " + out + ".");
  EXPECT_FALSE(QFileInfo::exists(out));
}

} // namespace
} // namespace alphacalc
