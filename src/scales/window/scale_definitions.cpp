#include "scales/window/scale_definitions.h"

#include <QRegularExpression>

#include "textio/text_file.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {

ScaleDefinitions& ScaleDefinitions::Of(TFRdRawDt& window) {
  auto* definitions = window.findChild<ScaleDefinitions*>(QString(), Qt::FindDirectChildrenOnly);
  if (definitions == nullptr) definitions = new ScaleDefinitions(&window);
  return *definitions;
}

namespace {

QString Place(std::size_t index) {
  return QStringLiteral("%1 番目の尺度").arg(index + 1);
}

} // namespace

QString KeysText(const std::vector<Scale>& scales) {
  QStringList lines;
  for (const Scale& scale : scales)
    lines << KeysLine(scale);
  return lines.join(QLatin1Char('\n'));
}

std::vector<Scale> CheckedScales(const std::vector<Scale>& scales) {
  try {
    std::vector<Scale> checked = ParseKeys(KeysText(scales));
    for (std::size_t i = 0; i < checked.size(); ++i)
      checked[i].origin = Place(i);
    return checked;
  } catch (const KeysError& error) {
    // The text has one line a scale: a line is the scale of its place in the list.
    const QString text = QString::fromStdString(error.what());
    static const QRegularExpression line(QStringLiteral("(\\d+) 行目"));
    QString message;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : line.globalMatch(text)) {
      message += text.mid(from, match.capturedStart() - from) + Place(match.captured(1).toULongLong() - 1);
      from = match.capturedEnd();
    }
    message += text.mid(from);
    throw KeysError(message);
  }
}

void SaveKeysFile(const std::vector<Scale>& scales, const QString& path) {
  const std::vector<Scale> checked = CheckedScales(scales);
  TextFile out(CodePage::Utf8());
  out.CreateForWriting(path, TextFile::Replace::WhenComplete);
  for (const Scale& scale : checked) {
    out.WriteText(KeysLine(scale));
    out.EndLine();
  }
  out.CloseTextFile();
}

} // namespace alphacalc
