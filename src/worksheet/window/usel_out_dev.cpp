/*
 * Asks where the listing goes by showing a two-button window and running a local event loop until
 * an answer arrives. The buttons and the closing of the window all go through Answer, which stores
 * the choice and sets the flag that ends the loop in ChooseOutputDevice. The answer lives in
 * globals, so it can still be read if the window is destroyed during the wait.
 */
#include "worksheet/window/usel_out_dev.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/messages.h"

namespace alphacalc {

TFSelOutDev* FSelOutDev = nullptr;
OutputDevice OutDevChoice = OutputDevice::Printer;
bool OutDevDecided = false;

namespace {

constexpr int kOuterWidth = 245;
constexpr int kOuterHeight = 124;

void Answer(OutputDevice choice) {
  OutDevChoice = choice;
  OutDevDecided = true;
}

} // namespace

TFSelOutDev::TFSelOutDev(QWidget* parent) : TForm(parent) {
  setWindowTitle(tr("SelOutDev"));
  setFont(FontOf(kPGothic, 19));
  resize(kOuterWidth, kOuterHeight);

  PButton = new QPushButton(tr("Printer"), this);
  PButton->setGeometry(32, 32, 75, 25);
  FButton = new QPushButton(tr("File"), this);
  FButton->setGeometry(128, 32, 75, 25);
  setTabOrder(PButton, FButton);

  connect(PButton, &QPushButton::clicked, this, [this] { Guarded([this] { PButtonClick(PButton); }); });
  connect(FButton, &QPushButton::clicked, this, [this] { Guarded([this] { FButtonClick(FButton); }); });
}

void TFSelOutDev::PButtonClick(QObject*) {
  Answer(OutputDevice::Printer);
}

void TFSelOutDev::FButtonClick(QObject*) {
  Answer(OutputDevice::File);
}

void TFSelOutDev::FormClose(QObject*) {
  Answer(OutputDevice::File);
}

void TFSelOutDev::closeEvent(QCloseEvent* event) {
  Guarded([this] { FormClose(this); });
  TForm::closeEvent(event);
}

OutputDevice ChooseOutputDevice() {
  auto* chooser = new TFSelOutDev;
  Application::Instance().CreateForm(chooser);
  FSelOutDev = chooser;
  // Always centred on the screen, whatever the designed position.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // On a 1920 by 1080 screen at the origin, x is (1920 - 245) / 2 = 837 and y is (1080 - 124) / 2
  // = 478.
  chooser->SetOuterGeometry(screen.x() + (screen.width() - kOuterWidth) / 2,
                            screen.y() + (screen.height() - kOuterHeight) / 2, kOuterWidth, kOuterHeight);
  chooser->Show();
  chooser->Update();

  // An earlier request's answer would end the loop before its first pass. File is preset as the
  // result of a wait that ends unanswered.
  OutDevDecided = false;
  OutDevChoice = OutputDevice::File;
  // Each pass sleeps until events arrive and handles them; the answer comes from one of them.
  QEventLoop wait;
  // Becomes null if an event handled during the wait destroys the chooser; closing and deleting
  // are then skipped.
  QPointer<TFSelOutDev> own(chooser);
  // The program's end ends the wait too, unanswered.
  while (!OutDevDecided && !Application::Instance().Terminated())
    wait.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);

  // Read before closing: the closing answers File again.
  const OutputDevice choice = OutDevChoice;
  if (own) {
    own->Close();
    // A request made during the wait may have stored its own chooser here, which must stay.
    if (FSelOutDev == own) FSelOutDev = nullptr;
    delete own.data();
  }
  RepaintWindows();
  return choice;
}

} // namespace alphacalc
