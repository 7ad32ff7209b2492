// Writes the reference survey of the end-to-end benchmark: a CSV file of ROWS observations of
// COLS answers on a five-point scale, from a fixed seed. Header item1,...,itemCOLS, CR LF line
// ends; each answer is clip(round(3 + 0.9 f + 0.9 e), 1, 5) with one standard normal factor f per
// observation and one independent standard normal e per answer, so that the items correlate as a
// questionnaire's do (alpha near 0.95 for 20 items).
//
// Usage: likert_csv ROWS COLS OUTPUT [SEED]
//
// The normals come from the Box-Muller transform over std::mt19937_64, whose sequence the C++
// standard fixes; rounding to whole answers hides the last bits of the C library's log, sin and
// cos, so the file is the same wherever it is made.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>

namespace {

class Normals {
 public:
  explicit Normals(std::uint64_t seed) : m_random(seed) {}

  double Next() {
    if (m_hasSpare) {
      m_hasSpare = false;
      return m_spare;
    }
    // Two uniforms in (0, 1], from the top 53 bits of each draw.
    const double u1 = (static_cast<double>(m_random() >> 11) + 1.0) * 0x1.0p-53;
    const double u2 = (static_cast<double>(m_random() >> 11) + 1.0) * 0x1.0p-53;
    const double radius = std::sqrt(-2.0 * std::log(u1));
    const double angle = 2.0 * std::numbers::pi * u2;
    m_spare = radius * std::sin(angle);
    m_hasSpare = true;
    return radius * std::cos(angle);
  }

 private:
  std::mt19937_64 m_random;
  double m_spare = 0.0;
  bool m_hasSpare = false;
};

} // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: likert_csv ROWS COLS OUTPUT [SEED]\n");
    return 2;
  }
  const long long rows = std::atoll(argv[1]);
  const int cols = std::atoi(argv[2]);
  const std::uint64_t seed = argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 20240601;
  if (rows < 0 || cols < 1) {
    std::fprintf(stderr, "likert_csv: ROWS >= 0 and COLS >= 1\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[3], "wb");
  if (!out) {
    std::perror(argv[3]);
    return 1;
  }
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);

  std::string line;
  for (int j = 1; j <= cols; ++j)
    line += (j > 1 ? ",item" : "item") + std::to_string(j);
  line += "\r\n";
  std::fputs(line.c_str(), out);

  Normals normals(seed);
  for (long long i = 0; i < rows; ++i) {
    const double f = normals.Next();
    line.clear();
    for (int j = 0; j < cols; ++j) {
      const double value = std::round(3.0 + 0.9 * f + 0.9 * normals.Next());
      const int answer = value < 1.0 ? 1 : value > 5.0 ? 5 : static_cast<int>(value);
      if (j > 0) line += ',';
      line += static_cast<char>('0' + answer);
    }
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), out);
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
