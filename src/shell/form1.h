#pragma once

// alphacalc — how the program hangs together.
//
// main() creates the application object (platform/) and the launcher TForm1, the main window;
// closing it ends the program. Each launcher button creates a new work window, owned by the
// application and destroyed at exit:
//   TFRdCov   (covariance/window): a covariance-matrix file in, the covariance report out;
//   TFRdRawDt (worksheet/window):  the worksheet grid; imports, CSV export, the calculation
//                                  report and the data listing.
// The item analysis (items/) sits above both documents, and the scales (scales/) above it: their
// window libraries put "項目分析..." (Ctrl+I), then "尺度の定義..." and "尺度ごとの分析", into the
// worksheet window's grid menu through AddGridMenuEntry, and open ItemAnalysisWindow and
// ScalesWindow over that worksheet. The worksheet's window includes nothing of them. The launcher
// installs every entry, in the menu's order (InstallItemAnalysisEntry, InstallScaleEntries, then
// the worksheet window's own entries for other programs' data files, InstallDataFileEntries).
// A window's handler reads its inputs (prompts, the grid), calls one GUI-free function of
// covariance/, worksheet/, items/ or scales/ that does the whole job over textio/ (files, number
// texts), reliability/ (the coefficients beyond alpha: lambdas, omega, GLB, the bootstrap) and
// stats/ (the statistics), and shows the outcome, handing down the application's text settings and
// threads; alphacalc-cli (cli/) calls the same functions.
// Every handler runs through the guard of platform/, which turns an uncaught error into the
// error box; a completed report closes the launcher, which ends the program.
//
// Names kept from the form-library style (T…, F…, Rd, RawDt, Cov, …Click): see "Names" in README.md.

#include "platform/form.h"

class QPushButton;

namespace alphacalc {

class TForm1 : public TForm {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

  QPushButton* GOCorButton;
  QPushButton* GORawButton;
  QPushButton* ExitButton;

  void ExitButtonClick(QObject* Sender);
  void GOCorButtonClick(QObject* Sender);
  void GORawButtonClick(QObject* Sender);
};

// The launcher, the application's main window.
extern TForm1* Form1;

} // namespace alphacalc
