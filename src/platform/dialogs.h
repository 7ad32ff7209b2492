#pragma once

// Names kept from the form-library style (T…, F…, Rd, RawDt, Cov, …Click): see "Names" in README.md.

#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

namespace alphacalc {

// The file prompts of the form library, each owned by a window. Title, Filter ("description|
// pattern", pairs separated by "|") and FileName are set before Execute; Execute shows the prompt
// centred over its window, modal to the application, and returns true when the user accepted a
// file, whose full path FileName then holds. A cancel leaves FileName as it was. Neither prompt
// insists that the file exists or asks before an existing file is replaced. When Execute returns,
// the prompt is gone from the screen and the windows it covered are painted again, so that long
// work after it shows no trace of it.
class TFileDialog {
 public:
  QString Title;
  QString Filter;
  QString FileName;

  bool Execute();

 protected:
  TFileDialog(bool save, QWidget* owner) : m_save(save), m_owner(owner) {}

 private:
  bool m_save;
  QPointer<QWidget> m_owner;
};

class TOpenDialog : public TFileDialog {
 public:
  explicit TOpenDialog(QWidget* owner = nullptr) : TFileDialog(false, owner) {}
};

class TSaveDialog : public TFileDialog {
 public:
  explicit TSaveDialog(QWidget* owner = nullptr) : TFileDialog(true, owner) {}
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

// "description|pattern|..." as the name filters of a Qt file dialog ("description (pattern)"); the
// prompt shows the descriptions alone.
QStringList NameFilters(const QString& filter);

} // namespace alphacalc
