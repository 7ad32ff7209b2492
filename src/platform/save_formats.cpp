/*
 * Joins a save prompt to a list of formats: SaveFilter builds the prompt's filter from the list,
 * and SaveFormatOf picks from the same list the entry that writes the file.
 */
#include "platform/save_formats.h"

#include <QStringList>

#include "platform/wait_cursor.h"

namespace alphacalc {

QString SaveFilter(const SaveFormats& formats) {
  QStringList parts;
  for (const SaveFormat& format : formats) {
    const QString pattern = QLatin1Char('*') + format.ending;
    parts << format.name + QStringLiteral(" (") + pattern + QLatin1Char(')') << pattern;
  }
  return parts.join(QLatin1Char('|'));
}

const SaveFormat& SaveFormatOf(const SaveFormats& formats, const QString& path, std::size_t fallback) {
  for (const SaveFormat& format : formats) {
    // The first match wins, so an ending such as ".b.txt" must stand before ".txt".
    if (path.endsWith(format.ending, Qt::CaseInsensitive)) return format;
  }
  return formats.at(fallback);
}

bool SaveByEnding(TSaveDialog& prompt, const QString& title, const SaveFormats& formats,
                  std::size_t fallback) {
  prompt.Title = title;
  prompt.Filter = SaveFilter(formats);
  if (!prompt.Execute()) return false;
  const SaveFormat& format = SaveFormatOf(formats, prompt.FileName, fallback);
  // Set only after the prompt has closed, and restored even if write throws.
  WaitCursor wait;
  format.write(prompt.FileName);
  return true;
}

} // namespace alphacalc
