#include "datafiles/export_formats.h"

#include "datafiles/xlsx_export.h"
#include "worksheet/csv.h"

namespace alphacalc {

namespace {

const ExportFormat kFormats[] = {
    {"xlsx", ".xlsx", "Excel ブック", ExportXlsxFile},
    {"csv", ".csv", "CSV files", ExportCsvFile},
};

} // namespace

std::span<const ExportFormat> ExportFormats() {
  return kFormats;
}

} // namespace alphacalc
