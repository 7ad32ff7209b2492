// The por file of the import-format table (see data_file_import.h for what is checked).

#include "data_file_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return alphacalc::fuzz::FuzzDataFile("por", "data.por", data, size);
}
