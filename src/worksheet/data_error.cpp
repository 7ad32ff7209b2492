/*
 * Turns a cell's position and text into the finished UTF-8 message for the base class, and keeps
 * the two numbers so that callers need not parse what().
 */
#include "worksheet/data_error.h"

namespace alphacalc {

DataError::DataError(int observation, int variable, const QString& text)
    : std::runtime_error(MessageFor(observation, variable, text).toStdString()), m_observation(observation),
      m_variable(variable) {}

QString DataError::MessageFor(int observation, int variable, const QString& text) {
  return QStringLiteral("データ・エラー ===> ") + QString::number(observation) + QStringLiteral(" 番目 - ") +
         QStringLiteral("第 ") + QString::number(variable) + QStringLiteral(" 変数  ===> ") + text;
}

} // namespace alphacalc
