#include "cli/cli_documents.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QGuiApplication>

#include "documents/document_file.h"
#include "documents/graphics/document_formats.h"
#include "items/document/item_document.h"
#include "scales/document/scale_document.h"
#include "scales/scale_report.h"

namespace alphacalc {

namespace {

// The value after the last occurrence of option among arguments, empty without one.
QString LastValueOf(const QStringList& arguments, QLatin1StringView option) {
  QString value;
  for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == option) value = arguments[i + 1];
  }
  return value;
}

// The application of a run, made where the process has none (nullptr where it has one). Qt's
// applications take their arguments by reference for their whole life: these live as long as the
// process. Destroyed at the end of the run, so that Qt GUI's font database and fontconfig's
// caches are given back.
std::unique_ptr<QCoreApplication> MakeApplication(bool gui) {
  static int argc = 3;
  static char name[] = "alphacalc-cli";
  static char platformOption[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {name, platformOption, offscreen, nullptr};
  if (QCoreApplication::instance() != nullptr) return nullptr;
  if (gui) return std::make_unique<QGuiApplication>(argc, argv);
  static int coreArgc = 1;
  return std::make_unique<QCoreApplication>(coreArgc, argv);
}

// The document's bytes; a PDF only with Qt GUI's application, which RunWords makes for it.
QByteArray DocumentOf(const Document& document, DocumentFormat format) {
  if (format == DocumentFormat::Pdf &&
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    throw std::logic_error("a PDF needs a QGuiApplication");
  return DocumentBytes(document, format);
}

} // namespace

std::optional<DocumentFormat> DocumentFormatNamed(const QString& value) {
  if (value == QLatin1String("docx")) return DocumentFormat::Docx;
  if (value == QLatin1String("odt")) return DocumentFormat::Odt;
  if (value == QLatin1String("html")) return DocumentFormat::Html;
  if (value == QLatin1String("pdf")) return DocumentFormat::Pdf;
  return std::nullopt;
}

bool IsCliLanguage(const QString& value) {
  return value == QLatin1String("ja") || value == QLatin1String("en");
}

RunWords::RunWords(const QStringList& arguments) {
  const QString language = LastValueOf(arguments, QLatin1StringView("--lang"));
  const bool pdf = LastValueOf(arguments, QLatin1StringView("--format")) == QLatin1String("pdf");
  const bool translated = IsCliLanguage(language) && language != Translations::SourceLanguage();
  if (pdf || translated) m_application = MakeApplication(pdf);
  if (translated) {
    m_translations = std::make_unique<Translations>();
    m_translations->Install(language);
  }
}

RunWords::~RunWords() = default;

void SaveItemAnalysisDocument(const ItemAnalysis& analysis, const QString& path, DocumentFormat format) {
  WriteFileWhenComplete(path, DocumentOf(ItemAnalysisDocument(analysis), format));
}

void SaveScalesAnalysisDocument(const ScalesAnalysis& analysis, const QString& path, DocumentFormat format,
                                const QString& scoresPath, const TextSettings& settings) {
  const QByteArray bytes = DocumentOf(ScalesAnalysisDocument(analysis), format);
  if (!scoresPath.isEmpty()) SaveScaleScores(analysis, scoresPath, settings);
  WriteFileWhenComplete(path, bytes);
}

} // namespace alphacalc
