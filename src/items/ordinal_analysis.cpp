/*
 * Turns the columns of a data matrix into ordered categories, has the ordinal figures computed
 * from them, and words the notes with the items' labels. The items come first: OrdinalItemsOf
 * checks the data and throws a message for the user, and both AnalyseOrdinalItems and
 * ResampledOrdinalFigures work on its kind of result. The latter rebuilds the items from counts
 * for one resample and returns bare numbers in catalogue order, without notes.
 */
#include "items/ordinal_analysis.h"

#include <array>
#include <stdexcept>
#include <string>

#include <QCoreApplication>

#include "items/figures.h"

namespace alphacalc {

std::vector<OrdinalItem> OrdinalItemsOf(const Eigen::MatrixXd& data, const std::vector<QString>& labels) {
  std::vector<OrdinalItem> items;
  // One buffer serves every column; the inner loop overwrites all its rows before each conversion.
  std::vector<double> answers(static_cast<std::size_t>(data.rows()));
  // A single NaN or infinity anywhere refuses the whole matrix, before any column is converted.
  if (!data.allFinite())
    throw std::runtime_error(
        QCoreApplication::translate("ItemAnalysis",
                                    "順序尺度の係数 (ポリコリック相関) は欠測のない観測で求めます "
                                    "(空のセルはリストワイズ削除で除いてください)")
            .toStdString());
  for (Eigen::Index j = 0; j < data.cols(); ++j) {
    for (Eigen::Index i = 0; i < data.rows(); ++i)
      answers[static_cast<std::size_t>(i)] = data(i, j);
    int categories = 0;
    // An empty result means too many distinct answers; the number found comes back through
    // categories and goes into the message. The throw stops at the first such column, so later
    // ones are not reported.
    std::optional<OrdinalItem> item = ToOrdinalItem(answers, &categories);
    if (!item) {
      const auto at = static_cast<std::size_t>(j);
      throw std::runtime_error(QCoreApplication::translate(
                                   "ItemAnalysis", "項目「%1」の回答は %2 種類あります。順序尺度の係数 "
                                                   "(ポリコリック相関) は回答が %3 種類までの項目で求めます")
                                   .arg(at < labels.size() ? labels[at] : QString::number(j + 1))
                                   .arg(categories)
                                   .arg(kMostCategories)
                                   .toStdString());
    }
    items.push_back(std::move(*item));
  }
  return items;
}

namespace {

// Without a label the item goes by its position counted from 1: item 2 with an empty list gives
// "3".
std::string LabelOf(const std::vector<QString>& labels, int item) {
  const auto at = static_cast<std::size_t>(item);
  return at < labels.size() ? labels[at].toStdString() : std::to_string(item + 1);
}

} // namespace

OrdinalFigures AnalyseOrdinalItems(std::span<const OrdinalItem> items, const std::vector<QString>& labels,
                                   const OrdinalRequest& request, int threads) {
  OrdinalFigures result;
  result.figures = AnalyseOrdinal(items, OrdinalOptions{request.emptyCells, threads});
  // What the figures describe first, then why any is undefined or qualified.
  result.notes.emplace_back(NoteCode::OrdinalLatentResponses);
  result.notes.emplace_back(NoteCode::OrdinalSumScoreScale);
  // A negative index means that the note names no such item, so a note carries zero, one or two
  // labels, item before other.
  for (const OrdinalNote& note : result.figures.notes) {
    std::vector<std::string> arguments;
    if (note.item >= 0) arguments.push_back(LabelOf(labels, note.item));
    if (note.other >= 0) arguments.push_back(LabelOf(labels, note.other));
    result.notes.emplace_back(note.code, false, std::move(arguments));
  }
  // The lambdas' and GLB's notes are of the polychoric correlation matrix (standardized).
  for (const Note& note : result.figures.lambdaNotes)
    result.notes.push_back(note);
  return result;
}

// Each item's codes are expanded to one entry per drawn observation, in the same order for all
// items, so that position n stays the same respondent across items. The counts must not outnumber
// an item's codes, which are indexed without a check.
std::vector<double> ResampledOrdinalFigures(std::span<const OrdinalItem> items, const Eigen::VectorXd& counts,
                                            EmptyCells emptyCells) {
  std::vector<OrdinalItem> resampled(items.size());
  for (std::size_t j = 0; j < items.size(); ++j) {
    const OrdinalItem& item = items[j];
    // The categories drawn keep their order; those never drawn drop out.
    std::array<bool, kMostCategories> drawn{};
    for (Eigen::Index i = 0; i < counts.size(); ++i)
      if (counts(i) > 0) drawn[item.codes[static_cast<std::size_t>(i)]] = true;
    // Maps old codes to new ones without gaps. If categories 0 and 2 of the values 1, 2, 3 are
    // drawn, code[0] is 0, code[2] is 1 and the values become 1, 3. Entries of undrawn categories
    // stay 0 but belong only to observations with a count of zero.
    std::array<std::uint8_t, kMostCategories> code{};
    OrdinalItem& out = resampled[j];
    for (int c = 0; c < item.Categories(); ++c) {
      if (!drawn[static_cast<std::size_t>(c)]) continue;
      code[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(out.values.size());
      out.values.push_back(item.values[static_cast<std::size_t>(c)]);
    }
    out.codes.reserve(item.codes.size());
    for (Eigen::Index i = 0; i < counts.size(); ++i) {
      const std::uint8_t c = code[item.codes[static_cast<std::size_t>(i)]];
      // A count of 2 appends the code twice; a count of 0 appends nothing.
      for (int n = static_cast<int>(counts(i)); n > 0; --n)
        out.codes.push_back(c);
    }
  }
  return OrdinalFigureValues(AnalyseOrdinal(resampled, OrdinalOptions{emptyCells, 1}));
}

} // namespace alphacalc
