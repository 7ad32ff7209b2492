#pragma once

// Names kept from the form-library style (T…, F…, Rd, RawDt, Cov, …Click): see "Names" in README.md.

#include <QString>

#include "platform/dialogs.h"
#include "platform/form.h"

class QLabel;
class QPushButton;

namespace alphacalc {

// The two paths of the last covariance run, shared by every covariance window.
extern QString CovInputFileName;
extern QString CovOutputFileName;

// The covariance window: one press of OK asks for the matrix file and the report file, runs
// CalcFromCov and, once the report is complete, closes the main window, which ends the program.
class TFRdCov : public TForm {
  Q_OBJECT
 public:
  explicit TFRdCov(QWidget* parent = nullptr);

  QLabel* MsgLabel;
  QPushButton* OKButton;
  QPushButton* ExitButton;
  TOpenDialog OpenDialog1{this};

  void ExitButtonClick(QObject* Sender);
  void OKButtonClick(QObject* Sender);

 protected:
  void FormActivate(QObject* Sender) override;
};

// The covariance window created last.
extern TFRdCov* FRdCov;

} // namespace alphacalc
