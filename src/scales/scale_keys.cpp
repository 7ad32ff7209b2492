/*
 * Reads scale definitions into Scale values, writes a Scale back as a line of the notation, and
 * finds the worksheet columns of its items. Each of the three readers hands its lines one by one
 * to a ScaleList, whose Add runs a fresh LineReader over the line and records the scale's name
 * with its origin; Take then ends the reading. The first malformed line throws a KeysError, so a
 * caller gets the whole list or nothing. ResolveColumns is a later step that needs the variable
 * labels of the data as well.
 */
#include "scales/scale_keys.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include "textio/code_page.h"
#include "textio/text_file.h"

namespace alphacalc {

namespace {

// isSpace covers Unicode spaces too, so a full-width blank (U+3000) parts two items just as a
// comma does.
bool Separator(QChar c) {
  return c.isSpace() || c == QLatin1Char(',');
}

// Both texts go into one arg call, so a "%1" inside a label quoted in the reason is left as it
// stands. Being noreturn, it lets Quoted end without a return value.
[[noreturn]] void Fail(const QString& origin, const QString& why) {
  throw KeysError(QCoreApplication::translate("ScaleKeys", "%1: %2").arg(origin, why));
}

QString Shape() {
  return QCoreApplication::translate("ScaleKeys", "尺度の定義は「名前: 項目 項目 -項目 …」の形で書きます");
}

// Reads one line of the notation from its start; at is where the reading stands. Returns false
// for a line with nothing but blanks and a comment.
class LineReader {
 public:
  LineReader(const QString& line, const QString& origin) : m_line(line), m_origin(origin) {}

  // The scale must come in empty, as items are appended and compared with those already there.
  // After a throw it may be half filled.
  bool Read(Scale& scale) {
    SkipBlanks(false);
    if (AtEnd()) return false;
    scale.origin = m_origin;
    if (Peek() == QLatin1Char('"')) {
      scale.name = Quoted();
      SkipBlanks(false);
      if (AtEnd() || Peek() != QLatin1Char(':')) Fail(m_origin, Shape());
    } else {
      // A "#" before the colon ends the line as a comment, so "A # b: c d" has no colon and is
      // refused. Blanks inside the name stay; only those around it go.
      const qsizetype start = m_at;
      while (!AtEnd() && Peek() != QLatin1Char(':'))
        ++m_at;
      if (AtEnd()) Fail(m_origin, Shape());
      scale.name = m_line.mid(start, m_at - start).trimmed();
    }
    ++m_at; // the colon
    if (scale.name.isEmpty())
      Fail(m_origin, QCoreApplication::translate("ScaleKeys", "尺度の名前がありません"));
    // Any run of blanks and commas counts as one gap: "a,,b" gives two items, not three.
    for (SkipBlanks(true); !AtEnd(); SkipBlanks(true)) {
      ScaleItem item;
      // Only one minus is taken off: "--a" is the item "-a" reversed. A minus inside quotes
      // belongs to the label.
      if (Peek() == QLatin1Char('-')) {
        item.reversed = true;
        ++m_at;
      }
      if (!AtEnd() && Peek() == QLatin1Char('"')) {
        item.label = Quoted();
        // Something must part a closing quote from what follows, so "a"b is refused instead of
        // being read as two items.
        if (!AtEnd() && !Separator(Peek()) && !Comment()) Fail(m_origin, Shape());
      } else {
        const qsizetype start = m_at;
        while (!AtEnd() && !Separator(Peek()) && !Comment()) {
          if (Peek() == QLatin1Char('"')) Fail(m_origin, Shape());
          ++m_at;
        }
        item.label = m_line.mid(start, m_at - start);
        // Reached by a lone minus, as in "- a": the minus is consumed and a blank follows where
        // the label should begin.
        if (item.label.isEmpty()) Fail(m_origin, Shape());
      }
      // Only the labels are compared, so "a -a" is a repeat as well.
      for (const ScaleItem& other : scale.items) {
        if (other.label == item.label)
          Fail(m_origin, QCoreApplication::translate("ScaleKeys", "項目 \"%1\" が尺度 \"%2\" に 2 回あります")
                             .arg(item.label, scale.name));
      }
      scale.items.push_back(item);
    }
    if (scale.items.size() < 2)
      Fail(m_origin,
           QCoreApplication::translate("ScaleKeys", "尺度 \"%1\" の項目が 2 つ未満です").arg(scale.name));
    return true;
  }

 private:
  // A "#" counts as the end here. Quoted tests the length itself instead, which is why a "#"
  // within quotes stays text.
  bool AtEnd() const { return m_at >= m_line.size() || Comment(); }
  bool Comment() const { return m_at < m_line.size() && m_line[m_at] == QLatin1Char('#'); }
  // Needs m_at inside the line; callers ask AtEnd first.
  QChar Peek() const { return m_line[m_at]; }

  void SkipBlanks(bool commas) {
    while (m_at < m_line.size() && (commas ? Separator(m_line[m_at]) : m_line[m_at].isSpace()))
      ++m_at;
  }

  // A text in double quotes, its doubled quotes made single; the reading stands after it.
  QString Quoted() {
    QString text;
    // The reading stands on the opening quote, which the first step passes. In "a""b" the second
    // quote is followed by another, so one is kept and both are passed; the last one closes,
    // giving a"b.
    for (++m_at; m_at < m_line.size(); ++m_at) {
      if (m_line[m_at] != QLatin1Char('"')) {
        text += m_line[m_at];
      } else if (m_at + 1 < m_line.size() && m_line[m_at + 1] == QLatin1Char('"')) {
        text += QLatin1Char('"');
        ++m_at;
      } else {
        ++m_at;
        return text;
      }
    }
    Fail(m_origin, QCoreApplication::translate("ScaleKeys", "引用符 \" が閉じていません"));
  }

  // References, not copies: the line and the origin must outlive the reader.
  const QString& m_line;
  const QString& m_origin;
  qsizetype m_at = 0;
};

// Adds a scale read from a line, refusing a name given before.
class ScaleList {
 public:
  // False when the line defines no scale (blanks and a comment).
  bool Add(const QString& line, const QString& origin) {
    Scale scale;
    if (!LineReader(line, origin).Read(scale)) return false;
    if (const auto found = m_origins.constFind(scale.name); found != m_origins.cend()) {
      Fail(origin, QCoreApplication::translate("ScaleKeys", "尺度名 \"%1\" は %2 でも使われています")
                       .arg(scale.name, *found));
    }
    m_origins.insert(scale.name, origin);
    m_scales.push_back(std::move(scale));
    return true;
  }

  // Moves the list out, so it is the last call on a ScaleList.
  std::vector<Scale> Take() {
    if (m_scales.empty())
      throw KeysError(QCoreApplication::translate("ScaleKeys", "尺度が 1 つも定義されていません"));
    return std::move(m_scales);
  }

 private:
  std::vector<Scale> m_scales;
  QHash<QString, QString> m_origins;
};

QString LineOrigin(int line) {
  return QCoreApplication::translate("ScaleKeys", "%1 行目").arg(line);
}

// A text as the notation writes it: as it is, or in quotes when it could not be read back so.
QString Written(const QString& text, bool name) {
  bool plain = !text.isEmpty() && text.trimmed() == text && !text.contains(QLatin1Char('"')) &&
               !text.contains(QLatin1Char('#'));
  // Each kind guards only against what would end it early: a name may hold blanks inside or commas
  // unquoted, an item label may hold a colon.
  if (name) {
    plain = plain && !text.contains(QLatin1Char(':'));
  } else {
    plain = plain && !text.startsWith(QLatin1Char('-'));
    for (const QChar c : text)
      plain = plain && !Separator(c);
  }
  if (plain) return text;
  QString quoted = text;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

std::vector<Scale> ParseKeys(const QString& text) {
  ScaleList scales;
  // "\r\n" is made one break first; split at both characters it would add an empty line each time,
  // and the line numbers in messages would be too high.
  const QStringList lines = QString(text)
                                .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                .split(QRegularExpression(QStringLiteral("[\r\n]")));
  for (qsizetype i = 0; i < lines.size(); ++i)
    scales.Add(lines[i], LineOrigin(static_cast<int>(i) + 1));
  return scales.Take();
}

std::vector<Scale> ParseScaleDefinitions(const QStringList& definitions) {
  ScaleList scales;
  for (qsizetype i = 0; i < definitions.size(); ++i) {
    const QString origin = QCoreApplication::translate("ScaleKeys", "--scale %1 番目").arg(i + 1);
    if (definitions[i].contains(QLatin1Char('\n')) || definitions[i].contains(QLatin1Char('\r')))
      Fail(origin, Shape());
    // A definition that is nothing but a comment defines no scale: it is malformed here.
    if (!scales.Add(definitions[i], origin)) Fail(origin, Shape());
  }
  return scales.Take();
}

std::vector<Scale> ReadKeysFile(const QString& path) {
  TextFile in(CodePage::Utf8());
  in.OpenForReading(path);
  ScaleList scales;
  std::string bytes;
  for (int line = 1; !in.AtEndOfFile(); ++line) {
    in.ReadLineBytes(bytes);
    std::string_view view(bytes);
    // The mark is dropped before decoding so that it cannot become part of the first name.
    if (line == 1 && view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
    // A new stateless decoder for each line treats a sequence cut off at the line's end as an
    // error, and hasError speaks of this line alone.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(view.data(), static_cast<qsizetype>(view.size())));
    if (decoder.hasError())
      Fail(LineOrigin(line),
           QCoreApplication::translate("ScaleKeys", "UTF-8 として読めないバイトがあります"));
    scales.Add(text, LineOrigin(line));
  }
  in.CloseTextFile();
  return scales.Take();
}

QString KeysLine(const Scale& scale) {
  QString line = Written(scale.name, true) + QLatin1Char(':');
  // The minus stands outside the quotes, as in -"my item"; inside them it would be read as part of
  // the label.
  for (const ScaleItem& item : scale.items)
    line += QLatin1Char(' ') + (item.reversed ? QStringLiteral("-") : QString()) + Written(item.label, false);
  return line;
}

std::vector<std::vector<int>> ResolveColumns(const std::vector<Scale>& scales, const QStringList& labels) {
  QHash<QString, int> columns;
  for (qsizetype j = 0; j < labels.size(); ++j) {
    // A label that two columns hold names neither: -1.
    const auto found = columns.constFind(labels[j]);
    // Columns count from 1, which leaves 0 free for an unknown label and -1 for a repeated one. A
    // third occurrence stays at -1. A repeated label does no harm until a scale uses it.
    columns.insert(labels[j], found == columns.cend() ? static_cast<int>(j) + 1 : -1);
  }
  std::vector<std::vector<int>> result;
  for (const Scale& scale : scales) {
    std::vector<int>& own = result.emplace_back();
    for (const ScaleItem& item : scale.items) {
      const int column = columns.value(item.label, 0);
      if (column == 0)
        Fail(scale.origin,
             QCoreApplication::translate("ScaleKeys", "項目 \"%1\" はデータの変数ラベルにありません")
                 .arg(item.label));
      if (column < 0)
        Fail(scale.origin,
             QCoreApplication::translate("ScaleKeys", "変数ラベル \"%1\" の列が 2 つ以上あります")
                 .arg(item.label));
      own.push_back(column);
    }
  }
  return result;
}

} // namespace alphacalc
