#include "items/note_words.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

// The words of the reliability notes in the outputs: each code's sentence as the outputs have
// always written it (the texts the reliability module and the item analysis composed before they
// reported codes), the standardized variant where there is one, and the arguments in their places.
namespace alphacalc {
namespace {

TEST(NoteWords, EachCodeInItsWordsWithItsArguments) {
  const struct {
    Note note;
    const char* words;
  } cases[] = {
      {Note{NoteCode::OnlyAlphaBeyond, false, {"1000"}},
       "項目が 1000 を超えるため、α係数のほかの信頼性係数は計算しません"},
      {Note{NoteCode::NoFitsBeyond, false, {"200"}},
       "項目が 200 を超えるため、折半係数、GLB、ω と項目を削除したときの λ6、ω、GLB は計算しません"},
      {Note{NoteCode::NoFitsWithoutItemBeyond, false, {"60"}},
       "項目が 60 を超えるため、項目を削除したときの ω と GLB は計算しません"},
      {Note{NoteCode::FewerThanTwoItems}, "信頼性係数は項目が 2 つ以上で定義されます"},
      {Note{NoteCode::FewerThanTwoItems, true}, "標準化した信頼性係数は項目が 2 つ以上で定義されます"},
      {Note{NoteCode::TotalNotPositive, true},
       "標準化した信頼性係数は尺度得点の分散が正のときに定義されます"},
      {Note{NoteCode::Lambda6Singular}, "行列が特異 (または正定値でない) ため、λ6 は定義されません"},
      {Note{NoteCode::Lambda6Singular, true},
       "標準化した行列が特異 (または正定値でない) ため、λ6 は定義されません"},
      {Note{NoteCode::GlbNotSemidefinite, true}, "標準化した行列が半正定値でないため、GLB は定義されません"},
      {Note{NoteCode::GlbNotSolved, false, {"206"}},
       "半正定値計画 (CSDP) が解けなかったため、GLB は定義されません (戻り値 206)"},
      // A note without a standardized variant reads the same either way.
      {Note{NoteCode::NoStandardizedFigures, true},
       "分散が 0 の項目があるため、標準化した係数と主成分は定義されません"},
      {Note{NoteCode::ObservationsUnknown},
       "観測数が分からないため、ω と α係数 (Duhachek) の信頼区間は求めません"},
      {Note{NoteCode::OmegaFewerThanThreeItems}, "ω: ωには3項目以上が必要です"},
      {Note{NoteCode::OmegaHeywood}, "ω: 不適解"},
      {Note{NoteCode::BootstrapPartlyUndefined, false, {"λ6", "400", "12", "388"}},
       "ブートストラップ: λ6 は 400 回のうち 12 回で定義されないため、定義された 388 回から区間を求めました"},
      {Note{NoteCode::BootstrapMostlyUndefined, false, {"GLB", "400", "300", "100"}},
       "ブートストラップ: GLB は 400 回のうち 300 回で定義されないため、区間を求めません"},
      // Which limits lie outside chooses the sentence.
      {Note{NoteCode::IntervalBeyondRange, false, {"α係数の信頼区間 (Feldt) ", "-0.40088", ""}},
       "α係数の信頼区間 (Feldt) の下限 -0.40088 は信頼性係数の範囲 (0 ～ 1) の外にあります "
       "(計算のまま示します)"},
      {Note{NoteCode::IntervalBeyondRange, false, {"α係数の信頼区間 (Duhachek) ", "", "1.02557"}},
       "α係数の信頼区間 (Duhachek) の上限 1.02557 は信頼性係数の範囲 (0 ～ 1) の外にあります "
       "(計算のまま示します)"},
      {Note{NoteCode::IntervalBeyondRange, false, {"ωの信頼区間 (デルタ法) ", "-1.29167", "1.72025"}},
       "ωの信頼区間 (デルタ法) の下限 -1.29167 と上限 1.72025 は信頼性係数の範囲 (0 ～ 1) の外にあります "
       "(計算のまま示します)"},
      // An argument that holds a place marker stays as it is.
      {Note{NoteCode::BootstrapMostlyUndefined, false, {"%2", "400", "300", "100"}},
       "ブートストラップ: %2 は 400 回のうち 300 回で定義されないため、区間を求めません"},
  };
  for (const auto& [note, words] : cases)
    EXPECT_EQ(NoteWords(note), QString::fromUtf8(words)) << words;
}

} // namespace
} // namespace alphacalc
