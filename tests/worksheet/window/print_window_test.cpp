/*
 * Checks what follows a press of the worksheet's print button: a chooser window asks for printer
 * or file, and then either the printer is looked up and the listing printed, or a prompt asks for
 * a file name and the listing is written there. The request waits in an event loop inside the
 * button press, so a test queues its action with WhenChooserShown before it presses, and looks at
 * the results once the press returns. Chooser and test share the globals FSelOutDev, OutDevDecided
 * and OutDevChoice. Prompts and messages are answered and recorded by m_user, and the output goes
 * to a temporary directory, where it is compared with a stored listing.
 */
#include "worksheet/window/usel_out_dev.h"

#include <functional>
#include <map>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/pdf_text.h"
#include "platform/printer_channel.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/responders.h"
#include "support/worksheet_window.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {
namespace {

using testing_files::Content;

// Counts the activations a window receives.
class ActivationCounter : public QObject {
 public:
  int count = 0;

 protected:
  // Returning false lets the event go on to the window, so counting does not change how the window
  // reacts.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) ++count;
    return false;
  }
};

// Counts the paint events a window receives, and calls onPaint with each.
class PaintCounter : public QObject {
 public:
  int count = 0;
  // May be empty. Whatever it captures must live as long as it is set, since a paint can come at
  // any time events are handled.
  std::function<void()> onPaint;

 protected:
  // The filter runs before the window handles the event, so onPaint sees things as they stand just
  // before the painting.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++count;
      if (onPaint) onPaint();
    }
    return false;
  }
};

// Answers the prompts like ScriptedUser, but first lets the test act (at that moment the chooser
// has closed and the listing is not yet written).
class PromptingUser : public ScriptedUser {
 public:
  // May be empty. It runs inside the request, before the scripted reply is taken, so it can still
  // change what follows.
  std::function<void()> beforeAnswer;
  std::optional<QString> Answer(const Request& request) override {
    if (beforeAnswer) beforeAnswer();
    return ScriptedUser::Answer(request);
  }
};

class PrintWindowTest : public testing_window::WorksheetWindowFixture {
 protected:
  // The lookup is not part of the fixture, and tests give it lambdas that capture their locals by
  // reference. Putting an empty one back keeps a later test from calling into variables that are
  // gone.
  void TearDown() override { SetPrinterLookup({}); }

  // The example worksheet: six variables Q1 to Q6, two observations.
  void FillExample() {
    const QStringList rows[] = {{"Q1", "Q2", "Q3", "Q4", "Q5", "Q6"},
                                {"3", "4", "2.5", "5", "1", "4"},
                                {"5", " ", "3", "4", "2", "1.25"}};
    // Column 0 and row 0 are left for the titles, so six variables need 7 columns, and a label row
    // with two observations needs 4 rows. Every entry moves by one in both directions: rows[1][2],
    // "2.5", lands in cell (3, 2), the first observation of Q3.
    m_window->StringGrid1->Replace([&] {
      Worksheet& sheet = Sheet();
      sheet.SetColCount(7);
      sheet.SetRowCount(4);
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 6; ++c)
          sheet.SetCell(c + 1, r + 1, rows[r][c]);
      }
    });
  }

  // When the next wait for the chooser's answer begins, act on the chooser shown.
  void WhenChooserShown(std::function<void(TFSelOutDev*)> act) {
    // A zero timer fires when events are next handled, which is inside the chooser's wait. Call
    // this before the request starts, as the press does not return until the request is over. With
    // m_context as receiver the timer cannot outlive the test.
    QTimer::singleShot(0, &m_context, [this, act = std::move(act)] {
      // Without a visible chooser there is nothing to act on. Setting the flag ends a wait that
      // may be running, so the test fails and does not hang.
      if (FSelOutDev == nullptr || !FSelOutDev->isVisible()) {
        ADD_FAILURE() << "no chooser is waiting";
        OutDevDecided = true;
        return;
      }
      // The pointer is kept because act may start a second request, which changes FSelOutDev. The
      // chooser is still alive when act returns, since the wait that releases it is further down
      // the stack.
      TFSelOutDev* chooser = FSelOutDev;
      act(chooser);
      FailIfStillWaiting(chooser);
    });
  }

  // The click is handled synchronously: the wait, the prompt and the listing have all ended when
  // this returns.
  void PressPrint() { QTest::mouseClick(m_window->PButton, Qt::LeftButton); }

  // Ends the wait for chooser should it still go on a while after it ought to have ended, so that
  // the test fails instead of hanging (a chooser is released as soon as its wait ends).
  void FailIfStillWaiting(TFSelOutDev* chooser) {
    // The QPointer turns null when the chooser is deleted, so after a normal end the timer finds
    // nothing and stays quiet. It watches this one chooser, so a later one still open does not set
    // it off.
    QTimer::singleShot(500, &m_context, [waiting = QPointer<TFSelOutDev>(chooser)] {
      if (waiting) {
        ADD_FAILURE() << "the chooser still waits";
        OutDevDecided = true;
      }
    });
  }

  // Hidden windows are top-level widgets too, so a chooser that was closed but not deleted still
  // counts.
  int ChoosersLeft() const {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      count += qobject_cast<TFSelOutDev*>(widget) != nullptr;
    return count;
  }

  QString Path(const QString& name) const { return m_dir.filePath(name); }

  PromptingUser m_user;
  QTemporaryDir m_dir;
  // Declared last and so destroyed first, which stops the timers while m_user and m_dir still
  // exist.
  QObject m_context; // ends the test's pending timers with the test
};

TEST_F(PrintWindowTest, EachRequestShowsANewChooserCentredOnTheScreen) {
  const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
  for (int request = 0; request < 2; ++request) {
    WhenChooserShown([&](TFSelOutDev* chooser) {
      EXPECT_EQ(chooser->windowTitle(), "SelOutDev");
      EXPECT_EQ(chooser->frameGeometry().size(), QSize(245, 124));
      // Two pixels of slack cover the rounding of half pixels when the centres are computed in
      // whole numbers.
      EXPECT_LE((chooser->frameGeometry().center() - centre).manhattanLength(), 2);
      EXPECT_EQ(chooser->font().family(), "ＭＳ Ｐゴシック");
      EXPECT_EQ(chooser->font().pixelSize(), 19);
      EXPECT_EQ(chooser->PButton->text(), "Printer");
      EXPECT_EQ(chooser->PButton->geometry(), QRect(32, 32, 75, 25));
      EXPECT_EQ(chooser->FButton->text(), "File");
      EXPECT_EQ(chooser->FButton->geometry(), QRect(128, 32, 75, 25));
      EXPECT_EQ(chooser->PButton->nextInFocusChain(), chooser->FButton);
      EXPECT_FALSE(chooser->isModal()) << "the other windows work while it waits";
      // The second round gives this its force: a chooser left from the first would make the count
      // 2.
      EXPECT_EQ(ChoosersLeft(), 1) << "the chooser of the first request was released";
      // Moved away, it is still centred at the next request.
      chooser->move(0, 0);
      QTest::mouseClick(chooser->FButton, Qt::LeftButton);
    });
    EXPECT_EQ(ChooseOutputDevice(), OutputDevice::File);
  }
  EXPECT_EQ(FSelOutDev, nullptr);
  EXPECT_EQ(ChoosersLeft(), 0);
}

TEST_F(PrintWindowTest, PrinterFileAndTheCloseBoxGiveTheirAnswers) {
  struct Case {
    const char* how;
    std::function<void(TFSelOutDev*)> answer;
    OutputDevice expected;
  };
  const Case cases[] = {
      {"Printer", [](TFSelOutDev* c) { QTest::mouseClick(c->PButton, Qt::LeftButton); },
       OutputDevice::Printer},
      {"File", [](TFSelOutDev* c) { QTest::mouseClick(c->FButton, Qt::LeftButton); }, OutputDevice::File},
      {"close box", [](TFSelOutDev* c) { c->close(); }, OutputDevice::File},
      {"space on Printer",
       [](TFSelOutDev* c) {
         c->PButton->setFocus();
         QTest::keyClick(c->PButton, Qt::Key_Space);
       },
       OutputDevice::Printer},
      {"Enter on Printer",
       [](TFSelOutDev* c) {
         c->PButton->setFocus();
         QTest::keyClick(c->PButton, Qt::Key_Return);
       },
       OutputDevice::Printer},
  };
  for (const Case& c : cases) {
    // Starting from Printer shows that the File found afterwards was set by the request and not
    // left from before.
    OutDevChoice = OutputDevice::Printer;
    WhenChooserShown([&](TFSelOutDev* chooser) {
      // The case before left the flag true, so finding it false here shows that a new request
      // clears it.
      EXPECT_FALSE(OutDevDecided) << c.how;
      c.answer(chooser);
    });
    // The returned answer and the global part ways in the Printer cases: the call gives Printer
    // while OutDevChoice ends as File. The answer therefore has to be taken before the chooser's
    // closing overwrites it.
    EXPECT_EQ(ChooseOutputDevice(), c.expected) << c.how;
    // The chooser's closing answers File again.
    EXPECT_TRUE(OutDevDecided) << c.how;
    EXPECT_EQ(OutDevChoice, OutputDevice::File) << c.how;
    EXPECT_EQ(ChoosersLeft(), 0) << c.how;
  }
  // Pins the numbers behind the names, so that reordering the enumeration fails here.
  EXPECT_EQ(static_cast<int>(OutputDevice::Printer), 0);
  EXPECT_EQ(static_cast<int>(OutputDevice::File), 1);
}

TEST_F(PrintWindowTest, FileWritesTheListingWhereThePromptSays) {
  FillExample();
  // Filter and name are left as an export would leave them. The prompt must show neither, which
  // the empty strings checked below prove.
  m_window->SaveDialog1.Filter = "CSVファイル(*.csv)|*.csv";
  m_window->SaveDialog1.FileName = Path("export.csv");
  m_user.WillAnswer(Path("listing.txt"));
  WhenChooserShown([](TFSelOutDev* chooser) { QTest::mouseClick(chooser->FButton, Qt::LeftButton); });
  PressPrint();

  ASSERT_EQ(m_user.prompts.size(), 1u);
  EXPECT_TRUE(m_user.prompts[0].save);
  EXPECT_EQ(m_user.prompts[0].title, "ファイル名");
  EXPECT_EQ(m_user.prompts[0].fileName, "");
  EXPECT_EQ(m_user.prompts[0].filter, "") << "the listing's prompt has no file-type filter";
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_EQ(Content(Path("listing.txt")),
            Content(testing_files::FixtureOf("worksheet", "listing_six_variables.txt")));
  EXPECT_EQ(m_window->SaveDialog1.FileName, Path("listing.txt"));
}

TEST_F(PrintWindowTest, ClosingTheChooserAsksForAFileAndAnExistingFileIsReplaced) {
  FillExample();
  testing_files::Write(Path("listing.txt"), std::string(5000, 'x'));
  m_user.WillAnswer(Path("listing.txt"));
  WhenChooserShown([](TFSelOutDev* chooser) { chooser->close(); });
  PressPrint();
  EXPECT_EQ(m_user.prompts.size(), 1u);
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_EQ(Content(Path("listing.txt")),
            Content(testing_files::FixtureOf("worksheet", "listing_six_variables.txt")));
  // Hidden entries are included, so a temporary file left beside the listing would show up.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({"listing.txt"}));
}

TEST_F(PrintWindowTest, DiskFillingUpDuringTheListingLeavesTheEarlierFile) {
  FillExample();
  const std::string earlier(5000, 'x');
  testing_files::Write(Path("listing.txt"), earlier);
  m_user.WillAnswer(Path("listing.txt"));
  WhenChooserShown([](TFSelOutDev* chooser) { QTest::mouseClick(chooser->FButton, Qt::LeftButton); });
  {
    // The inner block lifts the limit before the checks below. The listing is longer than 16
    // bytes, so writing it fails partway.
    const testing_files::FileSizeLimit limit(16);
    PressPrint();
  }
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
  // On Linux 27 is EFBIG, the error for a file that grows past its limit.
  EXPECT_EQ(m_user.messages[0].text, "I/O エラー (27)");
  EXPECT_EQ(Content(Path("listing.txt")), earlier);
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({"listing.txt"}));
}

TEST_F(PrintWindowTest, CancellingThePromptWritesNothingAndSaysNothing) {
  FillExample();
  m_user.WillAnswer(std::nullopt);
  WhenChooserShown([](TFSelOutDev* chooser) { QTest::mouseClick(chooser->FButton, Qt::LeftButton); });
  PressPrint();
  EXPECT_EQ(m_user.prompts.size(), 1u);
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(m_window->Sheet().ColCount(), 7);
}

TEST_F(PrintWindowTest, FileThatCannotBeCreatedShowsTheErrorBox) {
  FillExample();
  // The directory "missing" does not exist, so the failure comes at creation and gives a message
  // with the path, not a numbered I/O error.
  m_user.WillAnswer(Path("missing/listing.txt"));
  WhenChooserShown([](TFSelOutDev* chooser) { QTest::mouseClick(chooser->FButton, Qt::LeftButton); });
  PressPrint();
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
  EXPECT_EQ(m_user.messages[0].text, "不正なファイル名 - " + Path("missing/listing.txt") + ".");
  EXPECT_EQ(m_window->Sheet().ColCount(), 7);
}

TEST_F(PrintWindowTest, ListingOnAFullDiskShowsTheErrorAndTheNextListingIsWritten) {
  if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  FillExample();
  const auto chooseFile = [](TFSelOutDev* chooser) { QTest::mouseClick(chooser->FButton, Qt::LeftButton); };
  // On Linux this device can be opened, but writes to it fail with ENOSPC, number 28. The error
  // thus comes from writing, not from creating the file.
  m_user.WillAnswer("/dev/full");
  WhenChooserShown(chooseFile);
  PressPrint();
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
  EXPECT_EQ(m_user.messages[0].text, "I/O エラー (28)");

  m_user.WillAnswer(Path("listing.txt"));
  WhenChooserShown(chooseFile);
  PressPrint();
  // Still the one message of the first attempt: the failure leaves nothing behind that disturbs
  // the second listing.
  EXPECT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(Content(Path("listing.txt")),
            Content(testing_files::FixtureOf("worksheet", "listing_six_variables.txt")));
}

TEST_F(PrintWindowTest, PrinterPrintsTheListingInTheListingFont) {
  FillExample();
  const QString pdf = Path("printed.pdf");
  SetPrinterLookup([pdf] { return PrinterTarget::PdfFile(pdf); });
  WhenChooserShown([](TFSelOutDev* chooser) { QTest::mouseClick(chooser->PButton, Qt::LeftButton); });
  PressPrint();

  EXPECT_TRUE(m_user.prompts.empty());
  EXPECT_TRUE(m_user.messages.empty());
  const QString expected =
      QString::fromLatin1(Content(testing_files::FixtureOf("worksheet", "listing_six_variables.txt")));
  EXPECT_EQ(pdf_text::Lines(pdf), pdf_text::Readable(expected.split(QStringLiteral("\r\n"))));
  EXPECT_EQ(pdf_text::PageCount(pdf), 1);
  EXPECT_TRUE(pdf_text::Fonts(pdf).contains("IPAMincho")) << pdf_text::Fonts(pdf).toStdString();

  // 11 points: the label line stands two pitches below "Data =".
  QPrinter reference(QPrinter::HighResolution);
  reference.setOutputFormat(QPrinter::PdfFormat);
  QFont font(QStringLiteral("ＭＳ 明朝"));
  font.setPointSize(11);
  // Font height plus 2 is in printer dots, while the PDF's positions are in points, 72 to the
  // inch. At 1200 dots per inch, a height of 183 would give 185 * 72 / 1200 = 11.1 points.
  const double pitch = (QFontMetrics(font, &reference).height() + 2) * 72.0 / reference.resolution();
  // emplace keeps the first position found for a word, so later repeats of the same text do not
  // move it.
  std::map<QString, double> top;
  for (const pdf_text::Word& word : pdf_text::Words(pdf))
    top.emplace(word.text, word.yMin);
  EXPECT_NEAR(top["Q1"] - top["Data"], 2 * pitch, 0.01);
}

TEST_F(PrintWindowTest, NoDefaultPrinterShowsTheErrorAndPrintsNothing) {
  FillExample();
  bool asked = false;
  SetPrinterLookup([&asked]() -> std::optional<PrinterTarget> {
    asked = true;
    return std::nullopt;
  });
  WhenChooserShown([](TFSelOutDev* chooser) { QTest::mouseClick(chooser->PButton, Qt::LeftButton); });
  PressPrint();

  // Shows that the message came after the lookup was asked and gave no printer.
  EXPECT_TRUE(asked);
  EXPECT_TRUE(m_user.prompts.empty());
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Error);
  EXPECT_EQ(m_user.messages[0].caption, "alphacalc");
  EXPECT_EQ(m_user.messages[0].text, "デフォルト プリンタが存在しません.");
  EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(m_window->Sheet().ColCount(), 7);
  EXPECT_EQ(m_window->Sheet().Cell(6, 1), "Q6");
}

TEST_F(PrintWindowTest, ActivationAfterTheChooserClosesLeavesTheGridForTheListing) {
  FillExample();
  ActivationCounter activations;
  m_window->installEventFilter(&activations);
  WhenChooserShown([&](TFSelOutDev* chooser) {
    QApplication::setActiveWindow(chooser);
    QTest::mouseClick(chooser->FButton, Qt::LeftButton);
  });
  // The chooser is gone and the worksheet active again before the listing is written.
  m_user.beforeAnswer = [&] {
    EXPECT_EQ(ChoosersLeft(), 0);
    // Whether the worksheet becomes active by itself depends on the platform. If it has not, it is
    // activated here, and that must count exactly once.
    if (QApplication::activeWindow() != m_window) {
      const int before = activations.count;
      QApplication::setActiveWindow(m_window);
      EXPECT_EQ(activations.count, before + 1);
    }
  };
  m_user.WillAnswer(Path("listing.txt"));
  PressPrint();
  EXPECT_GE(activations.count, 1);
  EXPECT_EQ(m_user.prompts.size(), 1u);
  EXPECT_EQ(Content(Path("listing.txt")),
            Content(testing_files::FixtureOf("worksheet", "listing_six_variables.txt")));
  EXPECT_EQ(m_window->Sheet().ColCount(), 7);
  EXPECT_EQ(m_window->Sheet().RowCount(), 4);
}

TEST_F(PrintWindowTest, OtherWindowsWorkDuringTheWaitAndTheListingShowsTheirChanges) {
  FillExample();
  m_user.WillAnswer(Path("listing.txt"));
  WhenChooserShown([this](TFSelOutDev* chooser) {
    // The last observation current: a blank observation 3 is appended.
    m_window->Sheet().SetSelection(1, 3);
    QTest::mouseClick(m_window->AddRowButton, Qt::LeftButton);
    EXPECT_EQ(FSelOutDev, chooser);
    QTest::mouseClick(chooser->FButton, Qt::LeftButton);
  });
  PressPrint();
  const std::string listing = Content(Path("listing.txt"));
  // Six variables are listed five to a line, 15 characters each, with the sixth in a further
  // block. Blank observation 3 thus gives one line with 75 spaces and one with 15. The line ends
  // in both patterns keep the short one from matching inside the long one.
  EXPECT_NE(listing.find("\r\n    3 " + std::string(15 * 5, ' ') + "\r\n"), std::string::npos);
  EXPECT_NE(listing.find("\r\n    3 " + std::string(15, ' ') + "\r\n"), std::string::npos);
}

TEST_F(PrintWindowTest, SecondRequestDuringTheWaitIsEndedByTheSameAnswer) {
  FillExample();
  const QString pdf = Path("printed.pdf");
  SetPrinterLookup([pdf] { return PrinterTarget::PdfFile(pdf); });
  m_user.WillAnswer(Path("listing.txt"));
  // The inner press runs wholly inside the first wait: it prints the PDF and returns before the
  // first request resumes, finds the flag set and reads File. One prompt and two outputs result.
  WhenChooserShown([this](TFSelOutDev*) {
    // A second press while the first chooser waits: its Printer answer ends both waits, and the
    // first request, whose answer its chooser's closing turned to File, asks for a file.
    WhenChooserShown([this](TFSelOutDev* second) {
      EXPECT_EQ(ChoosersLeft(), 2);
      QTest::mouseClick(second->PButton, Qt::LeftButton);
    });
    PressPrint();
  });
  PressPrint();
  EXPECT_EQ(ChoosersLeft(), 0);
  EXPECT_EQ(FSelOutDev, nullptr);
  EXPECT_EQ(m_user.prompts.size(), 1u);
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_FALSE(pdf_text::Lines(pdf).isEmpty());
  EXPECT_EQ(Content(Path("listing.txt")),
            Content(testing_files::FixtureOf("worksheet", "listing_six_variables.txt")));
}

TEST_F(PrintWindowTest, ClosingTheLauncherDuringTheWaitEndsItAndListsNothing) {
  FillExample();
  WhenChooserShown([this](TFSelOutDev*) { m_launcher->close(); });
  // This answer should stay unused. It is there so that a listing made by mistake would leave a
  // file to be found.
  m_user.WillAnswer(Path("listing.txt"));
  PressPrint();
  EXPECT_TRUE(m_application.Terminated());
  EXPECT_TRUE(m_user.prompts.empty());
  EXPECT_FALSE(QFileInfo::exists(Path("listing.txt")));
  EXPECT_EQ(FSelOutDev, nullptr);
  EXPECT_EQ(ChoosersLeft(), 0);
}

TEST_F(PrintWindowTest, ACalculationCompletedDuringTheWaitEndsItAndListsNothing) {
  FillExample();
  // Replaces the blank answer to Q2 in the second observation, which the example worksheet has by
  // default.
  Sheet().SetCell(2, 3, "2"); // every value a number
  // The answers are taken in order: the calculation's prompt gets the report's name, and the
  // second is left for a listing that must not come.
  m_user.WillAnswer(Path("report.txt"));
  m_user.WillAnswer(Path("listing.txt"));
  WhenChooserShown([this](TFSelOutDev*) { QTest::mouseClick(m_window->CalcButton, Qt::LeftButton); });
  PressPrint();
  EXPECT_TRUE(m_application.Terminated());
  ASSERT_EQ(m_user.prompts.size(), 1u) << "only the calculation's";
  EXPECT_TRUE(m_user.messages.empty());
  EXPECT_TRUE(QFileInfo::exists(Path("report.txt")));
  EXPECT_FALSE(QFileInfo::exists(Path("listing.txt")));
  EXPECT_EQ(ChoosersLeft(), 0);
}

TEST_F(PrintWindowTest, ListingRunsUnderTheWaitCursorOnceTheChooserAndThePromptAreOffTheScreen) {
  FillExample();
  PaintCounter paints;
  m_window->installEventFilter(&paints);

  // To the printer: the printer is looked up first thing in the work.
  const QString pdf = Path("printed.pdf");
  // -1 marks a lookup that never ran; for the cursor it also means that no override cursor was
  // set.
  int paintsBeforeWork = -1;
  int cursorDuringWork = -1;
  SetPrinterLookup([&] {
    paintsBeforeWork = paints.count;
    cursorDuringWork = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1;
    return std::optional(PrinterTarget::PdfFile(pdf));
  });
  WhenChooserShown([&](TFSelOutDev* chooser) {
    // Cleared just before the click, so that paints from before the choice do not count.
    paints.count = 0;
    QTest::mouseClick(chooser->PButton, Qt::LeftButton);
  });
  PressPrint();
  EXPECT_EQ(cursorDuringWork, Qt::WaitCursor);
  EXPECT_GE(paintsBeforeWork, 1) << "the worksheet is painted again once the chooser is gone";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Into a file: the worksheet is painted again after the prompt, before the file is created.
  const QString listing = Path("listing.txt");
  bool paintedBeforeWork = false;
  m_user.beforeAnswer = [&] {
    // Set only when the prompt is being answered, so earlier paints do not count. Once true the
    // flag stays true, because paints after the file exists would otherwise turn it back.
    paints.onPaint = [&] { paintedBeforeWork = paintedBeforeWork || !QFileInfo::exists(listing); };
  };
  m_user.WillAnswer(listing);
  WhenChooserShown([](TFSelOutDev* chooser) { QTest::mouseClick(chooser->FButton, Qt::LeftButton); });
  PressPrint();
  paints.onPaint = nullptr;
  EXPECT_TRUE(paintedBeforeWork);
  EXPECT_TRUE(QFileInfo::exists(listing));
}

} // namespace
} // namespace alphacalc
