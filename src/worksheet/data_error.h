#pragma once

#include <stdexcept>

#include <QString>

namespace alphacalc {

// A value cell whose text is no number. what() is the message the user is shown, in UTF-8:
// "データ・エラー ===> " i " 番目 - 第 " j " 変数  ===> " and the cell's text as the grid holds it.
class DataError : public std::runtime_error {
 public:
  DataError(int observation, int variable, const QString& text);

  int observation() const { return m_observation; }
  int variable() const { return m_variable; }

  static QString MessageFor(int observation, int variable, const QString& text);

 private:
  int m_observation;
  int m_variable;
};

} // namespace alphacalc
