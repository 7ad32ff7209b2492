/*
 * Checks what leaves the scales window, through the clipboard and through saved documents. SetUp
 * analyses two small scales straight from a keys text and shows the window, and both tests then
 * press its buttons. A scripted user answers the file prompts and records prompts and messages,
 * which the tests read afterwards. One test copies each of four tabs and compares text and HTML,
 * the other saves the document under four endings and searches its text.
 */
#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "scales/scale_keys.h"
#include "scales/window/scales_window.h"
#include "support/document_text.h"
#include "support/files.h"
#include "support/responders.h"
#include "support/worksheet_window.h"
#include "worksheet/csv.h"
#include "worksheet/window/frdrawdt.h"

// The scales window's copy and document. Expected figures come from R psych's scoreItems
// (tests/scales/reference/scoreitems_fixtures.R, tests/scales/fixtures/mixed_range.json), in the
// APA's renderings by hand: s1's alpha 0.6082 as .61; the scores' correlation 0.6740 as .67; the
// corrected correlations' diagonal, s1's alpha, as 0.61 (a corrected correlation can exceed 1, so it
// keeps its zero); X2 with s1's score -0.5326 as −.53.
namespace alphacalc {
namespace {

class ScalesWindowOutputsTest : public testing_window::WorksheetWindowFixture {
 protected:
  void SetUp() override {
    WorksheetWindowFixture::SetUp();
    Grid()->Replace([&] {
      ImportCsvFile(Sheet(),
                    testing_files::FixtureOf(QStringLiteral("scales"), QStringLiteral("mixed_range.csv")),
                    m_application.Settings());
    });
    m_scales =
        new ScalesWindow(AnalyseScales(Sheet(), ParseKeys(QStringLiteral("s1: X1 -X2 X3\ns2: Y1 -X4\n")),
                                       MissingData::Error, ScoreKind::Mean, 0.95L, m_application.Settings()),
                         m_application.Settings(), *m_window);
    m_scales->show();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use m_scales
    // without checking it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_scales));
  }
  ScriptedUser m_user;
  QTemporaryDir m_dir;
  ScalesWindow* m_scales = nullptr;
};

QStringList Cells(const QString& html) {
  QDomDocument document;
  // QDomDocument reads XML, so the copied HTML has to be well-formed, with every tag closed. If it
  // is not, the list comes back empty and the caller's search for its figure fails too.
  EXPECT_TRUE(document.setContent(html)) << "the HTML does not parse";
  QStringList cells;
  const QDomNodeList elements = document.elementsByTagName(QStringLiteral("td"));
  // Trimmed text lets the callers match whole cells: ".61" is not found in a cell that holds
  // "0.61".
  for (int i = 0; i < elements.size(); ++i)
    cells << elements.item(i).toElement().text().simplified();
  return cells;
}

TEST_F(ScalesWindowOutputsTest, TheTableInSightCopiedAsItsApaTableAndAsShown) {
  const struct {
    QTableView* table;
    QString figure; // in the APA table only
    QString absent; // another tab's figure
  } cases[] = {
      {m_scales->ScaleTable, QStringLiteral(".61"), QStringLiteral(".67")},
      {m_scales->CorrelationTable, QStringLiteral(".67"), QStringLiteral("−.53")},
      {m_scales->CorrectedTable, QStringLiteral("0.61"), QStringLiteral(".67")},
      {m_scales->ItemScaleTable, QStringLiteral("−.53"), QStringLiteral("0.61")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.figure.toStdString());
    m_scales->Tabs->setCurrentWidget(c.table);
    // Cleared so that the previous tab's copy cannot pass for this one's.
    QApplication::clipboard()->clear();
    QTest::mouseClick(m_scales->CopyButton, Qt::LeftButton);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The text as shown: the headings, then each row, tab-separated.
    const QStringList lines = data->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The scale table has a row for s1 and one for s2, so three lines are expected. The check also
    // guards lines[1] below.
    ASSERT_EQ(lines.size(), c.table->model()->rowCount() + 1);
    // Compared from the right end, so a row heading at the start of the line does not shift the
    // column.
    EXPECT_EQ(lines[1].split(QLatin1Char('\t')).last(),
              c.table->model()->index(0, c.table->model()->columnCount() - 1).data().toString());
    const QStringList cells = Cells(data->html());
    EXPECT_TRUE(cells.contains(c.figure)) << cells.join(" | ").toStdString();
    EXPECT_FALSE(cells.contains(c.absent)) << cells.join(" | ").toStdString();
  }
  EXPECT_TRUE(m_user.messages.empty());
}

TEST_F(ScalesWindowOutputsTest, TheDocumentSavedByTheNamesEnding) {
  for (const char* ending : {".docx", ".odt", ".htm", ".pdf"}) {
    SCOPED_TRACE(ending);
    const QString path = m_dir.filePath(QStringLiteral("scales") + QLatin1String(ending));
    // The answer has to be queued first, because the prompt opens and is answered within the
    // click.
    m_user.WillAnswer(path);
    QTest::mouseClick(m_scales->SaveDocumentButton, Qt::LeftButton);
    ASSERT_TRUE(m_user.messages.empty()) << m_user.messages[0].text.toStdString();
    // Spaces are dropped so that the spacing of the extracted text does not matter; none of the
    // figures sought contains one.
    const QString text = testing_documents::DocumentText(path).remove(QLatin1Char(' '));
    for (const char* figure : {"尺度ごとの分析", "s1", "s2", ".61", ".67", "0.61", "−.53"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(figure))) << figure << " not in " << text.toStdString();
  }
  // One prompt for each ending, counted over the whole loop.
  ASSERT_EQ(m_user.prompts.size(), 4u);
  EXPECT_EQ(m_user.prompts[0].title, u"文書の保存");
}

} // namespace
} // namespace alphacalc
