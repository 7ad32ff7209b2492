#include "datafiles/export_formats.h"

#include <QtGlobal>

#include "datafiles/xlsx_export.h"
#include "worksheet/csv.h"

namespace alphacalc {

namespace {

// The prompt's names are translated in the worksheet window's context, where the prompt is.
const ExportFormat kFormats[] = {
    {"xlsx", ".xlsx", QT_TRANSLATE_NOOP("alphacalc::TFRdRawDt", "Excel ブック"), ExportXlsxFile},
    {"csv", ".csv", QT_TRANSLATE_NOOP("alphacalc::TFRdRawDt", "CSV files"), ExportCsvFile},
};

} // namespace

std::span<const ExportFormat> ExportFormats() {
  return kFormats;
}

} // namespace alphacalc
