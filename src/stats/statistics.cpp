#include "stats/statistics.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <thread>
#include <type_traits>
#include <vector>

#include "base/thread_count.h"
#include "stats/checked_arithmetic.h"

namespace alphacalc {

namespace {

std::size_t Count(int n) {
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Rows of deviations formed per tile: enough to amortise the pass over the accumulators,
// few enough that the tile stays in the first- or second-level cache.
std::size_t TileRows(std::size_t k) {
  return std::clamp<std::size_t>(2048 / k, 8, 256);
}

// An extended real as the sum of two doubles, when it is one: hi is the value rounded to double,
// lo the rest, which has at most 12 significant bits. Loading the two and adding them gives the
// value back exactly, in a few cheap operations, where loading a 10-byte real costs many.
struct Split {
  double hi;
  double lo;
};

bool SplitExactly(long double value, Split& split) {
  split.hi = static_cast<double>(value);
  split.lo = static_cast<double>(value - static_cast<long double>(split.hi));
  const long double back = static_cast<long double>(split.hi) + static_cast<long double>(split.lo);
  // Not so beyond the range of double, below its normal numbers, and for -0 (which comes back +0).
  return std::memcmp(&back, &value, 10) == 0;
}

inline long double Load(long double value) {
  return value;
}
inline long double Load(const Split& split) {
  return static_cast<long double>(split.hi) + static_cast<long double>(split.lo);
}

// The deviations x(i, j) - offset(j) of a tile of observations, row after row, computed from a
// function value(i, j) of 0-based indices.
template <typename Value> class ComputedTiles {
 public:
  ComputedTiles(Value value, const std::vector<long double>& offsets) : m_value(value), m_offsets(offsets) {}

  bool Fill(std::size_t first, std::size_t rows, Split* out) const {
    const std::size_t vars = m_offsets.size();
    for (std::size_t t = 0; t < rows; ++t) {
      for (std::size_t j = 0; j < vars; ++j) {
        if (!SplitExactly(m_value(first + t, j) - m_offsets[j], out[t * vars + j])) return false;
      }
    }
    return true;
  }
  void Fill(std::size_t first, std::size_t rows, long double* out) const {
    const std::size_t vars = m_offsets.size();
    for (std::size_t t = 0; t < rows; ++t) {
      for (std::size_t j = 0; j < vars; ++j)
        out[t * vars + j] = m_value(first + t, j) - m_offsets[j];
    }
  }

 private:
  Value m_value;
  const std::vector<long double>& m_offsets;
};

// The same deviations of a matrix of codes: each variable has its table of distinct value minus
// offset, formed once, and a tile is filled from the tables.
template <typename Code> class CodedTiles {
 public:
  CodedTiles(const Code* codes, const std::vector<long double>& distinct,
             const std::vector<long double>& offsets)
      : m_codes(codes), m_vars(offsets.size()), m_size(distinct.size()), m_deviations(m_vars * m_size),
        m_splits(m_vars * m_size) {
    for (std::size_t j = 0; j < m_vars; ++j) {
      for (std::size_t c = 0; c < m_size; ++c) {
        const long double deviation = distinct[c] - offsets[j];
        m_deviations[j * m_size + c] = deviation;
        m_split = SplitExactly(deviation, m_splits[j * m_size + c]) && m_split;
      }
    }
  }

  bool Fill(std::size_t first, std::size_t rows, Split* out) const {
    if (!m_split) return false;
    Copy(first, rows, m_splits.data(), out);
    return true;
  }
  void Fill(std::size_t first, std::size_t rows, long double* out) const {
    Copy(first, rows, m_deviations.data(), out);
  }

 private:
  template <typename Cell>
  void Copy(std::size_t first, std::size_t rows, const Cell* tables, Cell* out) const {
    const Code* codes = m_codes + first * m_vars;
    for (std::size_t t = 0; t < rows; ++t, codes += m_vars, out += m_vars) {
      for (std::size_t j = 0; j < m_vars; ++j)
        out[j] = tables[j * m_size + codes[j]];
    }
  }

  const Code* m_codes;
  std::size_t m_vars;
  std::size_t m_size;
  std::vector<long double> m_deviations;
  std::vector<Split> m_splits;
  bool m_split = true;
};

// Tables of codes are worth forming while they stay small beside the data.
constexpr std::size_t kLargestTables = std::size_t{1} << 16;

// Calls work(tiles) with the tiles of x's deviations from offsets.
template <typename Work>
void WithTiles(const ObservationMatrix& x, const std::vector<long double>& offsets, Work work) {
  const std::size_t vars = offsets.size();
  x.VisitCells([&](const auto& cells) {
    using Cells = std::decay_t<decltype(cells)>;
    if constexpr (std::is_same_v<Cells, ObservationMatrix::ValueCells>) {
      const long double* values = cells.values;
      work(ComputedTiles([values, vars](std::size_t i, std::size_t j) { return values[i * vars + j]; },
                         offsets));
    } else if (vars * cells.distinct.size() <= kLargestTables) {
      work(CodedTiles<typename Cells::Code>(cells.codes, cells.distinct, offsets));
    } else {
      const auto* codes = cells.codes;
      const std::vector<long double>& distinct = cells.distinct;
      work(ComputedTiles(
          [codes, &distinct, vars](std::size_t i, std::size_t j) { return distinct[codes[i * vars + j]]; },
          offsets));
    }
  });
}

template <typename Work>
void WithTiles(const RealMatrix& x, const std::vector<long double>& offsets, Work work) {
  work(ComputedTiles([&x](std::size_t i, std::size_t j) { return x.Row(static_cast<int>(i) + 1)[j]; },
                     offsets));
}

// Runs part(0) .. part(parts - 1), each on a thread of its own but the first, which runs on the
// calling one. A part whose thread cannot be started runs on the calling one as well, after part
// 0: the parts write apart, so their order does not matter. The first exception of a part (in
// part order) reaches the caller once every part has ended; none ends the program.
template <typename Part> void RunParts(std::size_t parts, Part part) {
  if (parts == 0) return;
  std::vector<std::exception_ptr> failures(parts);
  std::vector<std::thread> threads;
  threads.reserve(parts - 1);
  const auto run = [&](std::size_t p) noexcept {
    try {
      part(p);
    } catch (...) {
      failures[p] = std::current_exception();
    }
  };
  std::size_t started = 1;
  for (; started < parts; ++started) {
    try {
      threads.emplace_back(run, started);
    } catch (...) {
      break;
    }
  }
  run(0);
  for (std::size_t p = started; p < parts; ++p)
    run(p);
  for (std::thread& thread : threads)
    thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

// A part's tile of deviations, as pairs of doubles and, where a deviation is no such pair, as
// extended reals; allocated before the part starts, so that a part allocates nothing.
struct TileBuffers {
  explicit TileBuffers(std::size_t cells) : splits(cells), values(cells) {}
  std::vector<Split> splits;
  std::vector<long double> values;
};

// Work that makes another thread worth its start: this many additions at least.
constexpr std::size_t kAdditionsPerThread = std::size_t{1} << 22;

// The parts the work is shared in: as asked (threads > 0), or as many as the process's thread
// setting allows and the work warrants (0); never more than its units.
std::size_t PartsFor(int threads, std::size_t additions, std::size_t units) {
  std::size_t parts = static_cast<std::size_t>(threads);
  if (threads <= 0) {
    const auto cores = static_cast<std::size_t>(ThreadCount());
    parts = std::min(cores, std::max<std::size_t>(1, additions / kAdditionsPerThread));
  }
  return std::min(parts, std::max<std::size_t>(units, 1));
}

// One running sum per variable, each over the observations in order.
template <typename Tiles>
void SumColumns(const Tiles& tiles, std::size_t observations, std::size_t vars, int threads,
                std::vector<long double>& sums) {
  if (vars == 0) return;
  const std::size_t tile = TileRows(vars);
  const std::size_t parts = PartsFor(threads, observations * vars, vars);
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
                 std::vector<long double>& sums) {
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
  const std::size_t parts = PartsFor(threads, observations * sums.size(), runs.size());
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

template <typename Matrix> void Means(const Matrix& x, int N, int k, RealVector& m, int threads) {
  const std::size_t vars = Count(k);
  const std::vector<long double> zeros(vars, +0.0L);
  std::vector<long double> sums(vars, +0.0L);
  // x - 0 is x, bit for bit.
  WithTiles(x, zeros, [&](const auto& tiles) { SumColumns(tiles, Count(N), vars, threads, sums); });
  for (std::size_t j = 0; j < vars; ++j) {
    m(static_cast<int>(j) + 1) = checked::Divide(checked::Finite(sums[j]), static_cast<long double>(N));
  }
}

template <typename Matrix>
void Covariances(const Matrix& x, const RealVector& m, int N, int k, RealMatrix& c, int threads) {
  const std::size_t vars = Count(k);
  if (vars == 0) return;
  std::vector<long double> means(vars);
  for (std::size_t j = 0; j < vars; ++j)
    means[j] = m(static_cast<int>(j) + 1);
  std::vector<long double> sums(vars * (vars + 1) / 2, +0.0L);
  WithTiles(x, means, [&](const auto& tiles) { SumProducts(tiles, Count(N), vars, threads, sums); });

  const long double divisor = static_cast<long double>(N);
  std::size_t at = 0;
  for (int p = 1; p <= k; ++p) {
    for (int q = p; q <= k; ++q, ++at) {
      c(p, q) = checked::Divide(checked::Finite(sums[at]), divisor);
      c(q, p) = c(p, q);
    }
  }
}

} // namespace

// A matrix of extended reals is summed in one pass over its rows, each sum in observation order:
// one addition a value leaves nothing for tiles or a second thread to win.
void ComputeMeans(const RealMatrix& x, int N, int k, RealVector& m, int /*threads*/) {
  const std::size_t vars = Count(k);
  std::vector<long double> sums(vars, +0.0L);
  for (int i = 1; i <= N; ++i) {
    const long double* row = x.Row(i);
    for (std::size_t j = 0; j < vars; ++j)
      sums[j] += row[j];
  }
  for (std::size_t j = 0; j < vars; ++j) {
    m(static_cast<int>(j) + 1) = checked::Divide(checked::Finite(sums[j]), static_cast<long double>(N));
  }
}
void ComputeMeans(const ObservationMatrix& x, int N, int k, RealVector& m, int threads) {
  Means(x, N, k, m, threads);
}

void ComputeCovariances(const RealMatrix& x, const RealVector& m, int N, int k, RealMatrix& c, int threads) {
  Covariances(x, m, N, k, c, threads);
}
void ComputeCovariances(const ObservationMatrix& x, const RealVector& m, int N, int k, RealMatrix& c,
                        int threads) {
  Covariances(x, m, N, k, c, threads);
}

void ComputeCorrelations(const RealMatrix& c, int k, RealMatrix& r) {
  for (int p = 1; p <= k; ++p) {
    for (int q = p; q <= k; ++q) {
      const long double root = checked::SquareRoot(checked::Multiply(c(p, p), c(q, q)));
      r(p, q) = checked::Divide(c(p, q), root);
      r(q, p) = r(p, q);
    }
  }
}

long double CronbachAlpha(const RealMatrix& c, int k) {
  long double total = +0.0L;
  long double offDiagonal = +0.0L;
  for (int p = 1; p <= k; ++p) {
    for (int q = 1; q <= k; ++q) {
      total += c(p, q);
      if (p != q) offDiagonal += c(p, q);
    }
  }
  checked::Finite(total);
  checked::Finite(offDiagonal);
  const long double f = checked::Divide(static_cast<long double>(k), static_cast<long double>(k) - 1.0L);
  const long double g = checked::Divide(offDiagonal, total);
  return checked::Multiply(f, g);
}

} // namespace alphacalc
