// alphacalc-cli under an address space too small for its work, as ulimit -v sets it: whatever
// the limit, a command ends with the figures (the same as without a limit) or with the usual
// message "メモリが不足しています." on standard error and exit status 1, within its time, and
// writes nothing to standard output. Neither a library (CSDP's exit, the BLAS waiting for its
// work buffer for ever) nor the start-up before the command (the locale's code page) ends the
// program another way. The limits are stepped from the least the program can be loaded in; below
// that the dynamic loader, or a library's constructor, fails before the program's first line, and
// nothing of the program can tell.
//
// AddressSanitizer reserves terabytes of address space for its shadow memory, so the tests are
// left out of the sanitizer build.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/files.h"
#include "textio/errors.h"

#if defined(__SANITIZE_ADDRESS__)
#define ALPHACALC_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ALPHACALC_ADDRESS_SANITIZER 1
#endif
#endif

namespace alphacalc {
namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;

// A run of alphacalc-cli under an address-space limit (0: none).
struct LimitedRun {
  LimitedRun(qint64 limit, QStringList arguments, QString locale = QStringLiteral("C.UTF-8"))
      : limit(limit), arguments(std::move(arguments)), locale(std::move(locale)) {}

  qint64 limit;
  QStringList arguments;
  QString locale;
  // What came of it.
  bool finished = false;
  bool crashed = false;
  int status = -1;
  QByteArray out, err;
};

// Runs each of runs, up to parallel at a time; a run not finished within the timeout is killed.
void RunAll(std::vector<LimitedRun>& runs, std::size_t parallel, int timeoutMs = 60000) {
  for (std::size_t first = 0; first < runs.size(); first += parallel) {
    const std::size_t last = std::min(runs.size(), first + parallel);
    std::vector<std::unique_ptr<QProcess>> processes;
    for (std::size_t i = first; i < last; ++i) {
      auto process = std::make_unique<QProcess>();
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert(QStringLiteral("LC_ALL"), runs[i].locale);
      process->setProcessEnvironment(environment);
      const rlim_t limit = static_cast<rlim_t>(runs[i].limit);
      if (limit > 0) {
        process->setChildProcessModifier([limit] {
          const rlimit lowered{limit, limit};
          ::setrlimit(RLIMIT_AS, &lowered);
        });
      }
      process->start(QStringLiteral(ALPHACALC_CLI), runs[i].arguments);
      processes.push_back(std::move(process));
    }
    const QDeadlineTimer deadline(timeoutMs);
    for (std::size_t i = first; i < last; ++i) {
      QProcess& process = *processes[i - first];
      LimitedRun& run = runs[i];
      run.finished = process.waitForFinished(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
      if (!run.finished) {
        process.kill();
        process.waitForFinished();
      }
      run.crashed = process.exitStatus() != QProcess::NormalExit;
      run.status = process.exitCode();
      run.out = process.readAllStandardOutput();
      run.err = process.readAllStandardError();
    }
  }
}

// Whether the run ended before the program's first line: the dynamic loader could not map a
// library or the first thread's storage, or libgomp's constructor (Qt's hashing library loads it)
// found no memory.
bool EndedBeforeTheProgram(const LimitedRun& run) {
  if (!run.finished || run.crashed) return false;
  // The dynamic loader ends with 127 ("error while loading shared libraries", "cannot allocate
  // TLS data structures for initial thread", "out of memory"); the program itself never does.
  return run.status == 127 || (run.status == 1 && run.err.startsWith("\nlibgomp: Out of memory"));
}

QByteArray OutOfMemoryLine(bool utf8) {
  const std::string_view text = OutOfMemoryText(utf8);
  return QByteArray(text.data(), static_cast<qsizetype>(text.size())) + '\n';
}

// The greatest lower bounds of an items --format json report: the scale's, standardized, and
// without each item.
std::vector<double> GreatestLowerBounds(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
  std::vector<double> figures = {report["coefficients"]["glb"].toDouble(-1),
                                 report["standardized_coefficients"]["glb"].toDouble(-1)};
  for (const QJsonValue item : report["item_statistics"].toArray())
    figures.push_back(item["glb_if_deleted"].toDouble(-1));
  return figures;
}

class CliOutOfMemoryTest : public testing::Test {
 protected:
  void SetUp() override {
#ifdef ALPHACALC_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    // Ten observations of five answers.
    testing_files::Write(Path("ten.csv"),
                         "Q1,Q2,Q3,Q4,Q5\n3,1,2,1,2\n4,5,4,3,3\n3,4,4,5,3\n4,5,3,5,3\n"
                         "2,2,2,4,4\n1,2,1,1,2\n2,1,1,1,2\n2,1,3,1,2\n2,3,4,4,2\n3,3,2,1,3\n");
  }

  QString Path(const QString& name) const {
    return m_dir.filePath(name);
  }

  // items INPUT --format json into a file of its own for each run.
  QStringList Items(const QString& input, const QString& output, const QStringList& options = {}) const {
    return QStringList{"items", input, Path(output), "--format", "json"} + options;
  }

  // The least limit, to within 64 KiB, under which the program is past the loader: it ends by
  // itself (the loader, short of memory for its thread-local storage just below, dies of SIGSEGV
  // before any of the program's code runs, saying nothing).
  static qint64 LeastLoadingLimit() {
    static const qint64 least = [] {
      qint64 low = 16 * kMiB, high = 1024 * kMiB;
      while (high - low > 64 * kKiB) {
        const qint64 middle = (low + high) / 2 / (64 * kKiB) * (64 * kKiB);
        std::vector<LimitedRun> probe = {{middle, {"--version"}}};
        RunAll(probe, 1);
        const bool past = probe[0].finished && !probe[0].crashed && !EndedBeforeTheProgram(probe[0]);
        (past ? high : low) = middle;
      }
      return high;
    }();
    return least;
  }

  // Each run ended before the program, with the expected figures or with the message. Returns how
  // many gave the figures.
  int ExpectFiguresOrMessage(const std::vector<LimitedRun>& runs, const std::vector<double>& expected) {
    int figures = 0;
    for (const LimitedRun& run : runs) {
      const std::string at = std::to_string(run.limit / kKiB) + " KiB (" + run.locale.toStdString() + ")";
      EXPECT_TRUE(run.finished) << "still running after a minute at " << at;
      EXPECT_FALSE(run.crashed) << "crashed at " << at << ": " << run.err.toStdString();
      if (!run.finished || run.crashed || EndedBeforeTheProgram(run)) continue;
      EXPECT_EQ(run.out.toStdString(), "") << "at " << at;
      if (run.status == 0) {
        EXPECT_EQ(GreatestLowerBounds(run.arguments[2]), expected) << "at " << at;
        ++figures;
      } else {
        EXPECT_EQ(run.status, 1) << "at " << at << ": " << run.err.toStdString();
        // In the locale's code page; a locale that could not be loaded leaves the "C" locale's.
        const bool utf8 = run.locale.contains("UTF-8");
        EXPECT_TRUE(run.err == OutOfMemoryLine(utf8) || (utf8 && run.err == OutOfMemoryLine(false)))
            << "at " << at << ": " << run.err.toStdString();
      }
    }
    return figures;
  }

  QTemporaryDir m_dir;
};

TEST_F(CliOutOfMemoryTest, StartUpWithoutMemoryForTheCodePageGivesTheMessage) {
  const qint64 least = LeastLoadingLimit();
  std::vector<LimitedRun> unlimited = {{0, Items(Path("ten.csv"), "unlimited.json")}};
  RunAll(unlimited, 1);
  ASSERT_EQ(unlimited[0].status, 0) << unlimited[0].err.toStdString();
  const std::vector<double> expected = GreatestLowerBounds(Path("unlimited.json"));

  // Every 64 KiB over the first 4 MiB the program loads in, under a UTF-8 locale and under the "C"
  // locale, whose code page is CP932.
  std::vector<LimitedRun> runs;
  for (const char* locale : {"C.UTF-8", "C"}) {
    for (qint64 limit = least; limit < least + 4 * kMiB; limit += 64 * kKiB) {
      const QString output = QStringLiteral("start-%1-%2.json").arg(locale).arg(limit / kKiB);
      runs.push_back({limit, Items(Path("ten.csv"), output), QString::fromLatin1(locale)});
    }
  }
  RunAll(runs, 4);
  ExpectFiguresOrMessage(runs, expected);
  const auto messages = std::count_if(runs.begin(), runs.end(), [](const LimitedRun& run) {
    return !EndedBeforeTheProgram(run) && run.status == 1;
  });
  EXPECT_GT(messages, 0);
}

TEST_F(CliOutOfMemoryTest, TenRowsGiveTheFiguresOrTheMessageAtEveryLimit) {
  const qint64 least = LeastLoadingLimit();
  std::vector<LimitedRun> unlimited = {{0, Items(Path("ten.csv"), "unlimited.json")}};
  RunAll(unlimited, 1);
  ASSERT_EQ(unlimited[0].status, 0) << unlimited[0].err.toStdString();
  const std::vector<double> expected = GreatestLowerBounds(Path("unlimited.json"));
  ASSERT_EQ(expected.size(), 7u);

  // Every 8 MiB from the least the program loads in to 512 MiB above it, where the figures come
  // (OpenBLAS's work buffer alone takes 128 MiB).
  std::vector<LimitedRun> runs;
  for (qint64 limit = least; limit <= least + 512 * kMiB; limit += 8 * kMiB)
    runs.push_back({limit, Items(Path("ten.csv"), QStringLiteral("ten-%1.json").arg(limit / kKiB))});
  RunAll(runs, 4);
  EXPECT_GT(ExpectFiguresOrMessage(runs, expected), 0);
  EXPECT_EQ(runs.back().status, 0) << "no figures at the highest limit: " << runs.back().err.toStdString();
}

// A million observations of twenty answers: the memory goes to the data, so that the greatest
// lower bound, on a matrix of 20 x 20, is what finds too little left.
TEST_F(CliOutOfMemoryTest, AMillionRowsGiveTheFiguresOrTheMessageAtEveryLimit) {
  {
    std::FILE* out = std::fopen(QFile::encodeName(Path("million.csv")).constData(), "wb");
    ASSERT_NE(out, nullptr);
    std::string line;
    for (int j = 1; j <= 20; ++j)
      line += (j > 1 ? ",item" : "item") + std::to_string(j);
    line += '\n';
    std::fputs(line.c_str(), out);
    // Answers 1 to 5 with a part common to the observation's twenty.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> level(0, 2), noise(-1, 2);
    for (int i = 0; i < 1000000; ++i) {
      line.clear();
      const int common = level(random);
      for (int j = 0; j < 20; ++j) {
        if (j > 0) line += ',';
        line += static_cast<char>('0' + std::clamp(1 + common + noise(random), 1, 5));
      }
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), out);
    }
    ASSERT_EQ(std::fclose(out), 0);
  }
  const QStringList twoThreads = {"--threads", "2"};
  std::vector<LimitedRun> unlimited = {{0, Items(Path("million.csv"), "unlimited.json", twoThreads)}};
  RunAll(unlimited, 1);
  ASSERT_EQ(unlimited[0].status, 0) << unlimited[0].err.toStdString();
  const std::vector<double> expected = GreatestLowerBounds(Path("unlimited.json"));
  ASSERT_EQ(expected.size(), 22u);

  // Every 64 MiB from 384 MiB, where the data fit but not all the work on them, to 704 MiB, where
  // the figures come.
  std::vector<LimitedRun> runs;
  for (qint64 limit = 384 * kMiB; limit <= 704 * kMiB; limit += 64 * kMiB)
    runs.push_back(
        {limit, Items(Path("million.csv"), QStringLiteral("million-%1.json").arg(limit / kMiB), twoThreads)});
  RunAll(runs, 3);
  EXPECT_GT(ExpectFiguresOrMessage(runs, expected), 0);
  EXPECT_EQ(runs.back().status, 0) << "no figures at the highest limit: " << runs.back().err.toStdString();
}

} // namespace
} // namespace alphacalc
