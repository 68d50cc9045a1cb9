#pragma once
// Stand-ins for the platform's ports, for tests of the portable program.

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fake_credentials.h"
#include "platform/platform.h"

namespace quorix {

// Answers the next show() with `answer` (no paths: the user cancelled).
class FakeFolderPicker final : public FolderPicker {
 public:
  std::vector<std::string> answer;
  std::vector<FolderPickerOptions> shown;
  void show(const FolderPickerOptions& options, std::function<void(std::vector<std::string>)> done) override {
    shown.push_back(options);
    done(answer);
  }
};

// Answers the next show() with `answer` (nothing: the user cancelled).
class FakeSaveDialog final : public SaveDialog {
 public:
  std::optional<std::string> answer;
  std::vector<SaveDialogOptions> shown;
  void show(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) override {
    shown.push_back(options);
    done(answer);
  }
};

// Records what it was asked to open; `failure` makes it fail with that text.
class FakeOpener final : public Opener {
 public:
  std::vector<std::string> opened;
  std::optional<std::string> failure;
  Status open(const std::string& address) override {
    if (failure) return Error{*failure};
    opened.push_back(address);
    return ok_status();
  }
};

// Keeps the icon's spec and handlers instead of putting it on a desktop, and
// each attention its icon was set to, in order.
class FakeTrayHost final : public TrayHost {
 public:
  std::optional<TraySpec> spec;
  TrayHandlers handlers;
  std::optional<std::string> failure;
  std::vector<std::optional<std::string>> attention;
  Result<std::unique_ptr<TrayIcon>> create_icon(const TraySpec& given, TrayHandlers given_handlers) override {
    if (failure) return Error{*failure};
    spec = given;
    handlers = std::move(given_handlers);
    return std::unique_ptr<TrayIcon>(std::make_unique<Icon>(attention));
  }

 private:
  class Icon final : public TrayIcon {
   public:
    explicit Icon(std::vector<std::optional<std::string>>& attention) : attention_(attention) {}
    void set_attention(const std::optional<std::string>& reason) override { attention_.push_back(reason); }

   private:
    std::vector<std::optional<std::string>>& attention_;
  };
};

// Answers every address with `choice` (by default: directly) and keeps
// what it was asked, in order.
class FakeProxyResolver final : public ProxyResolver {
 public:
  ProxyChoice choice;
  ProxyChoice resolve(const std::string& url) override {
    std::lock_guard lock(mutex_);
    asked_.push_back(url);
    return choice;
  }
  std::vector<std::string> asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> asked_;
};

// Tasks wait until run_pending(), as on a real event loop.
class FakeMainLoop final : public MainLoop {
 public:
  void post(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  // Runs what is queued, including what those tasks queue; false when idle.
  bool run_pending() {
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(tasks_);
    }
    for (auto& task : batch) task();
    return !batch.empty();
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

// Answers each bind() at once with `outcome` and keeps what was bound.
class FakeGlobalShortcut final : public GlobalShortcut {
 public:
  ShortcutOutcome outcome{ShortcutOutcome::State::grabbed, "Ctrl+Alt+Space", {}};
  std::optional<ShortcutKeys> bound;
  std::function<void()> activated;
  void bind(const ShortcutKeys& keys, const std::string&, std::function<void(ShortcutOutcome)> done,
            std::function<void()> on_press) override {
    bound = keys;
    activated = std::move(on_press);
    done(outcome);
  }
  void unbind() override {
    bound.reset();
    activated = nullptr;
  }
};

// A shell that is only its window's frame: it keeps the frame's state and
// records what the caption buttons asked of it.
class FakeWindowShell final : public Shell {
 public:
  WindowFrameState frame;
  std::vector<WindowAction> actions;
  ShellRun run(int, char**, const ShellContent&, const std::function<Status()>&) override { return {}; }
  void show_main_window(bool) override {}
  void use_activation_token(std::string) override {}
  void quit(int) override {}
  WindowFrameState window_frame() const override { return frame; }
  void control_window(WindowAction action) override { actions.push_back(action); }
  void watch_window_frame(std::function<void(const WindowFrameState&)>) override {}
  void send_notification(const DesktopNotification&, std::function<void(NotificationDelivery)> done) override {
    done({NotificationOutcome::no_service, "no notification service in this test"});
  }
};

// A login item in memory; `refusal`, when set, fails every call with it.
class FakeAutostart final : public Autostart {
 public:
  Status enable() override {
    if (refusal) return Error{*refusal};
    enabled = true;
    return ok_status();
  }
  Status disable() override {
    if (refusal) return Error{*refusal};
    enabled = false;
    return ok_status();
  }
  Result<bool> is_enabled() override {
    if (refusal) return Error{*refusal};
    return enabled;
  }
  bool enabled = false;
  std::optional<std::string> refusal;
};

}  // namespace quorix
