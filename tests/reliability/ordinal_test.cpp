/*
 * Runs the ordinal analysis on stored answers and compares the results with reference figures
 * computed outside the library. The answers come from a .csv file, become ordinal items and go
 * through the correlation step alone or the whole analysis; the .json file of the same name holds
 * the figures to meet. Further tests pin down the notes, the independence from the thread count,
 * the coding of categories and the bivariate normal distribution function.
 */
#include "reliability/ordinal.h"
#include "reliability/polychoric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "json_fixture.h"

// Expected values: tests/reliability/reference/ordinal_fixtures.R (R polycor, psych, lavaan,
// semTools, mvtnorm), which writes tests/reliability/fixtures/ordinal/; each figure's source is
// in its header.
namespace {

using namespace alphacalc;
using namespace reliability_fixtures;

const std::string kFixtures = ALPHACALC_TEST_DATA "/fixtures/ordinal/";

// A fixture's answers: a header line of labels, then one observation a line, comma-separated.
std::vector<std::vector<double>> ReadColumns(const std::string& path) {
  std::ifstream in(path);
  // A file that does not open is recorded as a failure, but reading goes on and yields no columns.
  EXPECT_TRUE(in) << path;
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<double>> columns;
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string field;
    for (std::size_t c = 0; std::getline(fields, field, ','); ++c) {
      // The first observation creates the columns as its fields arrive; with complete lines,
      // observation r then stands at index r of each column.
      if (columns.size() <= c) columns.resize(c + 1);
      columns[c].push_back(std::stod(field));
    }
  }
  return columns;
}

std::vector<OrdinalItem> ReadItems(const std::string& name) {
  std::vector<OrdinalItem> items;
  for (const std::vector<double>& column : ReadColumns(kFixtures + name + ".csv")) {
    std::optional<OrdinalItem> item = ToOrdinalItem(column);
    EXPECT_TRUE(item);
    items.push_back(*item);
  }
  return items;
}

// A matrix of the fixture with null as NaN.
Eigen::MatrixXd MatrixOrNan(const Json& json, const std::string& key) {
  std::vector<std::vector<std::optional<double>>> rows;
  for (const auto& row : json.get_child(key)) {
    rows.emplace_back();
    for (const auto& entry : row.second)
      rows.back().push_back(OptionalNumber(entry.second));
  }
  // The number of rows gives both sides, so the matrix has to be square; a shorter row throws from
  // at().
  Eigen::MatrixXd m(rows.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < rows.size(); ++j)
      m(i, j) = rows[i].at(j).value_or(std::numeric_limits<double>::quiet_NaN());
  return m;
}

// Both undefined, or both within tolerance (relative when asked).
void ExpectMatrixNear(const Eigen::MatrixXd& actual, const Eigen::MatrixXd& expected, double tolerance,
                      bool relative, const std::string& what) {
  ASSERT_EQ(actual.rows(), expected.rows()) << what;
  for (Eigen::Index i = 0; i < expected.rows(); ++i) {
    for (Eigen::Index j = 0; j < expected.cols(); ++j) {
      const double e = expected(i, j), a = actual(i, j);
      // NaN is unequal even to itself, so an undefined entry needs its own branch. A NaN where a
      // number is expected already fails EXPECT_NEAR.
      if (std::isnan(e)) {
        EXPECT_TRUE(std::isnan(a)) << what << " (" << i << ", " << j << ") = " << a << ", expected undefined";
      } else {
        // With a relative tolerance of 1e-6, an expected 0.04 allows a difference of 4e-8, and an
        // expected 0 has to be met exactly.
        EXPECT_NEAR(a, e, relative ? tolerance * std::fabs(e) : tolerance)
            << what << " (" << i << ", " << j << ")";
      }
    }
  }
}

void ExpectOptionalNear(const std::optional<double>& actual, const Json& json, const std::string& key,
                        double tolerance, const std::string& name) {
  const std::optional<double> expected = OptionalNumber(json.get_child(key));
  // A null in the fixture demands an empty optional; value_or only serves the failure message.
  if (!expected) {
    EXPECT_FALSE(actual) << name << " " << key << " = " << actual.value_or(0) << ", expected undefined";
    return;
  }
  ASSERT_TRUE(actual) << name << " " << key << " undefined, expected " << *expected;
  EXPECT_NEAR(*actual, *expected, tolerance) << name << " " << key;
}

class OrdinalCase : public testing::TestWithParam<const char*> {};

// The bfi scales (six categories), the ability items (tetrachoric), empty cells, a very skewed
// item, an item with one category, two items, and category codes with gaps.
INSTANTIATE_TEST_SUITE_P(Fixtures, OrdinalCase,
                         testing::Values("bfi_A", "bfi_C", "bfi_E", "bfi_N", "bfi_O", "ability",
                                         "empty_cells", "empty_cell_2x2", "skewed", "one_category",
                                         "two_items", "gaps"));

// Estimates twice from the same items, with the default options and with kAddHalf, each against
// its own reference; standard errors and thresholds are compared for the first run only.
TEST_P(OrdinalCase, PolychoricMatrixAsPolycorsTightMaximum) {
  const std::string name = GetParam();
  const Json json = ReadJson(kFixtures + name + ".json");
  const std::vector<OrdinalItem> items = ReadItems(name);
  const PolychoricMatrix m = PolychoricCorrelations(items, {});
  ExpectMatrixNear(m.rho, MatrixOrNan(json, "rho"), 1e-6, false, name + " rho");
  ExpectMatrixNear(m.standardErrors, MatrixOrNan(json, "se"), 1e-6, true, name + " se");
  const PolychoricMatrix corrected = PolychoricCorrelations(items, {EmptyCells::kAddHalf});
  ExpectMatrixNear(corrected.rho, MatrixOrNan(json, "rho_corrected"), 1e-6, false, name + " rho_corrected");
  std::size_t i = 0;
  for (const auto& entry : json.get_child("thresholds")) {
    const std::vector<double> expected = Numbers(entry.second);
    ASSERT_EQ(m.thresholds.at(i).size(), expected.size()) << name << " item " << i;
    for (std::size_t t = 0; t < expected.size(); ++t)
      EXPECT_NEAR(m.thresholds[i][t], expected[t], 1e-9) << name << " item " << i << " threshold " << t;
    ++i;
  }
}

TEST_P(OrdinalCase, CoefficientsAsPsychLavaanAndSemTools) {
  const std::string name = GetParam();
  const Json json = ReadJson(kFixtures + name + ".json");
  const OrdinalReliability o = AnalyseOrdinal(ReadItems(name), {});
  ExpectOptionalNear(o.alpha, json, "alpha", 1e-6, name);
  ExpectOptionalNear(o.lambda2, json, "lambda2", 1e-6, name);
  ExpectOptionalNear(o.lambda6, json, "lambda6", 1e-6, name);
  ExpectOptionalNear(o.glb, json, "glb", 1e-6, name);
  // A JSON null is held as the text "null", while a matrix node has children and no text of its
  // own. Without reference variances both omegas have to be undefined, and the loadings are not
  // compared.
  if (json.get_child("acov_diag").data() == "null") {
    EXPECT_FALSE(o.omegaCategorical) << name;
    EXPECT_FALSE(o.omegaLatent) << name;
    return;
  }
  // lavaan's own correlations differ from the tight maximum by about 3e-8, which moves their
  // asymptotic variances by about as much relatively.
  ExpectMatrixNear(o.polychoric.asymptoticVariances, MatrixOrNan(json, "acov_diag"), 1e-5, true,
                   name + " asymptotic variances");
  ExpectOptionalNear(o.omegaCategorical, json, "omega_categorical", 1e-6, name);
  ExpectOptionalNear(o.omegaLatent, json, "omega_latent", 1e-6, name);
  // The fixture's list may hold nulls while o.loadings has no gaps, so the index advances only on
  // a number: for 0.7, null, 0.6 the second fitted loading is compared with 0.6.
  std::size_t a = 0;
  for (const auto& entry : json.get_child("loadings")) {
    const std::optional<double> expected = OptionalNumber(entry.second);
    if (!expected) continue;
    ASSERT_LT(a, o.loadings.size()) << name;
    EXPECT_NEAR(o.loadings[a], *expected, 1e-6) << name << " loading " << a;
    ++a;
  }
  // The loop catches missing loadings, this line surplus ones.
  EXPECT_EQ(a, o.loadings.size()) << name;
  // Robust standard errors: lavaan's correlations move them by about 1e-7 relatively.
  a = 0;
  for (const auto& entry : json.get_child("loadings_se")) {
    const std::optional<double> expected = OptionalNumber(entry.second);
    if (!expected) continue;
    ASSERT_LT(a, o.loadingStandardErrors.size()) << name;
    EXPECT_NEAR(o.loadingStandardErrors[a], *expected, 1e-5 * *expected) << name << " loading's error " << a;
    ++a;
  }
  EXPECT_EQ(a, o.loadingStandardErrors.size()) << name;
}

TEST(Polychoric, NotesSayWhatIsUndefinedOrQualified) {
  // Item 3, counted from zero, has a single category: it drops out of the analysed items, its note
  // carries that index and its thresholds are empty.
  const OrdinalReliability one = AnalyseOrdinal(ReadItems("one_category"), {});
  EXPECT_EQ(one.analysed, (std::vector<int>{0, 1, 2}));
  ASSERT_FALSE(one.polychoric.notes.empty());
  EXPECT_EQ(one.polychoric.notes.front(), (OrdinalNote{NoteCode::OrdinalOneCategory, 3}));
  EXPECT_TRUE(one.polychoric.thresholds[3].empty());

  const std::vector<OrdinalItem> corner = ReadItems("empty_cell_2x2");
  const PolychoricMatrix kept = PolychoricCorrelations(corner, {});
  EXPECT_EQ(kept.rho(0, 1), kMostPolychoric); // the likelihood rises up to the bound
  // An estimate resting on the bound has no standard error, and its note names the pair by the
  // zero-based items 0 and 1.
  EXPECT_TRUE(std::isnan(kept.standardErrors(0, 1)));
  EXPECT_EQ(kept.notes, (std::vector<OrdinalNote>{{NoteCode::OrdinalAtBound, 0, 1}}));
  // Counting the empty cells moves the same pair off the bound, so the note changes with the
  // estimate.
  const PolychoricMatrix counted = PolychoricCorrelations(corner, {EmptyCells::kAddHalf});
  EXPECT_EQ(counted.notes, (std::vector<OrdinalNote>{{NoteCode::OrdinalEmptyCellsCounted, 0, 1}}));
  EXPECT_LT(counted.rho(0, 1), 0.9);

  const OrdinalReliability two = AnalyseOrdinal(ReadItems("two_items"), {});
  EXPECT_EQ(two.notes.back(), (OrdinalNote{NoteCode::OrdinalTooFewItemsForOmega}));
}

TEST(Polychoric, SameBytesOnAnyNumberOfThreads) {
  const std::vector<OrdinalItem> items = ReadItems("ability");
  const PolychoricMatrix one = PolychoricCorrelations(items, {EmptyCells::kKeep, 1, true});
  for (const int threads : {2, 3, 7, 200}) {
    const PolychoricMatrix many = PolychoricCorrelations(items, {EmptyCells::kKeep, threads, true});
    // Pointers spare copies of the matrices. Bytes are compared instead of values because NaN
    // never equals itself and 0.0 == -0.0 would hide a difference.
    for (const auto& [a, b] :
         {std::pair{&one.rho, &many.rho}, std::pair{&one.standardErrors, &many.standardErrors},
          std::pair{&one.asymptoticVariances, &many.asymptoticVariances}})
      EXPECT_EQ(std::memcmp(a->data(), b->data(), sizeof(double) * a->size()), 0) << threads << " threads";
    EXPECT_EQ(one.notes, many.notes);
  }
}

TEST(Polychoric, CategoriesAreTheDistinctValuesInOrder) {
  const std::vector<double> answers = {7, 1, 3, 7, 3, 3};
  const std::optional<OrdinalItem> item = ToOrdinalItem(answers);
  ASSERT_TRUE(item);
  // The distinct answers sort to 1, 3, 7 and each code is a position in that list, so 7 becomes 2;
  // gaps between answers leave none in the codes.
  EXPECT_EQ(item->values, (std::vector<double>{1, 3, 7}));
  EXPECT_EQ(item->codes, (std::vector<std::uint8_t>{2, 0, 1, 2, 1, 1}));

  // The values 0 to 10, each twice, make eleven categories, which is refused, though the count is
  // still reported.
  std::vector<double> eleven;
  for (int v = 0; v < 11; ++v)
    eleven.insert(eleven.end(), {double(v), double(v)});
  int categories = 0;
  EXPECT_FALSE(ToOrdinalItem(eleven, &categories));
  EXPECT_EQ(categories, 11);
  // Both answers of 10 have to go before that category vanishes; the ten left, 0 to 9, are
  // accepted.
  eleven.pop_back();
  eleven.pop_back();
  EXPECT_TRUE(ToOrdinalItem(eleven, &categories));
  EXPECT_EQ(categories, 10);
}

TEST(BivariateNormal, AsMvtnorm) {
  const Json json = ReadJson(kFixtures + "bivariate_normal.json");
  const std::vector<std::optional<double>> h = OptionalNumbers(json, "h"), k = OptionalNumbers(json, "k");
  const std::vector<double> hInfinite = Numbers(json, "h_infinite"), kInfinite = Numbers(json, "k_infinite");
  const std::vector<double> rho = Numbers(json, "rho"), p = Numbers(json, "p");
  const double inf = std::numeric_limits<double>::infinity();
  // Keeps an empty or cut-off fixture from passing with hardly a comparison made.
  ASSERT_GT(p.size(), 100u);
  for (std::size_t i = 0; i < p.size(); ++i) {
    // An infinite limit is null in h or k, and the companion list gives its sign: -1 times inf is
    // minus infinity. The product is worked out for finite limits too, where a factor of 0 makes
    // it NaN, but value_or then discards it.
    const double hi = h[i].value_or(hInfinite[i] * inf), ki = k[i].value_or(kInfinite[i] * inf);
    EXPECT_NEAR(BivariateNormalCdf(hi, ki, rho[i]), p[i], 1e-14) << hi << ", " << ki << ", " << rho[i];
  }
}

} // namespace
