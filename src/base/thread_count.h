#pragma once

// How many threads the parallel parts of the program use. Each part that shares its work among
// threads takes the count from its caller, as an `int threads` argument or member, at least 1 (1:
// the calling thread alone, the default of a member): the means and covariances, the moments
// computed beside the calculation report, the item analysis's fits and its bootstrap, the scales'
// item-score sums, and the helpers an import starts beside itself (the faulting in of the memory it
// is about to fill, the parsing of a workbook sheet's rows). The front ends choose the count once and pass it
// down, as they pass the text settings: alphacalc-cli from --threads, the windows from
// Application::Threads(), by default MachineThreads(). A part may take fewer where its work is too small to
// share; its results never depend on the count, only the time they take.
namespace alphacalc {

// One thread per core of the machine, at least 1.
int MachineThreads();

} // namespace alphacalc
