// Every file the program writes (both reports, the CSV export, the listing, the item analysis and
// the scales), written where it cannot be: the error names the right code, nothing is left held
// open, and a later run writes the same file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "support/file_size_limit.h"
#include "support/files.h"

namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::FileSizeLimit;

// A directory in which nobody may create a file: one without write permission, or, for root,
// whom permissions do not stop, a directory of the kernel's. Empty when there is none here.
QString ReadOnlyDirectory(const QString& scratch) {
  const auto refusesFiles = [](const QString& directory) {
    const QByteArray probe = QFile::encodeName(directory + QStringLiteral("/alphacalc-probe"));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.constData());
    return false;
  };
  const QString own = scratch + QStringLiteral("/read-only");
  QDir().mkpath(own);
  ::chmod(QFile::encodeName(own).constData(), 0555);
  for (const QString& candidate : {own, QStringLiteral("/sys"), QStringLiteral("/proc")}) {
    if (QDir(candidate).exists() && refusesFiles(candidate)) return candidate;
  }
  return {};
}

struct Command {
  const char* name;
  QString input;
  // The outputs beyond the two reports replace a file only with a complete one; the reports are
  // written in place, so that the sections written before a fault are there to read.
  bool replacesWhenComplete;
  QStringList options = {};
};

class WriteFailureTest : public testing::Test {
 protected:
  void SetUp() override {
    m_commands = {
        {"cov", testing_files::FixtureOf("covariance", "items3.txt"), false},
        {"raw", testing_files::FixtureOf("worksheet", "text_calculation_example.txt"), false},
        {"csv", testing_files::FixtureOf("worksheet", "text_calculation_example.txt"), true},
        {"list", testing_files::FixtureOf("worksheet", "text_calculation_example.txt"), true},
        {"items", testing_files::FixtureOf("items", "worked_example.csv"), true},
        {"items", testing_files::FixtureOf("items", "worked_example.csv"), true, {"--format", "json"}},
        {"scales", testing_files::FixtureOf("scales", "mixed_range.csv"), true, {"--scale", "x: X1 -X2 X3"}},
    };
  }

  static int Run(const Command& command, const QString& output, QString* message) {
    return RunCli(QStringList{command.name, command.input, output, "--encoding", "CP932", "--decimal", "."} +
                      command.options,
                  TextSettings(), message);
  }

  // What the command writes where it can.
  std::string Expected(const Command& command) {
    const QString path = m_dir.filePath(QStringLiteral("expected-%1").arg(++m_expected));
    QString message;
    EXPECT_EQ(Run(command, path, &message), 0) << command.name << ": " << message.toStdString();
    return Content(path);
  }

  QTemporaryDir m_dir;
  std::vector<Command> m_commands;
  int m_expected = 0;
};

TEST_F(WriteFailureTest, FullDeviceGivesErrorTwentyEightEveryTime) {
  if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  for (const Command& command : m_commands) {
    for (int attempt = 1; attempt <= 2; ++attempt) {
      // A second attempt that gave 32 would mean the first left the device held open.
      QString message;
      EXPECT_EQ(Run(command, "/dev/full", &message), 1) << command.name;
      EXPECT_EQ(message, "I/O エラー (28)") << command.name << " attempt " << attempt;
    }
  }
}

TEST_F(WriteFailureTest, DiskFillingUpInTheMiddleThenTheSameFileWrittenWhole) {
  const std::string earlier = "the user's earlier file\r\n";
  for (const Command& command : m_commands) {
    const std::string expected = Expected(command);
    ASSERT_GT(expected.size(), 16U) << command.name;
    const QString path = m_dir.filePath(QStringLiteral("out-") + command.name);
    testing_files::Write(path, earlier);
    const QStringList before =
        QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QString message;
    {
      const FileSizeLimit limit(16);
      EXPECT_EQ(Run(command, path, &message), 1) << command.name;
    }
    EXPECT_EQ(message, "I/O エラー (27)") << command.name;
    EXPECT_EQ(Content(path), command.replacesWhenComplete ? earlier : expected.substr(0, 16)) << command.name;
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before)
        << command.name << ": nothing is left beside the file";
    EXPECT_EQ(Run(command, path, &message), 0) << command.name << ": " << message.toStdString();
    EXPECT_EQ(Content(path), expected) << command.name;
  }
}

TEST_F(WriteFailureTest, DiskFillingUpUnderANewFileLeavesNoFileOfAnExport) {
  for (const Command& command : m_commands) {
    const QString path = m_dir.filePath(QStringLiteral("new-") + command.name);
    QString message;
    {
      const FileSizeLimit limit(16);
      EXPECT_EQ(Run(command, path, &message), 1) << command.name;
    }
    EXPECT_EQ(message, "I/O エラー (27)") << command.name;
    EXPECT_EQ(QFileInfo::exists(path), !command.replacesWhenComplete) << command.name;
    const QStringList left =
        QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(left.size(), command.replacesWhenComplete ? 0 : 1) << command.name;
    QFile::remove(path);
  }
}

// The scales' report fits under the limit and the scores beside it do not: neither file changes,
// since both are written out before either takes the place of the earlier one.
TEST_F(WriteFailureTest, ScoresThatDoNotFitLeaveTheScalesReportAsItWas) {
  const QString report = m_dir.filePath("report.txt");
  const QString scores = m_dir.filePath("scores.csv");
  const QStringList arguments{"scales",      testing_files::FixtureOf("scales", "bfi.csv"),
                              report,        "--scale",
                              "a: A1 A2 A3", "--missing",
                              "listwise",    "--scores",
                              scores,        "--encoding",
                              "UTF-8"};
  QString message;
  ASSERT_EQ(RunCli(arguments, TextSettings(), &message), 0) << message.toStdString();
  const std::size_t reportSize = Content(report).size();
  ASSERT_LT(reportSize * 2, Content(scores).size());
  const std::string earlier = "the user's earlier file\r\n";
  testing_files::Write(report, earlier);
  testing_files::Write(scores, earlier);
  {
    const FileSizeLimit limit(static_cast<rlim_t>(reportSize * 2));
    EXPECT_EQ(RunCli(arguments, TextSettings(), &message), 1);
  }
  EXPECT_EQ(message, "I/O エラー (27)");
  EXPECT_EQ(Content(report), earlier);
  EXPECT_EQ(Content(scores), earlier);
}

TEST_F(WriteFailureTest, DeviceThatTakesEverythingIsWrittenInPlace) {
  if (!QFile::exists("/dev/null")) GTEST_SKIP() << "no /dev/null here";
  for (const Command& command : m_commands) {
    QString message;
    EXPECT_EQ(Run(command, "/dev/null", &message), 0) << command.name << ": " << message.toStdString();
    struct stat info;
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << command.name << " left the device a device";
  }
}

TEST_F(WriteFailureTest, ReadOnlyDirectoryAndDirectoryRefuseAccessAndCreateNothing) {
  const QString readOnly = ReadOnlyDirectory(m_dir.path());
  if (readOnly.isEmpty()) GTEST_SKIP() << "no directory here refuses new files";
  QDir(m_dir.path()).mkdir("folder");
  for (const Command& command : m_commands) {
    for (const QString& path : {readOnly + "/" + command.name + ".txt", m_dir.filePath("folder")}) {
      QString message;
      EXPECT_EQ(Run(command, path, &message), 1) << command.name << " " << path.toStdString();
      EXPECT_EQ(message, "ファイルへのアクセスが拒否されました.")
          << command.name << " " << path.toStdString();
    }
    EXPECT_FALSE(QFile::exists(readOnly + "/" + command.name + ".txt"));
    EXPECT_TRUE(QFileInfo(m_dir.filePath("folder")).isDir());
    // The failures held nothing open: the command writes its file next to them.
    QString message;
    EXPECT_EQ(Run(command, m_dir.filePath("folder/out.txt"), &message), 0) << command.name;
    EXPECT_EQ(Content(m_dir.filePath("folder/out.txt")), Expected(command)) << command.name;
  }
}

} // namespace
} // namespace alphacalc
