#pragma once
// Global keys through the XDG desktop portal (org.freedesktop.portal.
// GlobalShortcuts): the desktop shows its own dialog, where the user
// confirms or changes the keys, and tells the program when they are pressed.
//
// Event loop only: called there, and its callbacks run there (GDBus answers
// in the main context that was current when the call was made).

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/global_shortcut.h"
#include "platform/linux/glib_ptr.h"

namespace quorix {

class PortalGlobalShortcut {
 public:
  // `bus` is the application's own session-bus connection; a reference is kept.
  explicit PortalGlobalShortcut(GDBusConnection* bus);
  ~PortalGlobalShortcut();
  PortalGlobalShortcut(const PortalGlobalShortcut&) = delete;
  PortalGlobalShortcut& operator=(const PortalGlobalShortcut&) = delete;

  // Answers, later, whether the session's portal offers global shortcuts;
  // never once `cancellable` is cancelled.
  static void probe(GDBusConnection* bus, GCancellable* cancellable, std::function<void(bool offered)> answer);

  // Opens a session and binds the keys in it; `done` once when the desktop
  // has answered. A bind before the answer supersedes the one under way.
  void bind(const ShortcutKeys& keys, const std::string& description, std::function<void(ShortcutOutcome)> done,
            std::function<void()> activated);
  // Closes the session, and the request under way, if any; its keys are
  // given back, and no answer to it reaches `done` any more.
  void unbind();

 private:
  using ResponseHandler = void (PortalGlobalShortcut::*)(guint32 response, GVariant* results);
  void call_with_request(const char* method, GVariant* parameters, const std::string& token,
                         ResponseHandler on_response);
  void on_session(guint32 response, GVariant* results);
  void on_bound(guint32 response, GVariant* results);
  void on_activated(GVariant* parameters);
  void finish(ShortcutOutcome outcome);
  std::string next_token(const char* kind);
  void close(const std::string& path, const char* interface);

  const GlibPtr<GDBusConnection> bus_;
  // Cancels the method calls of the binding under way.
  GlibPtr<GCancellable> cancellable_;
  guint activated_subscription_ = 0;
  guint response_subscription_ = 0;
  std::uint64_t counter_ = 0;
  // The portal's request object whose Response is awaited, if any.
  std::string request_;
  // The session's object, known from its token as soon as it is asked for,
  // so a binding superseded before the portal answers still closes it.
  std::string session_;
  ShortcutKeys keys_;
  std::string description_;
  std::function<void(ShortcutOutcome)> done_;
  std::function<void()> activated_;
};

// The keys in the portal's trigger form: "CTRL+ALT+space".
std::string portal_trigger(const ShortcutKeys& keys);

}  // namespace quorix
