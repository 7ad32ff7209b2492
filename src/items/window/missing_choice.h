#pragma once

#include <optional>

#include <QString>

#include "items/item_analysis.h"
#include "items/item_inputs.h"

class QComboBox;
class QWidget;

// How the windows let the user choose what an empty cell does, and show what the choice did.
namespace alphacalc {

// Asked when an analysis without a choice met an empty cell (message: what was found): "リスト
// ワイズ", "ペアワイズ" or "完全情報最尤法", or nothing for "キャンセル".
std::optional<MissingData> AskMissingMethod(const QString& message);

// The method, and for answers with gaps the numbers of answers, as the windows show them beside
// the coefficients: "欠測値の扱い = ペアワイズ　　2 項目に答えた回答者の最少数 = 191" and a line
// "項目ごとの回答数 = A1 2784, A2 2773, ...". Empty for an analysis of complete observations.

QString GapSummary(const ItemAnalysis& analysis);

// A choice of MissingDataChoices() (item_window.h), set to current.
QComboBox* NewMissingChoice(QWidget* parent, MissingData current);
MissingData ChosenMissing(const QComboBox& choice);

} // namespace alphacalc
