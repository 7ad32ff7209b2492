#pragma once

// How many threads the parallel parts of the program use (the sums of the means and covariances,
// the computation of the moments beside the report, the faulting in of memory during an import,
// the parsing of a workbook sheet's rows, the item analysis's fits and its bootstrap). One setting
// for the whole process, made by a front end before it computes (alphacalc-cli --threads); every
// part reads it when it starts its work.
// The results never depend on it, only the time they take.
namespace alphacalc {

// threads >= 1: that many; 0 (the default): one per core of the machine.
void SetThreadCount(int threads);

// The threads the parallel parts use, at least 1.
int ThreadCount();

} // namespace alphacalc
