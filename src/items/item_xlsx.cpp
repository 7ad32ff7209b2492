#include "items/item_xlsx.h"

#include "items/item_report.h"
#include "worksheet/xlsx_export.h"

namespace alphacalc {

namespace {

OptionalReal Count(const std::optional<int>& count) {
  return count ? OptionalReal(*count) : std::nullopt;
}

QString LevelPercent(long double level) {
  return QString::number(static_cast<double>(level * 100.0L), 'g', 15);
}

} // namespace

std::vector<XlsxFigure> ItemXlsxFigures(const ItemAnalysis& a) {
  const QString interval =
      QStringLiteral("α係数の ") + LevelPercent(a.level) + QStringLiteral("% 信頼区間 (Feldt) ");
  return {
      {QStringLiteral("項目数"), Count(a.k)},
      {QStringLiteral("観測数"), Count(a.observations)},
      {QStringLiteral("除外した観測数"), Count(a.dropped)},
      {QStringLiteral("クロンバックのα係数"), a.alpha},
      {QStringLiteral("標準化α係数"), a.standardizedAlpha},
      {QStringLiteral("項目間相関の平均"), a.meanInterItemR},
      {interval + QStringLiteral("下限"), a.ciLower},
      {interval + QStringLiteral("上限"), a.ciUpper},
      {QStringLiteral("尺度得点の平均"), a.scaleMean},
      {QStringLiteral("尺度得点の標準偏差"), a.scaleSd},
  };
}

void SaveItemAnalysisXlsx(const ItemAnalysis& analysis, const QString& path, const TextSettings& settings) {
  XlsxWorkbook book;
  book.AddSheet(QStringLiteral("項目分析"));
  WriteItemAnalysisSheet(book, analysis);
  book.Save(path, settings);
}

void WriteItemAnalysisSheet(XlsxWorkbook& book, const ItemAnalysis& analysis) {
  const auto number = [&book](int row, int column, const OptionalReal& value) {
    if (value) book.WriteNumber(row, column, static_cast<double>(*value));
  };
  int row = 0;
  for (const XlsxFigure& figure : ItemXlsxFigures(analysis)) {
    book.WriteText(row, 0, figure.title);
    number(row, 1, figure.value);
    ++row;
  }
  ++row;
  const QStringList titles = ItemTableTitles();
  for (int column = 0; column < titles.size(); ++column)
    book.WriteText(row, column, titles[column]);
  for (const ItemStatistics& item : analysis.items) {
    ++row;
    book.WriteText(row, 0, item.label);
    number(row, 1, item.mean);
    number(row, 2, item.sd);
    number(row, 3, item.r);
    number(row, 4, item.rDrop);
    number(row, 5, item.alphaIfDeleted);
    number(row, 6, item.stdAlphaIfDeleted);
  }
  book.SetColumnWidth(0, 0, 36);
  book.SetColumnWidth(1, 6, 14);
}

} // namespace alphacalc
