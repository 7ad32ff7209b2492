// The program as main() starts it, with a worksheet window opened from the launcher and cells
// typed into it, for the tests that end it from outside (a signal, kill -9). The arguments are
// triples COL ROW TEXT, after "--answer BUTTON" when the window's recovery question is to be
// answered: in its box, with that button ("はい" or "いいえ"), after the user has read it for longer
// than the delay of the copy; "question" and a line end go to standard output for each question.
// Once the cells are in, "typed" and a line end go to standard output; then the program runs until
// it is told to end. Under the offscreen platform, with the user's data folder wherever
// XDG_DATA_HOME says.
#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/application.h"
#include "platform/end_signals.h"
#include "shell/form1.h"
#include "worksheet/window/frdrawdt.h"
#include "worksheet/window/recovery_keeper.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qtApplication(argc, argv);
  // The data folder is the program's own, named after it.
  QCoreApplication::setApplicationName(QStringLiteral("alphacalc"));
  alphacalc::Application application;
  alphacalc::EndSignals endSignals;
  alphacalc::SetRecoveryFolder(alphacalc::DefaultRecoveryFolder());
  alphacalc::Form1 = new alphacalc::TForm1;
  application.CreateForm(alphacalc::Form1);
  alphacalc::Form1->Show();

  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  QTimer user;
  if (arguments.size() >= 2 && arguments[0] == QStringLiteral("--answer")) {
    const QString button = arguments[1];
    arguments.remove(0, 2);
    user.setInterval(alphacalc::RecoveryKeeper::kDelayMs + 500);
    QObject::connect(&user, &QTimer::timeout, [button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      std::printf("question\n");
      std::fflush(stdout);
      for (QAbstractButton* answer : box->buttons()) {
        if (answer->text() == button) answer->click();
      }
    });
    user.start();
  }

  alphacalc::Form1->GORawButton->click();
  alphacalc::TFRdRawDt* window = alphacalc::FRdRawDt;
  QApplication::setActiveWindow(window);
  user.stop();
  QAbstractItemModel* grid = window->StringGrid1->model();
  for (int i = 0; i + 2 < arguments.size(); i += 3) {
    const int col = arguments[i].toInt();
    const int row = arguments[i + 1].toInt();
    // As the cell's editor hands its text over.
    grid->setData(grid->index(row - 1, col - 1), arguments[i + 2]);
  }
  std::printf("typed\n");
  std::fflush(stdout);
  return application.Run();
}
