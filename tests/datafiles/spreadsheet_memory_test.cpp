// The workbook readers hold what the sheet fills and little more, whatever an XML part's blanks,
// comments or elements left aside hold. Each workbook holds a sheet of two variables and two
// observations and a long run of what the readers leave aside; it is imported in a child process
// whose address space may grow by kRoom beyond what it holds when it starts, less than the run
// (a reader that gathered the run as one text, as a QString does, needed twice the run's bytes).
// The address-space limit does not mix with the sanitizers' shadow memory: their build skips it.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/thread_count.h"
#include "datafiles/import_formats.h"
#include "support/files.h"
#include "support/zip_archive.h"

#if defined(__SANITIZE_ADDRESS__)
#define ALPHACALC_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ALPHACALC_SANITIZED 1
#endif
#endif

namespace alphacalc {
namespace {

using testing_files::ZipEntryContent;
using testing_files::ZipPiece;

constexpr rlim_t kRoom = 128u << 20;
constexpr std::uint32_t kMiB = 1u << 20;

// What a child's job ends with.
enum Outcome : int { kAsExpected = 0, kOtherCells = 1, kOutOfMemory = 2, kError = 3, kKilled = 4 };

// Runs job in a child process whose address space may grow by room bytes beyond its size when
// it starts.
int RunWithinAddressSpace(rlim_t room, const std::function<Outcome()>& job) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t size = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    const rlimit limit{size + room, size + room};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(kError);
    int outcome = kError;
    try {
      outcome = job();
    } catch (const std::bad_alloc&) {
      outcome = kOutOfMemory;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
    }
    std::fflush(nullptr);
    ::_exit(outcome);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return kError;
  return WIFEXITED(status) ? WEXITSTATUS(status) : kKilled;
}

// Where the run stands.
enum class Run {
  BlanksAfterRows,      // between the last row's end and the rows' element's end
  CommentsBetweenRows,  // comments, between two rows
  BlanksInUnknown,      // within an element the readers leave aside, after the rows
  BlanksInFormula,      // within a cell's formula (xlsx), a cell's annotation (ods)
  BlanksInSharedStrings // between two shared strings (xlsx)
};

struct RunCase {
  const char* name;
  const char* ending;
  Run run;
  std::uint32_t mebibytes;
  int threads; // 0: the machine's cores
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

// A MiB of what the run repeats.
std::string RunPiece(Run run) {
  if (run == Run::CommentsBetweenRows) {
    std::string comments;
    while (comments.size() + 16 <= kMiB)
      comments += "<!-- a note -->\n";
    return comments + std::string(kMiB - comments.size(), ' ');
  }
  return std::string(kMiB, ' ');
}

std::vector<ZipPiece> Around(const std::string& before, const RunCase& c, const std::string& after) {
  return {{before}, {RunPiece(c.run), c.mebibytes}, {after}};
}

// The sheet: labels q1 and q2, observations 1 2 and 3 4.
std::vector<ZipEntryContent> Workbook(const RunCase& c) {
  const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::vector<ZipEntryContent> entries{
      {"xl/_rels/workbook.xml.rels",
       {{"<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
         rels + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rels +
         "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"}}},
      {"xl/workbook.xml",
       {{"<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rels +
         "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"}}}};
  const std::string sharedHead = "<sst xmlns=\"" + ns + "\"><si><t>q1</t></si>";
  const std::string sharedTail = "<si><t>q2</t></si></sst>";
  entries.push_back({"xl/sharedStrings.xml", c.run == Run::BlanksInSharedStrings
                                                 ? Around(sharedHead, c, sharedTail)
                                                 : std::vector<ZipPiece>{{sharedHead + sharedTail}}});
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + ns +
      "\"><dimension ref=\"A1:B3\"/><sheetData>";
  const std::string labels = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)";
  const std::string first = R"(<row r="2"><c r="A2"><v>1</v></c><c r="B2"><v>2</v></c></row>)";
  const std::string second = R"(<row r="3"><c r="A3"><v>3</v></c><c r="B3"><v>4</v></c></row>)";
  const std::string tail = "</sheetData><pageMargins left=\"0.7\" right=\"0.7\"/></worksheet>";
  std::vector<ZipPiece> sheet;
  switch (c.run) {
  case Run::BlanksAfterRows:
    sheet = Around(head + labels + first + second, c, tail);
    break;
  case Run::CommentsBetweenRows:
    sheet = Around(head + labels + first, c, second + tail);
    break;
  case Run::BlanksInUnknown:
    sheet = Around(head + labels + first + second + "</sheetData><extLst><ext uri=\"x\">", c,
                   "</ext></extLst></worksheet>");
    break;
  case Run::BlanksInFormula:
    sheet = Around(head + labels + R"(<row r="2"><c r="A2"><f>)", c,
                   R"(</f><v>1</v></c><c r="B2"><v>2</v></c></row>)" + second + tail);
    break;
  case Run::BlanksInSharedStrings:
    sheet = {{head + labels + first + second + tail}};
    break;
  }
  entries.push_back({"xl/worksheets/sheet1.xml", sheet});
  return entries;
}

// The same sheet as an OpenDocument spreadsheet.
std::vector<ZipEntryContent> Spreadsheet(const RunCase& c) {
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
      "<table:table table:name=\"S\">";
  const auto row = [](const char* a, const char* b, const char* type) {
    return std::string("<table:table-row><table:table-cell office:value-type=\"") + type +
           "\" office:value=\"" + a + "\"><text:p>" + a + "</text:p></table:table-cell>" +
           "<table:table-cell office:value-type=\"" + type + "\" office:value=\"" + b + "\"><text:p>" + b +
           "</text:p></table:table-cell></table:table-row>";
  };
  const std::string labels = row("q1", "q2", "string");
  const std::string first = row("1", "2", "float");
  const std::string second = row("3", "4", "float");
  const std::string tail = "</table:table></office:spreadsheet></office:body></office:document-content>";
  std::vector<ZipPiece> content;
  switch (c.run) {
  case Run::BlanksAfterRows:
    content = Around(head + labels + first + second, c, tail);
    break;
  case Run::CommentsBetweenRows:
    content = Around(head + labels + first, c, second + tail);
    break;
  case Run::BlanksInUnknown:
    content = Around(head + labels + first + second + "<table:shapes>", c, "</table:shapes>" + tail);
    break;
  case Run::BlanksInFormula:
    content = Around(head + labels +
                         "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\">"
                         "<office:annotation><text:p>",
                     c,
                     "</text:p></office:annotation><text:p>1</text:p></table:table-cell>"
                     "<table:table-cell office:value-type=\"float\" office:value=\"2\"><text:p>2</text:p>"
                     "</table:table-cell></table:table-row>" +
                         second + tail);
    break;
  case Run::BlanksInSharedStrings:
    break;
  }
  return {{"mimetype", {{"application/vnd.oasis.opendocument.spreadsheet"}}}, {"content.xml", content}};
}

class SpreadsheetRun : public testing_files::ScratchFolderTest,
                       public testing::WithParamInterface<RunCase> {};

TEST_P(SpreadsheetRun, ImportsTheSheetInTheMemoryItFills) {
#ifdef ALPHACALC_SANITIZED
  GTEST_SKIP() << "the address-space limit does not mix with the sanitizers' shadow memory";
#endif
  const RunCase& c = GetParam();
  const QString path = Path(QStringLiteral("run.") + QString::fromLatin1(c.ending));
  testing_files::WriteZip(path, QString::fromLatin1(c.ending) == u"xlsx" ? Workbook(c) : Spreadsheet(c));
  const int outcome = RunWithinAddressSpace(kRoom, [&] {
    const Worksheet sheet = ImportDataFile(path, TextSettings{CodePage::Utf8(), QLatin1Char('.')}, {},
                                           CsvQuoting::None, c.threads > 0 ? c.threads : MachineThreads());
    const bool expected = sheet.ColCount() == 3 && sheet.RowCount() == 4 && sheet.Cell(1, 1) == u"q1" &&
                          sheet.Cell(2, 1) == u"q2" && sheet.Cell(1, 2) == u"1" && sheet.Cell(2, 2) == u"2" &&
                          sheet.Cell(1, 3) == u"3" && sheet.Cell(2, 3) == u"4";
    return expected ? kAsExpected : kOtherCells;
  });
  EXPECT_EQ(outcome, kAsExpected) << "1: other cells, 2: out of memory, 3: an error, 4: killed";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SpreadsheetRun,
    testing::Values(
        // The workbook of the report: three rows, then a gigabyte of blanks before </sheetData>;
        // read in pieces on the threads, and in one pass.
        RunCase{"xlsx_gigabyte_of_blanks_after_rows", "xlsx", Run::BlanksAfterRows, 1024, 0},
        RunCase{"xlsx_blanks_after_rows_one_pass", "xlsx", Run::BlanksAfterRows, 192, 1},
        RunCase{"xlsx_comments_between_rows", "xlsx", Run::CommentsBetweenRows, 192, 0},
        RunCase{"xlsx_blanks_in_an_unknown_element", "xlsx", Run::BlanksInUnknown, 192, 0},
        RunCase{"xlsx_blanks_in_a_formula", "xlsx", Run::BlanksInFormula, 192, 0},
        RunCase{"xlsx_blanks_between_shared_strings", "xlsx", Run::BlanksInSharedStrings, 192, 0},
        RunCase{"ods_blanks_after_rows", "ods", Run::BlanksAfterRows, 192, 0},
        RunCase{"ods_comments_between_rows", "ods", Run::CommentsBetweenRows, 192, 0},
        RunCase{"ods_blanks_in_an_unknown_element", "ods", Run::BlanksInUnknown, 192, 0},
        RunCase{"ods_blanks_in_an_annotation", "ods", Run::BlanksInFormula, 192, 0}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace alphacalc
