/*
 * Binds one global key through the desktop portal as a chain of asynchronous steps: `bind` asks
 * for a session, `on_session` stores its handle and asks for the shortcut, and `on_bound` turns
 * the answer into an outcome. Both requests go through `call_with_request`, which listens for the
 * portal's Response signal before it sends the call. The outcome leaves through `finish`, while
 * key presses arrive later as Activated signals. The steps share the object's session handle,
 * subscriptions and cancellable, and `unbind` resets them all before a new `bind` or destruction.
 */
#include "platform/linux/portal_global_shortcut.h"

#include <algorithm>
#include <memory>

#include "platform/shortcut_keys.h"

namespace quorix {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
// Sent with BindShortcuts and compared again in `on_bound` and in the Activated handler, so all
// three have to use the same text.
constexpr const char* kShortcutId = "ask";
// The portal may be started on demand, and ask the user before it answers a
// request; only the call itself is timed.
constexpr int kCallTimeoutMs = 10000;

// The request object the portal answers on: its path is made of our bus name
// and the token we chose, so the answer cannot be missed before the call returns.
std::string request_path(GDBusConnection* bus, const std::string& token) {
  // A connection named ":1.42" with token "quorix_request1" gives
  // "/org/freedesktop/portal/desktop/request/1_42/quorix_request1". The connection must be one to
  // a message bus, as others have no unique name.
  std::string sender = g_dbus_connection_get_unique_name(bus);
  sender.erase(0, 1);  // the leading ':'
  std::replace(sender.begin(), sender.end(), '.', '_');
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

}  // namespace

// Modifiers come in a fixed order whatever the user typed: shift and super with "k" give
// "SHIFT+LOGO+k", and no modifier gives the bare key.
std::string portal_trigger(const ShortcutKeys& keys) {
  std::string trigger;
  if (keys.ctrl) trigger += "CTRL+";
  if (keys.alt) trigger += "ALT+";
  if (keys.shift) trigger += "SHIFT+";
  if (keys.super) trigger += "LOGO+";
  return trigger + keys.key;
}

PortalGlobalShortcut::PortalGlobalShortcut(GDBusConnection* bus) : bus_(G_DBUS_CONNECTION(g_object_ref(bus))) {}

// `unbind` still sends the session's Close call over the bus, so the reference is dropped after
// it.
PortalGlobalShortcut::~PortalGlobalShortcut() {
  unbind();
  g_object_unref(bus_);
}

// Reads the interface's "version" property: any reply means the portal has the interface, while an
// error or the timeout answers false. When the caller cancels, `answer` is not called at all, so
// the caller may cancel and then go away.
void PortalGlobalShortcut::probe(GDBusConnection* bus, GCancellable* cancellable,
                                 std::function<void(bool offered)> answer) {
  auto* waiting = new std::function<void(bool)>(std::move(answer));
  g_dbus_connection_call(
      bus, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kShortcutsInterface, "version"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
      kCallTimeoutMs, cancellable,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes the heap copy back first, so it is freed on the cancelled path too.
        std::unique_ptr<std::function<void(bool)>> answer(static_cast<std::function<void(bool)>*>(data));
        g_autoptr(GError) error = nullptr;
        g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        (*answer)(reply != nullptr);
      },
      waiting);
}

// One counter serves both kinds and is not reset between binds, so no two requests of this object
// share a path. A first bind uses "quorix_request1" and "quorix_session2", and its BindShortcuts
// call "quorix_request3".
std::string PortalGlobalShortcut::next_token(const char* kind) {
  return std::string("quorix_") + kind + std::to_string(++counter_);
}

// Replaces any earlier binding; the earlier `done`, if still waiting, is dropped without being
// called.
void PortalGlobalShortcut::bind(const ShortcutKeys& keys, const std::string& description,
                                std::function<void(ShortcutOutcome)> done, std::function<void()> activated) {
  unbind();
  cancellable_ = g_cancellable_new();
  keys_ = keys;
  description_ = description;
  done_ = std::move(done);
  activated_ = std::move(activated);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  const std::string token = next_token("request");
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(next_token("session").c_str()));
  call_with_request("CreateSession", g_variant_new("(a{sv})", &options), token, on_session);
}

// Sends one portal method whose real result comes later as a signal. `token` must be the same
// handle_token that is packed in `parameters`, or the subscription listens on the wrong path. A
// single response subscription exists at a time, so requests have to follow one another.
void PortalGlobalShortcut::call_with_request(const char* method, GVariant* parameters, const std::string& token,
                                             void (*on_response)(PortalGlobalShortcut*, guint32, GVariant*)) {
  struct Waiting {
    PortalGlobalShortcut* self;
    void (*on_response)(PortalGlobalShortcut*, guint32, GVariant*);
  };
  if (response_subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_, response_subscription_);
  // Only the portal's own signals count: any program on the bus may send
  // one with the same interface and path.
  response_subscription_ = g_dbus_connection_signal_subscribe(
      bus_, kPortal, kRequestInterface, "Response", request_path(bus_, token).c_str(), nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE,
      +[](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, gpointer data) {
        // `self` and the handler are copied out before unsubscribing, because that lets go of the
        // subscription's `Waiting`.
        auto* waiting = static_cast<Waiting*>(data);
        guint32 response = 2;
        g_autoptr(GVariant) results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response, &results);
        PortalGlobalShortcut* self = waiting->self;
        auto handler = waiting->on_response;
        // One answer per request.
        g_dbus_connection_signal_unsubscribe(self->bus_, self->response_subscription_);
        // Cleared before the handler runs: `on_session` makes the next request, which stores a new
        // subscription here.
        self->response_subscription_ = 0;
        handler(self, response, results);
      },
      new Waiting{this, on_response}, +[](gpointer data) { delete static_cast<Waiting*>(data); });
  g_dbus_connection_call(
      bus_, kPortal, kPortalPath, kShortcutsInterface, method, parameters, G_VARIANT_TYPE("(o)"),
      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, cancellable_,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        g_autoptr(GError) error = nullptr;
        g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        // A reply only says that the request was accepted; the outcome follows in the Response
        // signal. The cancelled case must return before `data` is used, since `unbind` may have
        // been called by the destructor.
        if (reply || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        static_cast<PortalGlobalShortcut*>(data)->finish(
            {ShortcutOutcome::State::taken,
             {},
             std::string("the desktop's shortcut service failed: ") + error->message});
      },
      this);
}

// Second step of the chain. A response other than 0, or one with no handle, ends the bind here
// with `taken`.
void PortalGlobalShortcut::on_session(PortalGlobalShortcut* self, guint32 response, GVariant* results) {
  const char* session = nullptr;
  if (response != 0 || !g_variant_lookup(results, "session_handle", "&s", &session)) {
    return self->finish({ShortcutOutcome::State::taken, {}, "the desktop's shortcut service opened no session"});
  }
  self->session_ = session;
  // Subscribed before the shortcut is bound, so that a press right after binding is heard. The
  // handler gets a bare `self`, which is why `unbind` has to remove the subscription before the
  // object dies.
  self->activated_subscription_ = g_dbus_connection_signal_subscribe(
      self->bus_, kPortal, kShortcutsInterface, "Activated", kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      +[](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, gpointer data) {
        auto* me = static_cast<PortalGlobalShortcut*>(data);
        const char* session_handle = nullptr;
        const char* id = nullptr;
        g_variant_get_child(parameters, 0, "&o", &session_handle);
        g_variant_get_child(parameters, 1, "&s", &id);
        // The subscription covers the whole interface, so a signal is matched on both the session
        // and the id before it counts as our key.
        if (me->session_ == session_handle && g_strcmp0(id, kShortcutId) == 0 && me->activated_) me->activated_();
      },
      self, nullptr);

  GVariantBuilder shortcut;
  g_variant_builder_init(&shortcut, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&shortcut, "{sv}", "description", g_variant_new_string(self->description_.c_str()));
  g_variant_builder_add(&shortcut, "{sv}", "preferred_trigger",
                        g_variant_new_string(portal_trigger(self->keys_).c_str()));
  GVariantBuilder shortcuts;
  g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
  // Adding a builder to another one ends and consumes it, so `shortcut` is complete at this point
  // and cannot be reused; the same goes for `shortcuts` and `options` in the call below.
  g_variant_builder_add(&shortcuts, "(sa{sv})", kShortcutId, &shortcut);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  const std::string token = self->next_token("request");
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  self->call_with_request("BindShortcuts",
                          g_variant_new("(oa(sa{sv})sa{sv})", self->session_.c_str(), &shortcuts, "", &options), token,
                          on_bound);
}

// Last step of the chain. Response 1 is the user closing the dialog and gets its own message; any
// other failure, and a success whose list lacks our id, falls through to the message at the end.
void PortalGlobalShortcut::on_bound(PortalGlobalShortcut* self, guint32 response, GVariant* results) {
  const std::string keys = shortcut_keys_text(self->keys_);
  if (response == 1) {
    return self->finish({ShortcutOutcome::State::taken, {}, "the desktop's dialog was closed without setting " + keys});
  }
  g_autoptr(GVariant) bound =
      response == 0 ? g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})")) : nullptr;
  GVariantIter iter;
  const char* id = nullptr;
  GVariant* properties = nullptr;
  if (bound) {
    g_variant_iter_init(&iter, bound);
    while (g_variant_iter_loop(&iter, "(&s@a{sv})", &id, &properties)) {
      if (g_strcmp0(id, kShortcutId) != 0) continue;
      const char* described = nullptr;
      // The desktop's own wording is reported, since the user may have chosen other keys than
      // those asked for. Without a description the binding still counts, with empty text.
      std::string trigger =
          g_variant_lookup(properties, "trigger_description", "&s", &described) && described ? described : "";
      // The loop frees `properties` only when it steps on, so leaving early has to do it by hand.
      g_variant_unref(properties);
      return self->finish({ShortcutOutcome::State::portal, trigger, {}});
    }
  }
  self->finish({ShortcutOutcome::State::taken, {}, "the desktop did not bind " + keys + " (they may be in use)"});
}

// `done_` is emptied before the call, so it runs at most once and may itself call `bind` or
// `unbind`.
void PortalGlobalShortcut::finish(ShortcutOutcome outcome) {
  auto done = std::exchange(done_, nullptr);
  if (done) done(std::move(outcome));
}

// Can be called at any stage and repeatedly: each part is skipped when it was never set up or is
// already gone.
void PortalGlobalShortcut::unbind() {
  if (cancellable_) {
    // Turns a call still in flight into a cancelled one, whose callback returns without touching
    // this object.
    g_cancellable_cancel(cancellable_);
    g_clear_object(&cancellable_);
  }
  if (response_subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_, response_subscription_);
  if (activated_subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_, activated_subscription_);
  response_subscription_ = activated_subscription_ = 0;
  if (!session_.empty()) {
    // Sent without a callback, so nothing refers back to the object when the reply comes.
    g_dbus_connection_call(bus_, kPortal, session_.c_str(), "org.freedesktop.portal.Session", "Close", nullptr, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    session_.clear();
  }
  done_ = nullptr;
  activated_ = nullptr;
}

}  // namespace quorix
