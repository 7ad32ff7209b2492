#pragma once

#include <optional>

#include <QStandardItem>
#include <QString>
#include <QStringList>

#include "items/item_report.h"
#include "textio/number_text.h"

// What the analysis windows put in their tables and on the clipboard (TsvLine, item_report.h, makes
// their lines for a spreadsheet).
namespace alphacalc {

// A figure in fixed notation with the decimal separator given, or "—" where it is undefined.
inline QString FixedOrDash(const std::optional<long double>& value, QChar separator) {
  return value ? FormatFixed(*value, separator) : QStringLiteral("—");
}
inline QString FixedOrDash(const std::optional<double>& value, QChar separator) {
  return value ? FixedOrDash(std::optional<long double>(*value), separator) : QStringLiteral("—");
}

// A cell the user reads but does not edit; a number is aligned to the right.
inline QStandardItem* TableCell(const QString& text, bool number) {
  auto* cell = new QStandardItem(text);
  cell->setEditable(false);
  if (number) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return cell;
}

} // namespace alphacalc
