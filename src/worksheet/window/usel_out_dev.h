#pragma once

// Names kept from the form-library style (T…, F…, Rd, RawDt, Cov, …Click): see "Names" in README.md.

#include "platform/form.h"

class QPushButton;

// Unit USelOutDev: the output-device chooser of the listing, a small window with a "Printer" and
// a "File" button, and the wait for its answer.
namespace alphacalc {

class TFSelOutDev : public TForm {
  Q_OBJECT
 public:
  explicit TFSelOutDev(QWidget* parent = nullptr);

  QPushButton* PButton;
  QPushButton* FButton;

  void PButtonClick(QObject* Sender);
  void FButtonClick(QObject* Sender);
  // Closing the window by any means answers File; the window is hidden, not destroyed.
  void FormClose(QObject* Sender);

 protected:
  void closeEvent(QCloseEvent* event) override;
};

// Where the listing goes: the chooser's answer, as OutDevChoice stores it (0 Printer, 1 File) and
// as ChooseOutputDevice returns it.
enum class OutputDevice : int { Printer = 0, File = 1 };

// The chooser created last (none once its request has been answered and it is released), the
// answer last given, and whether the request waiting now has an answer. Every request shares them:
// one answer ends every wait.
extern TFSelOutDev* FSelOutDev;
extern OutputDevice OutDevChoice;
extern bool OutDevDecided;

// Shows a new chooser centred on the screen, owned by the application, and handles the program's
// events, sleeping while there are none, until an answer is given; every window works as usual
// meanwhile. Then closes the chooser (which hands the activation back to the window below),
// releases it and repaints the windows it covered. The end of the program ends the wait as well,
// with no answer: the caller then does nothing more.
OutputDevice ChooseOutputDevice();

} // namespace alphacalc
