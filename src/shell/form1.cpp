/*
 * Builds the launcher and opens a new work window on each click of its two calculation buttons.
 * The menu entries are installed in the constructor, so they are in place before a click can open
 * a worksheet window. A click's handler creates the form, hands it to the application and then
 * shows it.
 */
#include "shell/form1.h"

#include <QPushButton>

#include "covariance/frdcov.h"
#include "items/window/item_window.h"
#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "scales/window/scales_window.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : TForm(parent) {
  setWindowTitle(tr("Form1"));
  setFont(FontOf(kPGothic, 12));
  move(192, 107);
  resize(442, 250);

  GOCorButton = new QPushButton(tr("計算（共分散行列）"), this);
  GOCorButton->setGeometry(272, 80, 121, 25);
  GORawButton = new QPushButton(tr("計算（変数値）"), this);
  GORawButton->setGeometry(72, 80, 105, 25);
  ExitButton = new QPushButton(tr("終　了"), this);
  ExitButton->setGeometry(176, 160, 75, 25);
  // The worksheet windows it opens offer the item analysis and the scales in their grid menu, then
  // the other programs' data files.
  InstallItemAnalysisEntry();
  InstallScaleEntries();
  InstallDataFileEntries();

  // The order runs from the right-hand button to the left-hand one, then to the exit button below.
  setTabOrder(GOCorButton, GORawButton);
  setTabOrder(GORawButton, ExitButton);
  GOCorButton->setFocus();

  // Guarded sits inside the slot because an exception must not leave a slot through Qt's signal
  // delivery.
  connect(GOCorButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { GOCorButtonClick(GOCorButton); }); });
  connect(GORawButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { GORawButtonClick(GORawButton); }); });
  connect(ExitButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { ExitButtonClick(ExitButton); }); });
}

void TForm1::ExitButtonClick(QObject*) {
  Close();
}

void TForm1::GOCorButtonClick(QObject*) {
  // The global points at the newest window only; a further click overwrites it without closing the
  // earlier one.
  FRdCov = new TFRdCov;
  Application::Instance().CreateForm(FRdCov);
  FRdCov->Show();
}

void TForm1::GORawButtonClick(QObject*) {
  FRdRawDt = new TFRdRawDt;
  Application::Instance().CreateForm(FRdRawDt);
  FRdRawDt->Show();
}

} // namespace alphacalc
