#pragma once

#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "items/item_analysis.h"
#include "scales/scale_analysis.h"
#include "textio/translations.h"

// What alphacalc-cli adds for documents and languages: the documents of the analyses
// (--format docx|odt|html|pdf) and the language of its outputs and messages (--lang).
namespace alphacalc {

// documents/graphics/document_formats.h's, declared here alone: the document model's names (Run,
// Row, Cell) stay out of the command's file.
enum class DocumentFormat;

// The format --format names among the documents' ("docx", "odt", "html", "pdf"), if it is one.
std::optional<DocumentFormat> DocumentFormatNamed(const QString& value);

// The languages --lang takes.
bool IsCliLanguage(const QString& value);

// The words of a run: the language the last --lang among arguments names ("ja" without one)
// installed for as long as this lives, with the application Qt's translation and a PDF need, made
// where the process has none: Qt GUI's on its offscreen platform when a PDF is asked for (its
// fonts), QtCore's for a language other than Japanese. A Japanese run without a PDF makes and
// installs nothing, and runs as it did before there were languages.
class RunWords {
 public:
  explicit RunWords(const QStringList& arguments);
  ~RunWords();
  RunWords(const RunWords&) = delete;
  RunWords& operator=(const RunWords&) = delete;

 private:
  // Declared first, so that the translations are removed before it goes.
  std::unique_ptr<QCoreApplication> m_application;
  std::unique_ptr<Translations> m_translations;
};

// Writes the analysis' document (items/document/item_document.h) to path in format, replacing an
// existing file only once the new one is complete; "-" is standard output.
void SaveItemAnalysisDocument(const ItemAnalysis& analysis, const QString& path, DocumentFormat format);
// The same for the scales, with the scores written to scoresPath (unless empty) before the
// document: a failure of either leaves the document's file as it was.
void SaveScalesAnalysisDocument(const ScalesAnalysis& analysis, const QString& path, DocumentFormat format,
                                const QString& scoresPath, const TextSettings& settings);

} // namespace alphacalc
