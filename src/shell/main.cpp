#include <QApplication>

#include "covariance/frdcov.h"
#include "platform/application.h"
#include "textio/code_page.h"

// Until the launcher exists, the covariance window is the program's main window.
int main(int argc, char** argv) {
  QApplication qtApplication(argc, argv);
  alphacalc::InitialiseTextSettingsFromLocale();
  alphacalc::Application application;
  alphacalc::FRdCov = new alphacalc::TFRdCov;
  application.CreateForm(alphacalc::FRdCov);
  return application.Run();
}
