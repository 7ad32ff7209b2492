// The worksheet window's way to the other programs' files: the grid's context menu opens any data
// file, asking which sheet of a workbook of several, and saves as an Excel workbook or CSV.
#include <deque>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "datafiles/import_formats.h"
#include "platform/choice_dialog.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/responders.h"
#include "support/worksheet_grid.h"
#include "support/worksheet_window.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {
namespace {

using testing_grid::Describe;
using testing_grid::Shown;

// Answers the sheet question from a queue (nothing: cancelled) and records each question.
class ScriptedChoice : public ChoiceResponder {
 public:
  struct Question {
    QString title;
    QString label;
    QStringList items;
  };
  ScriptedChoice() { SetChoiceResponder(this); }
  ~ScriptedChoice() override { SetChoiceResponder(nullptr); }

  void WillChoose(std::optional<int> index) { m_answers.push_back(index); }

  std::optional<int> Choose(const QString& title, const QString& label, const QStringList& items) override {
    questions.push_back({title, label, items});
    if (m_answers.empty()) return std::nullopt;
    const std::optional<int> answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }

  std::vector<Question> questions;

 private:
  std::deque<std::optional<int>> m_answers;
};

class FormatsWindowTest : public testing_window::WorksheetWindowFixture {
 protected:
  void SetUp() override {
    // As the launcher does before it opens a worksheet window.
    InstallDataFileEntries();
    WorksheetWindowFixture::SetUp();
    m_resets = std::make_unique<QSignalSpy>(&Grid()->Model(), &QAbstractItemModel::modelReset);
  }

  static QString Fixture(const QString& name) { return testing_files::FixtureOf("datafiles", name); }
  // What the worksheet shows of a data file imported at the window's first display, with the
  // window's settings (CSV files in the code page of the program).
  std::string SheetOf(const QString& fixture) const { return Read(Fixture(fixture)); }
  std::string Read(const QString& path) const {
    return Describe(Shown(ImportDataFile(path, m_application.Settings())));
  }

  // The grid menu's entry of this caption.
  QAction* Entry(const QString& caption) const {
    for (QAction* action : m_window->GridMenu->actions()) {
      if (action->text() == caption) return action;
    }
    ADD_FAILURE() << "no entry " << caption.toStdString();
    return new QAction(m_window);
  }
  void Open() const { Entry(QStringLiteral("データファイルを開く..."))->trigger(); }
  void Save() const { Entry(QStringLiteral("データファイルに保存..."))->trigger(); }

  std::string Current() const { return Describe(Shown(Sheet())); }

  QTemporaryDir m_dir;
  ScriptedUser m_user;
  ScriptedChoice m_choice;
  std::unique_ptr<QSignalSpy> m_resets;
};

TEST_F(FormatsWindowTest, OpensAWorkbookAtTheSheetTheUserChooses) {
  m_user.WillAnswer(Fixture("survey.xlsx"));
  m_choice.WillChoose(1);
  Open();

  ASSERT_EQ(m_user.prompts.size(), 1u);
  EXPECT_FALSE(m_user.prompts[0].save);
  EXPECT_EQ(m_user.prompts[0].title, "入力ファイル");
  EXPECT_EQ(m_user.prompts[0].filter, AllImportFormatsFilter() + "|すべてのファイル (*)|*");
  ASSERT_EQ(m_choice.questions.size(), 1u);
  EXPECT_EQ(m_choice.questions[0].title, "シートの選択");
  EXPECT_EQ(m_choice.questions[0].items, (QStringList{"回答", "別シート"}));
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_EQ(m_resets->count(), 1);
  EXPECT_EQ(Current(), SheetOf("second_sheet.csv"));
}

TEST_F(FormatsWindowTest, CancellingTheSheetQuestionChangesNothing) {
  const std::string before = Current();
  m_user.WillAnswer(Fixture("survey.ods"));
  m_choice.WillChoose(std::nullopt);
  Open();
  EXPECT_EQ(m_choice.questions.size(), 1u);
  EXPECT_EQ(m_resets->count(), 0);
  EXPECT_EQ(Current(), before);
}

TEST_F(FormatsWindowTest, AFileOfOneSheetOrNoneIsOpenedWithoutAQuestion) {
  for (const char* fixture : {"survey.sav", "features.xlsx", "survey_ascii.csv"}) {
    m_user.WillAnswer(Fixture(fixture));
    Open();
    EXPECT_EQ(Current(), SheetOf(fixture)) << fixture;
  }
  EXPECT_TRUE(m_choice.questions.empty());
  EXPECT_TRUE(m_user.messages.empty());
}

TEST_F(FormatsWindowTest, ADamagedFileShowsTheErrorBoxAndLeavesTheWorksheet) {
  // Beside the label cell of variable 1, where the editor stands open at the first display.
  Sheet().SetCell(2, 1, "mine");
  const std::string before = Current();
  const QString path = Fixture("truncated_survey.sav");
  m_user.WillAnswer(path);
  Open();
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
  EXPECT_EQ(m_user.messages[0].text,
            QStringLiteral("ファイル %1 を読み込めません: ファイルが途中で終わっているか、壊れています.")
                .arg(path));
  EXPECT_EQ(Current(), before);
}

TEST_F(FormatsWindowTest, SavesAWorkbookOrCsvByTheNameAndLeavesTheCsvButtonsPromptAlone) {
  m_user.WillAnswer(Fixture("survey_ascii.csv"));
  Open();
  const QString xlsx = m_dir.filePath("out.xlsx");
  const QString csv = m_dir.filePath("out.csv");
  m_user.WillAnswer(xlsx);
  Save();
  m_user.WillAnswer(csv);
  Save();
  ASSERT_EQ(m_user.prompts.size(), 3u);
  EXPECT_TRUE(m_user.prompts[1].save);
  EXPECT_EQ(m_user.prompts[1].filter, "Excel ブック (*.xlsx)|*.xlsx|CSV files (*.csv)|*.csv");
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_EQ(Read(xlsx), SheetOf("survey_ascii.csv"));
  EXPECT_EQ(testing_files::Content(csv), testing_files::Content(Fixture("survey_ascii.csv")));

  // The described export still shows its prompt without a filter.
  m_user.WillAnswer(std::nullopt);
  QTest::mouseClick(m_window->OutCSVButton, Qt::LeftButton);
  ASSERT_EQ(m_user.prompts.size(), 4u);
  EXPECT_EQ(m_user.prompts[3].filter, "");
}

TEST_F(FormatsWindowTest, TheEntriesAreInTheGridsMenuWithTheirKeys) {
  EXPECT_EQ(Entry(QStringLiteral("データファイルを開く..."))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(Entry(QStringLiteral("データファイルに保存..."))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
}

// The caption as designed until the content comes from a file; then the file's name and the
// numbers of variables and observations, which follow the grid's edits; a save names the file
// saved; an import that fails leaves the caption alone, as no file holds the content.
TEST_F(FormatsWindowTest, TheTitleNamesTheFileWithTheNumbersOfVariablesAndObservations) {
  EXPECT_EQ(m_window->windowTitle(), "変数値の設定");
  m_user.WillAnswer(Fixture("survey_ascii.csv"));
  Open();
  EXPECT_EQ(m_window->windowTitle(), "変数値の設定 — survey_ascii.csv (4 変数, 4 観測)");
  QTest::mouseClick(m_window->AddRowButton, Qt::LeftButton);
  EXPECT_EQ(m_window->windowTitle(), "変数値の設定 — survey_ascii.csv (4 変数, 5 観測)");
  QTest::mousePress(m_window->AddColButton, Qt::LeftButton);
  EXPECT_EQ(m_window->windowTitle(), "変数値の設定 — survey_ascii.csv (5 変数, 5 観測)");
  m_user.WillAnswer(m_dir.filePath("saved.xlsx"));
  Save();
  EXPECT_EQ(m_window->windowTitle(), "変数値の設定 — saved.xlsx (5 変数, 5 観測)");
  // The described buttons' imports and export name their files too.
  m_user.WillAnswer(testing_files::FixtureOf("worksheet", "csv_worked_example.csv"));
  QTest::mouseClick(m_window->RdCSVButton, Qt::LeftButton);
  EXPECT_EQ(m_window->windowTitle(), "変数値の設定 — csv_worked_example.csv (3 変数, 3 観測)");
  m_user.WillAnswer(m_dir.filePath("out.csv"));
  QTest::mouseClick(m_window->OutCSVButton, Qt::LeftButton);
  EXPECT_EQ(m_window->windowTitle(), "変数値の設定 — out.csv (3 変数, 3 観測)");
  m_user.WillAnswer(Fixture("truncated_survey.sav"));
  Open();
  EXPECT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_window->windowTitle(), "変数値の設定");
  m_user.WillAnswer(testing_files::FixtureOf("worksheet", "csv_label_line_fewer_commas.csv"));
  QTest::mouseClick(m_window->RdCSVButton, Qt::LeftButton);
  EXPECT_EQ(m_user.messages.size(), 2u);
  EXPECT_EQ(m_window->windowTitle(), "変数値の設定");
}

// The data-file entry reads other programs' CSV: R's write.csv quotes every label.
TEST_F(FormatsWindowTest, OpensACsvFileOfQuotedFieldsAsItsProgramWroteIt) {
  m_user.WillAnswer(Fixture("quoted_excel.csv"));
  Open();
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_EQ(Sheet().ColCount(), 5);
  EXPECT_EQ(Sheet().RowCount(), 6);
  EXPECT_EQ(Sheet().Cell(1, 1), "A1");
  EXPECT_EQ(Sheet().Cell(4, 2), "yes, mostly");
  EXPECT_EQ(Sheet().Cell(4, 4), "two\nlines");
  // The CSV button reads the file as it always did, every comma a separator.
  m_user.WillAnswer(Fixture("quoted_excel.csv"));
  QTest::mouseClick(m_window->RdCSVButton, Qt::LeftButton);
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_TRUE(m_user.messages[0].text.startsWith("CSV format error...Data string = "))
      << m_user.messages[0].text.toStdString();
}

} // namespace
} // namespace alphacalc
