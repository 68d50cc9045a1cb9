/*
 * Registers a shortcut through the desktop portal where there is one, else by a key grab on X11,
 * else reports that it is unavailable. The first bind probes for the portal asynchronously and
 * calls itself again with the answer, which is then remembered. Each bind starts by releasing
 * whatever an earlier one holds.
 */
#include "platform/linux/linux_global_shortcut.h"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include <optional>

#include "platform/linux/portal_global_shortcut.h"
#include "platform/linux/x11_key_grab.h"

namespace quorix {
namespace {

constexpr const char* kNoWay =
    "this desktop offers no global shortcuts (no shortcut portal, and the display is not X11)";

class LinuxGlobalShortcut final : public GlobalShortcut {
 public:
  ~LinuxGlobalShortcut() override {
    unbind();
    if (bus_) g_object_unref(bus_);
  }

  void bind(const ShortcutKeys& keys, const std::string& description, std::function<void(ShortcutOutcome)> done,
            std::function<void()> activated) override {
    unbind();
    if (!portal_offered_) {
      // Asked once: the first binding waits for the portal's answer.
      bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
      // Without a session bus there can be no portal, so the choice falls through to the display.
      if (!bus_) {
        portal_offered_ = false;
      } else {
        probing_ = g_cancellable_new();
        PortalGlobalShortcut::probe(
            bus_, probing_,
            [this, keys, description, done = std::move(done), activated = std::move(activated)](bool offered) mutable {
              // Cleared first, because the repeated bind() begins with unbind(), which would
              // otherwise cancel the finished probe.
              g_clear_object(&probing_);
              portal_offered_ = offered;
              bind(keys, description, std::move(done), std::move(activated));
            });
        return;
      }
    }
    if (*portal_offered_) {
      if (!portal_) portal_ = std::make_unique<PortalGlobalShortcut>(bus_);
      return portal_->bind(keys, description, std::move(done), std::move(activated));
    }
    GdkDisplay* display = gdk_display_get_default();
    if (is_x11_display(display)) {
      if (!grab_) grab_ = std::make_unique<X11KeyGrab>(display);
      // A grab has its outcome at once, so `done` runs before bind() returns.
      return done(grab_->grab(keys, std::move(activated)));
    }
    done({ShortcutOutcome::State::unavailable, {}, kNoWay});
  }

  void unbind() override {
    // The probe's callback would bind again, so a probe under way is cancelled too.
    if (probing_) {
      g_cancellable_cancel(probing_);
      g_clear_object(&probing_);
    }
    if (portal_) portal_->unbind();
    if (grab_) grab_->release();
  }

 private:
  GDBusConnection* bus_ = nullptr;
  GCancellable* probing_ = nullptr;
  // Empty until the portal question is settled; the answer then stands for the object's lifetime.
  std::optional<bool> portal_offered_;
  std::unique_ptr<PortalGlobalShortcut> portal_;
  std::unique_ptr<X11KeyGrab> grab_;
};

}  // namespace

std::unique_ptr<GlobalShortcut> make_linux_global_shortcut() { return std::make_unique<LinuxGlobalShortcut>(); }

}  // namespace quorix
