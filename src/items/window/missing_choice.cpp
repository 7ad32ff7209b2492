/*
 * Offers the handling of empty cells as a prompt and as a combo box, and words what a chosen
 * handling did. Both choices are turned back into MissingData by position alone, so captions and
 * methods must keep the same order.
 */
#include "items/window/missing_choice.h"

#include <QComboBox>
#include <QCoreApplication>

#include "items/figures.h"
#include "items/gap_outputs.h"
#include "items/window/item_window.h"
#include "platform/messages.h"

namespace alphacalc {

std::optional<MissingData> AskMissingMethod(const QString& message) {
  const MissingData methods[] = {MissingData::Listwise, MissingData::Pairwise, MissingData::Fiml};
  const int answer = AskChoice(
      QCoreApplication::translate("alphacalc::ItemAnalysisWindow", "%1。\n空のセルをどう扱って分析しますか?")
          .arg(message),
      {GapMethodCaption(std::nullopt), GapMethodCaption(GapMethod::Pairwise),
       GapMethodCaption(GapMethod::Fiml)});
  // Any answer outside 0 to 2 counts as no choice and never reaches the array.
  if (answer < 0 || answer > 2) return std::nullopt;
  return methods[answer];
}

QString GapSummary(const ItemAnalysis& analysis) {
  const QString gap = QStringLiteral("　　");
  if (!analysis.gaps) return QString();
  QStringList lines = GapReportLines(analysis, QLatin1Char('.'));
  // The last report line goes below the others: lines a, b, c become a and b side by side, then c
  // underneath. takeLast needs a list that isn't empty.
  const QString answers = lines.takeLast();
  return lines.join(gap) + QLatin1Char('\n') + answers;
}

QComboBox* NewMissingChoice(QWidget* parent, MissingData current) {
  auto* choice = new QComboBox(parent);
  for (const MissingDataChoice& method : MissingDataChoices()) {
    choice->addItem(method.name);
    choice->setItemData(choice->count() - 1, method.description, Qt::ToolTipRole);
    // Without a match the first entry stays selected, as Qt selects the first one added.
    if (method.method == current) choice->setCurrentIndex(choice->count() - 1);
  }
  return choice;
}

MissingData ChosenMissing(const QComboBox& choice) {
  const std::vector<MissingDataChoice> methods = MissingDataChoices();
  const int at = choice.currentIndex();
  // An index of -1, nothing selected, gives Error.
  return at >= 0 && at < static_cast<int>(methods.size()) ? methods[static_cast<std::size_t>(at)].method
                                                          : MissingData::Error;
}

} // namespace alphacalc
