/*
 * Runs the program without a window: setup first, then the command line, then queued tasks until
 * the queue stays empty for kIdleFor or quit() stops the loop. A failed setup returns before
 * either of the later steps.
 */
#include "platform/headless/headless_shell.h"

#include <chrono>
#include <string>
#include <vector>

namespace quorix {
namespace {

// How long the loop waits for more work before it calls the start-up done.
constexpr std::chrono::milliseconds kIdleFor{300};

}  // namespace

void HeadlessLoop::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void HeadlessLoop::run_until_idle() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // False means the wait ran out with no task and no stop; each finished task starts a new full
    // wait.
    if (!wake_.wait_for(lock, kIdleFor, [this] { return stopped_ || !tasks_.empty(); })) return;
    if (stopped_) return;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    // The task runs unlocked because it may call post() or stop(), which take the same mutex.
    lock.unlock();
    task();
    lock.lock();
  }
}

void HeadlessLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_one();
}

ShellRun HeadlessShell::run(int argc, char** argv, const ShellContent& content, const std::function<Status()>& setup) {
  ShellRun outcome;
  if (auto ready = setup(); !ready) {
    outcome.setup_error = ready.error();
    return outcome;
  }
  content.command_line(std::vector<std::string>(argv, argv + argc));
  loop_.run_until_idle();
  outcome.exit_status = exit_status_;
  return outcome;
}

void HeadlessShell::quit(int status) {
  exit_status_ = status;
  loop_.stop();
}

}  // namespace quorix
