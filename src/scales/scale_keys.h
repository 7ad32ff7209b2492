#pragma once

#include <stdexcept>
#include <vector>

#include <QString>
#include <QStringList>

// The scales of a questionnaire as scoring keys, written as psych writes them: one scale a line,
// "NAME: ITEM ITEM -ITEM …". A leading minus reverses an item. Items are the worksheet's variable
// labels, separated by blanks (or commas); a label that holds a blank, a comma, a quote or a "#",
// or begins with a minus, is written in double quotes, a quote in it doubled ("my item",
// -"""odd"" one"). NAME is the text before the first colon, blanks around it dropped, or a quoted
// text. In a keys file (UTF-8) "#" outside quotes starts a comment, and blank lines are passed
// over.
namespace alphacalc {

struct ScaleItem {
  QString label;
  bool reversed = false;
};

struct Scale {
  QString name;
  std::vector<ScaleItem> items;
  // Where the definition was given, for messages ("3 行目", "--scale 2 番目").
  QString origin;
};

// A definition of scales that cannot be used; the message says where and why, in Japanese.
class KeysError : public std::runtime_error {
 public:
  explicit KeysError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The scales defined by the text of a keys file; origins are its line numbers. A malformed line,
// a scale of fewer than two items, an item twice in one scale and a name given twice raise
// KeysError; so does a text without any scale.
std::vector<Scale> ParseKeys(const QString& text);
// The scales of single definitions (the command line's --scale), the n-th with origin
// "--scale n 番目"; the same checks as ParseKeys.
std::vector<Scale> ParseScaleDefinitions(const QStringList& definitions);
// A keys file read as UTF-8 (a byte-order mark is passed over); bytes that are no UTF-8 raise
// KeysError naming the line, a file that cannot be read the text file's InputOutputError.
std::vector<Scale> ReadKeysFile(const QString& path);

// The line of a scale in the notation above, labels quoted where they must be; ParseKeys reads it
// back as the same scale.
QString KeysLine(const Scale& scale);

// The worksheet columns (1 = the first variable) of each scale's items, from the variable labels
// (labels[j - 1] of column j). A label that names no column, or more than one, raises KeysError
// naming the scale's origin.
std::vector<std::vector<int>> ResolveColumns(const std::vector<Scale>& scales, const QStringList& labels);

} // namespace alphacalc
