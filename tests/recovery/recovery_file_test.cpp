/*
 * Checks that a worksheet encoded as a recovery copy decodes to the same grid, current cell and
 * sections, and that damaged bytes are refused. Sheets from RoundTripCases go through the encoder
 * and decoder, in memory or by way of a file, and ExactOf turns both ends into values that can be
 * compared. Sealed, Head and Varint build copies by hand, with a checksum computed here, so the
 * format is also pinned without the encoder's help. Several tests pick cases by index, so the
 * order of RoundTripCases matters.
 */
#include "recovery/recovery_file.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"
#include "support/worksheet_grid.h"

namespace alphacalc {
namespace {

using testing_grid::Grid;

// CRC-32 as the ISO-HDLC / zip / PNG definition gives it, bit by bit.
std::uint32_t TextbookCrc32(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char byte : bytes) {
    // Plain char may be signed: without the cast the byte 0xFF would widen to 0xFFFFFFFF and
    // disturb the upper 24 bits of the sum too.
    crc ^= static_cast<unsigned char>(byte);
    // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the constant
    // is mixed in only for a set bit, without a branch.
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Lowest byte first, whatever the machine's own order: 0x01020304 is appended as 04 03 02 01.
void AppendU32(QByteArray& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The body (everything after the magic line) made a whole copy: the magic line before it and
// its checksum after it.
QByteArray Sealed(const QByteArray& body, const QByteArray& magic = "alphacalc worksheet recovery copy\n") {
  // The checksum covers the magic line as well as the body, and is computed before its own four
  // bytes are appended.
  QByteArray bytes = magic + body;
  AppendU32(bytes, TextbookCrc32(bytes));
  return bytes;
}

// The start of a body: five numbers of four bytes each, the last two being 1 in every copy made by
// hand here. The counts are unsigned so that a case can also store 0xFFFFFFFF.
QByteArray Head(std::uint32_t version, std::uint32_t cols, std::uint32_t rows) {
  QByteArray body;
  for (std::uint32_t value : {version, cols, rows, 1u, 1u})
    AppendU32(body, value);
  return body;
}

// An unsigned LEB128 number: a cell's header, a count or a length.
QByteArray Varint(std::uint64_t value) {
  QByteArray bytes;
  // Seven bits a byte, the lowest first, with the top bit set on every byte but the last: 300
  // becomes AC 02. The test comes after the body so that 0 still yields one byte.
  do {
    const auto low = static_cast<char>(value & 0x7F);
    value >>= 7;
    bytes.append(static_cast<char>(value != 0 ? (low | 0x80) : low));
  } while (value != 0);
  return bytes;
}

// Every cell of the grid with whether it was ever written, and the grid's size and current cell.
struct Exact {
  int cols, rows, col, row;
  Grid texts;
  // Kept beside the texts because QString compares a null and an empty string as equal, so the
  // texts alone could not tell a cell never written from one written empty.
  std::vector<std::vector<bool>> written;
  bool operator==(const Exact&) const = default;
};

Exact ExactOf(const Worksheet& sheet) {
  Exact exact{sheet.ColCount(), sheet.RowCount(), sheet.Col(), sheet.Row(), testing_grid::Shown(sheet), {}};
  // One buffer serves every CellView call, so each view is asked for isNull at once and not kept
  // past the next call.
  CellBuffer buffer;
  for (int r = 0; r < sheet.RowCount(); ++r) {
    exact.written.emplace_back();
    for (int c = 0; c < sheet.ColCount(); ++c)
      exact.written.back().push_back(!sheet.CellView(c, r, buffer).isNull());
  }
  return exact;
}

// GoogleTest calls this to show a failed comparison. It leaves out the written flags, so two
// values that print alike may still differ in them.
void PrintTo(const Exact& exact, std::ostream* os) {
  *os << exact.cols << " x " << exact.rows << " at (" << exact.col << ", " << exact.row << ")\n"
      << testing_grid::Describe(exact.texts);
}

QString LoneSurrogates() {
  // A high surrogate followed by a letter, a low one with no high one before it, and a high one at
  // the very end: none forms a pair, so a detour through UTF-8 would lose them. The array has no
  // terminator, hence the explicit length of 5.
  const char16_t units[] = {u'a', 0xD800, u'b', 0xDC00, 0xDBFF};
  return QString(reinterpret_cast<const QChar*>(units), 5);
}

// What the user may type into the cells, each case a worksheet of its own shape.
struct RoundTripCase {
  const char* name;
  Worksheet sheet;
};

std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> cases;
  {
    // The grid mixes line ends of all three kinds, a NUL character, texts that fit Latin-1 and
    // texts that don't. The two long texts exceed 65,535 characters, so a length cut to 16 bits
    // would show.
    Worksheet sheet = testing_grid::DataSheet(
        {"好き,嫌い", "Q2\r\nつづき", "", QString::fromUtf16(u"é\u00ff")},
        {{"1,5", "line\nbreak", "cr\ronly", " "},
         {"はい、そう思う", LoneSurrogates(), QString(QChar(0)), "1234567"},
         {"12345678", QString(100000, QChar(u'長')), QString(70000, QChar(u'x')), "\t"}});
    sheet.SetImportedObservationTitle(2);
    sheet.SetSelection(3, 4);
    cases.push_back({"texts_of_every_kind", std::move(sheet)});
  }
  {
    // A cell written empty stays apart from one never written.
    Worksheet sheet;
    sheet.Initialise();
    // QStringLiteral("") is empty but not null, unlike QString(), so this counts as a written
    // cell.
    sheet.SetCell(1, 1, QStringLiteral(""));
    cases.push_back({"first_shape_with_an_empty_label", std::move(sheet)});
  }
  // The string grid's defaults, nothing written at all.
  cases.push_back({"never_shown", Worksheet()});
  {
    // What an import of no variable and no observation leaves.
    Worksheet sheet;
    sheet.SetColCount(1);
    sheet.SetRowCount(2);
    // The cell (7, 9) lies outside this grid of one column and two rows. Whatever Col() and Row()
    // report afterwards must come back unchanged.
    sheet.SetSelection(7, 9);
    cases.push_back({"no_variable_no_observation", std::move(sheet)});
  }
  return cases;
}

TEST(RecoveryCopy, KeepsEveryCellOfTheGridExactly) {
  for (const RoundTripCase& c : RoundTripCases()) {
    // A round trip alone would miss a change made alike in encoder and decoder. The copies laid
    // out by hand and the checksum test below guard the format itself.
    EXPECT_EQ(ExactOf(DecodeRecoveryCopy(EncodeRecoveryCopy(c.sheet))), ExactOf(c.sheet)) << c.name;
  }
}

// What layers above the worksheet keep beside it: any name, any bytes, an empty section too.
RecoverySections SomeSections() {
  // The bytes of the second section start with NUL, so their length of 4 is given; read as a C
  // string they would be empty.
  return {{"scales", R"({"scales":[{"name":"尺度1","items":[]}]})"},
          {"定義", QByteArray("\0\xff\x80\n", 4)},
          {"empty", QByteArray()}};
}

TEST(RecoveryCopy, KeepsItsSectionsAsGivenBesideTheGrid) {
  for (const RoundTripCase& c : RoundTripCases()) {
    // The stale entry shows that decoding replaces what the caller passes in instead of adding to
    // it.
    RecoverySections sections{{"stale", "x"}};
    EXPECT_EQ(ExactOf(DecodeRecoveryCopy(EncodeRecoveryCopy(c.sheet, SomeSections()), &sections)),
              ExactOf(c.sheet))
        << c.name;
    EXPECT_EQ(sections, SomeSections()) << c.name;
    // A copy without sections reads as one.
    DecodeRecoveryCopy(EncodeRecoveryCopy(c.sheet), &sections);
    // The vector still held the sections of the decode before, so being empty proves that it was
    // cleared.
    EXPECT_TRUE(sections.empty()) << c.name;
  }
}

// The first version, as the earlier program wrote it, still reads, without sections: laid out by
// hand, two columns of three rows, column 1 holding "Q1" and "7" below its title never written.
TEST(RecoveryCopy, ACopyOfTheFirstVersionStillReads) {
  const QByteArray neverWritten = Varint(0);
  // Cells run column by column: three of column 0, then the title of column 1, "Q1" and "7". A
  // written cell's header is its length shifted left by two, with its kind in the low two bits, so
  // "Q1" has 2 << 2 | 1 = 9 and "7" has 5. The 0 of a cell never written stands alone.
  const QByteArray copy = Sealed(Head(1, 2, 3) + neverWritten + neverWritten + neverWritten + neverWritten +
                                 Varint(2 << 2 | 1) + "Q1" + Varint(1 << 2 | 1) + "7");
  RecoverySections sections{{"stale", "x"}};
  const Worksheet sheet = DecodeRecoveryCopy(copy, &sections);
  EXPECT_EQ(testing_grid::Shown(sheet), (Grid{{"", ""}, {"", "Q1"}, {"", "7"}}));
  EXPECT_TRUE(sections.empty());
}

// What counts is the size of the grid and its texts. Moving the current cell or writing an empty
// text loses the user nothing, while a single blank is already content.
TEST(RecoveryCopy, AWorksheetHoldsNothingOnlyInItsFirstShapeWithEveryCellEmpty) {
  const auto firstShape = [] {
    Worksheet sheet;
    sheet.Initialise();
    return sheet;
  };
  const struct {
    const char* name;
    std::function<void(Worksheet&)> change;
    bool nothing;
  } cases[] = {
      {"first shape", [](Worksheet&) {}, true},
      {"a label written empty", [](Worksheet& s) { s.SetCell(1, 1, QStringLiteral("")); }, true},
      {"the current cell moved", [](Worksheet& s) { s.SetSelection(2, 2); }, true},
      {"a label typed", [](Worksheet& s) { s.SetCell(1, 1, QStringLiteral("Q1")); }, false},
      {"a value typed", [](Worksheet& s) { s.SetCell(2, 2, QStringLiteral("7")); }, false},
      {"a blank typed", [](Worksheet& s) { s.SetCell(2, 2, QStringLiteral(" ")); }, false},
      {"an observation added", [](Worksheet& s) { s.AddRow(); }, false},
      {"a variable added", [](Worksheet& s) { s.AddCol(false); }, false},
      {"an observation added and typed, then deleted",
       [](Worksheet& s) {
         // The 7 goes into the added row, which is then selected and deleted with its text, so
         // size and texts are back at the first shape.
         s.SetSelection(1, 2);
         s.AddRow();
         s.SetCell(1, 3, QStringLiteral("7"));
         s.SetSelection(1, 3);
         s.DelRow();
       },
       true},
  };
  for (const auto& c : cases) {
    Worksheet sheet = firstShape();
    c.change(sheet);
    EXPECT_EQ(HoldsNothing(sheet), c.nothing) << c.name;
  }
  // The defaults of a worksheet never shown are no first shape.
  EXPECT_FALSE(HoldsNothing(Worksheet()));
}

TEST(RecoveryCopy, ChecksumIsTheStandardCrc32OfEverythingBeforeIt) {
  const QByteArray bytes = EncodeRecoveryCopy(RoundTripCases()[0].sheet);
  ASSERT_GT(bytes.size(), 4);
  QByteArray checksum;
  // The last four bytes are the stored checksum, so they are cut off before computing it anew.
  // Comparing bytes rather than numbers also pins their order.
  AppendU32(checksum, TextbookCrc32(bytes.chopped(4)));
  EXPECT_EQ(bytes.right(4), checksum);
  EXPECT_TRUE(bytes.startsWith("alphacalc worksheet recovery copy\n"));
}

TEST(RecoveryCopy, TextsOutsideTheGridAreLeftOut) {
  Worksheet sheet = testing_grid::UserSheet(); // "stale" at (1, 4), below the grid's three rows
  const Worksheet restored = DecodeRecoveryCopy(EncodeRecoveryCopy(sheet));
  EXPECT_EQ(ExactOf(restored), ExactOf(sheet));
  // ExactOf looks only at cells within the row and column counts, so the text below the grid needs
  // a check of its own.
  EXPECT_TRUE(restored.Cell(1, 4).isNull());
}

class RecoveryCopyFileTest : public testing_files::ScratchFolderTest {};

TEST_F(RecoveryCopyFileTest, WrittenFileReadsBackAndReplacesTheEarlierCopyWhole) {
  const QString path = Path("sheet.copy");
  const std::vector<RoundTripCase> cases = RoundTripCases();
  // The first copy has other texts and no sections, so anything left of it after the second write
  // would show in the comparison.
  WriteRecoveryCopy(cases[1].sheet, path);
  WriteRecoveryCopy(cases[0].sheet, path, SomeSections());
  RecoverySections sections;
  EXPECT_EQ(ExactOf(ReadRecoveryCopy(path, &sections)), ExactOf(cases[0].sheet));
  EXPECT_EQ(sections, SomeSections());
  // Hidden files are listed too, so a temporary file left behind by either write would fail this.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sheet.copy"});
}

TEST_F(RecoveryCopyFileTest, FolderThatTakesNoFileAndMissingCopyAreFileErrors) {
  // A plain file stands where the path needs a folder, which fails for any user, even one whom
  // permissions don't stop.
  testing_files::Write(Path("plain"), "x");
  EXPECT_THROW(WriteRecoveryCopy(Worksheet(), Path("plain/sheet.copy")), RecoveryCopyFileError);
  EXPECT_THROW(ReadRecoveryCopy(Path("missing.copy")), RecoveryCopyFileError);
}

// The process's peak virtual size in bytes, from /proc/self/status.
long long PeakVirtualBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The kernel gives the value in kB, hence the factor 1024; stoll skips the blanks before the
    // number and stops at the unit.
    if (line.rfind("VmPeak:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
  }
  return -1;
}

TEST(DamagedRecoveryCopy, EveryCutAndEveryFlippedBitIsRefused) {
  // The small case is used because each byte costs eight decodes, and case 0 holds texts of
  // 100,000 and 70,000 characters.
  const QByteArray bytes = EncodeRecoveryCopy(RoundTripCases()[1].sheet, SomeSections());
  for (qsizetype size = 0; size < bytes.size(); ++size)
    EXPECT_THROW(DecodeRecoveryCopy(bytes.left(size)), DamagedRecoveryCopy) << "cut at " << size;
  for (qsizetype at = 0; at < bytes.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      QByteArray flipped = bytes;
      // CRC-32 detects every single flipped bit, so no position is exempt, the checksum's own
      // bytes included.
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
      EXPECT_THROW(DecodeRecoveryCopy(flipped), DamagedRecoveryCopy) << "byte " << at << " bit " << bit;
    }
  }
  EXPECT_THROW(DecodeRecoveryCopy(bytes + "x"), DamagedRecoveryCopy);
}

// Sealed gives each copy a matching checksum, so the refusal has to come from the checks on the
// content.
TEST(DamagedRecoveryCopy, CopiesWithAValidChecksumButNoValidContentAreRefusedWithoutAllocating) {
  // As a cell's header, 0 means never written. The low two bits are the kind, 1 for Latin-1 and 2
  // for UTF-16, and the rest is the length.
  const auto cell = Varint;
  const QByteArray twoEmptyCells = cell(0) + cell(0);
  // A section of version 2: its name's length and name, its length and bytes.
  const auto section = [](const QByteArray& name, const QByteArray& bytes) {
    return Varint(static_cast<std::uint64_t>(name.size())) + name +
           Varint(static_cast<std::uint64_t>(bytes.size())) + bytes;
  };
  // Worked out from the header layout: cell(4) is a length of 1 on a cell never written, cell(3) a
  // kind that doesn't exist, and (1 << 60) | 1 a Latin-1 text of 2^58 characters. Ten bytes FF and
  // one 7F carry 77 bits, more than a 64-bit number holds.
  const struct {
    const char* name;
    QByteArray copy;
  } cases[] = {
      {"wrong magic line", Sealed(Head(1, 1, 2) + twoEmptyCells, "alphacalc worksheet recovery copz\n")},
      {"unknown version", Sealed(Head(3, 1, 2) + twoEmptyCells + Varint(0))},
      {"version 2 without its sections", Sealed(Head(2, 1, 2) + twoEmptyCells)},
      {"absurd section count", Sealed(Head(2, 1, 2) + twoEmptyCells + Varint(std::uint64_t{1} << 62))},
      {"fewer sections than counted", Sealed(Head(2, 1, 2) + twoEmptyCells + Varint(2) + section("a", "x"))},
      {"section without a name", Sealed(Head(2, 1, 2) + twoEmptyCells + Varint(1) + section("", "x"))},
      {"section name no UTF-8", Sealed(Head(2, 1, 2) + twoEmptyCells + Varint(1) + section("\xff", "x"))},
      {"section given twice",
       Sealed(Head(2, 1, 2) + twoEmptyCells + Varint(2) + section("a", "x") + section("a", "y"))},
      {"absurd section length",
       Sealed(Head(2, 1, 2) + twoEmptyCells + Varint(1) + Varint(1) + "a" + Varint(std::uint64_t{1} << 60))},
      {"bytes after the last section",
       Sealed(Head(2, 1, 2) + twoEmptyCells + Varint(1) + section("a", "x") + "z")},
      {"absurd counts", Sealed(Head(1, 0x7FFFFFFF, 0x7FFFFFFF) + twoEmptyCells)},
      {"absurd row count", Sealed(Head(1, 1, 0x7FFFFFFF) + twoEmptyCells)},
      {"negative count", Sealed(Head(1, 0xFFFFFFFF, 2) + twoEmptyCells)},
      {"no label row", Sealed(Head(1, 1, 1) + cell(0))},
      {"absurd Latin-1 length", Sealed(Head(1, 1, 2) + cell((std::uint64_t{1} << 60) | 1) + cell(0))},
      {"absurd UTF-16 length", Sealed(Head(1, 1, 2) + cell((std::uint64_t{1} << 61) | 2) + cell(0))},
      {"length beyond 64 bits", Sealed(Head(1, 1, 2) + QByteArray(10, '\xFF') + "\x7F" + cell(0))},
      {"never written with a length", Sealed(Head(1, 1, 2) + cell(4) + cell(0))},
      {"cell of no known kind", Sealed(Head(1, 1, 2) + cell(3) + cell(0))},
      {"fewer cells than the grid", Sealed(Head(1, 2, 2) + twoEmptyCells + cell(0))},
      {"bytes after the last cell", Sealed(Head(1, 1, 2) + twoEmptyCells + cell(0))},
  };
  // The same head with two cells is a copy, of either version: the cases differ from one of them in
  // one thing each.
  EXPECT_EQ(DecodeRecoveryCopy(Sealed(Head(1, 1, 2) + twoEmptyCells)).RowCount(), 2);
  RecoverySections sections;
  EXPECT_EQ(
      DecodeRecoveryCopy(Sealed(Head(2, 1, 2) + twoEmptyCells + Varint(1) + section("a", "x")), &sections)
          .RowCount(),
      2);
  EXPECT_EQ(sections, (RecoverySections{{"a", "x"}}));
  // Read after the valid decodes, so that their memory isn't counted. The peak never falls, so a
  // huge block shows up even if it was freed again at once.
  const long long peak = PeakVirtualBytes();
  for (const auto& c : cases)
    EXPECT_THROW(DecodeRecoveryCopy(c.copy), DamagedRecoveryCopy) << c.name;
  // The limit is 64 MiB. Reserving even one byte for each of 0x7FFFFFFF rows would take about 2
  // GiB.
  EXPECT_LT(PeakVirtualBytes() - peak, 64LL << 20);
}

TEST_F(RecoveryCopyFileTest, DamagedFileIsRefused) {
  const QString path = Path("sheet.copy");
  WriteRecoveryCopy(RoundTripCases()[0].sheet, path);
  QFile file(path);
  // If the cut failed, the file would still be whole and the next check would fail for the wrong
  // reason.
  ASSERT_TRUE(file.resize(file.size() - 1));
  EXPECT_THROW(ReadRecoveryCopy(path), DamagedRecoveryCopy);
}

} // namespace
} // namespace alphacalc
