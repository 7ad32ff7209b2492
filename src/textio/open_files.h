#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace alphacalc {

// The share modes, which Linux does not keep: the files this program holds open, by device and
// inode, with the number of handles on each. Creating a file for writing that is held here fails
// with code 32 before anything is truncated.
class OpenFiles {
 public:
  static OpenFiles& Instance();

  void Add(std::uint64_t device, std::uint64_t inode);
  void Remove(std::uint64_t device, std::uint64_t inode);
  bool Holds(std::uint64_t device, std::uint64_t inode);

 private:
  std::mutex m_mutex;
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> m_count;
};

} // namespace alphacalc
