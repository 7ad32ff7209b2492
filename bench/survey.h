#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The survey the item-analysis benchmarks measure on (a CSV file of kObservations observations
// of kVariables questionnaire answers, 1 to 5 with a common part and now and then "3.5"), and the
// clock of their interleaved rounds.
namespace bench_survey {

constexpr int kObservations = 1000000;
constexpr int kVariables = 20;

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

// Answers with a common part, so that the items correlate as a scale's do.
QString SurveyFile() {
  static const QString path = [] {
    const QString file = Folder().filePath(QStringLiteral("survey.csv"));
    std::FILE* out = std::fopen(QFile::encodeName(file).constData(), "wb");
    if (!out) return QString();
    for (int k = 1; k <= kVariables; ++k)
      std::fprintf(out, k < kVariables ? "item %d," : "item %d\r\n", k);
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> trait(0, 2), noise(-1, 2), rare(0, 99);
    std::string line;
    for (int i = 0; i < kObservations; ++i) {
      line.clear();
      const int level = trait(random);
      for (int k = 1; k <= kVariables; ++k) {
        const int answer = std::clamp(1 + level + noise(random), 1, 5);
        line += rare(random) == 0 ? std::string("3.5") : std::to_string(answer);
        line += k < kVariables ? ',' : '\r';
      }
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), out);
    }
    std::fclose(out);
    return file;
  }();
  return path;
}

template <typename F> double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

} // namespace bench_survey
