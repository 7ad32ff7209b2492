#include "worksheet/text_import.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QCoreApplication>

#include "base/recent_cache.h"
#include "textio/errors.h"
#include "textio/number_text.h"
#include "textio/text_file.h"
#include "worksheet/import_stage.h"

namespace alphacalc {

RawDataFileError::RawDataFileError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {

// The largest observation count whose RowCount (count + 2) is still an int.
constexpr std::int64_t kMaxObservations = INT_MAX - 2;

void ReadCommentBlock(TextFile& in) {
  if (!SkipCommentBlock(in)) throw RawDataFileError(UnclosedCommentMessage());
}

// The number tokens of one data line, as ReadReal takes them from a file: runs of characters
// above U+0020, each cut after 64 bytes. A token with a character outside ASCII is never a number
// whatever its bytes, and such a character has at least one byte, so counting characters instead
// of bytes cuts every token that can be a number where ReadReal cuts it.
class LineTokens {
 public:
  explicit LineTokens(const QString& line)
      : m_text(reinterpret_cast<const char16_t*>(line.constData())), m_size(line.size()) {}

  // The next token's bytes (a character outside ASCII as 0x80); false when the line holds no
  // further token.
  bool Next(std::string_view& token) {
    while (m_pos < m_size && m_text[m_pos] <= 0x20)
      ++m_pos;
    if (m_pos == m_size) return false;
    std::size_t length = 0;
    while (m_pos < m_size && length < kMaxToken && m_text[m_pos] > 0x20) {
      const char16_t ch = m_text[m_pos++];
      m_token[length++] = ch < 0x80 ? static_cast<char>(ch) : '\x80';
    }
    token = std::string_view(m_token, length);
    return true;
  }

 private:
  static constexpr std::size_t kMaxToken = 64;
  const char16_t* m_text;
  qsizetype m_size;
  qsizetype m_pos = 0;
  char m_token[kMaxToken];
};

long double TokenValue(std::string_view token, const QString& path) {
  const std::optional<long double> value = ParseRealToken(token);
  if (!value) throw InputOutputError(InputOutputError::InvalidNumber, path);
  return *value;
}

// The renderings of the tokens met last (a RecentCache): a token's rendering depends on its bytes
// and the separator alone, so a token met again is neither parsed nor rendered again, nor given a
// new text.
class TokenRenderings {
 public:
  explicit TokenRenderings(QChar separator) : m_separator(separator) {}

  // The rendering of a number token; a token that is no number raises code 106.
  QString Get(std::string_view token, const QString& path) {
    if (token.size() > sizeof(std::uint64_t)) return Render(token, path);
    // A token holds no byte 0, so tokens of different lengths never share a key.
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < token.size(); ++i)
      key |= std::uint64_t{static_cast<unsigned char>(token[i])} << (8 * i);
    return m_kept.Get(key, [&] { return Render(token, path); });
  }

 private:
  QString Render(std::string_view token, const QString& path) const {
    return FormatGeneral(TokenValue(token, path), m_separator);
  }

  QChar m_separator;
  RecentCache<std::uint64_t, QString, 10> m_kept;
};

} // namespace

void ImportTextFile(Worksheet& sheet, const QString& path, const TextSettings& settings, int threads) {
  TextFile in(settings.codePage);

  // First pass: the count, the labels, the number of observations.
  in.OpenForReading(path);
  ReadCommentBlock(in);
  const std::int32_t n = in.ReadInt();
  in.SkipLine();
  // The labels are the file's own lines, so holding them costs no more than the file; only once
  // all of them are there does the worksheet take the count.
  std::vector<QString> labels;
  for (std::int32_t k = 1; k <= n; ++k) {
    if (in.AtEndOfFile() || n == INT_MAX) {
      throw RawDataFileError(
          QCoreApplication::translate("alphacalc::WorksheetFiles",
                                      "変数の数 %1 に対して、変数ラベルの行が %2 行しかありません")
              .arg(n)
              .arg(k - 1));
    }
    labels.push_back(in.ReadLine());
  }

  // A count of 0 or below leaves the single column a grid keeps at least.
  SetImportedVariables(sheet, n);
  for (int k = 1; k <= n; ++k)
    sheet.SetCell(k, 1, std::move(labels[static_cast<std::size_t>(k - 1)]));
  std::vector<QString>().swap(labels);

  // Only the case number of each data line is read here; a negative one is the end mark (-0 is
  // not below zero), and the end of the data ends them as well.
  std::int64_t m = 0;
  while (!in.SkipBlanksAndTestEnd()) {
    const long double caseNumber = in.ReadReal();
    in.SkipLine();
    if (caseNumber < 0.0L) break;
    if (m == kMaxObservations)
      throw RawDataFileError(
          QCoreApplication::translate("alphacalc::WorksheetFiles", "データの行が多すぎます"));
    ++m;
  }
  in.CloseTextFile();

  const int observations = static_cast<int>(m);
  sheet.SetRowCount(observations + 2);
  for (int j = 1; j <= observations; ++j)
    sheet.SetImportedObservationTitle(j);

  // Second pass: the same way to the first data line, then the values.
  in.OpenForReading(path);
  ReadCommentBlock(in);
  in.ReadInt();
  in.SkipLine();
  for (std::int32_t k = 1; k <= n; ++k)
    in.SkipLine();
  TokenRenderings renderings(settings.decimalSeparator);
  StoreSizer sizer(sheet, threads, observations + 1);
  std::string_view token;
  for (int j = 1; j <= observations; ++j) {
    sizer.Reach(j + 1);
    // A file that lost lines since the first pass ends here like a data line without values.
    const QString line = in.SkipBlanksAndTestEnd() ? QString() : in.ReadLine();
    LineTokens tokens(line);
    if (tokens.Next(token)) TokenValue(token, path); // the case number, never stored
    for (int k = 1; k <= n; ++k) {
      if (!tokens.Next(token)) {
        throw RawDataFileError(QCoreApplication::translate("alphacalc::WorksheetFiles",
                                                           "%1 番目のデータの行に 変数 %2 の値がありません")
                                   .arg(j)
                                   .arg(k));
      }
      sheet.SetCell(k, j + 1, renderings.Get(token, path));
    }
  }
  in.CloseTextFile();
}

} // namespace alphacalc
