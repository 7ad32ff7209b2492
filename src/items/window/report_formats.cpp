/*
 * Builds the list of save choices: the text, CSV and JSON entries share one callback, each with
 * its own format bound in, while the workbook entry calls a separate one.
 */
#include "items/window/report_formats.h"

#include <utility>

#include <QCoreApplication>

namespace alphacalc {

SaveFormats ReportFormats(std::function<void(const QString& path, ItemsFormat format)> report,
                          std::function<void(const QString& path)> workbook) {
  const auto as = [&report](ItemsFormat format) {
    // Copies report, so the entries stay callable after this function returns.
    return [report, format](const QString& path) { report(path, format); };
  };
  return {
      {QCoreApplication::translate("alphacalc::ItemAnalysisWindow", "テキスト"), QStringLiteral(".txt"),
       as(ItemsFormat::Text)},
      {QStringLiteral("CSV"), QStringLiteral(".csv"), as(ItemsFormat::Csv)},
      {QStringLiteral("JSON"), QStringLiteral(".json"), as(ItemsFormat::Json)},
      {QCoreApplication::translate("alphacalc::ItemAnalysisWindow", "Excel ブック"), QStringLiteral(".xlsx"),
       std::move(workbook)},
  };
}

} // namespace alphacalc
