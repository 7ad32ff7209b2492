// Number tokens and cell texts. The first byte is a program of four two-bit steps, repeated until
// the data ends: read an integer, read a real, skip to the data or the next line, or read a line
// and take it as a cell's text. The rest of the input is the file the steps read.

#include <cmath>

#include "fuzz_support.h"
#include "textio/errors.h"
#include "textio/number_text.h"
#include "textio/text_file.h"

using namespace alphacalc;

namespace {

void RequireBadNumber(const InputOutputError& error) {
  fuzz::Require(error.code() == InputOutputError::InvalidNumber,
                "an input/output error other than a bad number");
}

void TakeAsCell(const QString& text) {
  for (const QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
    try {
      fuzz::Require(std::isfinite(CellToNumber(text, separator, CodePage::Cp932())),
                    "a cell read as no finite number");
    } catch (const ConversionError&) {
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (const auto value = ParseRealToken(bytes))
    fuzz::Require(std::isfinite(*value), "a real token read as no finite number");
  ParseIntToken(bytes);

  const unsigned program = data[0];
  TextFile file(CodePage::Cp932());
  file.OpenForReading(fuzz::WriteScratchFile("tokens.txt", data + 1, size - 1));
  for (unsigned step = 0; !file.AtEndOfFile(); ++step) {
    switch ((program >> (2 * (step % 4))) & 3U) {
    case 0:
      try {
        file.ReadInt();
      } catch (const InputOutputError& error) {
        RequireBadNumber(error);
      }
      break;
    case 1:
      try {
        fuzz::Require(std::isfinite(file.ReadReal()), "a real read as no finite number");
      } catch (const InputOutputError& error) {
        RequireBadNumber(error);
      }
      break;
    case 2:
      file.SkipBlanksAndTestEnd();
      file.SkipLine();
      break;
    default:
      TakeAsCell(file.ReadLine());
      break;
    }
  }
  file.CloseTextFile();
  return 0;
}
