// Writes the fixture document in every format into the folder given, with fixture.expected.json:
// what each table holds as the model renders it and the texts of its paragraphs, for
// check_documents.py to look for in what the other programs read from each file.
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "documents/docx_writer.h"
#include "documents/graphics/pdf_writer.h"
#include "documents/graphics/picture_export.h"
#include "documents/html_writer.h"
#include "documents/odt_writer.h"
#include "fixture_chart.h"

using namespace alphacalc;

namespace {

// A table's rows as cells' texts, a cell spanning columns once for each (as python-docx and an
// HTML table's grid read it).
QJsonArray Grid(const Table& table) {
  QJsonArray rows;
  for (const std::vector<Row>* part : {&table.header, &table.body}) {
    for (const Row& row : *part) {
      QJsonArray cells;
      for (const Cell& cell : row) {
        for (int i = 0; i < std::max(cell.span, 1); ++i)
          cells.append(cell.Rendered());
      }
      rows.append(cells);
    }
  }
  return rows;
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_fixture_documents FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  Figure chart = FigureOf(testing_documents::kChartSize, testing_documents::PaintChart);
  chart.number = QStringLiteral("Figure 1");
  chart.title = {{QStringLiteral("Alpha if Each Item Is Deleted"), false, false}};
  chart.description = QStringLiteral("A dot chart of alpha without each of the five items.");
  const Document document = testing_documents::FixtureDocument(&chart);
  try {
    WriteDocx(document, folder + QStringLiteral("/fixture.docx"));
    WriteOdt(document, folder + QStringLiteral("/fixture.odt"));
    WriteHtml(document, folder + QStringLiteral("/fixture.html"));
    WritePdf(document, folder + QStringLiteral("/fixture.pdf"));
    SavePicture(folder + QStringLiteral("/chart.svg"), PictureFormat::Svg, testing_documents::kChartSize,
                testing_documents::PaintChart);
    SavePicture(folder + QStringLiteral("/chart.pdf"), PictureFormat::Pdf, testing_documents::kChartSize,
                testing_documents::PaintChart);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "write_fixture_documents: %s\n", error.what());
    return 1;
  }
  QJsonArray tables, texts;
  for (const Block& block : document.blocks) {
    if (const auto* table = std::get_if<Table>(&block)) {
      tables.append(QJsonObject{{QStringLiteral("number"), table->number},
                                {QStringLiteral("header"), static_cast<int>(table->header.size())},
                                {QStringLiteral("grid"), Grid(*table)}});
    } else if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
      texts.append(PlainText(paragraph->runs));
    }
  }
  QFile expected(folder + QStringLiteral("/fixture.expected.json"));
  if (!expected.open(QIODevice::WriteOnly) ||
      expected.write(
          QJsonDocument(QJsonObject{{QStringLiteral("tables"), tables}, {QStringLiteral("texts"), texts}})
              .toJson()) < 0)
    return 1;
  return 0;
}
