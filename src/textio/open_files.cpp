/*
 * Counts handles per device and inode in one process-wide table, so two names of one file share an
 * entry; a mutex guards each call.
 */
#include "textio/open_files.h"

namespace alphacalc {

OpenFiles& OpenFiles::Instance() {
  static OpenFiles files;
  return files;
}

void OpenFiles::Add(std::uint64_t device, std::uint64_t inode) {
  std::lock_guard lock(m_mutex);
  ++m_count[{device, inode}];
}

void OpenFiles::Remove(std::uint64_t device, std::uint64_t inode) {
  std::lock_guard lock(m_mutex);
  auto it = m_count.find({device, inode});
  // The entry goes with its last handle, because Holds tests only for presence.
  if (it != m_count.end() && --it->second == 0) m_count.erase(it);
}

bool OpenFiles::Holds(std::uint64_t device, std::uint64_t inode) {
  std::lock_guard lock(m_mutex);
  return m_count.count({device, inode}) != 0;
}

} // namespace alphacalc
