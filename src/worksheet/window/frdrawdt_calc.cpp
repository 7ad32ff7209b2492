#include "platform/application.h"
#include "platform/messages.h"
#include "platform/wait_cursor.h"
#include "worksheet/calculation.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {

// The worksheet's values are taken as numbers before the report file is asked for: a cell that is
// no number is told in a message and nothing else happens. A complete report ends the program;
// any other outcome leaves the worksheet as it was, ready for another try.
void TFRdRawDt::CalcButtonClick(QObject*) {
  RawData data;
  try {
    WaitCursor wait;
    data = ConvertWorksheet(m_sheet, Application::Instance().Settings());
  } catch (const DataError& error) {
    ShowMessage(QString::fromUtf8(error.what()));
    return;
  }

  OpenDialog1.Title = tr("計算結果の出力用ファイル");
  OpenDialog1.Filter.clear();
  OpenDialog1.FileName.clear();
  if (!OpenDialog1.Execute()) return;

  {
    WaitCursor wait;
    WriteCalculationReport(data, OpenDialog1.FileName, Application::Instance().Settings(),
                           Application::Instance().Threads());
  }
  Application::Instance().MainForm()->Close();
}

} // namespace alphacalc
