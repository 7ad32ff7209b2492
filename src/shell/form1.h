#pragma once

// alphacalc — how the program hangs together.
//
// main() creates the application object (platform/) and the launcher TForm1, the main window;
// closing it ends the program. Each launcher button creates a new work window, owned by the
// application and destroyed at exit:
//   TFRdCov   (covariance/window): a covariance-matrix file in, the covariance report out;
//   TFRdRawDt (worksheet/window):  the worksheet grid; imports, CSV export, the calculation
//                                  report and the data listing.
// The item analysis (items/) sits above both documents: its window library puts "項目分析..."
// (Ctrl+I) into the worksheet window's grid menu through AddGridMenuEntry, which the launcher
// calls it to do (InstallItemAnalysisEntry), and opens ItemAnalysisWindow over that worksheet. The
// worksheet's window includes nothing of it. The launcher also installs the worksheet window's own
// entries for other programs' data files (InstallDataFileEntries).
// A window's handler reads its inputs (prompts, the grid), calls one GUI-free function of
// covariance/, worksheet/ or items/ that does the whole job over textio/ (files, number texts) and
// stats/ (the statistics), and shows the outcome; alphacalc-cli (cli/) calls the same functions.
// Every handler runs through the guard of platform/, which turns an uncaught error into the
// error box; a completed report closes the launcher, which ends the program.
//
// Names kept from the form-library style (T…, F…, Rd, RawDt, Cov, …Click): see "Names" in README.md.

#include "platform/form.h"

class QMenu;
class QPushButton;

namespace alphacalc {

class TForm1 : public TForm {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

  QPushButton* GOCorButton;
  QPushButton* GORawButton;
  QPushButton* ExitButton;
  // "言語 / Language", in its menu bar above the buttons: each language the program speaks by its
  // own name, the one in effect checked. A choice speaks at once in the launcher and in every
  // window opened from then on (the windows open keep their words), and is kept for the next start.
  QMenu* LanguageMenu;

  void ExitButtonClick(QObject* Sender);
  void GOCorButtonClick(QObject* Sender);
  void GORawButtonClick(QObject* Sender);

 private:
  // The words of the language in effect, the buttons placed for them.
  void ShowWords();
  void LanguageChosen(const QString& language);
};

// The launcher, the application's main window.
extern TForm1* Form1;

} // namespace alphacalc
