#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// What a reader needs to read the content of one element of an XML document on several threads:
// the context that lets a piece of the content be parsed as a document of its own, and the jobs
// that parse the pieces and give their results back in the document's order.
namespace alphacalc {

// The elements open at a point of a document, as start tags that open the same context for a
// piece of the content parsed on its own (each element's name as written, with the namespace
// declarations it makes), and the end tags that close it.
class OpenElements {
 public:
  // From a parser's events (see XmlParser): the declarations come before their element's start.
  void StartNamespace(const char* prefix, const char* uri);
  void Start(std::string_view startTag); // as written
  void End();

  std::size_t Depth() const { return m_open.size(); }
  // The name of the open element at depth (0: the outermost) as written.
  const std::string& Name(std::size_t depth) const { return m_open[depth].name; }
  // The start tags, outermost first, and the end tags, innermost first.
  std::string Opening() const;
  std::string Closing() const;

 private:
  struct Element {
    std::string name;
    std::string declarations;
  };
  std::vector<Element> m_open;
  std::string m_declarations; // of the element about to start
};

// Jobs done on worker threads and taken on the calling thread in the order they were given; at
// most two more than there are workers wait or are under way at a time. Each job's input and
// output live in a slot reused from job to job.
template <typename Job> class OrderedJobs {
 public:
  // work(job) runs on the workers and must not throw. A thread that cannot be started is an
  // error (std::system_error).
  template <typename Work>
  OrderedJobs(int workers, Work work) : m_slots(static_cast<std::size_t>(workers) + 2) {
    m_done.assign(m_slots.size(), false);
    try {
      for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this, work]() mutable { Serve(work); });
    } catch (...) {
      Shut();
      throw;
    }
  }
  ~OrderedJobs() { Shut(); }
  OrderedJobs(const OrderedJobs&) = delete;
  OrderedJobs& operator=(const OrderedJobs&) = delete;

  // The slot of the next job, to fill before Give(). When every slot is taken, first waits for the
  // oldest job and take(job)s it; null when take returned false.
  template <typename Take> Job* Next(Take&& take) {
    if (m_given - m_taken == m_slots.size() && !TakeOldest(take)) return nullptr;
    return &m_slots[m_given % m_slots.size()];
  }
  void Give() {
    {
      const std::lock_guard lock(m_mutex);
      m_queue.push_back(m_given % m_slots.size());
    }
    ++m_given;
    m_wake.notify_one();
  }
  // Takes every job given and not yet taken, in order; false once take returns false.
  template <typename Take> bool TakeAll(Take&& take) {
    while (m_taken < m_given) {
      if (!TakeOldest(take)) return false;
    }
    return true;
  }

 private:
  template <typename Work> void Serve(Work& work) {
    std::unique_lock lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
      if (m_stop) return;
      const std::size_t slot = m_queue.front();
      m_queue.pop_front();
      lock.unlock();
      work(m_slots[slot]);
      lock.lock();
      m_done[slot] = true;
      m_finished.notify_all();
    }
  }
  template <typename Take> bool TakeOldest(Take& take) {
    const std::size_t slot = m_taken % m_slots.size();
    {
      std::unique_lock lock(m_mutex);
      m_finished.wait(lock, [&] { return static_cast<bool>(m_done[slot]); });
      m_done[slot] = false;
    }
    ++m_taken;
    return take(m_slots[slot]);
  }
  void Shut() {
    {
      const std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
      thread.join();
  }

  std::vector<Job> m_slots;
  std::vector<bool> m_done; // under m_mutex
  std::deque<std::size_t> m_queue;
  std::size_t m_given = 0;
  std::size_t m_taken = 0;
  bool m_stop = false;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_finished;
  std::vector<std::thread> m_threads;
};

} // namespace alphacalc
