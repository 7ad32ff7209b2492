#pragma once

#include <cstddef>
#include <cstdint>

#include <QString>

// What every fuzz target shares: a scratch directory for the files one input is read from and
// written to, and the way a broken promise becomes a finding.
//
// A target returns normally when the program ended the operation with one of its own errors or
// a result; anything else (a crash, a sanitizer report, a Finding) stops the fuzzer.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace alphacalc::fuzz {

// The path of name in a directory of this process's own (below /dev/shm when there is one, so
// the many small files stay in memory), removed when the process ends.
QString ScratchPath(const char* name);

// Writes the bytes as the whole content of the scratch file name and returns its path.
QString WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size);

// Reports what went wrong and aborts, which the fuzzer records as a crash with this input.
[[noreturn]] void Finding(const char* what);

inline void Require(bool condition, const char* what) {
  if (!condition) Finding(what);
}

} // namespace alphacalc::fuzz
