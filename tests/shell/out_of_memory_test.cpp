// The program's start-up when the locale's code page cannot be had for want of memory: for each
// allocation the text settings make (the first thing the start-up makes), that one fails in one
// run of the program, which then shows the error box "メモリが不足しています." and ends with exit
// status 1 instead of ending on the uncaught error. Without a failure the program runs, no box.
// Each run is a fresh process (startup_driver.cpp), in which no code page has been made yet.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace alphacalc {
namespace {

struct DriverRun {
  int status = -1;
  bool crashed = true;
  QString out;
};

DriverRun Driver(const QTemporaryDir& data, const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_DATA_HOME", data.path());
  process.setProcessEnvironment(environment);
  process.start(STARTUP_DRIVER, arguments);
  DriverRun run;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.crashed = process.exitStatus() != QProcess::NormalExit;
  run.status = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  return run;
}

TEST(ShellOutOfMemory, StartUpWithoutMemoryForTheCodePageShowsTheMessageAndEnds) {
  QTemporaryDir data;
  const DriverRun count = Driver(data, {"count"});
  ASSERT_FALSE(count.crashed);
  const long allocations = count.out.trimmed().toLong();
  ASSERT_GT(allocations, 0) << count.out.toStdString();
  for (long nth = 0; nth < allocations; ++nth) {
    const DriverRun run = Driver(data, {"fail", QString::number(nth)});
    ASSERT_FALSE(run.crashed) << "allocation " << nth;
    EXPECT_EQ(run.status, 1) << "allocation " << nth;
    EXPECT_EQ(run.out, "box: メモリが不足しています.\n") << "allocation " << nth;
  }
  const DriverRun runs = Driver(data, {"fail", QString::number(1L << 40)});
  ASSERT_FALSE(runs.crashed);
  EXPECT_EQ(runs.status, 0);
  EXPECT_EQ(runs.out, "");
}

} // namespace
} // namespace alphacalc
