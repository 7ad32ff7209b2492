// The CSV file of other programs, read by RFC 4180, through the import-format table (see
// data_file_import.h for what is checked).

#include "data_file_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return alphacalc::fuzz::FuzzDataFile("csv_rfc4180", "data.csv", data, size);
}
