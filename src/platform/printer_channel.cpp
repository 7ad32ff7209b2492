/*
 * Prints text line by line on a printer or into a PDF file. The constructor starts the job and
 * sets the first font, WriteLine breaks a line into parts that fit the width, PrintPart places
 * each part and turns the page, and Close ends the job and reports failure. m_y is the head of the
 * next printed line on the current page, in device pixels, and both writing methods move it.
 */
#include "platform/printer_channel.h"

#include <utility>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>
#include <QTextOption>

#include "platform/application.h"

namespace alphacalc {

namespace {

PrinterLookup& Lookup() {
  // Created on first use, so a lookup can be installed at any time, even while other static
  // objects are being set up.
  static PrinterLookup lookup;
  return lookup;
}

// Device pixels between the foot of one line's text and the head of the next.
constexpr int kLineGap = 2;

} // namespace

PrinterError::PrinterError(const QString& message) : std::runtime_error(message.toStdString()) {}

std::optional<PrinterTarget> SystemDefaultPrinter() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return std::nullopt;
  return PrinterTarget::Printer(info.printerName());
}

void SetPrinterLookup(PrinterLookup lookup) {
  Lookup() = std::move(lookup);
}

std::optional<PrinterTarget> DefaultPrinter() {
  // An empty std::function tests false, which is how installing an empty lookup brings back the
  // system's printer.
  return Lookup() ? Lookup()() : SystemDefaultPrinter();
}

std::unique_ptr<PrinterChannel> PrinterChannel::OpenDefault() {
  const std::optional<PrinterTarget> target = DefaultPrinter();
  if (!target) throw PrinterError(PrinterError::NoDefaultPrinter());
  return std::make_unique<PrinterChannel>(*target);
}

PrinterChannel::PrinterChannel(const PrinterTarget& target) {
  // The PDF path decides: only when it is empty is the printer name looked at.
  if (target.pdfPath.isEmpty()) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(target.printerName);
    if (info.isNull())
      throw PrinterError(
          QCoreApplication::translate("alphacalc::PrinterChannel", "プリンタ %1 が見つかりません")
              .arg(target.printerName));
    m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  } else {
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(target.pdfPath);
  }
  m_printer->setDocName(Application::Title());
  m_painter = std::make_unique<QPainter>();
  if (!m_painter->begin(m_printer.get()))
    throw PrinterError(QCoreApplication::translate("alphacalc::PrinterChannel", "印刷を開始できません"));
  // Must follow begin, because the metrics are those of the device the painter is active on.
  SetFont(m_painter->font());
}

// Unlike Close, this drops a failure to end the job, since a destructor must not throw during
// unwinding.
PrinterChannel::~PrinterChannel() {
  // A job the handle did not close (an error unwinding) still prints what it was given.
  if (m_painter && m_painter->isActive()) m_painter->end();
}

void PrinterChannel::SetFont(const QFont& font) {
  m_font = font;
  m_painter->setFont(m_font);
  const QFontMetrics metrics = m_painter->fontMetrics();
  m_ascent = metrics.ascent();
  m_pitch = metrics.height() + kLineGap;
}

void PrinterChannel::WriteLine(const QString& line) {
  if (line.isEmpty()) {
    // No page is turned here; the next part with text finds that it does not fit and does so.
    m_y += m_pitch;
    return;
  }
  // The printed lines of a line too wide for the page: broken anywhere, at the printable width.
  QTextLayout layout(line, m_font, m_printer.get());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine())
    part.setLineWidth(m_printer->width());
  layout.endLayout();
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine part = layout.lineAt(i);
    PrintPart(line.mid(part.textStart(), part.textLength()));
  }
}

void PrinterChannel::PrintPart(const QString& text) {
  // With a height of 100 and a pitch of 32, parts go at 0, 32 and 64; at 96 the next would end at
  // 128, so it starts a new page.
  if (m_y + m_pitch > m_printer->height()) {
    // A page holding only empty lines is used again from its top. This also lets a font taller
    // than the page print one part a page without a blank page before it.
    if (m_pageHasText && !m_printer->newPage())
      throw PrinterError(QCoreApplication::translate("alphacalc::PrinterChannel", "印刷を続けられません"));
    m_pageHasText = false;
    m_y = 0;
  }
  // drawText takes the baseline, so the ascent is added to the head of the line.
  m_painter->drawText(QPoint(0, m_y + m_ascent), text);
  m_pageHasText = true;
  m_y += m_pitch;
}

void PrinterChannel::Close() {
  // A second Close does nothing.
  if (!m_painter->isActive()) return;
  if (!m_painter->end() || m_printer->printerState() == QPrinter::Error)
    throw PrinterError(QCoreApplication::translate("alphacalc::PrinterChannel", "印刷を終了できません"));
}

} // namespace alphacalc
