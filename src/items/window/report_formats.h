#pragma once

#include <functional>

#include <QString>

#include "items/item_report.h"
#include "platform/save_formats.h"

// What the analyses' windows save, one entry a format: the report as text, CSV or JSON, each
// written by report, then the Excel workbook, written by workbook. Entry 0, the text, is the one a
// name of no entry's ending gets.
namespace alphacalc {

SaveFormats ReportFormats(std::function<void(const QString& path, ItemsFormat format)> report,
                          std::function<void(const QString& path)> workbook);

} // namespace alphacalc
