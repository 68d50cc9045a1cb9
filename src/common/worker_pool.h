#pragma once
// A fixed set of worker threads for work that may block (disk, network,
// keyring), so the event loop never waits on it.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorix {

class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads = 4);
  ~WorkerPool();  // finishes queued work, then joins
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void run(std::function<void()> task);

  // Forgets the tasks that have not started; later run() calls are ignored.
  // Tasks already running finish.
  void drop_queued();

  // Waits until no task is queued or running, at most until `deadline`;
  // false when work was still running then.
  bool wait_idle_until(std::chrono::steady_clock::time_point deadline);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  bool refusing_ = false;
  unsigned running_ = 0;
  std::condition_variable idle_;
  std::vector<std::thread> threads_;
};

}  // namespace quorix
