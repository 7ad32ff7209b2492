#pragma once

// Names kept from the form-library style (T…, F…, Rd, RawDt, Cov, …Click): see "Names" in README.md.

#include <QWidget>

namespace alphacalc {

// The form class of the form library: a top-level window whose activation by the user calls
// FormActivate. Closing the main window ends the program; closing any other form only hides it.
class TForm : public QWidget {
  Q_OBJECT
 public:
  explicit TForm(QWidget* parent = nullptr);

  void Show();
  // Closes the window: hides it, or ends the program for the main window.
  void Close();
  // Repaints the window now, without waiting for the message loop.
  void Update();

  // Places the window's frame at (left, top) with the outer size width × height.
  void SetOuterGeometry(int left, int top, int width, int height);
  // The size inside the frame of the window at the outer size SetOuterGeometry gave (the frame as
  // the window has it now); the window's size when none was given.
  QSize DesignedClientSize() const;

 protected:
  // Runs each time the user activates the window; the closing of the program's own prompts and
  // message boxes does not count. Called inside the guarded handler entry.
  virtual void FormActivate(QObject* Sender);

  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QSize m_outerSize;
};

// Paints every shown window now, with the paint requests already waiting but no other event: a
// prompt or window that has just closed leaves no trace on the screen while long work holds the
// user-interface thread.
void RepaintWindows();

// Places window's frame centred over owner's frame, inside the screen's available area.
void CentreOver(QWidget* window, const QWidget* owner);

} // namespace alphacalc
