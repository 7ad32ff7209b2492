/*
 * Turns a note's code and arguments into a sentence in the interface language, and an omega model
 * into its displayed name or its fixed key. NoteWords picks the source text, through
 * IntervalSource for an interval beyond its range and through SourceOf for the other codes, then
 * translates it and lets Filled put the arguments in. Translation comes before filling because the
 * catalogue is looked up by the unfilled text, and a translation may then place its numbered
 * arguments in another order. The functions keep no state, so the same note gives the same words
 * as long as the installed translation does not change.
 */
#include "items/note_words.h"

#include <QCoreApplication>

namespace alphacalc {

namespace {

// Has to equal the context written out in each QT_TRANSLATE_NOOP below. The extraction tool needs
// literals there, while the lookup at run time uses this constant; if they differed, the Japanese
// source text would be shown untranslated.
const char* const kContext = "alphacalc::Notes";

// The words' source text: the raw coefficients' and, where they differ, the standardized ones'.
struct NoteSource {
  const char* raw;
  // Null when the note has a single wording, in which case NoteWords uses the raw one for
  // standardized coefficients too.
  const char* standardized;
};

// The pointers refer to string literals, so they stay valid after the return. The switch has no
// default, which lets a compiler warn when a new code has no words here. The numbers after % are
// positions in the note's argument list, so a sentence and the place that creates its note must
// agree on the order.
NoteSource SourceOf(NoteCode code) {
  switch (code) {
  case NoteCode::OnlyAlphaBeyond:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "項目が %1 を超えるため、α係数のほかの信頼性係数は計算しません"),
            nullptr};
  case NoteCode::NoFitsBeyond:
    return {QT_TRANSLATE_NOOP(
                "alphacalc::Notes",
                "項目が %1 を超えるため、折半係数、GLB、ω と項目を削除したときの λ6、ω、GLB は計算しません"),
            nullptr};
  case NoteCode::NoFitsWithoutItemBeyond:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "項目が %1 を超えるため、項目を削除したときの ω と GLB は計算しません"),
            nullptr};
  case NoteCode::FewerThanTwoItems:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "信頼性係数は項目が 2 つ以上で定義されます"),
            QT_TRANSLATE_NOOP("alphacalc::Notes", "標準化した信頼性係数は項目が 2 つ以上で定義されます")};
  case NoteCode::TotalNotPositive:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "信頼性係数は尺度得点の分散が正のときに定義されます"),
            QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "標準化した信頼性係数は尺度得点の分散が正のときに定義されます")};
  case NoteCode::Lambda6Singular:
    return {
        QT_TRANSLATE_NOOP("alphacalc::Notes", "行列が特異 (または正定値でない) ため、λ6 は定義されません"),
        QT_TRANSLATE_NOOP("alphacalc::Notes",
                          "標準化した行列が特異 (または正定値でない) ため、λ6 は定義されません")};
  case NoteCode::GlbNotSemidefinite:
    return {
        QT_TRANSLATE_NOOP("alphacalc::Notes", "行列が半正定値でないため、GLB は定義されません"),
        QT_TRANSLATE_NOOP("alphacalc::Notes", "標準化した行列が半正定値でないため、GLB は定義されません")};
  // Both wordings take the solver's return value as %1, so the arguments do not depend on which of
  // the two is chosen.
  case NoteCode::GlbNotSolved:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "半正定値計画 (CSDP) が解けなかったため、GLB は定義されません (戻り値 %1)"),
            QT_TRANSLATE_NOOP(
                "alphacalc::Notes",
                "標準化した半正定値計画 (CSDP) が解けなかったため、GLB は定義されません (戻り値 %1)")};
  case NoteCode::NoStandardizedFigures:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "分散が 0 の項目があるため、標準化した係数と主成分は定義されません"),
            nullptr};
  case NoteCode::ObservationsUnknown:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "観測数が分からないため、ω と α係数 (Duhachek) の信頼区間は求めません"),
            nullptr};
  case NoteCode::OmegaFewerThanThreeItems:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "ω: ωには3項目以上が必要です"), nullptr};
  case NoteCode::OmegaNotFinite:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "ω: 共分散行列に数値でない値があります"), nullptr};
  case NoteCode::OmegaZeroVariance:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "ω: 分散が0の項目があります"), nullptr};
  case NoteCode::OmegaNotPositiveDefinite:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "ω: 共分散行列が正定値ではありません"), nullptr};
  case NoteCode::OmegaNotConverged:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "ω: ωの推定が収束しませんでした"), nullptr};
  case NoteCode::OmegaHeywood:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "ω: 不適解"), nullptr};
  // The four arguments are the figure, the number of replications, how many were undefined and how
  // many remain; the last two add up to the second, as in 2000, 12 and 1988. The space ending the
  // first literal is part of the sentence, since adjacent literals are joined as they stand.
  case NoteCode::BootstrapPartlyUndefined:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "ブートストラップ: %1 は %2 回のうち %3 "
                              "回で定義されないため、定義された %4 回から区間を求めました"),
            nullptr};
  case NoteCode::BootstrapMostlyUndefined:
    return {
        QT_TRANSLATE_NOOP("alphacalc::Notes",
                          "ブートストラップ: %1 は %2 回のうち %3 回で定義されないため、区間を求めません"),
        nullptr};
  case NoteCode::PairNeverAnswered:
    return {
        QT_TRANSLATE_NOOP(
            "alphacalc::Notes",
            "項目「%1」と「%2」の両方に答えた回答者が少なすぎるため、行列全体を要する係数は定義されません"),
        nullptr};
  case NoteCode::ItemNeverAnswered:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "項目「%1」の回答が少なすぎるため、行列全体を要する係数は定義されません"),
            nullptr};
  case NoteCode::PairwiseNotSemidefinite:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "ペアワイズの共分散行列が半正定値でないため、λ6、GLB と ω は定義されません"),
            nullptr};
  case NoteCode::FimlNotConverged:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "完全情報最尤法の推定が収束しませんでした"), nullptr};
  case NoteCode::NoRespondents:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "どの項目にも答えた回答者がいません"), nullptr};
  case NoteCode::FimlHeywood:
    return {QT_TRANSLATE_NOOP(
                "alphacalc::Notes",
                "完全情報最尤法の 1 因子モデルに不適解 (残差分散が 0 以下) があるため、ω の区間は求めません"),
            nullptr};
  // A one-factor model of p items estimates 2p parameters from p(p+1)/2 variances and covariances.
  // Three items give 6 − 6 = 0 degrees of freedom, so there is nothing left to test the fit with.
  case NoteCode::FitUndefined:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "一因子モデルは項目が %1 つでは自由度がないため、適合度は定義されません"),
            nullptr};
  // The arguments are positional: CFI, then RMSEA, then SRMR. They arrive as finished text, so
  // their rounding is decided where the note is made.
  case NoteCode::PoorFit:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "一因子モデルの適合が悪く (CFI = %1, RMSEA = %2, SRMR = %3)、項目は一因子でない"
                              "可能性があります: 階層的 ω (ωh) を参照してください"),
            nullptr};
  // Leaving out one of three items leaves two, with three variances and covariances for four
  // parameters, so the model has no unique solution.
  case NoteCode::OmegaIfDeletedTwoItems:
    return {QT_TRANSLATE_NOOP(
                "alphacalc::Notes",
                "項目が %1 つのため、項目を削除したときの ω は定義されません (2 項目では一因子を識別"
                "できません)"),
            nullptr};
  case NoteCode::FactorsOutOfRange:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "階層的 ω には 2 つ以上の因子と因子より多い項目が必要です (項目 %1, 因子 %2)"),
            nullptr};
  // Two group factors have a single correlation between them, which cannot determine two separate
  // loadings on the general factor; setting them equal makes the solution unique.
  case NoteCode::TwoFactorsEqualLoadings:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "階層的 ω: 因子が 2 つのため、一般因子への負荷量を等しいとしました"),
            nullptr};
  case NoteCode::RotationNotConverged:
    return {
        QT_TRANSLATE_NOOP("alphacalc::Notes", "階層的 ω: オブリミン回転が %1 回の反復で収束しませんでした"),
        nullptr};
  // The bound 0.005 is part of the sentence and not an argument. A change of the bound in the
  // estimation would have to be repeated here and in the translations.
  case NoteCode::UniquenessAtBound:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "階層的 ω: 項目 %1 の独自性が下限の 0.005 にあります"),
            nullptr};
  case NoteCode::ModelHeywood:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "項目 %1 の残差分散が 0 以下です (不適解)"), nullptr};
  case NoteCode::ModelMatrixUnusable:
    return {QT_TRANSLATE_NOOP(
                "alphacalc::Notes",
                "行列が正定値でないか、数値でない値または分散が 0 の項目があるため、モデルを推定できません"),
            nullptr};
  case NoteCode::FitObservationsUnknown:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "観測数が分からないため、モデルの適合度は求めません"),
            nullptr};
  case NoteCode::ModelNotConverged:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "モデルの推定が収束しませんでした"), nullptr};
  case NoteCode::OrdinalLatentResponses:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "順序α係数、順序λ2、順序λ6、順序GLB と潜在反応のω は、回答の背後にある連続的な"
                              "潜在反応の信頼性であり、項目を合計した尺度得点の信頼性ではありません"),
            nullptr};
  case NoteCode::OrdinalSumScoreScale:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "カテゴリカルω は、観測された尺度得点 (項目の合計) の尺度での信頼性です"),
            nullptr};
  case NoteCode::OrdinalOneCategory:
    return {QT_TRANSLATE_NOOP(
                "alphacalc::Notes",
                "%1 は回答が 1 種類だけのため、ポリコリック相関が定義されず、順序尺度の係数から除きます"),
            nullptr};
  // As with the uniqueness bound, ±0.9999 is fixed text that has to match the limit used by the
  // estimation; the same holds for the 0.5 in the next case.
  case NoteCode::OrdinalAtBound:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "%1 と %2 のポリコリック相関は境界 (±0.9999) にあり、標準誤差は求めません"),
            nullptr};
  case NoteCode::OrdinalEmptyCellsCounted:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes", "%1 と %2 の分割表の空のセルを 0.5 と数えました"), nullptr};
  case NoteCode::OrdinalTooFewItems:
    return {
        QT_TRANSLATE_NOOP("alphacalc::Notes", "順序尺度の係数には回答が 2 種類以上の項目が 2 つ以上必要です"),
        nullptr};
  case NoteCode::OrdinalTooFewItemsForOmega:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "カテゴリカルω と潜在反応のω には回答が 2 種類以上の項目が 3 つ以上必要です"),
            nullptr};
  case NoteCode::OrdinalNoWeights:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "%1 と %2 のポリコリック相関の漸近分散が正でないため、1因子モデル (DWLS) "
                              "を推定しません"),
            nullptr};
  case NoteCode::OrdinalFitNotConverged:
    return {QT_TRANSLATE_NOOP("alphacalc::Notes",
                              "1因子モデル (DWLS) の推定が収束しなかったため、カテゴリカルω は求めません"),
            nullptr};
  case NoteCode::OrdinalHeywood:
    return {
        QT_TRANSLATE_NOOP("alphacalc::Notes",
                          "%1 の因子負荷量の大きさが 1 以上 (不適解) のため、カテゴリカルω は定義されません"),
        nullptr};
  // Its wording depends on the arguments, so NoteWords sends this code to IntervalSource. The case
  // is listed to keep the switch complete and falls through to the empty text.
  case NoteCode::IntervalBeyondRange:
    break;
  }
  return {"", nullptr};
}

// The words of IntervalBeyondRange: which limits lie outside decides the sentence.
const char* IntervalSource(const Note& note) {
  // The arguments are the figure's name, the lower limit and the upper limit, where an empty or
  // absent limit means that it lies inside the range. The size is tested first, so a shorter list
  // is not read past its end.
  const bool low = note.arguments.size() > 1 && !note.arguments[1].empty();
  const bool high = note.arguments.size() > 2 && !note.arguments[2].empty();
  if (low && high)
    return QT_TRANSLATE_NOOP(
        "alphacalc::Notes",
        "%1の下限 %2 と上限 %3 は信頼性係数の範囲 (0 ～ 1) の外にあります (計算のまま示します)");
  if (low)
    return QT_TRANSLATE_NOOP("alphacalc::Notes",
                             "%1の下限 %2 は信頼性係数の範囲 (0 ～ 1) の外にあります (計算のまま示します)");
  // Uses %3 although only two values appear, because the upper limit keeps its position: {"ω", "",
  // "1.02"} fills %1 and %3. This sentence is also the result when neither limit is given, so a
  // note of this code needs at least one.
  return QT_TRANSLATE_NOOP("alphacalc::Notes",
                           "%1の上限 %3 は信頼性係数の範囲 (0 ～ 1) の外にあります (計算のまま示します)");
}

// %1 to %9 of words replaced by the arguments in one pass, so that an argument holding "%2" stays
// as it is.
QString Filled(const QString& words, const std::vector<std::string>& arguments) {
  QString filled;
  filled.reserve(words.size());
  for (qsizetype i = 0; i < words.size(); ++i) {
    // At the last character there is no next one, and a null character stands in. Its index is
    // then negative, so a closing "%" is copied as text.
    const QChar digit = i + 1 < words.size() ? words[i + 1] : QChar();
    // The subtraction is done in int and can be negative: "%1" gives 0 and "%9" gives 8, while
    // "%0" gives -1 and the space in "90% " gives -17, so those two stay as they are. Only one
    // digit is read, which makes "%12" the first argument followed by "2".
    const int index = digit.unicode() - u'1';
    if (words[i] == u'%' && index >= 0 && index < 9) {
      // A placeholder without an argument disappears from the sentence instead of remaining
      // visible as "%4".
      if (static_cast<std::size_t>(index) < arguments.size())
        filled += QString::fromStdString(arguments[static_cast<std::size_t>(index)]);
      // Steps over the digit; the loop's own increment then moves past it. Inserted text goes
      // straight to the result and is not scanned again.
      ++i;
      continue;
    }
    filled += words[i];
  }
  return filled;
}

} // namespace

// The context is repeated as a literal in each call, since the extraction tool reads it from the
// source. A value outside the enumerators gives an empty string.
QString ModelName(OmegaModel model) {
  switch (model) {
  case OmegaModel::OneFactor:
    return QCoreApplication::translate("alphacalc::Notes", "一因子モデル");
  case OmegaModel::SchmidLeiman:
    return QCoreApplication::translate("alphacalc::Notes", "Schmid–Leiman (探索的)");
  case OmegaModel::Bifactor:
    return QCoreApplication::translate("alphacalc::Notes", "双因子モデル");
  case OmegaModel::HigherOrder:
    return QCoreApplication::translate("alphacalc::Notes", "高次因子モデル");
  }
  return {};
}

// Not translated, unlike ModelName: these keys are written as "model" in the JSON and CSV outputs,
// where a changed spelling would break programs that read them.
const char* ModelKey(OmegaModel model) {
  switch (model) {
  case OmegaModel::OneFactor:
    return "one_factor";
  case OmegaModel::SchmidLeiman:
    return "schmid_leiman";
  case OmegaModel::Bifactor:
    return "bifactor";
  case OmegaModel::HigherOrder:
    return "higher_order";
  }
  return "";
}

QString NoteWords(const Note& note) {
  const char* source;
  if (note.code == NoteCode::IntervalBeyondRange) {
    source = IntervalSource(note);
  } else {
    const NoteSource sources = SourceOf(note.code);
    // Both conditions are needed: a standardized note whose code has only one wording would
    // otherwise hand a null pointer to the translation.
    source = note.standardized && sources.standardized ? sources.standardized : sources.raw;
  }
  return Filled(QCoreApplication::translate(kContext, source), note.arguments);
}

} // namespace alphacalc
