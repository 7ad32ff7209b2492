/*
 * Builds the covariance window and carries out its run. Both buttons reach their click methods
 * through Guarded. The OK click takes two paths from one dialog in turn, keeps them in the two
 * globals and passes them to CalcFromCov within the same call. The label follows the stage: the
 * prompt on activation, the busy text during a run.
 */
#include "covariance/frdcov.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "covariance/calc_from_cov.h"
#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/wait_cursor.h"

namespace alphacalc {

QString CovInputFileName;
QString CovOutputFileName;
TFRdCov* FRdCov = nullptr;

TFRdCov::TFRdCov(QWidget* parent) : TForm(parent) {
  setWindowTitle(tr("共分散行列の入力"));
  setFont(FontOf(kPGothic, 12));
  SetOuterGeometry(200, 107, 432, 218);

  MsgLabel = new QLabel(tr("MsgLabel"), this);
  MsgLabel->setFont(FontOf(kPGothic, 16));
  MsgLabel->move(72, 16);
  MsgLabel->adjustSize();

  OKButton = MakeButton(this, tr("OK"), QRect(88, 88, 75, 25));
  ExitButton = MakeButton(this, tr("Exit"), QRect(240, 88, 75, 25));
  OKButton->setFont(FontOf(kPGothic, 16));
  ExitButton->setFont(FontOf(kPGothic, 16));
  setTabOrder(OKButton, ExitButton);

  connect(OKButton, &QPushButton::clicked, this, [this] { Guarded([this] { OKButtonClick(OKButton); }); });
  connect(ExitButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { ExitButtonClick(ExitButton); }); });
}

void TFRdCov::FormActivate(QObject*) {
  MsgLabel->setText(tr("OKをクリックして下さい"));
  MsgLabel->adjustSize();
  // After a failed run the button stays disabled, and a disabled button takes no focus.
  if (OKButton->isEnabled()) OKButton->setFocus();
}

void TFRdCov::ExitButtonClick(QObject*) {
  Close();
}

void TFRdCov::OKButtonClick(QObject*) {
  OpenDialog1.Title = tr("入力データファイル");
  OpenDialog1.FileName.clear();
  if (!OpenDialog1.Execute()) return;
  CovInputFileName = OpenDialog1.FileName;

  OpenDialog1.Title = tr("出力ファイル");
  // The same dialog serves both prompts; without this the input path would still be in it.
  OpenDialog1.FileName.clear();
  if (!OpenDialog1.Execute()) return;
  CovOutputFileName = OpenDialog1.FileName;

  OKButton->setEnabled(false);
  MsgLabel->setText(tr("計算中です"));
  MsgLabel->adjustSize();
  // The calculation below holds up the event loop until it returns, so the busy text has to be
  // shown first.
  Update();

  {
    WaitCursor wait;
    CalcFromCov(CovInputFileName, CovOutputFileName, Application::Instance().Settings());
  }
  // Reached only when CalcFromCov returns; an exception ends the wait cursor with its block and
  // skips this line.
  Application::Instance().MainForm()->Close();
}

} // namespace alphacalc
