// The ports of the headless backend. What needs a desktop (a tray, global
// keys, a login item, a browser, a folder or save dialog) answers that there is
// none; secrets are kept in memory for the run; proxies are the environment's.
#include <map>
#include <mutex>

#include "platform/headless/headless_shell.h"
#include "platform/headless/plain_files.h"
#include "platform/platform.h"

namespace quorix {
namespace {

constexpr const char* kNoDesktop = "there is no desktop in a headless start";

class MemoryCredentials final : public CredentialStore {
 public:
  Result<std::optional<std::string>> read(std::string_view name) override {
    std::lock_guard lock(mutex_);
    auto found = secrets_.find(name);
    return found == secrets_.end() ? std::optional<std::string>() : std::optional<std::string>(found->second);
  }
  Status write(std::string_view name, const std::string& secret) override {
    std::lock_guard lock(mutex_);
    secrets_.insert_or_assign(std::string(name), secret);
    return ok_status();
  }
  Status remove(std::string_view name) override {
    std::lock_guard lock(mutex_);
    if (auto found = secrets_.find(name); found != secrets_.end()) secrets_.erase(found);
    return ok_status();
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> secrets_;
};

// No desktop settings: the environment's choice is the whole answer.
class EnvironmentOnly final : public ProxyResolver {
 public:
  explicit EnvironmentOnly(EnvironmentProxies environment) : environment_(std::move(environment)) {}
  ProxyChoice resolve(const std::string& url) override { return environment_(url); }

 private:
  EnvironmentProxies environment_;
};

class NoTray final : public TrayHost {
 public:
  Result<std::unique_ptr<TrayIcon>> create_icon(const TraySpec&, TrayHandlers) override {
    return std::make_unique<TrayIcon>();  // an icon nobody sees
  }
};

class NoShortcut final : public GlobalShortcut {
 public:
  void bind(const ShortcutKeys&, const std::string&, std::function<void(ShortcutOutcome)> done,
            std::function<void()>) override {
    done({ShortcutOutcome::State::unavailable, "", kNoDesktop});
  }
  void unbind() override {}
};

class NoAutostart final : public Autostart {
 public:
  Status enable() override { return Error{kNoDesktop}; }
  Status disable() override { return ok_status(); }
  Result<bool> is_enabled() override { return false; }
};

class NoOpener final : public Opener {
 public:
  Status open(const std::string&) override { return Error{kNoDesktop}; }
};

class NoFolderPicker final : public FolderPicker {
 public:
  void show(const FolderPickerOptions&, std::function<void(std::vector<std::string>)> done) override { done({}); }
};

// No desktop to follow and nothing drawn: the form is kept, to show nowhere.
class NoAppearance final : public DesktopAppearance {
 public:
  void watch_desktop(std::function<void(std::optional<ColourForm>)>) override {}
  void show(ColourForm) override {}
};

class NoSaveDialog final : public SaveDialog {
 public:
  void show(const SaveDialogOptions&, std::function<void(std::optional<std::string>)> done) override {
    done(std::nullopt);
  }
};

}  // namespace

Platform make_platform(EnvironmentProxies environment) {
  Platform platform;
  // The shell runs the loop; the platform keeps it, and drops the shell first.
  auto loop = std::make_unique<HeadlessLoop>();
  HeadlessLoop& shell_loop = *loop;
  platform.main_loop = std::move(loop);
  platform.credentials = std::make_unique<MemoryCredentials>();
  platform.autostart = std::make_unique<NoAutostart>();
  platform.opener = std::make_unique<NoOpener>();
  platform.folder_picker = std::make_unique<NoFolderPicker>();
  platform.save_dialog = std::make_unique<NoSaveDialog>();
  platform.tray = std::make_unique<NoTray>();
  platform.shortcut = std::make_unique<NoShortcut>();
  platform.files = std::make_unique<PlainFiles>();
  platform.proxy_resolver = std::make_unique<EnvironmentOnly>(std::move(environment));
  platform.appearance = std::make_unique<NoAppearance>();
  platform.shell = std::make_unique<HeadlessShell>(shell_loop);
  return platform;
}

}  // namespace quorix
