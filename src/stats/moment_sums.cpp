#include "stats/moment_sums.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "stats/deviation_tiles.h"
#include "stats/run_parts.h"

namespace alphacalc {

namespace {

using deviation_tiles::Load;
using deviation_tiles::Split;

// Rows of deviations formed per tile: enough to amortise the pass over the accumulators,
// few enough that the tile stays in the first- or second-level cache.
std::size_t TileRows(std::size_t k) {
  return std::clamp<std::size_t>(2048 / k, 8, 256);
}

// A part's tile of deviations, as pairs of doubles and, where a deviation is no such pair, as
// extended reals; allocated before the part starts, so that a part allocates nothing.
struct TileBuffers {
  explicit TileBuffers(std::size_t cells) : splits(cells), values(cells) {}
  std::vector<Split> splits;
  std::vector<long double> values;
};

// The parts the work is shared in: as many as the threads allow and the work warrants, never more
// than its units.
std::size_t PartsFor(int threads, std::size_t additionsPerThread, std::size_t additions, std::size_t units) {
  const std::size_t warranted =
      std::max<std::size_t>(1, additions / std::max<std::size_t>(additionsPerThread, 1));
  const std::size_t parts = std::min(static_cast<std::size_t>(std::max(threads, 1)), warranted);
  return std::min(parts, std::max<std::size_t>(units, 1));
}

// One running sum per variable, each over the observations in order.
template <typename Tiles>
void SumColumns(const Tiles& tiles, std::size_t observations, std::size_t vars, int threads,
                std::size_t additionsPerThread, std::vector<long double>& sums) {
  if (vars == 0) return;
  const std::size_t tile = TileRows(vars);
  const std::size_t parts = PartsFor(threads, additionsPerThread, observations * vars, vars);
  std::vector<TileBuffers> buffers(parts, TileBuffers(tile * vars));
  RunParts(parts, [&](std::size_t part) {
    // Variables first..last of this part.
    const std::size_t first = vars * part / parts;
    const std::size_t last = vars * (part + 1) / parts;
    std::vector<Split>& splits = buffers[part].splits;
    std::vector<long double>& values = buffers[part].values;
    const auto add = [&](const auto* cells, std::size_t rows) {
      for (std::size_t j = first; j < last; ++j) {
        long double s = sums[j];
        for (std::size_t t = 0; t < rows; ++t)
          s += Load(cells[t * vars + j]);
        sums[j] = s;
      }
    };
    for (std::size_t start = 0; start < observations; start += tile) {
      const std::size_t rows = std::min(tile, observations - start);
      if (tiles.Fill(start, rows, splits.data())) {
        add(splits.data(), rows);
      } else {
        tiles.Fill(start, rows, values.data());
        add(values.data(), rows);
      }
    }
  });
}

// A run of sums of one row p of the triangle: c(p, q) .. c(p, q + width - 1), kept at sums[at..].
struct Run {
  std::size_t p;
  std::size_t q;
  std::size_t width;
  std::size_t at;
};

// Each run's sums advanced over a tile of deviations, four of a row of the triangle together.
template <typename Cell>
void AddProducts(const Cell* dev, std::size_t rows, std::size_t vars, const Run* first, const Run* last,
                 long double* sums) {
  for (const Run* run = first; run != last; ++run) {
    const std::size_t p = run->p;
    const std::size_t q = run->q;
    long double* s = sums + run->at;
    if (run->width == 4) {
      long double s0 = s[0], s1 = s[1], s2 = s[2], s3 = s[3];
      // Unrolled, the loop would need more than the eight x87 registers and spill to memory.
#pragma GCC unroll 1
      for (std::size_t t = 0; t < rows; ++t) {
        const Cell* d = dev + t * vars;
        const long double dp = Load(d[p]);
        s0 += dp * Load(d[q]);
        s1 += dp * Load(d[q + 1]);
        s2 += dp * Load(d[q + 2]);
        s3 += dp * Load(d[q + 3]);
      }
      s[0] = s0;
      s[1] = s1;
      s[2] = s2;
      s[3] = s3;
    } else {
      long double s0 = s[0];
#pragma GCC unroll 1
      for (std::size_t t = 0; t < rows; ++t) {
        const Cell* d = dev + t * vars;
        s0 += Load(d[p]) * Load(d[q]);
      }
      s[0] = s0;
    }
  }
}

// The sums of the products of deviations, c(p, q) for p <= q row by row of the triangle.
template <typename Tiles>
void SumProducts(const Tiles& tiles, std::size_t observations, std::size_t vars, int threads,
                 std::size_t additionsPerThread, std::vector<long double>& sums) {
  std::vector<Run> runs;
  std::size_t at = 0;
  for (std::size_t p = 0; p < vars; ++p) {
    std::size_t q = p;
    for (; q + 4 <= vars; q += 4, at += 4)
      runs.push_back({p, q, 4, at});
    for (; q < vars; ++q, ++at)
      runs.push_back({p, q, 1, at});
  }
  const std::size_t tile = TileRows(vars);
  const std::size_t parts = PartsFor(threads, additionsPerThread, observations * sums.size(), runs.size());
  // The runs of each part: about the same number of sums in each.
  std::vector<std::size_t> bounds(parts + 1, runs.size());
  bounds[0] = 0;
  for (std::size_t r = 0, part = 1, done = 0; r < runs.size() && part < parts; ++r) {
    done += runs[r].width;
    if (done * parts >= sums.size() * part) bounds[part++] = r + 1;
  }
  std::vector<TileBuffers> buffers(parts, TileBuffers(tile * vars));
  RunParts(parts, [&](std::size_t part) {
    const Run* first = runs.data() + bounds[part];
    const Run* last = runs.data() + bounds[part + 1];
    std::vector<Split>& splits = buffers[part].splits;
    std::vector<long double>& values = buffers[part].values;
    for (std::size_t start = 0; start < observations; start += tile) {
      const std::size_t rows = std::min(tile, observations - start);
      if (tiles.Fill(start, rows, splits.data())) {
        AddProducts(splits.data(), rows, vars, first, last, sums.data());
      } else {
        tiles.Fill(start, rows, values.data());
        AddProducts(values.data(), rows, vars, first, last, sums.data());
      }
    }
  });
}

} // namespace

void SumDeviations(const ObservationMatrix& x, std::size_t observations,
                   const std::vector<long double>& offsets, int threads, std::size_t additionsPerThread,
                   std::vector<long double>& sums) {
  deviation_tiles::WithTiles(x, offsets, [&](const auto& tiles) {
    SumColumns(tiles, observations, offsets.size(), threads, additionsPerThread, sums);
  });
}

void SumProductsOfDeviations(const ObservationMatrix& x, std::size_t observations,
                             const std::vector<long double>& offsets, int threads,
                             std::size_t additionsPerThread, std::vector<long double>& sums) {
  deviation_tiles::WithTiles(x, offsets, [&](const auto& tiles) {
    SumProducts(tiles, observations, offsets.size(), threads, additionsPerThread, sums);
  });
}

void SumProductsOfDeviations(const RealMatrix& x, std::size_t observations,
                             const std::vector<long double>& offsets, int threads,
                             std::size_t additionsPerThread, std::vector<long double>& sums) {
  deviation_tiles::WithTiles(x, offsets, [&](const auto& tiles) {
    SumProducts(tiles, observations, offsets.size(), threads, additionsPerThread, sums);
  });
}

} // namespace alphacalc
