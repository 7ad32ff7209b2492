/*
 * Exercises TextFile on real files, devices and pipes: reading lines and number tokens, writing
 * fixed-width fields with CR LF in a code page, and replacing a file in place or only at the
 * close. Reading tests put raw bytes in the scratch folder and check what a handle makes of them;
 * writing tests compare the bytes left on disk. ErrorCode turns a raised InputOutputError into its
 * number, so one test can go on through several failures with the same handle. Other tests hold
 * two handles on one path at once, so the order in which handles are opened and closed is part of
 * what they check. The standard output tests swap descriptor 1 of the whole process and restore it
 * at the end of a block.
 */
#include "textio/text_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"
#include "support/recording_sink.h"
#include "textio/errors.h"

namespace alphacalc {
namespace {

// The files of the scratch folder, hidden ones included.
QStringList FilesIn(const QString& folder) {
  // Folders are listed as well as files. The order by name lets a test compare the whole list with
  // an expected one, so a temporary file left behind makes the lists differ even if its name
  // begins with a dot.
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The mask drops the file type bits, so a regular file's 0100640 comes out as 0640. Where stat
// fails the result is 0.
mode_t Permissions(const QString& path) {
  struct stat info;
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class TextFileTest : public testing_files::ScratchFolderTest {
 protected:
  // The bytes go to disk unchanged, so CR, LF and Ctrl-Z reach the reader exactly as given. Calls
  // with the same name reuse one path, which the loops below depend on.
  QString WithContent(const std::string& bytes, const QString& name = "input.txt") const {
    testing_files::Write(Path(name), bytes);
    return Path(name);
  }

  static std::string Content(const QString& path) { return testing_files::Content(path); }

  // The code of the InputOutputError that f raises, or 0.
  template <typename F> static int ErrorCode(F&& f, QString* message = nullptr) {
    try {
      f();
    } catch (const InputOutputError& e) {
      if (message) *message = QString::fromUtf8(e.what());
      return e.code();
    }
    return 0;
  }
};

TEST_F(TextFileTest, LineEndsLfAndCrLfReadAlikeAndLoneCrIsDropped) {
  // Only "mixed" has a line end after its last line. All three must be at the end after "last", so
  // a final line end does not open one more, empty line.
  const std::pair<const char*, std::string> files[] = {
      {"crlf", "first\r\nsecond\r\n\r\nlast"},
      {"lf", "first\nsecond\n\nlast"},
      {"mixed", "first\r\nsecond\n\r\nlast\n"},
  };
  for (const auto& [name, bytes] : files) {
    TextFile f(CodePage::Cp932());
    f.OpenForReading(WithContent(bytes));
    EXPECT_EQ(f.ReadLine(), "first") << name;
    EXPECT_EQ(f.ReadLine(), "second") << name;
    EXPECT_EQ(f.ReadLine(), "") << name;
    EXPECT_EQ(f.ReadLine(), "last") << name;
    EXPECT_TRUE(f.AtEndOfFile()) << name;
    // Reading beyond the end gives empty lines, again and again, and raises nothing.
    EXPECT_EQ(f.ReadLine(), "") << name;
    EXPECT_EQ(f.ReadLine(), "") << name;
    f.CloseTextFile();
  }

  TextFile f(CodePage::Cp932());
  // A CR without LF neither ends the line nor appears in the text, so the three words come back as
  // one line.
  f.OpenForReading(WithContent("one\rtwo\rthree\r"));
  EXPECT_EQ(f.ReadLine(), "onetwothree");
  EXPECT_TRUE(f.AtEndOfFile());
}

TEST_F(TextFileTest, CrLfSplitAcrossTheReadBufferIsOneLineEnd) {
  // Counted in blocks of 65,536 bytes, 65535 letters put the CR on the last byte of the first
  // block and the LF on the first byte of the second. With 65534 both still fit in the first block
  // and "b" begins the second; 200000 makes the line span several blocks.
  for (std::size_t length : {65535u, 65534u, 200000u}) {
    std::string bytes(length, 'a');
    bytes += "\r\nb\rc\r";
    TextFile f(CodePage::Cp932());
    f.OpenForReading(WithContent(bytes));
    EXPECT_EQ(f.ReadLine().size(), static_cast<qsizetype>(length));
    EXPECT_EQ(f.ReadLine(), "bc");
    EXPECT_TRUE(f.AtEndOfFile());
  }
}

TEST_F(TextFileTest, ByteCtrlZEndsTheDataForGood) {
  TextFile f(CodePage::Cp932());
  // The literal is broken after \x1A because a hex escape takes in the hex digits that follow it,
  // and "c" and "d" are such digits.
  f.OpenForReading(WithContent("12 ab\x1A"
                               "cd\r\n34\r\n"));
  EXPECT_FALSE(f.AtEndOfFile());
  EXPECT_EQ(f.ReadInt(), 12);
  // The line stops at the Ctrl-Z byte. What follows it, "cd" and the line with 34, is never
  // delivered: the reads below give 0, 0.0 and an empty line as at the real end of a file.
  EXPECT_EQ(f.ReadLine(), " ab");
  EXPECT_TRUE(f.AtEndOfFile());
  EXPECT_EQ(f.ReadInt(), 0);
  EXPECT_EQ(f.ReadReal(), 0.0L);
  f.SkipLine();
  EXPECT_EQ(f.ReadLine(), "");
  EXPECT_TRUE(f.AtEndOfFile());
}

TEST_F(TextFileTest, TokensAcrossBlanksAndLines) {
  TextFile f(CodePage::Cp932());
  // Blanks, tabs and whole empty lines before a token are passed over, so 56 is found two lines
  // below 34. Reading 56 leaves " x" on its line, which SkipLine removes; otherwise ReadReal would
  // meet "x".
  f.OpenForReading(WithContent("  12  34\r\n\r\n   \r\n\t56 x\r\n-2.5\n\n 1e3"));
  EXPECT_EQ(f.ReadInt(), 12);
  EXPECT_EQ(f.ReadInt(), 34);
  EXPECT_EQ(f.ReadInt(), 56);
  f.SkipLine();
  EXPECT_EQ(f.ReadReal(), -2.5L);
  EXPECT_EQ(f.ReadReal(), 1000.0L);
  // The last token has no line end after it, so once 1e3 is taken as 1000 nothing is left.
  EXPECT_TRUE(f.AtEndOfFile());
  EXPECT_EQ(f.ReadInt(), 0);
  EXPECT_EQ(f.ReadReal(), 0.0L);
  f.SkipLine(); // at the end: nothing, no error
}

TEST_F(TextFileTest, SkipLineAfterATokenDiscardsTheRestOfItsLine) {
  TextFile f(CodePage::Cp932());
  f.OpenForReading(WithContent("  12  34\r\n56\r\n"));
  EXPECT_EQ(f.ReadInt(), 12);
  // Drops "  34" with its line end, so the next token is 56 and not 34.
  f.SkipLine();
  EXPECT_EQ(f.ReadInt(), 56);
}

TEST_F(TextFileTest, SkipLinePassesOverLoneCr) {
  TextFile f(CodePage::Cp932());
  f.OpenForReading(WithContent("1 a\rb\r\n2"));
  EXPECT_EQ(f.ReadInt(), 1);
  // Were the CR between "a" and "b" taken as a line end, the next ReadInt would meet "b" and raise
  // 106.
  f.SkipLine();
  EXPECT_EQ(f.ReadInt(), 2);
}

TEST_F(TextFileTest, LongTokensAreCutAtTheLimitAndTheRestIsTheNextToken) {
  TextFile f(CodePage::Cp932());
  // ReadInt takes at most 32 characters of a token and ReadReal at most 64. The 32 ones are
  // consumed although they raise an error, which leaves 12345678 as a token of its own; likewise
  // the 64 zeros are read as 0 and "25" is left for the next call.
  f.OpenForReading(WithContent(std::string(32, '1') + "12345678 " + std::string(64, '0') + "25"));
  EXPECT_EQ(ErrorCode([&] { f.ReadInt(); }), 106); // 32 digits overflow
  EXPECT_EQ(f.ReadInt(), 12345678);
  EXPECT_EQ(f.ReadReal(), 0.0L); // the first 64 zeros
  EXPECT_EQ(f.ReadReal(), 25.0L);
}

TEST_F(TextFileTest, TokenThatIsNoNumberIsConsumedAndRaises106) {
  TextFile f(CodePage::Cp932());
  // A bad token is consumed whole before the error is raised. The comma does not split "1,5", so
  // the read after it gives 7 and not 5; "abc", "2.5" and "--3" then fail one by one and the data
  // is used up.
  f.OpenForReading(WithContent("1,5 7 abc 2.5 --3"));
  QString message;
  EXPECT_EQ(ErrorCode([&] { f.ReadReal(); }, &message), 106);
  EXPECT_EQ(message, "入力値が数値ではありません");
  EXPECT_EQ(f.ReadInt(), 7);
  EXPECT_EQ(ErrorCode([&] { f.ReadInt(); }), 106);
  EXPECT_EQ(ErrorCode([&] { f.ReadInt(); }), 106); // 2.5 is no integer
  EXPECT_EQ(ErrorCode([&] { f.ReadReal(); }), 106);
  EXPECT_TRUE(f.AtEndOfFile());
}

TEST_F(TextFileTest, WritesFieldsAndCrLfInTheCodePage) {
  for (const CodePage& page : {CodePage::Cp932(), CodePage::Utf8()}) {
    const QString path = Path("out.txt");
    TextFile f(page);
    f.CreateForWriting(path);
    f.WriteText(u"クロンバックのα係数 =");
    // 12/23 is 0.521739..., rounded to 5 decimals as 0.52174; those 7 characters get 2 blanks in
    // front to fill the width of 9.
    f.WriteReal(12.0L / 23.0L, 9, 5);
    f.EndLine();
    f.WriteInt(-12, 4);
    f.WriteText(u"Var1");
    // Bytes already in the code page go in as they are.
    f.WriteEncoded(page.Encode(u" 変数"));
    f.EndLine();
    f.CloseTextFile();
    EXPECT_EQ(Content(path), page.Encode(u"クロンバックのα係数 =  0.52174\r\n -12Var1 変数\r\n"))
        << page.Name();

    TextFile back(page);
    back.OpenForReading(path);
    EXPECT_EQ(back.ReadLine(), "クロンバックのα係数 =  0.52174");
    EXPECT_EQ(back.ReadLine(), " -12Var1 変数");
  }
  // CP932 bytes of "係数" are 0x8C 0x57 0x90 0x94.
  EXPECT_EQ(CodePage::Cp932().Encode(u"係数"), "\x8C\x57\x90\x94");
}

TEST_F(TextFileTest, CharacterOutsideTheCodePageIsWrittenAsQuestionMark) {
  const QString path = Path("out.txt");
  TextFile f(CodePage::Cp932());
  f.CreateForWriting(path);
  // The four escaped bytes are one character that takes two UTF-16 units, yet it must give a
  // single "?". The literal is broken before "c" so that the letter does not join the hex escape.
  f.WriteText(QString::fromUtf8("a한b\xF0\x9F\x98\x80"
                                "c"));
  f.CloseTextFile();
  EXPECT_EQ(Content(path), "a?b?c");
}

TEST_F(TextFileTest, HandleClosedByAnErrorUnwindingKeepsWhatWasWritten) {
  const QString path = Path("report.txt");
  // Leaving the block by the exception destroys the handle without CloseTextFile. The destructor
  // must still write out the buffer, including "partial", which has no line end.
  try {
    TextFile f(CodePage::Cp932());
    f.CreateForWriting(path);
    f.WriteText(u"Input Data...");
    f.EndLine();
    f.WriteText(u"partial");
    throw std::runtime_error("failure in the middle of a report");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Content(path), "Input Data...\r\npartial");
  TextFile again(CodePage::Cp932()); // and the file is free to be created again
  // If the destroyed handle still counted as a writer of this path, this call would raise 32.
  again.CreateForWriting(path);
  again.CloseTextFile();
  EXPECT_EQ(Content(path), "");
}

TEST_F(TextFileTest, LargeOutputGoesThroughTheBufferWhole) {
  const QString path = Path("big.txt");
  TextFile f(CodePage::Cp932());
  f.CreateForWriting(path);
  for (int i = 0; i < 100000; ++i) {
    f.WriteInt(i, 7);
    f.EndLine();
  }
  f.CloseTextFile();
  const std::string bytes = Content(path);
  // Each line is 7 characters and CR LF, 9 bytes in all, so line i begins at byte 9 * i and the
  // whole comes to 900,000 bytes. A block lost or written twice would change the size or shift the
  // line looked at below.
  ASSERT_EQ(bytes.size(), 100000u * 9);
  EXPECT_EQ(bytes.substr(9 * 76543, 9), "  76543\r\n");
}

TEST_F(TextFileTest, OpenErrorsCarryTheirCodesAndMessages) {
  QDir(m_dir.path()).mkdir("folder");
  QString message;
  TextFile f(CodePage::Cp932());

  // A missing file in an existing folder gives 2, while a missing folder on the way gives 3.
  EXPECT_EQ(ErrorCode([&] { f.OpenForReading(Path("missing.txt")); }, &message), 2);
  EXPECT_EQ(message, "ファイルが見つかりません");
  // A failed open leaves the handle closed, which is why the same f can serve for the attempts
  // that follow.
  EXPECT_EQ(f.mode(), TextFile::Mode::Closed);

  const QString inMissingDirectory = Path("no-such-dir/data.txt");
  EXPECT_EQ(ErrorCode([&] { f.OpenForReading(inMissingDirectory); }, &message), 3);
  EXPECT_EQ(message, "不正なファイル名 - " + inMissingDirectory);
  EXPECT_EQ(ErrorCode([&] { f.CreateForWriting(inMissingDirectory); }), 3);
  // "plain" is a file, so nothing can lie below it; that counts as a bad path like a missing
  // folder.
  EXPECT_EQ(ErrorCode([&] { f.OpenForReading(WithContent("x", "plain") + "/below"); }), 3);

  EXPECT_EQ(ErrorCode([&] { f.OpenForReading(Path("folder")); }, &message), 5);
  EXPECT_EQ(message, "ファイルへのアクセスが拒否されました");
  EXPECT_EQ(ErrorCode([&] { f.CreateForWriting(Path("folder")); }), 5);
  EXPECT_EQ(f.mode(), TextFile::Mode::Closed);
}

TEST_F(TextFileTest, FilesWithoutAnEndAreRefusedAtOnce) {
  // Reading a device or a pipe might never end; opening a FIFO nobody writes to or reads from
  // would wait for ever. Each fails at once instead.
  const QString fifo = Path("fifo");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  TextFile f(CodePage::Cp932());
  for (const QString& path : {QStringLiteral("/dev/zero"), QStringLiteral("/dev/null"), fifo}) {
    if (!QFileInfo::exists(path)) continue;
    QString message;
    EXPECT_EQ(ErrorCode([&] { f.OpenForReading(path); }, &message), 5) << path.toStdString();
    EXPECT_EQ(message, "ファイルへのアクセスが拒否されました");
    EXPECT_EQ(f.mode(), TextFile::Mode::Closed);
  }
  // The code here is the system's own errno: ENXIO is what a non-blocking open for writing gives
  // on a FIFO that no one reads.
  EXPECT_EQ(ErrorCode([&] { f.CreateForWriting(fifo); }), ENXIO);
  EXPECT_EQ(f.mode(), TextFile::Mode::Closed);
  // A device that takes what is written stays a place to write to.
  f.CreateForWriting("/dev/null");
  f.WriteText(u"text");
  f.CloseTextFile();
}

TEST_F(TextFileTest, FileOpenForReadingCannotBeCreatedForWriting) {
  // Both ways of writing must refuse at the creation; WhenComplete may not put the refusal off
  // until the close.
  for (const auto replace : {TextFile::Replace::InPlace, TextFile::Replace::WhenComplete}) {
    const QString path = WithContent("3 2\r\n1.0\r\n");
    TextFile input(CodePage::Cp932());
    input.OpenForReading(path);
    TextFile report(CodePage::Cp932());
    QString message;
    EXPECT_EQ(ErrorCode([&] { report.CreateForWriting(path, replace); }, &message), 32);
    EXPECT_EQ(message, "I/O エラー (32)");
    // The refusal has to come before the file is truncated, or the data being read would be lost.
    EXPECT_EQ(Content(path), "3 2\r\n1.0\r\n");
    EXPECT_EQ(input.ReadInt(), 3); // the reader is undisturbed

    // Another name for the same file is the same file.
    const QString link = Path("link.txt");
    // The second pass of the loop finds the link made by the first one, and QFile::link does not
    // replace an existing file.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_EQ(ErrorCode([&] { report.CreateForWriting(link, replace); }), 32);
    // A refused WhenComplete must not leave its new file beside the old one.
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList({"input.txt", "link.txt"}));

    // Reading it again is allowed; once every handle is closed, writing is too.
    TextFile second(CodePage::Cp932());
    second.OpenForReading(path);
    second.CloseTextFile();
    input.CloseTextFile();
    report.CreateForWriting(path, replace);
    report.CloseTextFile();
    EXPECT_EQ(Content(path), "");
  }
}

TEST_F(TextFileTest, FileOpenForWritingCanBeReadButNotCreatedAgain) {
  const QString path = Path("report.txt");
  TextFile report(CodePage::Cp932());
  report.CreateForWriting(path);
  report.WriteText(u"line");
  report.EndLine();
  TextFile other(CodePage::Cp932());
  EXPECT_EQ(ErrorCode([&] { other.CreateForWriting(path); }), 32);
  // Only a second writer is shut out; a reader may open the file while it is being written.
  EXPECT_NO_THROW(other.OpenForReading(path));
}

// While it lives, descriptor 1 of this process is the file at path, opened with flags.
class StandardOutputTo {
 public:
  explicit StandardOutputTo(const QString& path, int flags = O_WRONLY | O_CREAT | O_TRUNC) {
    // Text still waiting in stdio belongs to the old output. Without the flush it would come out
    // later, in the redirected file.
    std::fflush(stdout);
    // This duplicate is the only way back to the original output once descriptor 1 has been
    // replaced.
    m_saved = ::dup(STDOUT_FILENO);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0644);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~StandardOutputTo() {
    // Anything printed during the redirection must go out before descriptor 1 is put back, or it
    // would land in the original output.
    std::fflush(stdout);
    ::dup2(m_saved, STDOUT_FILENO);
    ::close(m_saved);
  }
  // A copy would restore and close the same saved descriptor a second time.
  StandardOutputTo(const StandardOutputTo&) = delete;
  StandardOutputTo& operator=(const StandardOutputTo&) = delete;

 private:
  int m_saved = -1;
};

TEST_F(TextFileTest, DashIsStandardOutputWhichStaysOpenAfterTheHandleCloses) {
  const QString captured = Path("stdout.txt");
  {
    // The braces end the redirection before the captured file is read.
    const StandardOutputTo redirect(captured);
    TextFile f(CodePage::Cp932());
    f.CreateForWriting(TextFile::StandardOutputPath());
    f.WriteText(u"平均");
    f.WriteReal(1.5L, 6, 2);
    f.EndLine();
    f.CloseTextFile();
    // Writes straight to descriptor 1, past any buffer. It succeeds only if closing the handle
    // left the descriptor open, and "after" comes last only if the handle's own text had already
    // been written out.
    ASSERT_EQ(::write(STDOUT_FILENO, "after", 5), 5);
  }
  EXPECT_EQ(Content(captured), "\x95\xbd\x8b\xcf  1.50\r\nafter");
  // Only the bare "-" is standard output: a file of that name is a file.
  TextFile named(CodePage::Cp932());
  named.CreateForWriting(Path("-"));
  named.WriteText(u"file");
  named.CloseTextFile();
  EXPECT_EQ(Content(Path("-")), "file");
}

TEST_F(TextFileTest, StandardOutputOntoAFileOpenForReadingIsRefusedWith32) {
  const QString path = WithContent("3 2\r\n");
  TextFile input(CodePage::Cp932());
  input.OpenForReading(path);
  {
    // As "alphacalc-cli cov input.txt - >> input.txt" would have it.
    const StandardOutputTo redirect(path, O_WRONLY | O_APPEND);
    TextFile report(CodePage::Cp932());
    EXPECT_EQ(ErrorCode([&] { report.CreateForWriting(TextFile::StandardOutputPath()); }), 32);
    EXPECT_EQ(report.mode(), TextFile::Mode::Closed);
  }
  EXPECT_EQ(input.ReadInt(), 3);
  input.CloseTextFile();
  EXPECT_EQ(Content(path), "3 2\r\n");
}

TEST_F(TextFileTest, FileBeingReplacedCanBeReadButNotCreatedAgain) {
  const QString path = WithContent("old", "export.csv");
  TextFile replacing(CodePage::Cp932());
  replacing.CreateForWriting(path, TextFile::Replace::WhenComplete);
  replacing.WriteText(u"new");
  for (const auto replace : {TextFile::Replace::InPlace, TextFile::Replace::WhenComplete}) {
    TextFile other(CodePage::Cp932());
    // The path counts as being written from the creation on, although the file under that name is
    // still the old one.
    EXPECT_EQ(ErrorCode([&] { other.CreateForWriting(path, replace); }), 32);
  }
  TextFile reader(CodePage::Cp932());
  reader.OpenForReading(path);
  // The new text is still apart from the old file, so a reader opened now sees "old".
  EXPECT_EQ(reader.ReadLine(), "old");
  // The replacement goes through although reader still has the old file open.
  replacing.CloseTextFile();
  EXPECT_EQ(Content(path), "new");
}

TEST_F(TextFileTest, OperationsInTheWrongStateRaise) {
  TextFile f(CodePage::Cp932());
  EXPECT_EQ(ErrorCode([&] { f.ReadLine(); }), 103);
  EXPECT_EQ(ErrorCode([&] { f.WriteText(u"x"); }), 103);
  EXPECT_EQ(ErrorCode([&] { f.CloseTextFile(); }), 103);
  f.CreateForWriting(Path("out.txt"));
  // The codes tell the states apart: 103 for a closed handle, 104 for reading from one open for
  // writing, 105 for writing to one open for reading.
  EXPECT_EQ(ErrorCode([&] { f.ReadInt(); }), 104);
  f.OpenForReading(Path("out.txt")); // closes the writing handle first
  QString message;
  EXPECT_EQ(ErrorCode([&] { f.WriteInt(1, 0); }, &message), 105);
  EXPECT_EQ(message, "I/O エラー (105)");
}

TEST_F(TextFileTest, WriteFailureOnAFullDeviceReportsItsErrorNumber) {
  struct stat info;
  if (::stat("/dev/full", &info) != 0) GTEST_SKIP() << "no /dev/full here";
  TextFile f(CodePage::Cp932());
  f.CreateForWriting("/dev/full");
  f.WriteText(u"text");
  QString message;
  // Four bytes stay in the buffer, so the device's refusal shows only when the close writes them
  // out. The handle must end up closed even so.
  EXPECT_EQ(ErrorCode([&] { f.CloseTextFile(); }, &message), 28);
  EXPECT_EQ(message, "I/O エラー (28)");
  EXPECT_EQ(f.mode(), TextFile::Mode::Closed);
}

TEST_F(TextFileTest, ReplacementTakesThePlaceOfTheOldFileOnlyWhenClosed) {
  const QString path = WithContent("old\r\n", "listing.txt");
  // Sets a definite mode on the old file, so that the check after the close shows the replacement
  // has taken it over.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  TextFile f(CodePage::Cp932());
  f.CreateForWriting(path, TextFile::Replace::WhenComplete);
  f.WriteText(u"new");
  f.EndLine();
  f.WriteText(std::u16string(100000, u'x')); // beyond the buffer: written out before the close
  EXPECT_EQ(Content(path), "old\r\n");
  EXPECT_EQ(FilesIn(m_dir.path()).size(), 2) << "the new file lies beside the old one";
  f.CloseTextFile();
  EXPECT_EQ(Content(path), "new\r\n" + std::string(100000, 'x'));
  EXPECT_EQ(Permissions(path), 0640u);
  EXPECT_EQ(FilesIn(m_dir.path()), QStringList({"listing.txt"}));
}

TEST_F(TextFileTest, NewFileMadeWhenCompleteHasThePermissionsOfOneMadeInPlace) {
  for (const auto replace : {TextFile::Replace::InPlace, TextFile::Replace::WhenComplete}) {
    const QString path = Path(replace == TextFile::Replace::InPlace ? "in_place.txt" : "when_complete.txt");
    TextFile f(CodePage::Cp932());
    f.CreateForWriting(path, replace);
    f.WriteText(u"text");
    f.CloseTextFile();
    EXPECT_EQ(Content(path), "text");
  }
  // The modes are compared with each other and not with a fixed number, since what a new file gets
  // depends on the umask of the process.
  EXPECT_EQ(Permissions(Path("when_complete.txt")), Permissions(Path("in_place.txt")));
  EXPECT_EQ(FilesIn(m_dir.path()), QStringList({"in_place.txt", "when_complete.txt"}));
}

TEST_F(TextFileTest, UnfinishedReplacementLeavesTheOldFileAndNothingBesideIt) {
  const QString path = Path("export.csv");
  const struct {
    const char* name;
    std::function<void()> failure;
  } cases[] = {
      // An error raised in the middle of the writing: the handle is destroyed unclosed.
      {"error unwinding",
       [&] {
         TextFile f(CodePage::Cp932());
         f.CreateForWriting(path, TextFile::Replace::WhenComplete);
         f.WriteText(u"partial");
         f.EndLine();
         throw std::runtime_error("failure in the middle of an export");
       }},
      // The new file cannot take the old one's place at the close: a folder stands there now.
      {"rename refused",
       [&] {
         TextFile f(CodePage::Cp932());
         f.CreateForWriting(path, TextFile::Replace::WhenComplete);
         f.WriteText(u"whole");
         // Moves the old file away and puts a folder that is not empty under its name, onto which
         // no file can be renamed. The close must then fail.
         QFile::rename(path, Path("moved"));
         QDir(m_dir.path()).mkpath("export.csv/inside");
         try {
           f.CloseTextFile();
         } catch (const InputOutputError& error) {
           EXPECT_EQ(f.mode(), TextFile::Mode::Closed);
           // Puts the old file back before passing the error on, so that the checks shared by both
           // cases can look for it under its own name. The new file is not removed here; the
           // folder listing shows whether the handle did so.
           QDir(path).removeRecursively();
           QFile::rename(Path("moved"), path);
           throw;
         }
       }},
  };
  for (const auto& c : cases) {
    WithContent("earlier\r\n", "export.csv");
    // The two cases raise different types. If the close raised nothing, the second case would
    // return normally and fail here.
    EXPECT_ANY_THROW(c.failure()) << c.name;
    EXPECT_EQ(Content(path), "earlier\r\n") << c.name;
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList({"export.csv"})) << c.name;
  }
}

TEST_F(TextFileTest, ReplacementGivesTheErrorsOfWritingInPlace) {
  QDir(m_dir.path()).mkdir("folder");
  const QString readOnly = WithContent("kept", "read_only.txt");
  ::chmod(QFile::encodeName(readOnly).constData(), 0444);
  // A fault that would leave a partial file in place leaves no new file when complete.
  for (const QString& path : {Path("no-such-dir/data.txt"), Path("folder"), readOnly}) {
    QString inPlace, whenComplete;
    TextFile f(CodePage::Cp932());
    const int inPlaceCode =
        ErrorCode([&] { f.CreateForWriting(path, TextFile::Replace::InPlace); }, &inPlace);
    if (f.mode() == TextFile::Mode::Writing) f.CloseTextFile(); // root may write a read-only file
    // Where the in-place creation was allowed, it has emptied the file; the second attempt needs
    // the same start.
    WithContent("kept", "read_only.txt");
    // Comparing with the in-place result instead of a fixed code lets the test hold for root too,
    // for whom the read-only file gives 0 both times.
    EXPECT_EQ(ErrorCode([&] { f.CreateForWriting(path, TextFile::Replace::WhenComplete); }, &whenComplete),
              inPlaceCode)
        << path.toStdString();
    EXPECT_EQ(whenComplete, inPlace) << path.toStdString();
    if (f.mode() == TextFile::Mode::Writing) f.CloseTextFile();
  }
  EXPECT_EQ(FilesIn(m_dir.path()), QStringList({"folder", "read_only.txt"}));
  EXPECT_TRUE(FilesIn(Path("folder")).isEmpty());
}

TEST_F(TextFileTest, ReplacementThroughALinkReplacesTheFileItLeadsTo) {
  const QString path = WithContent("old", "data.csv");
  ASSERT_TRUE(QFile::link(path, Path("link.csv")));
  TextFile f(CodePage::Cp932());
  f.CreateForWriting(Path("link.csv"), TextFile::Replace::WhenComplete);
  f.WriteText(u"new");
  f.CloseTextFile();
  // Renaming the new file onto the link itself would turn link.csv into a plain file and leave
  // data.csv with "old".
  EXPECT_TRUE(QFileInfo(Path("link.csv")).isSymLink());
  EXPECT_EQ(Content(path), "new");
  EXPECT_EQ(FilesIn(m_dir.path()), QStringList({"data.csv", "link.csv"}));
}

TEST_F(TextFileTest, ReplacementInAFolderThatTakesNoNewFileWritesTheFileInPlace) {
  const QString folder = Path("locked");
  QDir().mkpath(folder);
  const QString path = folder + "/export.csv";
  testing_files::Write(path, "earlier");
  // Without write permission the folder takes no new entry, but the file already in it can still
  // be written. The new text must therefore go straight into that file, without an error. The mode
  // is set back afterwards, since removing the file needs it.
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
  TextFile f(CodePage::Cp932());
  EXPECT_EQ(ErrorCode([&] {
              f.CreateForWriting(path, TextFile::Replace::WhenComplete);
              f.WriteText(u"new");
              f.CloseTextFile();
            }),
            0);
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  EXPECT_EQ(Content(path), "new");
  EXPECT_EQ(FilesIn(folder), QStringList({"export.csv"}));
}

TEST_F(TextFileTest, DevicesAreWrittenInPlaceWhenReplacing) {
  for (const char* device : {"/dev/null", "/dev/full"}) {
    struct stat info;
    if (::stat(device, &info) != 0) continue;
    TextFile f(CodePage::Cp932());
    f.CreateForWriting(device, TextFile::Replace::WhenComplete);
    f.WriteText(u"text");
    EXPECT_EQ(ErrorCode([&] { f.CloseTextFile(); }), std::string(device) == "/dev/full" ? 28 : 0) << device;
    ASSERT_EQ(::stat(device, &info), 0);
    // A rename onto the device's name would have left a regular file there; it must still be a
    // character device.
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << device;
  }
}

TEST_F(TextFileTest, LineSinkTakesEachLineAsText) {
  // Declared before the handle so that it is destroyed after it: the handle owns the sink, and the
  // sink was given this record's address.
  SinkRecord record;
  TextFile f(CodePage::Cp932());
  f.CreateForWriting(std::make_unique<RecordingSink>(&record));
  f.WriteText(u"  変数 1");
  f.WriteReal(0.5L, 9, 5);
  f.EndLine();
  // The first EndLine ends the line begun above; this one, with nothing written since, must
  // deliver an empty line.
  f.EndLine();
  f.WriteInt(42, 3);
  // Bytes already encoded are taken as the text they stand for.
  f.WriteEncoded(CodePage::Cp932().Encode(u" 変数 2"));
  EXPECT_FALSE(record.closed);
  f.CloseTextFile();
  // The unended last line is taken at the close.
  EXPECT_EQ(record.lines, QStringList({"  変数 1  0.50000", "", " 42 変数 2"}));
  EXPECT_TRUE(record.closed);
}

TEST_F(TextFileTest, UndecodableBytesReadAsReplacementCharacters) {
  TextFile f(CodePage::Cp932());
  // 0x82 0x62 is the full-width "Ｃ"; 0x82 before a blank (no trail byte of CP932) starts no
  // character, and neither does the lead byte 0x81 that the end of the data cuts off. Each such
  // byte reads as one U+FFFD and the byte after it is read afresh.
  f.OpenForReading(WithContent("a\x82"
                               "b\x82 c\x81"));
  // The bytes after "a" are taken as 82 62, giving "Ｃ", then 82 alone, a blank, "c" and 81 alone.
  // The blank survives because the failed lead byte does not swallow it.
  EXPECT_EQ(f.ReadLine(), QStringLiteral("aＣ\uFFFD c\uFFFD"));
}

} // namespace
} // namespace alphacalc
