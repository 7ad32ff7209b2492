#include "items/item_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include "textio/number_text.h"

namespace alphacalc {

namespace {

// Field width of the item table, as of the calculation report's statistics.
constexpr int kField = 15;
// The alpha line's field: WriteReal with width 9 and 5 decimals.
constexpr int kAlphaWidth = 9;
constexpr int kAlphaDecimals = 5;

const QString kUndefined = QStringLiteral("—");

QString AlphaField(const OptionalReal& value) {
  if (!value) return RightJustify(kUndefined, kAlphaWidth);
  return QString::fromStdString(RealField(*value, kAlphaWidth, kAlphaDecimals));
}

QString GeneralField(const OptionalReal& value, QChar separator, int width) {
  return RightJustify(value ? FormatGeneral(*value, separator) : kUndefined, width);
}

QString FixedField(const OptionalReal& value, QChar separator, int width) {
  return RightJustify(value ? FormatFixed(*value, separator) : kUndefined, width);
}

QString CountField(const std::optional<int>& value) {
  if (!value) return RightJustify(kUndefined, kAlphaWidth);
  return QString::fromStdString(IntegerField(*value, kAlphaWidth));
}

// The level as a percentage, in the general rendering ("95", "99.5").
QString Percent(long double level, QChar separator) {
  return FormatGeneral(level * 100.0L, separator);
}

QStringList ReportLines(const ItemAnalysis& a, QChar separator) {
  QStringList lines;
  lines << QStringLiteral("項目分析 ＝") << QString();
  const QList<ScaleFigure> figures = ScaleFigures(a, separator);
  for (qsizetype i = 0; i < figures.size(); ++i) {
    // The counts, then the alpha figures, then the total score's.
    if (i == 3) lines << QString();
    lines << figures[i].title + QStringLiteral(" =") + figures[i].field;
  }

  lines << QString() << QString() << QStringLiteral("項目統計量 ＝") << QString();
  QString heading;
  for (const QString& title : ItemTableTitles())
    heading += RightJustify(title, kField);
  lines << heading;
  for (const ItemStatistics& item : a.items) {
    QString line;
    for (const QString& text : ItemTableTexts(item, separator))
      line += RightJustify(text, kField);
    lines << line;
  }

  const auto flagSection = [&](const QString& title, auto flagged, auto figure) {
    lines << QString() << QString() << title << QString();
    bool any = false;
    for (const ItemStatistics& item : a.items) {
      if (!(a.*flagged)(item)) continue;
      any = true;
      lines << RightJustify(item.label, kField) + FixedField(item.*figure, separator, kField);
    }
    if (!any) lines << RightJustify(QStringLiteral("なし"), kField);
  };
  flagSection(QStringLiteral("逆転項目の可能性 (修正済み項目-全体相関が負) ＝"),
              &ItemAnalysis::PossiblyReversed, &ItemStatistics::rDrop);
  flagSection(QStringLiteral("削除するとα係数が上がる項目 (削除時α係数) ＝"),
              &ItemAnalysis::DeletionRaisesAlpha, &ItemStatistics::alphaIfDeleted);
  return lines;
}

} // namespace

// One value in Qt's JSON rendering: the document of a one-element array, brackets dropped.
QString JsonText(const QJsonValue& value) {
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QJsonValue JsonNumber(const OptionalReal& value) {
  if (!value) return QJsonValue(QJsonValue::Null);
  return QJsonValue(static_cast<double>(*value));
}

namespace {

QString Json(const ItemAnalysis& a) {
  QStringList items;
  for (const ItemStatistics& item : a.items) {
    items << OrderedObject()
                 .Add(QStringLiteral("label"), item.label)
                 .Add(QStringLiteral("mean"), JsonNumber(item.mean))
                 .Add(QStringLiteral("sd"), JsonNumber(item.sd))
                 .Add(QStringLiteral("r"), JsonNumber(item.r))
                 .Add(QStringLiteral("r_drop"), JsonNumber(item.rDrop))
                 .Add(QStringLiteral("alpha_if_deleted"), JsonNumber(item.alphaIfDeleted))
                 .Add(QStringLiteral("std_alpha_if_deleted"), JsonNumber(item.stdAlphaIfDeleted))
                 .Text();
  }
  const QString interval = OrderedObject()
                               .Add(QStringLiteral("level"), JsonNumber(a.level))
                               .Add(QStringLiteral("lower"), JsonNumber(a.ciLower))
                               .Add(QStringLiteral("upper"), JsonNumber(a.ciUpper))
                               .Add(QStringLiteral("method"), QStringLiteral("feldt"))
                               .Text();
  return OrderedObject()
      .Add(QStringLiteral("items"), a.k)
      .Add(QStringLiteral("observations"), a.observations ? QJsonValue(*a.observations) : QJsonValue())
      .Add(QStringLiteral("dropped"), a.dropped)
      .Add(QStringLiteral("alpha"), JsonNumber(a.alpha))
      .Add(QStringLiteral("standardized_alpha"), JsonNumber(a.standardizedAlpha))
      .Add(QStringLiteral("mean_inter_item_r"), JsonNumber(a.meanInterItemR))
      .Add(QStringLiteral("scale_mean"), JsonNumber(a.scaleMean))
      .Add(QStringLiteral("scale_sd"), JsonNumber(a.scaleSd))
      .AddText(QStringLiteral("alpha_ci"), interval)
      .AddText(QStringLiteral("item_statistics"),
               QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']'))
      .Text();
}

// The figures of an item in the table's order, each as its shortest text.
QStringList ItemFields(const ItemStatistics& item) {
  return {ShortestNumber(item.mean),
          ShortestNumber(item.sd),
          ShortestNumber(item.r),
          ShortestNumber(item.rDrop),
          ShortestNumber(item.alphaIfDeleted),
          ShortestNumber(item.stdAlphaIfDeleted)};
}

} // namespace

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a line end.
QString CsvField(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
      !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
    return text;
  }
  QString quoted = text;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

QStringList CsvLines(const ItemAnalysis& a) {
  QStringList lines{QStringLiteral("label,mean,sd,r,r_drop,alpha_if_deleted,std_alpha_if_deleted")};
  for (const ItemStatistics& item : a.items)
    lines << (QStringList{CsvField(item.label)} + ItemFields(item)).join(QLatin1Char(','));
  return lines;
}

} // namespace

QList<ScaleFigure> ScaleFigures(const ItemAnalysis& a, QChar separator) {
  return {
      {QStringLiteral("項目数"), CountField(a.k)},
      {QStringLiteral("観測数"), CountField(a.observations)},
      {QStringLiteral("除外した観測数"), CountField(a.dropped)},
      {QStringLiteral("クロンバックのα係数"), AlphaField(a.alpha)},
      {QStringLiteral("標準化α係数"), AlphaField(a.standardizedAlpha)},
      {QStringLiteral("項目間相関の平均"), AlphaField(a.meanInterItemR)},
      {QStringLiteral("α係数の ") + Percent(a.level, separator) + QStringLiteral("% 信頼区間 (Feldt)"),
       AlphaField(a.ciLower) + QStringLiteral(" ～") + AlphaField(a.ciUpper)},
      {QStringLiteral("尺度得点の平均"), GeneralField(a.scaleMean, separator, kField)},
      {QStringLiteral("尺度得点の標準偏差"), GeneralField(a.scaleSd, separator, kField)},
  };
}

QStringList ItemTableTexts(const ItemStatistics& item, QChar separator) {
  return {item.label,
          GeneralField(item.mean, separator, 0),
          GeneralField(item.sd, separator, 0),
          FixedField(item.r, separator, 0),
          FixedField(item.rDrop, separator, 0),
          FixedField(item.alphaIfDeleted, separator, 0),
          FixedField(item.stdAlphaIfDeleted, separator, 0)};
}

QString ShortestNumber(const OptionalReal& value) {
  return value ? JsonText(JsonNumber(value)) : QString();
}

QStringList ItemTableTitles() {
  return {QStringLiteral("項目"),         QStringLiteral("平均値"),     QStringLiteral("標準偏差"),
          QStringLiteral("項目-全体 r"),  QStringLiteral("修正済み r"), QStringLiteral("削除時α係数"),
          QStringLiteral("削除時標準化α")};
}

QStringList ItemAnalysisLines(const ItemAnalysis& analysis, ItemsFormat format,
                              const TextSettings& settings) {
  switch (format) {
  case ItemsFormat::Text:
    return ReportLines(analysis, settings.decimalSeparator);
  case ItemsFormat::Csv:
    return CsvLines(analysis);
  case ItemsFormat::Json:
    return {Json(analysis)};
  }
  return {};
}

CodePage ItemOutputCodePage(ItemsFormat format, const TextSettings& settings) {
  return format == ItemsFormat::Json ? CodePage::Utf8() : settings.codePage;
}

void WriteItemAnalysis(TextFile& out, const ItemAnalysis& analysis, ItemsFormat format,
                       const TextSettings& settings) {
  for (const QString& line : ItemAnalysisLines(analysis, format, settings)) {
    out.WriteText(line);
    out.EndLine();
  }
}

void SaveItemAnalysis(const ItemAnalysis& analysis, const QString& path, ItemsFormat format,
                      const TextSettings& settings) {
  TextFile out(ItemOutputCodePage(format, settings));
  out.CreateForWriting(path);
  WriteItemAnalysis(out, analysis, format, settings);
  out.CloseTextFile();
}

QString ItemTableTsv(const ItemAnalysis& analysis) {
  QString tsv = ItemTableTitles().join(QLatin1Char('\t')) + QLatin1Char('\n');
  for (const ItemStatistics& item : analysis.items) {
    QString label = item.label;
    label.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    tsv += (QStringList{label} + ItemFields(item)).join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return tsv;
}

} // namespace alphacalc
