#pragma once
// A shell with no window: the first start runs the setup, hands over its
// arguments, then runs the event loop until nothing is left to do (or quit()).
// There is no second instance to hand arguments to: every start is a first.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/main_loop.h"
#include "platform/shell.h"

namespace quorix {

// Tasks run on the thread that calls run_until_idle(); post() from any thread.
class HeadlessLoop final : public MainLoop {
 public:
  void post(std::function<void()> task) override;
  // Runs tasks until none has come for a moment, or stop() was called.
  void run_until_idle();
  void stop();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopped_ = false;
};

class HeadlessShell final : public Shell {
 public:
  explicit HeadlessShell(HeadlessLoop& loop) : loop_(loop) {}
  ShellRun run(int argc, char** argv, const ShellContent& content, const std::function<Status()>& setup) override;
  void show_main_window(bool) override {}  // there is no window
  void use_activation_token(std::string) override {}
  WindowFrameState window_frame() const override { return {}; }
  void control_window(WindowAction) override {}
  void watch_window_frame(std::function<void(const WindowFrameState&)>) override {}
  // Nobody to tell: the notification is never delivered.
  void send_notification(const DesktopNotification&, std::function<void(NotificationDelivery)> done) override {
    done({NotificationOutcome::no_service, "there is no desktop in a headless start"});
  }
  void quit(int status) override;

 private:
  HeadlessLoop& loop_;
  int exit_status_ = 0;
};

}  // namespace quorix
