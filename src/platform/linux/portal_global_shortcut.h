#pragma once
// Global keys through the XDG desktop portal (org.freedesktop.portal.
// GlobalShortcuts): the desktop shows its own dialog, where the user
// confirms or changes the keys, and tells the program when they are pressed.

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/global_shortcut.h"

namespace quorix {

class PortalGlobalShortcut {
 public:
  explicit PortalGlobalShortcut(GDBusConnection* bus);
  ~PortalGlobalShortcut();
  PortalGlobalShortcut(const PortalGlobalShortcut&) = delete;
  PortalGlobalShortcut& operator=(const PortalGlobalShortcut&) = delete;

  // Answers, later, whether the session's portal offers global shortcuts.
  static void probe(GDBusConnection* bus, GCancellable* cancellable, std::function<void(bool offered)> answer);

  // Opens a session and binds the keys in it; `done` once when the desktop
  // has answered.
  void bind(const ShortcutKeys& keys, const std::string& description, std::function<void(ShortcutOutcome)> done,
            std::function<void()> activated);
  // Closes the session; its keys are given back.
  void unbind();

 private:
  void call_with_request(const char* method, GVariant* parameters, const std::string& token,
                         void (*on_response)(PortalGlobalShortcut*, guint32, GVariant*));
  static void on_session(PortalGlobalShortcut* self, guint32 response, GVariant* results);
  static void on_bound(PortalGlobalShortcut* self, guint32 response, GVariant* results);
  void finish(ShortcutOutcome outcome);
  std::string next_token(const char* kind);

  GDBusConnection* bus_;
  GCancellable* cancellable_ = nullptr;
  guint activated_subscription_ = 0;
  guint response_subscription_ = 0;
  std::uint64_t counter_ = 0;
  std::string session_;
  ShortcutKeys keys_;
  std::string description_;
  std::function<void(ShortcutOutcome)> done_;
  std::function<void()> activated_;
};

// The keys in the portal's trigger form: "CTRL+ALT+space".
std::string portal_trigger(const ShortcutKeys& keys);

}  // namespace quorix
