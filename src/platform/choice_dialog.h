#pragma once

#include <optional>

#include <QString>
#include <QStringList>

class QWidget;

namespace alphacalc {

// A small modal question: one of several items to choose (the sheet of a workbook), in a list
// with OK and キャンセル, over its window. Returns the index of the item chosen, or nothing
// for a cancel. The first item is chosen at the start; a double click or Enter takes the item.
std::optional<int> ChooseOne(QWidget* owner, const QString& title, const QString& label,
                             const QStringList& items);

// What tests install to answer the question without showing it.
class ChoiceResponder {
 public:
  virtual ~ChoiceResponder() = default;
  virtual std::optional<int> Choose(const QString& title, const QString& label, const QStringList& items) = 0;
};
// Installs responder (nullptr: show the question again). The caller keeps ownership.
void SetChoiceResponder(ChoiceResponder* responder);

} // namespace alphacalc
