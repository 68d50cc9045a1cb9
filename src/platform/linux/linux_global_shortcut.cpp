#include "platform/linux/linux_global_shortcut.h"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include <optional>

#include "platform/linux/glib_ptr.h"
#include "platform/linux/portal_global_shortcut.h"
#include "platform/linux/x11_key_grab.h"

namespace quorix {
namespace {

constexpr const char* kNoWay =
    "this desktop offers no global shortcuts (no shortcut portal, and the display is not X11)";

// The session bus as the application registered on it: a connection that is
// open already, so binding never waits on the bus. Null before the
// application has registered, or when it runs without a session bus.
GlibPtr<GDBusConnection> application_bus() {
  GApplication* app = g_application_get_default();
  return glib_ref(app ? g_application_get_dbus_connection(app) : nullptr);
}

class LinuxGlobalShortcut final : public GlobalShortcut {
 public:
  ~LinuxGlobalShortcut() override { unbind(); }

  void bind(const ShortcutKeys& keys, const std::string& description, std::function<void(ShortcutOutcome)> done,
            std::function<void()> activated) override {
    unbind();
    if (!bus_) bus_ = application_bus();
    if (!portal_offered_ && bus_) {
      // Asked once: the first binding waits for the portal's answer.
      probing_ = glib_adopt(g_cancellable_new());
      PortalGlobalShortcut::probe(
          bus_.get(), probing_.get(),
          [this, keys, description, done = std::move(done), activated = std::move(activated)](bool offered) mutable {
            probing_.reset();
            portal_offered_ = offered;
            bind(keys, description, std::move(done), std::move(activated));
          });
      return;
    }
    if (portal_offered_.value_or(false)) {
      if (!portal_) portal_ = std::make_unique<PortalGlobalShortcut>(bus_.get());
      return portal_->bind(keys, description, std::move(done), std::move(activated));
    }
    GdkDisplay* display = gdk_display_get_default();
    if (is_x11_display(display)) {
      if (!grab_) grab_ = std::make_unique<X11KeyGrab>(display);
      return done(grab_->grab(keys, std::move(activated)));
    }
    done({ShortcutOutcome::State::unavailable, {}, kNoWay});
  }

  void unbind() override {
    // A probe under way never answers once cancelled.
    if (probing_) g_cancellable_cancel(probing_.get());
    probing_.reset();
    if (portal_) portal_->unbind();
    if (grab_) grab_->release();
  }

 private:
  GlibPtr<GDBusConnection> bus_;
  GlibPtr<GCancellable> probing_;
  // Empty until the portal question is settled; the answer then stands for the object's lifetime.
  std::optional<bool> portal_offered_;
  std::unique_ptr<PortalGlobalShortcut> portal_;
  std::unique_ptr<X11KeyGrab> grab_;
};

}  // namespace

std::unique_ptr<GlobalShortcut> make_linux_global_shortcut() { return std::make_unique<LinuxGlobalShortcut>(); }

}  // namespace quorix
