#pragma once

#include <vector>

#include <QString>

#include "documents/document.h"
#include "items/figures.h"
#include "items/item_analysis.h"

// The document of an item analysis for a paper (documents/document.h), built from the catalogue of
// the analysis' figures (items/figures.h), so that every figure the catalogue has reaches the
// document as it reaches the other outputs: a title, the methods-and-results paragraph, the tables
// in the APA's style (the scale's figures, the coefficients with their intervals, the items'
// figures) and the charts the caller has drawn. Numbers follow the APA's rules (apa_numbers.h: no
// zero before the decimal point of a value that cannot exceed 1 in size, intervals in brackets),
// which the Japanese Psychological Association's manual shares. The words are Japanese source texts
// (context "Documents") in the running program's translation; the document declares that language.
// GUI-free: the charts come as figures already drawn (documents/graphics/picture_export.h).
namespace alphacalc {

// The language of the documents the running translation makes, as the document declares it ("ja";
// "en").
QString DocumentLanguage();

// The numbers of a document's tables and figures, counted as they are added ("表 1", "図 1").
class DocumentNumbering {
 public:
  QString NextTable();
  QString NextFigure();

 private:
  int m_tables = 0;
  int m_figures = 0;
};

// The paragraph of methods and results: the one-factor model's fit, ω and α with their intervals
// ("Internal consistency of the five items was estimated with McDonald's ω from a one-factor model
// fitted by maximum likelihood (χ²(5) = 86.70, ...): ω = .74, 95% CI [.73, .76]; Cronbach's α =
// .74, 95% CI [.72, .75] (Feldt)."). Without ω (fewer than three items, a fit that failed) it tells
// α alone; an undefined fit or interval, or the fit of a model without degrees of freedom, is left out.
Paragraph MethodsParagraph(const ItemAnalysis& analysis);

// A figure of the scale figures' catalogue as a table's cell: a count, a figure bounded by 1 (the
// alpha figures) or another number to two decimals, an interval in brackets (a dash undefined).
Cell ScaleFigureCell(const ScaleFigureEntry& entry, const ItemAnalysis& analysis);

// The scale's figures (ScaleFigureCatalogue): one row a figure.
Table ScaleFigureTable(const ItemAnalysis& analysis, const QString& number);
// The shown coefficients (ShownCoefficients), raw and standardized, each interval on a row of its
// own with its level and method, the bootstrap's included; N and what a figure rests on in the note.
Table CoefficientTable(const ItemAnalysis& analysis, const QString& number);
// The items' figures, one table per group of the item columns (ItemColumnCatalogue) in the
// catalogue's order; a group none of whose figures is defined is left out.
std::vector<Table> ItemTables(const ItemAnalysis& analysis, DocumentNumbering& numbering);

// Adds the analysis' paragraph and tables to document, numbered on from numbering.
void AppendItemAnalysis(Document& document, DocumentNumbering& numbering, const ItemAnalysis& analysis);
// Adds the charts, numbered on from numbering (their number is set here; the rest as given).
void AppendCharts(Document& document, DocumentNumbering& numbering, std::vector<Figure> charts);

// The whole document of an item analysis, with the charts chosen (none: a document of text and
// tables).
Document ItemAnalysisDocument(const ItemAnalysis& analysis, std::vector<Figure> charts = {});

} // namespace alphacalc
