/*
 * Runs tasks on a fixed set of threads that share one queue, a count of running tasks and two
 * flags, all guarded by one mutex. Tasks start in the order they were queued, and destroying the
 * pool first finishes whatever is still queued, unless drop_queued has emptied it.
 */
#include "common/worker_pool.h"

namespace quorix {

WorkerPool::WorkerPool(unsigned threads) {
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void WorkerPool::run(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (refusing_) return;
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

bool WorkerPool::wait_idle_until(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return idle_.wait_until(lock, deadline, [this] { return running_ == 0 && queue_.empty(); });
}

void WorkerPool::drop_queued() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    refusing_ = true;
    dropped.swap(queue_);
  }
  // Destroyed outside the lock: a task's captures may take locks of their own.
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // An empty queue here means the pool is stopping; while tasks remain, the threads keep
      // taking them.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
      // Counted under the same lock as the removal, so wait_idle_until cannot mistake a task just
      // taken for an idle pool.
      ++running_;
    }
    // Runs without the lock, so a task may itself call run.
    task();
    task = nullptr;  // its captures go before the pool counts it done
    std::lock_guard lock(mutex_);
    if (--running_ == 0 && queue_.empty()) idle_.notify_all();
  }
}

}  // namespace quorix
