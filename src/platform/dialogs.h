#pragma once

#include <optional>

#include <QString>

namespace alphacalc {

// The file prompts of the form library. Title, Filter ("description|pattern", pairs separated by
// "|") and FileName are set before Execute; Execute shows the prompt, modal to the application,
// and returns true when the user accepted a file, whose full path FileName then holds. A cancel
// leaves FileName as it was. Neither prompt insists that the file exists or asks before an
// existing file is replaced.
class TFileDialog {
 public:
  QString Title;
  QString Filter;
  QString FileName;

  bool Execute();

 protected:
  explicit TFileDialog(bool save) : m_save(save) {}

 private:
  bool m_save;
};

class TOpenDialog : public TFileDialog {
 public:
  TOpenDialog() : TFileDialog(false) {}
};

class TSaveDialog : public TFileDialog {
 public:
  TSaveDialog() : TFileDialog(true) {}
};

// What tests install to answer the prompts without showing them.
class PromptResponder {
 public:
  struct Request {
    bool save;
    QString title;
    QString filter;
    QString fileName;
  };
  virtual ~PromptResponder() = default;
  // The chosen path, or nothing for a cancel.
  virtual std::optional<QString> Answer(const Request& request) = 0;
};
// Installs responder (nullptr: show the prompts again). The caller keeps ownership.
void SetPromptResponder(PromptResponder* responder);

// "description|pattern|..." as the name filters of a Qt file dialog ("description (pattern)").
QStringList NameFilters(const QString& filter);

} // namespace alphacalc
