// The recovery copy of a program ended from outside: by a terminating signal, which ends it the
// usual way, or by kill -9, after which at most the last two seconds of typing may be missing.
// The program runs as a child process (recovery_driver.cpp); the next start is a worksheet window
// of this process over the same folder.
#include <csignal>
#include <memory>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/form.h"
#include "recovery/recovery_file.h"
#include "support/event_loops.h"
#include "support/qt_printers.h"
#include "support/responders.h"
#include "worksheet/window/frdrawdt.h"
#include "worksheet/window/recovery_keeper.h"

namespace alphacalc {
namespace {

// The cells a driver types, (column, row, text) in the grid's first shape.
struct TypedCell {
  int col;
  int row;
  QString text;
};

const std::vector<TypedCell> kQuestionnaire = {
    {1, 1, "好き,嫌い"}, {2, 1, "Q2\r\nつづき"}, {1, 2, "1,5"}, {2, 2, "はい、そう思う"}};

class RecoveryProgramTest : public testing::Test {
 protected:
  void SetUp() override { SetRecoveryFolder(Folder()); }
  void TearDown() override {
    for (auto& driver : m_drivers) {
      if (driver->state() != QProcess::NotRunning) {
        driver->kill();
        driver->waitForFinished();
      }
    }
    SetRecoveryFolder(QString());
  }

  // Where the program keeps its copies under XDG_DATA_HOME.
  QString Folder() const { return m_dir.filePath("data/alphacalc/recovery"); }
  QStringList Copies() const { return QDir(Folder()).entryList({"*.copy"}, QDir::Files); }

  // Starts the program with cells typed into its worksheet window; a recovery question is answered
  // in its box with answer (none: no question is expected), and counted in m_asked.
  QProcess& StartDriver(const std::vector<TypedCell>& cells, const QString& answer = QString()) {
    auto driver = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", m_dir.filePath("data"));
    driver->setProcessEnvironment(environment);
    QStringList arguments;
    if (!answer.isEmpty()) arguments << "--answer" << answer;
    for (const TypedCell& cell : cells)
      arguments << QString::number(cell.col) << QString::number(cell.row) << cell.text;
    driver->start(RECOVERY_DRIVER, arguments);
    QDeadlineTimer deadline(30000);
    m_asked = 0;
    for (;;) {
      while (!driver->canReadLine() && driver->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
      }
      const QByteArray line = driver->readLine();
      if (line != "question\n") {
        EXPECT_EQ(line, "typed\n");
        break;
      }
      ++m_asked;
    }
    m_drivers.push_back(std::move(driver));
    return *m_drivers.back();
  }

  static void EndBy(QProcess& driver, int signal) {
    ::kill(static_cast<pid_t>(driver.processId()), signal);
    ASSERT_TRUE(driver.waitForFinished(30000));
    EXPECT_EQ(driver.exitStatus(), QProcess::NormalExit);
  }

  // Waits until count copies in the folder hold all of cells.
  bool CopiesCaughtUp(std::size_t count, const std::vector<std::vector<TypedCell>>& cells) const {
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
      const QStringList copies = Copies();
      std::size_t complete = 0;
      for (const QString& name : copies) {
        try {
          const Worksheet sheet = ReadRecoveryCopy(QDir(Folder()).filePath(name));
          for (const auto& typed : cells) {
            if (std::all_of(typed.begin(), typed.end(),
                            [&](const TypedCell& c) { return sheet.Cell(c.col, c.row) == c.text; }))
              ++complete;
          }
        } catch (const std::exception&) {
        }
      }
      if (static_cast<std::size_t>(copies.size()) == count && complete == count) return true;
      QTest::qWait(100);
    }
    return false;
  }

  static void KillHard(QProcess& driver) {
    ::kill(static_cast<pid_t>(driver.processId()), SIGKILL);
    ASSERT_TRUE(driver.waitForFinished(30000));
  }

  // A worksheet window of a new program in this process: what it was offered, and what it holds.
  struct NextStart {
    std::size_t questions = 0;
    std::vector<QString> cells;
    QString copy; // the copy the window took over, if any
  };
  NextStart StartAgain(const std::vector<TypedCell>& cells) const {
    ScriptedUser user;
    NextStart start;
    {
      Application application;
      auto* launcher = new TForm;
      application.CreateForm(launcher);
      launcher->Show();
      auto* window = new TFRdRawDt;
      application.CreateForm(window);
      FRdRawDt = window;
      window->Show();
      QApplication::setActiveWindow(window);
      for (const TypedCell& cell : cells)
        start.cells.push_back(window->Sheet().Cell(cell.col, cell.row));
      start.copy = window->Recovery()->CopyPath();
    }
    testing_window::LetEventLoopsRunAgain();
    for (const auto& message : user.messages) {
      EXPECT_EQ(message.kind, MessageResponder::Kind::Question);
      ++start.questions;
    }
    return start;
  }

  static std::vector<QString> Texts(const std::vector<TypedCell>& cells) {
    std::vector<QString> texts;
    for (const TypedCell& cell : cells)
      texts.push_back(cell.text);
    return texts;
  }

  QTemporaryDir m_dir;
  std::vector<std::unique_ptr<QProcess>> m_drivers;
  int m_asked = 0;
};

TEST_F(RecoveryProgramTest, TerminatingSignalsEndTheProgramTheUsualWayAndTheCopyIsWritten) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    QProcess& driver = StartDriver(kQuestionnaire);
    // At once, well within the delay of the background writes.
    ::kill(static_cast<pid_t>(driver.processId()), signal);
    ASSERT_TRUE(driver.waitForFinished(30000)) << signal;
    EXPECT_EQ(driver.exitStatus(), QProcess::NormalExit) << signal;
    EXPECT_EQ(driver.exitCode(), 0) << signal;
    EXPECT_EQ(Copies().size(), 1u) << signal;

    const NextStart next = StartAgain(kQuestionnaire);
    EXPECT_EQ(next.questions, 1u) << signal;
    EXPECT_EQ(next.cells, Texts(kQuestionnaire)) << signal;
    QDir(Folder()).removeRecursively();
  }
}

TEST_F(RecoveryProgramTest, ProgramKilledAfterTheDelayLosesNothing) {
  QProcess& driver = StartDriver(kQuestionnaire);
  ASSERT_TRUE(CopiesCaughtUp(1, {kQuestionnaire}));
  KillHard(driver);

  const NextStart next = StartAgain(kQuestionnaire);
  EXPECT_EQ(next.questions, 1u);
  EXPECT_EQ(next.cells, Texts(kQuestionnaire));
}

TEST_F(RecoveryProgramTest, TwoProgramsKeepTheirOwnCopiesAndARunningProgramsCopyIsNotOffered) {
  const std::vector<TypedCell> first = {{1, 1, "first"}, {1, 2, "1"}};
  const std::vector<TypedCell> second = {{1, 1, "second"}, {1, 2, "2"}};
  QProcess& one = StartDriver(first);
  QProcess& two = StartDriver(second);
  ASSERT_TRUE(CopiesCaughtUp(2, {first, second}));

  EXPECT_EQ(StartAgain(first).questions, 0u);

  KillHard(one);
  NextStart next = StartAgain(first);
  EXPECT_EQ(next.questions, 1u);
  EXPECT_EQ(next.cells, Texts(first));
  // The copy restored stays until its content is in a file; here it goes by hand.
  ASSERT_TRUE(QFile::remove(next.copy));

  KillHard(two);
  next = StartAgain(second);
  EXPECT_EQ(next.questions, 1u);
  EXPECT_EQ(next.cells, Texts(second));
}

// The user's way through the question, each start a program of its own: nothing typed and the
// end by a signal (the grid's editor open all the while) leave no copy; a cell typed does; at the
// next start the question, answered No in its box after a while (the box takes the editor's
// focus), removes it, and that program's end leaves none either: the start after it asks nothing.
TEST_F(RecoveryProgramTest, AQuestionAnsweredNoIsNotAskedAgain) {
  EndBy(StartDriver({}), SIGTERM);
  EXPECT_EQ(Copies(), QStringList());

  EndBy(StartDriver({{1, 2, "7"}}), SIGTERM);
  ASSERT_EQ(Copies().size(), 1u);

  QProcess& answered = StartDriver({}, "いいえ");
  EXPECT_EQ(m_asked, 1);
  EndBy(answered, SIGTERM);
  EXPECT_EQ(Copies(), QStringList());

  EXPECT_EQ(StartAgain({}).questions, 0u);
}

// Yes restores the copy, which stays the program's only one until its content is in a file.
TEST_F(RecoveryProgramTest, AQuestionAnsweredYesLeavesOneCopyOfWhatWasRestored) {
  const std::vector<TypedCell> seven = {{1, 2, "7"}};
  EndBy(StartDriver(seven), SIGTERM);
  ASSERT_EQ(Copies().size(), 1u);

  QProcess& answered = StartDriver({}, "はい");
  EXPECT_EQ(m_asked, 1);
  EndBy(answered, SIGTERM);
  EXPECT_EQ(Copies().size(), 1u);

  const NextStart next = StartAgain(seven);
  EXPECT_EQ(next.questions, 1u);
  EXPECT_EQ(next.cells, Texts(seven));
}

} // namespace
} // namespace alphacalc
