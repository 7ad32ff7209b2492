// The worksheet's print button: the listing of the grid on the printer or into a text file.
#include "worksheet/window/frdrawdt.h"

#include <memory>

#include <QFont>

#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/printer_channel.h"
#include "platform/wait_cursor.h"
#include "textio/text_file.h"
#include "worksheet/data_listing.h"
#include "worksheet/window/usel_out_dev.h"

namespace alphacalc {

void TFRdRawDt::PButtonClick(QObject*) {
  // The grid is read only once the chooser and the prompt are gone: handlers of other windows
  // may run during the wait, and the chooser's closing reactivates this window. A program that
  // ended during the wait lists nothing.
  const OutputDevice device = ChooseOutputDevice();
  if (Application::Instance().Terminated()) return;
  if (device == OutputDevice::File) {
    SaveDialog1.Title = tr("ファイル名");
    SaveDialog1.Filter.clear();
    SaveDialog1.FileName.clear();
    if (!SaveDialog1.Execute()) return;
  }

  WaitCursor wait;
  TextFile listing(Application::Instance().Settings().codePage);
  if (device == OutputDevice::File) {
    listing.CreateForWriting(SaveDialog1.FileName, TextFile::Replace::WhenComplete);
  } else {
    std::unique_ptr<PrinterChannel> printer = PrinterChannel::OpenDefault();
    PrinterChannel* canvas = printer.get();
    listing.CreateForWriting(std::move(printer));
    QFont font(FontName(kMincho));
    font.setPointSize(11);
    canvas->SetFont(font);
  }
  WriteDataListing(listing, m_sheet);
  listing.CloseTextFile();
}

} // namespace alphacalc
