// A workbook's sheet read on several threads, its rows in pieces, gives the worksheet or the error
// of the reading in one pass (the threads setting changes nothing but the time), whatever stands
// between, around or within the rows: each sheet here is long enough for many pieces and holds
// one thing a piece cannot read like the rest, or could read wrongly if cut at the wrong place.
// The reading in one pass is the yardstick: the fixture tests compare it with the same data as
// CSV; a few cases also say the cells or the error by hand.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles/import_formats.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/worksheet_grid.h"
#include "support/zip_archive.h"

namespace alphacalc {
namespace {

using testing_files::ZipEntryContent;
using testing_grid::Describe;
using testing_grid::ErrorBoxTextOf;
using testing_grid::Shown;

const std::string kNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + kNs +
    "\"><dimension ref=\"A1:T2001\"/><sheetData>";
const std::string kTail = "</sheetData><pageMargins left=\"0.7\"/></worksheet>";

// Rows first .. first + count - 1 of 15 cells each, the value of row r and column c (r * 7 + c) % 5
// + 1; "" for rows without their number.
std::string Rows(int first, int count, const char* rowAttributes = "r") {
  std::string xml;
  for (int r = first; r < first + count; ++r) {
    xml += std::string(rowAttributes) == "r" ? "<row r=\"" + std::to_string(r) + "\">" : "<row>";
    for (int c = 0; c < 15; ++c) {
      xml += "<c r=\"" + std::string(1, static_cast<char>('A' + c)) + std::to_string(r) + "\"><v>" +
             std::to_string((r * 7 + c) % 5 + 1) + "</v></c>";
    }
    xml += "</row>";
  }
  return xml;
}

struct PiecesCase {
  const char* name;
  std::string sheet; // the sheet's XML
  std::string sharedStrings = "<sst xmlns=\"" + kNs +
                              "\"><si><t>a</t></si><si><r><t>b</t></r><r><t>c</t></r>"
                              "<rPh><t>x</t></rPh></si></sst>";
};

void PrintTo(const PiecesCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kLabels = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>label</t></is></c></row>";
const std::string kRowsBefore = kLabels + Rows(2, 299);

const std::vector<PiecesCase> kCases = {
    {"plain", kHead + kLabels + Rows(2, 600) + kTail},
    {"rows_without_numbers_after_some", kHead + kRowsBefore + Rows(301, 300, "") + kTail},
    {"a_row_end_in_a_comment", kHead + kRowsBefore + "<!-- </row> -->" + Rows(301, 300) + kTail},
    {"the_rows_end_in_a_comment", kHead + kRowsBefore + "<!-- </sheetData> -->" + Rows(301, 300) + kTail},
    {"a_row_end_in_a_processing_instruction",
     kHead + kRowsBefore + "<?note </row> ?>" + Rows(301, 300) + kTail},
    {"a_row_end_in_cdata",
     kHead + kRowsBefore + "<row r=\"301\"><c r=\"A301\" t=\"str\"><v><![CDATA[a</row>b]]></v></c></row>" +
         Rows(302, 300) + kTail},
    {"rows_within_inline_texts", kHead + kLabels +
                                     [] {
                                       std::string rows;
                                       for (int r = 2; r < 1500; ++r)
                                         rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" +
                                                 std::to_string(r) +
                                                 "\" t=\"inlineStr\"><is><row>x</row><t>t</t></is></c></row>";
                                       return rows;
                                     }() +
                                     kTail},
    {"names_with_a_prefix",
     "<?xml version=\"1.0\"?><x:worksheet xmlns:x=\"" + kNs + "\"><x:sheetData>" +
         testing_files::Replace(testing_files::Replace(testing_files::Replace(Rows(1, 600), "<row", "<x:row"),
                                                       "</row", "</x:row"),
                                "<c ", "<x:c ") +
         "</x:sheetData></x:worksheet>"},
    {"namespaces_declared_on_rows",
     kHead + testing_files::Replace(Rows(1, 600), "<row ", "<row xmlns:q=\"urn:q\" q:a=\"1\" ") + kTail},
    {"another_default_namespace_on_a_row",
     kHead + kRowsBefore + "<row r=\"301\" xmlns=\"urn:other\"><c r=\"A301\"><v>9</v></c></row>" +
         Rows(302, 300) + kTail},
    {"rows_within_an_element_declaring_namespaces",
     "<?xml version=\"1.0\"?><worksheet xmlns=\"" + kNs +
         "\"><wrap xmlns:w=\"urn:w\" xmlns:e=\"a&amp;b&lt;&quot;&#9;c\"><sheetData>" + Rows(1, 300) +
         "<w:note/><e:note/>" + Rows(301, 300) + "</sheetData></wrap><e:x xmlns:e=\"urn:e\"/></worksheet>"},
    {"blanks_between_rows", kHead + kRowsBefore + std::string(300000, ' ') + Rows(301, 150) +
                                std::string(100000, '\n') + Rows(451, 150) + std::string(200000, '\t') +
                                kTail},
    {"a_letter_in_the_blanks", kHead + kRowsBefore + std::string(100000, ' ') + "x" + Rows(301, 150) + kTail},
    {"a_cell_before_any_row", kHead + "<c r=\"A1\"><v>1</v></c>" + Rows(2, 600) + kTail},
    {"a_cell_between_rows", kHead + kRowsBefore + "<c r=\"B5\"><v>1</v></c>" + Rows(301, 300) + kTail},
    {"cells_without_references",
     kHead + kRowsBefore + "<row r=\"301\"><c><v>1</v></c><c><v>2</v></c></row>" + Rows(302, 300) + kTail},
    {"a_dimension_among_the_rows",
     kHead + kRowsBefore + "<dimension ref=\"A1:B2\"/>" + Rows(301, 300) + kTail},
    {"cells_after_the_rows",
     kHead + Rows(1, 600) + "</sheetData><x><c r=\"A1\"><v>5</v></c></x></worksheet>"},
    {"rows_in_any_order", kHead + Rows(300, 300) + Rows(1, 299) + kTail},
    {"a_long_row", kHead + "<row r=\"1\">" +
                       [] {
                         std::string cells;
                         for (int c = 0; c < 200; ++c)
                           cells += "<c t=\"str\"><v>" + std::string(1000, 'y') + "</v></c>";
                         return cells;
                       }() +
                       "</row>" + Rows(2, 600) + kTail},
    {"shared_strings_and_entities",
     kHead +
         [] {
           std::string rows;
           for (int r = 1; r < 1500; ++r)
             rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\" t=\"s\"><v>" +
                     std::to_string(r % 2) + "</v></c><c r=\"B" + std::to_string(r) +
                     "\" t=\"str\"><v>a&amp;b&#x3042;&lt;</v></c><c r=\"C" + std::to_string(r) +
                     "\" t=\"b\"><v>1</v></c><c r=\"D" + std::to_string(r) + "\"><v>0.1000</v></c></row>";
           return rows;
         }() +
         kTail},
    {"rows_ending_with_a_blank_in_the_tag",
     kHead + testing_files::Replace(Rows(1, 600), "</row>", "</row >") + kTail},
    {"rows_of_an_element_with_attributes",
     testing_files::Replace(kHead, "<sheetData>", "<sheetData x=\"1\">") + Rows(1, 600) + kTail},
    {"latin_1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet xmlns=\"" + kNs +
                    "\"><sheetData>" + Rows(1, 300) +
                    "<row r=\"301\"><c r=\"A301\" t=\"str\"><v>caf\xe9</v></c></row>" + Rows(302, 300) +
                    kTail},
    // Errors, which the reading in one pass words.
    {"a_tag_that_does_not_match",
     kHead + kRowsBefore + "<row r=\"301\"><c r=\"A301\"><v>1</v></x></row>" + Rows(302, 300) + kTail},
    {"a_tag_that_does_not_match_after_the_rows", kHead + Rows(1, 600) + "</sheetData><a></b></worksheet>"},
    {"an_element_after_the_document", kHead + Rows(1, 600) + kTail + "<extra/>"},
    {"no_end_of_the_rows", kHead + Rows(1, 600)},
    {"no_end_of_the_document", kHead + Rows(1, 600) + "</sheetData>"},
    {"a_shared_string_missing", kHead + kRowsBefore +
                                    "<row r=\"301\"><c r=\"A301\" t=\"s\"><v>7</v></c></row>" +
                                    Rows(302, 300) + kTail},
    {"a_row_number_of_0",
     kHead + kRowsBefore + "<row r=\"0\"><c r=\"A1\"><v>1</v></c></row>" + Rows(302, 300) + kTail},
    {"a_column_beyond_the_sheet",
     kHead + kRowsBefore + "<row r=\"301\"><c r=\"ZZZZ301\"><v>1</v></c></row>" + Rows(302, 300) + kTail},
};

// The workbook of one sheet and its shared strings.
void WriteWorkbook(const QString& path, const PiecesCase& c) {
  const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  testing_files::WriteZip(
      path, {{"xl/_rels/workbook.xml.rels",
              {{"<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" +
                rels + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
                rels + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"}}},
             {"xl/workbook.xml",
              {{"<workbook xmlns=\"" + kNs + "\" xmlns:r=\"" + rels +
                "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"}}},
             {"xl/sharedStrings.xml", {{c.sharedStrings}}},
             {"xl/worksheets/sheet1.xml", {{c.sheet}}}});
}

const PiecesCase& CaseNamed(const std::string& name) {
  for (const PiecesCase& c : kCases) {
    if (c.name == name) return c;
  }
  throw std::invalid_argument(name);
}

class SheetInPieces : public testing_files::ScratchFolderTest {
 protected:
  Worksheet Import(const std::string& name, int threads) {
    m_path = Path(QStringLiteral("pieces.xlsx"));
    WriteWorkbook(m_path, CaseNamed(name));
    return ImportDataFile(m_path, m_settings, {}, CsvQuoting::None, threads);
  }
  // The worksheet as the grid shows it, or the error's text.
  std::string Imported(const std::string& name, int threads) {
    std::string shown;
    const QString error = ErrorBoxTextOf([&] { shown = Describe(Shown(Import(name, threads))); });
    return error.isEmpty() ? shown : error.toStdString();
  }

  QString m_path;
  const TextSettings m_settings{CodePage::Utf8(), QLatin1Char('.')};
};

class EverySheetInPieces : public SheetInPieces, public testing::WithParamInterface<PiecesCase> {};

TEST_P(EverySheetInPieces, GivesWhatTheReadingInOnePassGives) {
  const std::string onePass = Imported(GetParam().name, 1);
  ASSERT_FALSE(onePass.empty());
  EXPECT_EQ(Imported(GetParam().name, 5), onePass);
  EXPECT_EQ(Imported(GetParam().name, 2), onePass);
}

INSTANTIATE_TEST_SUITE_P(Workbooks, EverySheetInPieces, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PiecesCase>& info) {
                           return std::string(info.param.name);
                         });

// A few of the sheets by hand: the rows and their values, a text holding what looks like a row's
// end, the error of a tag that does not match (on the second line, the declaration on the first).
TEST_F(SheetInPieces, GivesTheRowsCellsAndErrorsAsWritten) {
  const Worksheet plain = Import("plain", 5);
  EXPECT_EQ(plain.ColCount(), 16);
  EXPECT_EQ(plain.RowCount(), 602);
  EXPECT_EQ(plain.Cell(1, 1), u"label");
  EXPECT_EQ(plain.Cell(1, 2), u"5");    // row 2, column 0: (2 * 7 + 0) % 5 + 1
  EXPECT_EQ(plain.Cell(15, 601), u"2"); // row 601, column 14: 4221 % 5 + 1
  EXPECT_EQ(Import("a_row_end_in_cdata", 5).Cell(1, 301), u"a</row>b");
  EXPECT_EQ(QString::fromStdString(Imported("a_tag_that_does_not_match", 5)),
            QStringLiteral(
                "ファイル %1 を読み込めません: xl/worksheets/sheet1.xml の XML が正しくありません（2 行）.")
                .arg(m_path));
}

} // namespace
} // namespace alphacalc
