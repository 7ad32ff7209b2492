#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QCoreApplication>
#include <QFont>
#include <QString>

#include "textio/text_file.h"

class QPainter;
class QPrinter;

namespace alphacalc {

// A failure of the printer: no default printer ("デフォルト プリンタが存在しません"), a job
// that cannot be started or finished.
class PrinterError : public std::runtime_error {
 public:
  explicit PrinterError(const QString& message);

  static QString NoDefaultPrinter() {
    return QCoreApplication::translate("alphacalc::PrinterChannel", "デフォルト プリンタが存在しません");
  }
};

// Where a print job goes: a printer of the system by its name, or a PDF file.
struct PrinterTarget {
  QString printerName;
  QString pdfPath;

  static PrinterTarget Printer(const QString& name) { return {name, QString()}; }
  static PrinterTarget PdfFile(const QString& path) { return {QString(), path}; }
};

// The system's default printer (QtPrintSupport's, from CUPS), or nothing when it has none.
std::optional<PrinterTarget> SystemDefaultPrinter();

// The printer the program prints on: the system's default printer, unless a lookup is installed
// (tests bind the printer to a PDF file, or to no printer at all). An empty lookup restores the
// system's.
using PrinterLookup = std::function<std::optional<PrinterTarget>()>;
void SetPrinterLookup(PrinterLookup lookup);
std::optional<PrinterTarget> DefaultPrinter();

// The printer channel: the line sink a text handle bound to the printer writes into. Opening it
// starts the print job; each line is printed at the left edge of the printable area, below the
// previous one, from the top of the first page; a line wider than the printable width goes on at
// the next printed line. Lines are one pitch apart, the font's height plus 2 device pixels; an
// empty line only advances. A line that does not fit below the last one starts a new page (empty
// lines at the foot of a page are dropped with it, so no page is blank). Close ends the job and
// the pages are printed. There is no header, footer or page number.
class PrinterChannel : public LineSink {
 public:
  // Starts a print job on the default printer; without one, PrinterError with its message, and
  // nothing is printed.
  static std::unique_ptr<PrinterChannel> OpenDefault();
  // Starts a print job on target.
  explicit PrinterChannel(const PrinterTarget& target);
  ~PrinterChannel() override;
  PrinterChannel(const PrinterChannel&) = delete;
  PrinterChannel& operator=(const PrinterChannel&) = delete;

  // The canvas font, for every line printed after; the job starts with the printer's default font.
  void SetFont(const QFont& font);
  const QFont& Font() const { return m_font; }

  void WriteLine(const QString& line) override;
  void Close() override;

 private:
  void PrintPart(const QString& text);

  std::unique_ptr<QPrinter> m_printer;
  std::unique_ptr<QPainter> m_painter;
  QFont m_font;
  int m_pitch = 0;
  int m_ascent = 0;
  int m_y = 0;
  bool m_pageHasText = false;
};

} // namespace alphacalc
