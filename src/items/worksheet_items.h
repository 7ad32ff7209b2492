#pragma once

#include <stdexcept>
#include <vector>

#include "items/item_inputs.h"

// The item analysis of a worksheet's columns as the windows and alphacalc-cli run it: a data error
// on an empty cell, and a worksheet with no value to analyse, are told for what they are instead
// of as the calculation's message about a cell that is no number.
namespace alphacalc {

// An empty cell where empty cells are errors: the message names the observation and the variable,
// by its number and its label: "観測 3 の変数「Q2」(第 2 変数) のセルが空です".
class EmptyCellError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No value at all in the columns analysed: an empty worksheet, or blank cells only.
class NoValueError : public std::runtime_error {
 public:
  NoValueError();
};

// AnalyseWorksheetColumns, with its DataError on a cell of blanks only raised as NoValueError when
// no analysed column holds a value, else as EmptyCellError; a DataError on a text that is no
// number stays as it is. An analysis left without observations (blank cells only, left out as
// empty) raises NoValueError too.
ItemAnalysis AnalyseWorksheetItems(const Worksheet& sheet, const std::vector<int>& columns,
                                   MissingData missing, long double level, const TextSettings& settings,
                                   const ReliabilityRequest& request = {});

} // namespace alphacalc
