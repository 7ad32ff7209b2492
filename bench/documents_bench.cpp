// A document of a 25-item analysis (the item table, the coefficients, the paragraph and a chart)
// written in each format; each is meant to take well under a second. Then the document of a real
// item analysis of 25 items (items/document/item_document.h), built from the analysis and written
// in each format: the target is under a second for each.
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "documents/apa_numbers.h"
#include "documents/docx_writer.h"
#include "documents/graphics/pdf_writer.h"
#include "documents/graphics/picture_export.h"
#include "documents/html_writer.h"
#include "documents/odt_writer.h"
#include "items/document/item_document.h"
#include "items/item_analysis.h"

namespace {

using namespace alphacalc;

// Measures how long each document writer takes to turn a Document into bytes. One group of
// benchmarks builds a hand-made document once and times only the writing. The other computes an
// item analysis once, then builds its document and writes it in every timed round. The writer is a
// template argument, so a format joins either group with one registration line. Registration
// happens before main, but the bodies run only after main has created the QGuiApplication.
constexpr int kItems = 25;

// The steps of 22 fit the 600 high area: the last label, i = 24, has its baseline at 20 + 22 * 24
// = 548. From 28 items on (20 + 22 * 27 = 614) labels would fall below it.
void PaintChart(QPainter& painter) {
  painter.fillRect(0, 0, 480, 600, Qt::white);
  for (int i = 0; i < kItems; ++i) {
    painter.drawText(10, 20 + 22 * i, QStringLiteral("Item %1").arg(i + 1));
    painter.drawEllipse(QPointF(200 + 7 * i, 16 + 22 * i), 4, 4);
  }
}

Document AnalysisDocument() {
  Document document;
  document.title = {{QStringLiteral("Item Analysis"), false, false}};
  document.blocks.push_back(
      Paragraph{{{QStringLiteral("Internal consistency of the 25 items: \u03c9 = ") + ApaBounded(0.81, 2) +
                      QStringLiteral(", 95% CI ") + ApaInterval(0.80, 0.82, 2, true),
                  false, false}}});
  Table items;
  items.number = QStringLiteral("Table 1");
  items.title = {{QStringLiteral("Item Statistics"), false, false}};
  Row header{Cell::Text(QStringLiteral("Item"))};
  // These nine names after "Item" make ten columns; each body row must match with its three
  // leading cells and seven bounded ones.
  for (const char* name : {"M", "SD", "r", "\u03b1", "\u03c9", "\u03bb2", "\u03bb6", "GLB", "Loading"})
    header.push_back(Cell::Italic(QString::fromUtf8(name)));
  items.header.push_back(header);
  for (int i = 0; i < kItems; ++i) {
    Row row{Cell::Text(QStringLiteral("Item %1").arg(i + 1)), Cell::Number(3 + i * 0.05, 2),
            Cell::Number(1 + i * 0.01, 2)};
    for (int c = 0; c < 7; ++c)
      row.push_back(Cell::Bounded(0.3 + 0.02 * c + 0.001 * i, 2));
    items.body.push_back(row);
  }
  document.blocks.push_back(items);
  Table coefficients;
  coefficients.number = QStringLiteral("Table 2");
  coefficients.header.push_back({Cell::Text(QStringLiteral("Coefficient")),
                                 Cell::Text(QStringLiteral("Estimate")),
                                 Cell::Text(QStringLiteral("95% CI"))});
  for (int i = 0; i < 8; ++i)
    coefficients.body.push_back({Cell::Text(QStringLiteral("Coefficient %1").arg(i)), Cell::Bounded(0.8, 3),
                                 Cell::Interval(0.79, 0.81, 3, true)});
  document.blocks.push_back(coefficients);
  // The size repeats the rectangle that PaintChart fills, so the two must change together, here
  // and in BM_AnalysisDocument.
  Figure chart = FigureOf(QSize(480, 600), PaintChart);
  chart.number = QStringLiteral("Figure 1");
  document.blocks.push_back(chart);
  return document;
}

template <QByteArray (*Write)(const Document&)> void BM_Write(benchmark::State& state) {
  // Built before the loop, so the time is the writer's alone.
  const Document document = AnalysisDocument();
  for (auto _ : state)
    benchmark::DoNotOptimize(Write(document));
}

// The analysis of 25 items of one factor (loadings .4 to .8, unit variances) from 2800
// observations, as bfi's are.
alphacalc::ItemAnalysis Analysis25() {
  ItemAnalysisInput input;
  input.k = kItems;
  input.covariances = RealMatrix(kItems, kItems);
  input.observations = 2800;
  input.means = RealVector(kItems);
  for (int i = 1; i <= kItems; ++i) {
    input.labels.push_back(QStringLiteral("Item %1").arg(i));
    (*input.means)(i) = 3 + 0.05L * i;
    for (int j = 1; j <= kItems; ++j) {
      // Multiplying by 0.4L before dividing keeps the division out of integers: i = 1 gives 0.4, i
      // = 13 gives 0.4 + 0.4 * 12 / 24 = 0.6, i = 25 gives 0.8.
      const long double li = 0.4L + 0.4L * (i - 1) / (kItems - 1), lj = 0.4L + 0.4L * (j - 1) / (kItems - 1);
      // Off the diagonal one factor explains everything, so items 1 and 25 have 0.4 * 0.8 = 0.32.
      input.covariances(i, j) = i == j ? 1.0L : li * lj;
    }
  }
  return AnalyseItems(input);
}

template <QByteArray (*Write)(const Document&)> void BM_AnalysisDocument(benchmark::State& state) {
  const alphacalc::ItemAnalysis analysis = Analysis25();
  // Unlike BM_Write, this builds the document and its figure inside the loop, so both count
  // towards the time; the analysis itself does not.
  for (auto _ : state)
    benchmark::DoNotOptimize(Write(ItemAnalysisDocument(analysis, {FigureOf(QSize(480, 600), PaintChart)})));
}

// The filter option matches a name anywhere, so "docx" selects this benchmark and
// analysis_25_items_docx; "^docx$" selects this one alone.
BENCHMARK(BM_Write<DocxBytes>)->Name("docx")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalysisDocument<DocxBytes>)->Name("analysis_25_items_docx")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalysisDocument<OdtBytes>)->Name("analysis_25_items_odt")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalysisDocument<HtmlBytes>)->Name("analysis_25_items_html")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalysisDocument<PdfBytes>)->Name("analysis_25_items_pdf")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write<OdtBytes>)->Name("odt")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write<HtmlBytes>)->Name("html")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write<PdfBytes>)->Name("pdf")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  // Must come before the application is constructed, which is when Qt picks its platform plugin.
  // Offscreen lets the run do without a display, and a value already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
