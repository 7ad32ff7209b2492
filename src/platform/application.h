#pragma once

#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "base/thread_count.h"
#include "platform/form.h"
#include "textio/code_page.h"
#include "textio/translations.h"

namespace alphacalc {

// The application object of the form library, over QApplication (which must exist first): the
// main window (the first form created; closing it ends the program), the forms it owns (destroyed
// when the application object goes), the program's title, the text settings every window hands
// to the GUI-free functions (made by main() from the locale; tests give their own), and which
// activations count as the user's: a window reactivated by the closing of one of the program's
// own prompts or message boxes is not activated by the user; and the language of the words,
// Japanese unless told otherwise (textio/translations.h).
class Application : public QObject {
  Q_OBJECT
 public:
  // The settings default to CP932 and ".", as in the "C" locale.
  explicit Application(TextSettings settings = TextSettings());
  ~Application() override;

  static Application& Instance();

  // The caption of the error box and of ShowMessage: the program sets no title, so it is the
  // executable's name.
  static QString Title() { return QStringLiteral("alphacalc"); }

  const TextSettings& Settings() const { return m_settings; }
  // The threads of the parallel parts the windows run (base/thread_count.h): one per core.
  int Threads() const { return m_threads; }

  // The language the windows and outputs speak from now on (Translations::Install: "ja", the
  // default, "en"; false, leaving the program in Japanese, for a language it has no translation
  // of). Windows made before keep the words they were made with.
  bool SetLanguage(const QString& language) { return m_translations.Install(language); }

  // Takes ownership (also when it throws, having deleted the form); the first form becomes the main
  // window.
  void CreateForm(TForm* form);
  TForm* MainForm() const { return m_mainForm; }

  // Shows the main window and runs the message loop until the program is told to end.
  int Run();

  // Ends the program: the message loop stops. Terminated() tells whether that was asked.
  void Terminate();
  bool Terminated() const { return m_terminated; }

  // Marks a dialog as one of the program's own prompts and message boxes.
  static void MarkAsPrompt(QWidget* dialog);
  // True while the window being activated takes over from one of those.
  bool ActivationReturnsFromPrompt() const { return m_previousWasPrompt; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TextSettings m_settings;
  int m_threads = MachineThreads();
  Translations m_translations;
  std::vector<QPointer<TForm>> m_forms;
  QPointer<TForm> m_mainForm;
  bool m_terminated = false;
  bool m_currentIsPrompt = false;
  bool m_previousWasPrompt = false;
};

} // namespace alphacalc
