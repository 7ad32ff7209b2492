/*
 * Prints listings to PDF files in a temporary directory and reads them back to check text, order,
 * font, spacing, page breaks and wrapping. A TextFile takes over the channel, lines are written
 * through it, and the PDF is read only once the handle is closed or destroyed. Other tests cover
 * the choice of default printer and jobs that can't start. The printer lookup is shared by the
 * whole process, so the fixture resets it after each test.
 */
#include "platform/printer_channel.h"

#include <cmath>
#include <map>
#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/pdf_text.h"
#include "support/qt_printers.h"

namespace alphacalc {
namespace {

// Used both for printing and for working out the expected pitch, so a change of size moves both
// together.
QFont ListingFont() {
  QFont font(QStringLiteral("ＭＳ 明朝"));
  font.setPointSize(11);
  return font;
}

class PrinterChannelTest : public testing::Test {
 protected:
  // A test's lookup may capture its fixture, so it must not stay installed after the fixture is
  // gone.
  void TearDown() override { SetPrinterLookup({}); }

  QString Pdf(const QString& name = QStringLiteral("job.pdf")) const { return m_dir.filePath(name); }

  // Prints lines through a text handle bound to a channel on pdf, in the listing's font.
  void Print(const QString& pdf, const QStringList& lines) {
    auto channel = std::make_unique<PrinterChannel>(PrinterTarget::PdfFile(pdf));
    // Taken before the channel moves into the handle, and valid only while the handle keeps it.
    // The font is set before the first line so that it holds for the whole listing.
    PrinterChannel* canvas = channel.get();
    TextFile handle(CodePage::Cp932());
    handle.CreateForWriting(std::move(channel));
    canvas->SetFont(ListingFont());
    for (const QString& line : lines) {
      handle.WriteText(line);
      handle.EndLine();
    }
    handle.CloseTextFile();
  }

  Application m_application; // the font substitutes of the program's windows
  QTemporaryDir m_dir;
};

TEST_F(PrinterChannelTest, EveryLineComesBackInOrderInTheListingFont) {
  const QStringList lines = {"",
                             "",
                             "Data =",
                             "",
                             "                   Q1           項目Ａ",
                             "    1               3            2.5",
                             "    2 abc",
                             "末尾"};
  Print(Pdf(), lines);
  // Blanks don't survive the way back, so the expected lines are reduced in the same way: the
  // three empty ones drop out and "    2 abc" becomes "2 abc".
  EXPECT_EQ(pdf_text::Lines(Pdf()), pdf_text::Readable(lines));
  EXPECT_EQ(pdf_text::PageCount(Pdf()), 1);
  // "ＭＳ 明朝" is printed with its substitute.
  EXPECT_TRUE(pdf_text::Fonts(Pdf()).contains("IPAMincho")) << pdf_text::Fonts(Pdf()).toStdString();
}

TEST_F(PrinterChannelTest, LinesStartAtTheLeftOfThePrintableAreaOnePitchApart) {
  Print(Pdf(), {"", "A1 x", "", "A3", "    A4", "A5"});

  // The geometry of the same printer: 11 points of the font plus 2 device pixels between lines.
  QPrinter reference(QPrinter::HighResolution);
  // Nothing is printed on this one; it only lends its page layout and resolution.
  reference.setOutputFormat(QPrinter::PdfFormat);
  const QRectF printable = reference.pageLayout().paintRect(QPageLayout::Point);
  // Device pixels become points: at 1200 dots per inch, a font height of 183 gives (183 + 2) * 72
  // / 1200 = 11.1 points.
  const double pitch = (QFontMetrics(ListingFont(), &reference).height() + 2) * 72.0 / reference.resolution();
  EXPECT_GT(pitch, 11.0);
  EXPECT_LT(pitch, 17.0);

  std::map<QString, pdf_text::Word> words;
  for (const pdf_text::Word& word : pdf_text::Words(Pdf()))
    words[word.text] = word;
  // "A1 x" counts as two words. The check also matters for the lookups below, since operator[]
  // would quietly add a word at 0 for a missing text.
  ASSERT_EQ(words.size(), 5u);
  for (const char* first : {"A1", "A3", "A5"})
    EXPECT_NEAR(words[first].xMin, printable.left(), 0.1) << first;
  EXPECT_GT(words["A4"].xMin, words["A5"].xMin + 10.0) << "leading blanks are printed";
  EXPECT_NEAR(words["A1"].yMin - printable.top(), pitch, 0.1) << "the empty first line takes one pitch";
  EXPECT_NEAR(words["A3"].yMin - words["A1"].yMin, 2 * pitch, 0.01);
  EXPECT_NEAR(words["A4"].yMin - words["A3"].yMin, pitch, 0.01);
  EXPECT_NEAR(words["A5"].yMin - words["A4"].yMin, pitch, 0.01);
}

TEST_F(PrinterChannelTest, ListingLongerThanAPageGoesOnOnNewPages) {
  QStringList lines;
  // At more than 11 points a line, 300 lines need over 3300 points, several times the height of an
  // A4 or Letter page.
  for (int i = 1; i <= 300; ++i)
    lines << QStringLiteral("line %1").arg(i);
  Print(Pdf(), lines);

  const std::vector<QStringList> pages = pdf_text::Pages(Pdf());
  ASSERT_GT(pages.size(), 1u);
  EXPECT_EQ(pdf_text::PageCount(Pdf()), static_cast<int>(pages.size()));
  QStringList all;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    all << pages[p];
    // Every page is filled to the same depth; the last holds the rest.
    if (p + 1 < pages.size())
      EXPECT_EQ(pages[p].size(), pages[0].size()) << "page " << p + 1;
    else
      EXPECT_LE(pages[p].size(), pages[0].size());
  }
  // No line is lost or printed twice where the page changes.
  EXPECT_EQ(all, lines);

  // Each page begins at its top, where the first one did.
  std::map<int, double> top;
  // Keeps the first word met on each page as its top; pages count from 1, hence top[1] below.
  for (const pdf_text::Word& word : pdf_text::Words(Pdf()))
    if (!top.count(word.page)) top[word.page] = word.yMin;
  ASSERT_EQ(top.size(), pages.size());
  for (const auto& [page, y] : top)
    EXPECT_NEAR(y, top[1], 0.01) << "page " << page;
}

TEST_F(PrinterChannelTest, LineWiderThanThePageGoesOnAtTheNextPrintedLine) {
  // 302 characters without a blank, so the line can only be broken between characters. The two
  // wide ones at the end must come through as well.
  const QString wide = QStringLiteral("0123456789").repeated(30) + QStringLiteral("変数");
  Print(Pdf(), {wide, "after"});
  const QStringList printed = pdf_text::Lines(Pdf());
  ASSERT_GE(printed.size(), 3);
  EXPECT_EQ(printed.last(), "after");
  // Joined with nothing between them, the pieces must give the line back exactly, without hyphens
  // or repeats.
  EXPECT_EQ(QStringList(printed.mid(0, printed.size() - 1)).join(QString()), wide);

  QPrinter reference(QPrinter::HighResolution);
  reference.setOutputFormat(QPrinter::PdfFormat);
  const QRectF printable = reference.pageLayout().paintRect(QPageLayout::Point);
  for (const pdf_text::Word& word : pdf_text::Words(Pdf())) {
    EXPECT_NEAR(word.xMin, printable.left(), 0.1) << word.text.toStdString();
    EXPECT_LE(word.xMax, printable.right() + 0.1) << word.text.toStdString();
  }
}

TEST_F(PrinterChannelTest, DefaultPrinterIsTheOneTheLookupNames) {
  SetPrinterLookup([this] { return PrinterTarget::PdfFile(Pdf("default.pdf")); });
  {
    TextFile handle(CodePage::Cp932());
    handle.CreateForWriting(PrinterChannel::OpenDefault());
    handle.WriteText(u"to the default printer");
    handle.EndLine();
    handle.CloseTextFile();
  }
  EXPECT_EQ(pdf_text::Lines(Pdf("default.pdf")), QStringList({"to the default printer"}));

  SetPrinterLookup([] { return std::nullopt; });
  try {
    PrinterChannel::OpenDefault();
    ADD_FAILURE() << "no default printer, yet a job was started";
  } catch (const PrinterError& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()), "デフォルト プリンタが存在しません");
  }
  // The refused job left no file behind.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"default.pdf"}));
}

TEST_F(PrinterChannelTest, WithoutAPrintServerTheSystemHasNoDefaultPrinter) {
  // CUPS is asked for the default printer; with its server out of reach there is none.
  const QByteArray saved[] = {qgetenv("CUPS_SERVER"), qgetenv("PRINTER"), qgetenv("LPDEST")};
  qputenv("CUPS_SERVER", QFile::encodeName(m_dir.filePath("no-cups.sock")));
  qunsetenv("PRINTER");
  qunsetenv("LPDEST");
  EXPECT_FALSE(SystemDefaultPrinter().has_value());
  EXPECT_THROW(PrinterChannel::OpenDefault(), PrinterError);
  EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
  const char* names[] = {"CUPS_SERVER", "PRINTER", "LPDEST"};
  // The names stand in the same order as the saved values. Restoring keeps the changed environment
  // from reaching later tests in this process.
  for (int i = 0; i < 3; ++i) {
    if (saved[i].isNull())
      qunsetenv(names[i]);
    else
      qputenv(names[i], saved[i]);
  }
}

TEST_F(PrinterChannelTest, JobThatCannotStartFailsAtOpening) {
  // The failure comes from the constructor, before any line is written: the folder "missing" was
  // never created, and the printer name is unknown.
  EXPECT_THROW(PrinterChannel(PrinterTarget::PdfFile(m_dir.filePath("missing/job.pdf"))), PrinterError);
  EXPECT_THROW(PrinterChannel(PrinterTarget::Printer(QStringLiteral("no such printer"))), PrinterError);
}

TEST_F(PrinterChannelTest, HandleLeftOpenByAnErrorStillPrintsWhatItWasGiven) {
  try {
    TextFile handle(CodePage::Cp932());
    handle.CreateForWriting(std::make_unique<PrinterChannel>(PrinterTarget::PdfFile(Pdf())));
    handle.WriteText(u"written before the failure");
    handle.EndLine();
    // Nobody calls CloseTextFile here: unwinding destroys the handle before the catch is entered,
    // and that alone must finish the PDF read below.
    throw std::runtime_error("failure");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(pdf_text::Lines(Pdf()), QStringList({"written before the failure"}));
}

} // namespace
} // namespace alphacalc
