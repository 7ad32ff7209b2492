#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <QString>

#include "platform/dialogs.h"

// Saving by the name's ending: a window lists what it writes, one entry a format, and its save
// prompt offers every entry of that list. The name chosen picks the entry whose ending it has (in
// any case); any other name the window's fallback entry.
namespace alphacalc {

struct SaveFormat {
  // As the prompt lists it: "NAME (*ENDING)".
  QString name;
  // With its dot: ".txt".
  QString ending;
  std::function<void(const QString& path)> write;
};
using SaveFormats = std::vector<SaveFormat>;

// The prompt's filter: "NAME (*ENDING)|*ENDING" for each entry, in the list's order, joined by "|".
QString SaveFilter(const SaveFormats& formats);

// The entry whose ending path has, else formats[fallback].
const SaveFormat& SaveFormatOf(const SaveFormats& formats, const QString& path, std::size_t fallback);

// Shows prompt with title and the list's filter (its file name as it was), then writes the file
// chosen with the entry its name picks, under the wait cursor. False when the prompt was cancelled.
bool SaveByEnding(TSaveDialog& prompt, const QString& title, const SaveFormats& formats,
                  std::size_t fallback);

} // namespace alphacalc
