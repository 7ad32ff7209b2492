/*
 * Keeps a worksheet window's scale definitions in a child object of that window and turns them
 * into two texts: compact JSON for the recovery copy and keys lines for a file. Checking has no
 * rules of its own here: the scales are written as keys lines and read back by the keys parser,
 * whose line numbers are then reworded as places in the list. Callers change the public fields
 * directly and have to call Changed or InFile themselves afterwards.
 */
#include "scales/window/scale_definitions.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "textio/text_file.h"
#include "worksheet/window/frdrawdt.h"
#include "worksheet/window/recovery_keeper.h"

namespace alphacalc {

ScaleDefinitions::ScaleDefinitions(TFRdRawDt& window) : QObject(&window), m_window(window) {}

ScaleDefinitions& ScaleDefinitions::Of(TFRdRawDt& window) {
  ScaleDefinitions* definitions = Find(window);
  if (definitions == nullptr) definitions = new ScaleDefinitions(window);
  return *definitions;
}

// Looks at direct children only, so definitions belonging to a window nested below this one are
// not taken for its own.
ScaleDefinitions* ScaleDefinitions::Find(TFRdRawDt& window) {
  return window.findChild<ScaleDefinitions*>(QString(), Qt::FindDirectChildrenOnly);
}

void ScaleDefinitions::Changed() {
  if (RecoveryKeeper* keeper = m_window.Recovery()) keeper->SectionChanged();
}

void ScaleDefinitions::InFile() {
  if (RecoveryKeeper* keeper = m_window.Recovery())
    keeper->SectionInFile(QString::fromLatin1(kScalesRecoverySection));
}

namespace {

// Error has no return in the switch, so a value outside the four names also comes out as "error".
const char* MissingName(MissingData missing) {
  switch (missing) {
  case MissingData::Listwise:
    return "listwise";
  case MissingData::Pairwise:
    return "pairwise";
  case MissingData::Fiml:
    return "fiml";
  case MissingData::Error:
    break;
  }
  return "error";
}

} // namespace

QByteArray ScaleDefinitions::RecoveryBytes() const {
  // Without scales the other two choices are not written either, so restoring empty bytes gives
  // their defaults.
  if (scales.empty()) return {};
  QJsonArray list;
  for (const Scale& scale : scales) {
    QJsonArray items;
    for (const ScaleItem& item : scale.items)
      items.append(QJsonObject{{"label", item.label}, {"reversed", item.reversed}});
    list.append(QJsonObject{{"name", scale.name}, {"items", items}});
  }
  const QJsonObject root{{"scales", list},
                         {"missing", MissingName(missing)},
                         {"score", scoreKind == ScoreKind::Sum ? "sum" : "mean"}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void ScaleDefinitions::Restore(const QByteArray& bytes) {
  // Bytes that are not a JSON object give an empty root, which leaves no scales,
  // MissingData::Error and mean scores.
  const QJsonObject root = QJsonDocument::fromJson(bytes).object();
  scales.clear();
  for (const QJsonValue& value : root.value("scales").toArray()) {
    const QJsonObject object = value.toObject();
    Scale scale{object.value("name").toString(), {}, {}};
    for (const QJsonValue& item : object.value("items").toArray())
      scale.items.push_back(
          {item.toObject().value("label").toString(), item.toObject().value("reversed").toBool()});
    scales.push_back(std::move(scale));
  }
  const QString method = root.value("missing").toString();
  missing = MissingData::Error;
  // Error needs no turn here: it is set beforehand and stays for a missing or unknown name.
  for (MissingData named : {MissingData::Listwise, MissingData::Pairwise, MissingData::Fiml}) {
    if (method == QLatin1String(MissingName(named))) missing = named;
  }
  scoreKind = root.value("score").toString() == "sum" ? ScoreKind::Sum : ScoreKind::Mean;
}

namespace {

QString Place(std::size_t index) {
  return ScaleDefinitions::tr("%1 番目の尺度").arg(index + 1);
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
    // One scale makes one line, so index i of the parsed scales is index i of the list, and the
    // origin can name that place instead of a line.
    std::vector<Scale> checked = ParseKeys(KeysText(scales));
    for (std::size_t i = 0; i < checked.size(); ++i)
      checked[i].origin = Place(i);
    return checked;
  } catch (const KeysError& error) {
    // The text has one line a scale: a line is the scale of its place in the list.
    const QString text = QString::fromStdString(error.what());
    // The keys name a line as their translation has it ("%1 行目"), the number where %1 stands.
    const QStringList around =
        QCoreApplication::translate("ScaleKeys", "%1 行目").split(QStringLiteral("%1"));
    // Untranslated, the piece before %1 is empty and the one after it is " 行目", so the pattern
    // finds "2 行目". Both pieces are escaped because a translation may hold characters special to a
    // pattern.
    const QRegularExpression line(QRegularExpression::escape(around.value(0)) + QStringLiteral("(\\d+)") +
                                  QRegularExpression::escape(around.value(1)));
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
  // The check comes before the file is created, and its result, the scales as the parser read
  // them, is what gets written.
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
