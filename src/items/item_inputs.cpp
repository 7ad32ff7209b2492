#include "items/item_inputs.h"

#include <algorithm>

#include "covariance/calc_from_cov.h"
#include "stats/observation_matrix.h"
#include "stats/statistics.h"
#include "textio/text_file.h"
#include "worksheet/calculation.h"
#include "worksheet/cell_numbers.h"

namespace alphacalc {

ItemAnalysis AnalyseWorksheet(const Worksheet& sheet, MissingData missing, long double level,
                              const TextSettings& settings) {
  const int k = sheet.ColCount() - 1;
  const int N = std::max(sheet.RowCount() - 2, 0);
  RequireRoomForCalculation(N, k);

  ItemAnalysisInput input;
  input.k = k;
  input.level = level;
  input.populationCovariances = true;
  for (int j = 1; j <= k; ++j)
    input.labels.push_back(sheet.Cells(j, 1));

  // The values go into the calculation's own compact data matrix, an observation at a time once
  // it is known to be complete; an observation with an empty cell is converted too (a cell that is
  // no number is an error wherever it stands) but left out.
  ObservationMatrix x(N, k);
  ObservationCells cells(settings, x, k, missing == MissingData::Listwise);
  int used = 0;
  for (int i = 1; i <= N; ++i) {
    if (!cells.Convert(sheet, i)) continue;
    cells.Append();
    ++used;
  }
  input.observations = used;
  input.dropped = N - used;

  RealVector means(k);
  ComputeMeans(x, used, k, means);
  input.covariances = RealMatrix(k, k);
  ComputeCovariances(x, means, used, k, input.covariances);
  input.means = std::move(means);
  return AnalyseItems(input);
}

ItemAnalysis AnalyseCovarianceFile(const QString& path, std::optional<int> observations, long double level,
                                   const TextSettings& settings) {
  CovInputMatrix matrix;
  TextFile in(settings.codePage);
  in.OpenForReading(path);
  const int n = ReadCovarianceMatrix(in, matrix);
  in.CloseTextFile();

  ItemAnalysisInput input;
  input.k = std::max(n, 0);
  input.level = level;
  input.observations = observations;
  input.covariances = RealMatrix(input.k, input.k);
  // The file gives the lower triangle; the upper one is its mirror.
  for (int i = 1; i <= input.k; ++i) {
    for (int j = 1; j <= input.k; ++j)
      input.covariances(i, j) = j <= i ? matrix.At(i, j) : matrix.At(j, i);
  }
  for (int j = 1; j <= input.k; ++j)
    input.labels.push_back(QStringLiteral("Var") + QString::number(j));
  return AnalyseItems(input);
}

} // namespace alphacalc
