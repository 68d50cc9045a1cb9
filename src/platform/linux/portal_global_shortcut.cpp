#include "platform/linux/portal_global_shortcut.h"

#include <algorithm>
#include <utility>

#include "platform/linux/glib_callback.h"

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

// The objects the portal makes for a request or a session: their paths are
// made of our bus name and the token we chose, so an answer cannot be missed
// before the call returns, and a session can be closed before it is known.
std::string portal_object_path(GDBusConnection* bus, const char* kind, const std::string& token) {
  std::string sender = g_dbus_connection_get_unique_name(bus);
  sender.erase(0, 1);  // the leading ':'
  std::replace(sender.begin(), sender.end(), '.', '_');
  return std::string(kPortalPath) + "/" + kind + "/" + sender + "/" + token;
}

// Whether a signal carries what the portal's interface says it does. Anyone
// can send a signal of any shape, and unpacking one of another shape is a
// crash, so one that does not fit is logged and left alone.
bool signal_is(GVariant* parameters, const char* type, const char* signal) {
  if (g_variant_is_of_type(parameters, G_VARIANT_TYPE(type))) return true;
  g_warning("shortcut portal: ignored its %s signal of type %s (expected %s)", signal,
            g_variant_get_type_string(parameters), type);
  return false;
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

PortalGlobalShortcut::PortalGlobalShortcut(GDBusConnection* bus) : bus_(glib_ref(bus)) {}

PortalGlobalShortcut::~PortalGlobalShortcut() { unbind(); }

void PortalGlobalShortcut::probe(GDBusConnection* bus, GCancellable* cancellable,
                                 std::function<void(bool offered)> answer) {
  auto answered = glib_callback_once([answer = std::move(answer)](GObject* source, GAsyncResult* result) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    answer(reply != nullptr);
  });
  g_dbus_connection_call(bus, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kShortcutsInterface, "version"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, cancellable, answered.function, answered.data);
}

// One counter serves both kinds and is not reset between binds, so no two requests of this object
// share a path. A first bind uses "quorix_request1" and "quorix_session2", and its BindShortcuts
// call "quorix_request3".
std::string PortalGlobalShortcut::next_token(const char* kind) {
  return std::string("quorix_") + kind + std::to_string(++counter_);
}

void PortalGlobalShortcut::bind(const ShortcutKeys& keys, const std::string& description,
                                std::function<void(ShortcutOutcome)> done, std::function<void()> activated) {
  unbind();
  cancellable_ = glib_adopt(g_cancellable_new());
  keys_ = keys;
  description_ = description;
  done_ = std::move(done);
  activated_ = std::move(activated);
  const std::string token = next_token("request");
  const std::string session_token = next_token("session");
  session_ = portal_object_path(bus_.get(), "session", session_token);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(session_token.c_str()));
  call_with_request("CreateSession", g_variant_new("(a{sv})", &options), token, &PortalGlobalShortcut::on_session);
}

void PortalGlobalShortcut::call_with_request(const char* method, GVariant* parameters, const std::string& token,
                                             ResponseHandler on_response) {
  if (response_subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), response_subscription_);
  request_ = portal_object_path(bus_.get(), "request", token);
  auto response =
      glib_callback([this, on_response, request = request_](GDBusConnection*, const char*, const char*, const char*,
                                                            const char*, GVariant* parameters) {
        // One answer per request, and only for the request still awaited.
        if (request != request_) return;
        if (!signal_is(parameters, "(ua{sv})", "Response")) return;
        guint32 code = 2;
        g_autoptr(GVariant) results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &code, &results);
        request_.clear();
        // Unsubscribing lets GLib free this lambda: nothing of it is used after.
        PortalGlobalShortcut* self = this;
        const ResponseHandler handler = on_response;
        g_dbus_connection_signal_unsubscribe(bus_.get(), std::exchange(response_subscription_, 0));
        (self->*handler)(code, results);
      });
  // Only the portal's own signals count: any program on the bus may send
  // one with the same interface and path.
  response_subscription_ =
      g_dbus_connection_signal_subscribe(bus_.get(), kPortal, kRequestInterface, "Response", request_.c_str(), nullptr,
                                         G_DBUS_SIGNAL_FLAGS_NONE, response.function, response.data, response.destroy);
  // A call cancelled by unbind() answers as cancelled, even when its reply
  // had already come, and then touches nothing here.
  auto replied = glib_callback_once([this](GObject* source, GAsyncResult* result) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    finish(
        {ShortcutOutcome::State::taken, {}, std::string("the desktop's shortcut service failed: ") + error->message});
  });
  g_dbus_connection_call(bus_.get(), kPortal, kPortalPath, kShortcutsInterface, method, parameters,
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, cancellable_.get(),
                         replied.function, replied.data);
}

void PortalGlobalShortcut::on_session(guint32 response, GVariant* results) {
  const char* session = nullptr;
  if (response != 0 || !g_variant_lookup(results, "session_handle", "&s", &session)) {
    session_.clear();
    return finish({ShortcutOutcome::State::taken, {}, "the desktop's shortcut service opened no session"});
  }
  session_ = session;
  auto activated = glib_callback([this](GDBusConnection*, const char*, const char*, const char*, const char*,
                                        GVariant* parameters) { on_activated(parameters); });
  activated_subscription_ = g_dbus_connection_signal_subscribe(bus_.get(), kPortal, kShortcutsInterface, "Activated",
                                                               kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                               activated.function, activated.data, activated.destroy);

  GVariantBuilder shortcut;
  g_variant_builder_init(&shortcut, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&shortcut, "{sv}", "description", g_variant_new_string(description_.c_str()));
  g_variant_builder_add(&shortcut, "{sv}", "preferred_trigger", g_variant_new_string(portal_trigger(keys_).c_str()));
  GVariantBuilder shortcuts;
  g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
  g_variant_builder_add(&shortcuts, "(sa{sv})", kShortcutId, &shortcut);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  const std::string token = next_token("request");
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  call_with_request("BindShortcuts", g_variant_new("(oa(sa{sv})sa{sv})", session_.c_str(), &shortcuts, "", &options),
                    token, &PortalGlobalShortcut::on_bound);
}

void PortalGlobalShortcut::on_activated(GVariant* parameters) {
  if (!signal_is(parameters, "(osta{sv})", "Activated")) return;
  const char* session_handle = nullptr;
  const char* id = nullptr;
  g_variant_get_child(parameters, 0, "&o", &session_handle);
  g_variant_get_child(parameters, 1, "&s", &id);
  if (session_ == session_handle && g_strcmp0(id, kShortcutId) == 0 && activated_) activated_();
}

void PortalGlobalShortcut::on_bound(guint32 response, GVariant* results) {
  const std::string keys = shortcut_keys_text(keys_);
  if (response == 1) {
    return finish({ShortcutOutcome::State::taken, {}, "the desktop's dialog was closed without setting " + keys});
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
      std::string trigger =
          g_variant_lookup(properties, "trigger_description", "&s", &described) && described ? described : "";
      g_variant_unref(properties);  // leaving the loop early: the iterator no longer frees it
      return finish({ShortcutOutcome::State::portal, trigger, {}});
    }
  }
  finish({ShortcutOutcome::State::taken, {}, "the desktop did not bind " + keys + " (they may be in use)"});
}

// `done_` is emptied before the call, so it runs at most once and may itself call `bind` or
// `unbind`.
void PortalGlobalShortcut::finish(ShortcutOutcome outcome) {
  auto done = std::exchange(done_, nullptr);
  if (done) done(std::move(outcome));
}

// Asks the portal to drop one of its objects; nobody waits for the answer,
// and an object that is already gone is no fault.
void PortalGlobalShortcut::close(const std::string& path, const char* interface) {
  g_dbus_connection_call(bus_.get(), kPortal, path.c_str(), interface, "Close", nullptr, nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

void PortalGlobalShortcut::unbind() {
  if (cancellable_) g_cancellable_cancel(cancellable_.get());
  cancellable_.reset();
  if (response_subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), response_subscription_);
  if (activated_subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), activated_subscription_);
  response_subscription_ = activated_subscription_ = 0;
  // A request still awaited ends its dialog on the desktop without an answer.
  if (!request_.empty()) close(std::exchange(request_, {}), "org.freedesktop.portal.Request");
  if (!session_.empty()) close(std::exchange(session_, {}), "org.freedesktop.portal.Session");
  done_ = nullptr;
  activated_ = nullptr;
}

}  // namespace quorix
