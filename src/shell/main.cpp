#include <QApplication>

#include "platform/application.h"
#include "shell/form1.h"
#include "textio/code_page.h"

int main(int argc, char** argv) {
  QApplication qtApplication(argc, argv);
  alphacalc::Application application(alphacalc::TextSettingsFromLocale());
  alphacalc::Form1 = new alphacalc::TForm1;
  application.CreateForm(alphacalc::Form1);
  return application.Run();
}
