#include "scales/scale_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include "textio/number_text.h"

namespace alphacalc {

namespace {

constexpr int kField = 15;

QString Fixed(const OptionalReal& value, QChar separator) {
  return RightJustify(value ? FormatFixed(*value, separator) : QStringLiteral("—"), kField);
}

QString General(const OptionalReal& value, QChar separator) {
  return RightJustify(value ? FormatGeneral(*value, separator) : QStringLiteral("—"), kField);
}

QStringList ScaleNames(const ScalesAnalysis& a) {
  QStringList names;
  for (const ScaleResult& scale : a.scales)
    names << scale.scale.name;
  return names;
}

// A table of figures with a title per row and a scale per column, each field right-justified.
void ReportTable(QStringList& lines, const QString& title, const QStringList& rows, const RealTable& table,
                 const QStringList& columns, QChar separator) {
  lines << QString() << QString() << title << QString();
  QString heading = RightJustify(QString(), kField);
  for (const QString& column : columns)
    heading += RightJustify(column, kField);
  lines << heading;
  for (qsizetype u = 0; u < rows.size(); ++u) {
    QString line = RightJustify(rows[u], kField);
    for (const OptionalReal& value : table[static_cast<std::size_t>(u)])
      line += Fixed(value, separator);
    lines << line;
  }
}

QStringList ReportLines(const ScalesAnalysis& a, const TextSettings& settings) {
  const QChar separator = settings.decimalSeparator;
  QStringList lines{QStringLiteral("尺度ごとの分析 ＝"), QString()};
  lines << QStringLiteral("尺度の数 =") + RightJustify(QString::number(a.scales.size()), 9)
        << QStringLiteral("観測数 =") + RightJustify(QString::number(a.Observations()), 9)
        << QStringLiteral("尺度得点 = ") +
               (a.scoreKind == ScoreKind::Mean ? QStringLiteral("項目の平均") : QStringLiteral("項目の合計"))
        << QStringLiteral("逆転項目 = (最大値 + 最小値) − 値、最大値 + 最小値 = ") +
               FormatGeneral(a.reflection, separator);

  lines << QString() << QString() << QStringLiteral("尺度 ＝") << QString();
  QString heading;
  for (const QString& title :
       {QStringLiteral("尺度"), QStringLiteral("項目数"), QStringLiteral("観測数"),
        QStringLiteral("得点の平均"), QStringLiteral("得点の標準偏差"), QStringLiteral("α係数")})
    heading += RightJustify(title, kField);
  lines << heading;
  for (const ScaleResult& scale : a.scales) {
    lines << RightJustify(scale.scale.name, kField) +
                 RightJustify(QString::number(scale.scale.items.size()), kField) +
                 RightJustify(QString::number(scale.scored), kField) + General(scale.scoreMean, separator) +
                 General(scale.scoreSd, separator) + Fixed(scale.analysis.alpha, separator);
  }
  const QStringList names = ScaleNames(a);
  ReportTable(lines, QStringLiteral("尺度得点の相関 ＝"), names, a.scaleCorrelations, names, separator);
  ReportTable(lines, QStringLiteral("希薄化を修正した尺度得点の相関 (対角はα係数) ＝"), names,
              a.correctedCorrelations, names, separator);
  ReportTable(lines, QStringLiteral("項目と尺度得点の相関 ＝"),
              QStringList(a.itemLabels.begin(), a.itemLabels.end()), a.itemScaleCorrelations, names,
              separator);

  for (const ScaleResult& scale : a.scales) {
    lines << QString() << QString() << QStringLiteral("尺度 ＝ ") + KeysLine(scale.scale) << QString();
    lines << ItemAnalysisLines(scale.analysis, ItemsFormat::Text, settings);
  }
  return lines;
}

QString CsvRow(const QString& first, const std::vector<OptionalReal>& values) {
  QStringList fields{CsvField(first)};
  for (const OptionalReal& value : values)
    fields << ShortestNumber(value);
  return fields.join(QLatin1Char(','));
}

void CsvTable(QStringList& lines, const QString& title, const QStringList& rows, const RealTable& table,
              const QStringList& columns) {
  QStringList heading{title};
  for (const QString& column : columns)
    heading << CsvField(column);
  lines << QString() << heading.join(QLatin1Char(','));
  for (qsizetype u = 0; u < rows.size(); ++u)
    lines << CsvRow(rows[u], table[static_cast<std::size_t>(u)]);
}

QStringList CsvLines(const ScalesAnalysis& a, const TextSettings& settings) {
  QStringList lines{QStringLiteral("scale,items,observations,dropped,score_mean,score_sd,alpha")};
  for (const ScaleResult& scale : a.scales) {
    lines << QStringList{CsvField(scale.scale.name),          QString::number(scale.scale.items.size()),
                         QString::number(scale.scored),       QString::number(scale.analysis.dropped),
                         ShortestNumber(scale.scoreMean),     ShortestNumber(scale.scoreSd),
                         ShortestNumber(scale.analysis.alpha)}
                 .join(QLatin1Char(','));
  }
  const QStringList names = ScaleNames(a);
  CsvTable(lines, QStringLiteral("scale_correlations"), names, a.scaleCorrelations, names);
  CsvTable(lines, QStringLiteral("corrected_correlations"), names, a.correctedCorrelations, names);
  CsvTable(lines, QStringLiteral("item_scale_correlations"),
           QStringList(a.itemLabels.begin(), a.itemLabels.end()), a.itemScaleCorrelations, names);
  for (const ScaleResult& scale : a.scales) {
    lines << QString() << QStringLiteral("scale,") + CsvField(scale.scale.name);
    lines << ItemAnalysisLines(scale.analysis, ItemsFormat::Csv, settings);
  }
  return lines;
}

QString JsonTable(const RealTable& table) {
  QStringList rows;
  for (const std::vector<OptionalReal>& row : table) {
    QJsonArray values;
    for (const OptionalReal& value : row)
      values.append(JsonNumber(value));
    rows << QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
  }
  return QLatin1Char('[') + rows.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString Json(const ScalesAnalysis& a, const TextSettings& settings) {
  QStringList scales;
  for (const ScaleResult& scale : a.scales) {
    QStringList items;
    for (const ScaleItem& item : scale.scale.items)
      items << OrderedObject()
                   .Add(QStringLiteral("label"), item.label)
                   .Add(QStringLiteral("reversed"), item.reversed)
                   .Text();
    // The item analysis's own object, its members after the scale's name and items; its first
    // member, the number of items, is left out, as the list of items gives it and an object must
    // not have two members "items".
    QString analysis = ItemAnalysisLines(scale.analysis, ItemsFormat::Json, settings).join(QString());
    analysis.remove(QRegularExpression(QStringLiteral("^\\{\"items\": \\d+, ")));
    QString object = OrderedObject()
                         .Add(QStringLiteral("name"), scale.scale.name)
                         .AddText(QStringLiteral("items"),
                                  QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']'))
                         .Text();
    object.chop(1);
    scales << object + QStringLiteral(", ") + analysis;
  }
  return OrderedObject()
      .AddText(QStringLiteral("scales"),
               QLatin1Char('[') + scales.join(QStringLiteral(", ")) + QLatin1Char(']'))
      .AddText(QStringLiteral("scale_correlations"), JsonTable(a.scaleCorrelations))
      .AddText(QStringLiteral("corrected_correlations"), JsonTable(a.correctedCorrelations))
      .AddText(QStringLiteral("item_scale_correlations"), JsonTable(a.itemScaleCorrelations))
      .Text();
}

void WriteLines(TextFile& out, const QStringList& lines) {
  for (const QString& line : lines) {
    out.WriteText(line);
    out.EndLine();
  }
}

} // namespace

QStringList ScalesAnalysisLines(const ScalesAnalysis& analysis, ItemsFormat format,
                                const TextSettings& settings) {
  switch (format) {
  case ItemsFormat::Text:
    return ReportLines(analysis, settings);
  case ItemsFormat::Csv:
    return CsvLines(analysis, settings);
  case ItemsFormat::Json:
    return {Json(analysis, settings)};
  }
  return {};
}

void WriteScores(TextFile& out, const ScalesAnalysis& analysis) {
  QStringList heading{QStringLiteral("observation")};
  for (const ScaleResult& scale : analysis.scales)
    heading << CsvField(scale.scale.name);
  WriteLines(out, {heading.join(QLatin1Char(','))});
  QString line;
  for (int i = 1; i <= analysis.Observations(); ++i) {
    line.setNum(i);
    for (std::size_t s = 0; s < analysis.scales.size(); ++s)
      line += QLatin1Char(',') + ShortestNumber(analysis.Score(s, i));
    out.WriteText(line);
    out.EndLine();
  }
}

void SaveScalesAnalysis(const ScalesAnalysis& analysis, const QString& path, ItemsFormat format,
                        const QString& scoresPath, const TextSettings& settings) {
  TextFile out(ItemOutputCodePage(format, settings));
  out.CreateForWriting(path, TextFile::Replace::WhenComplete);
  TextFile scores(settings.codePage);
  if (!scoresPath.isEmpty()) scores.CreateForWriting(scoresPath, TextFile::Replace::WhenComplete);
  WriteLines(out, ScalesAnalysisLines(analysis, format, settings));
  if (!scoresPath.isEmpty()) WriteScores(scores, analysis);
  out.CloseTextFile();
  if (!scoresPath.isEmpty()) scores.CloseTextFile();
}

} // namespace alphacalc
