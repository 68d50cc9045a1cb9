// The tray icon as a StatusNotifierItem on the session bus, its menu served
// over com.canonical.dbusmenu. The desktop's tray host, the owner of
// org.kde.StatusNotifierWatcher, shows it; the item registers with every
// watcher that appears, so a tray host started later still finds it. Every
// D-Bus call here is asynchronous: nothing waits on the bus.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/linux/glib_ptr.h"
#include "platform/linux/status_notifier_tray.h"

namespace quorix {
namespace {

constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kMenuPath[] = "/MenuBar";
constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr char kEntryIdKey[] = "quorix-entry-id";
constexpr guint kWatcherGraceSeconds = 5;

constexpr char kItemInterfaceXml[] = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <method name="ProvideXdgActivationToken"><arg name="token" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// Parsed on the first call and kept for the life of the process, so the returned pointer stays
// valid for each later item.
GDBusInterfaceInfo* item_interface() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemInterfaceXml, nullptr);
  return node->interfaces[0];
}

// An empty array has no element to take its type from, so the type is named. The result is a
// floating reference, taken over by whoever receives it.
GVariant* no_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// The attention form of the icon: a red dot over its top right corner, the
// mark panels use for "look here". `argb` is one size, `size` px square.
void draw_attention_dot(std::vector<guint8>& argb, int size) {
  constexpr guint8 kDot[3] = {0xE5, 0x48, 0x4D};
  const double radius = std::max(3.0, size * 0.18);
  const double centre_x = size - radius;
  const double centre_y = radius;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double distance = std::hypot(x + 0.5 - centre_x, y + 0.5 - centre_y);
      // Edge pixels are covered in part, so the dot is round at 16 px too.
      const double cover = std::clamp(radius + 0.5 - distance, 0.0, 1.0);
      if (cover == 0.0) continue;
      guint8* p = argb.data() + (static_cast<size_t>(y) * size + x) * 4;
      const double under = p[0] / 255.0 * (1.0 - cover);
      const double alpha = cover + under;
      for (int c = 0; c < 3; ++c)
        p[c + 1] = static_cast<guint8>(std::lround((kDot[c] * cover + p[c + 1] * under) / alpha));
      p[0] = static_cast<guint8>(std::lround(alpha * 255.0));
    }
  }
}

// One size of the icon as IconPixmap wants it: ARGB32 pixels, network byte
// order; with `attention`, its attention form.
Status add_pixmap(GVariantBuilder& builder, std::span<const unsigned char> png, bool attention) {
  g_autoptr(GInputStream) stream =
      g_memory_input_stream_new_from_data(png.data(), static_cast<gssize>(png.size()), nullptr);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_stream(stream, nullptr, &error);
  if (!pixbuf) return Error{std::string("cannot read the tray icon: ") + (error ? error->message : "unknown image")};
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  std::vector<guint8> argb;
  argb.reserve(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const guint8* p = pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * channels;
      argb.insert(argb.end(), {alpha ? p[3] : guint8{255}, p[0], p[1], p[2]});
    }
  }
  if (attention && width == height) draw_attention_dot(argb, width);
  GVariant* data = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
  g_variant_builder_add(&builder, "(ii@ay)", width, height, data);
  return ok_status();
}

// Every size of the icon, so each panel takes the one that fits it instead of
// scaling one up.
Result<GlibPtr<GVariant>> icon_pixmaps(const IconPngs& pngs, bool attention = false) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  for (const auto& png : pngs) {
    if (auto added = add_pixmap(builder, png, attention); !added) {
      g_variant_builder_clear(&builder);
      return Error{added.error()};
    }
  }
  return glib_adopt(g_variant_ref_sink(g_variant_builder_end(&builder)));
}

// Where the icon theme lies beside a program run from its build folder
// (<folder>/icons/hicolor, which the build fills); empty for an installed
// program, whose icon is in the system's theme.
std::string icon_theme_path_beside_program() {
  g_autofree char* program = g_file_read_link("/proc/self/exe", nullptr);
  if (!program) return {};
  g_autofree char* folder = g_path_get_dirname(program);
  g_autofree char* themes = g_build_filename(folder, "icons", nullptr);
  g_autofree char* hicolor = g_build_filename(themes, "hicolor", nullptr);
  return g_file_test(hicolor, G_FILE_TEST_IS_DIR) ? std::string(themes) : std::string();
}

// The first item of process 4321 is "org.kde.StatusNotifierItem-4321-1". Counting on gives a later
// item a fresh name, even while the release of the previous one is still under way.
std::string next_bus_name() {
  static std::atomic<int> instance{0};
  return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++instance);
}

class StatusNotifierItem final : public TrayIcon {
 public:
  StatusNotifierItem(const TraySpec& spec, TrayHandlers handlers, GlibPtr<GVariant> pixmaps,
                     GlibPtr<GVariant> attention_pixmaps)
      : id_(spec.id),
        title_(spec.title),
        tooltip_(spec.tooltip),
        icon_name_(spec.icon_name),
        icon_theme_path_(icon_theme_path_beside_program()),
        handlers_(std::move(handlers)),
        pixmaps_(std::move(pixmaps)),
        attention_pixmaps_(std::move(attention_pixmaps)),
        bus_name_(next_bus_name()),
        cancellable_(glib_adopt(g_cancellable_new())),
        menu_root_(build_menu(spec.menu)) {
    g_bus_get(G_BUS_TYPE_SESSION, cancellable_.get(), on_bus, this);
  }

  // Takes back every way the bus and the menu reach this object; the members
  // give their references back afterwards.
  ~StatusNotifierItem() override {
    // Pending replies now finish as cancelled and never reach this object.
    g_cancellable_cancel(cancellable_.get());
    if (grace_timer_) g_source_remove(grace_timer_);
    if (watch_) g_bus_unwatch_name(watch_);
    if (bus_) {
      if (registration_) g_dbus_connection_unregister_object(bus_.get(), registration_);
      // Losing the name is how the tray host learns that the item is gone.
      g_dbus_connection_call(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "ReleaseName", g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                             -1, nullptr, nullptr, nullptr);
    }
    for (GList* child = dbusmenu_menuitem_get_children(menu_root_.get()); child; child = child->next) {
      g_signal_handlers_disconnect_by_data(child->data, this);
    }
  }

  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  void set_attention(const std::optional<std::string>& reason) override {
    if (attention_ == reason) return;
    attention_ = reason;
    if (!registration_) return;  // a host reads the properties when it finds the item
    emit("NewStatus", g_variant_new("(s)", status()));
    emit("NewAttentionIcon", nullptr);
    emit("NewToolTip", nullptr);
  }

  void relabel(const TraySpec& spec) override {
    tooltip_ = spec.tooltip;
    // dbusmenu tells the host of each label that changes.
    for (GList* child = dbusmenu_menuitem_get_children(menu_root_.get()); child; child = child->next) {
      auto* item = static_cast<DbusmenuMenuitem*>(child->data);
      const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kEntryIdKey));
      if (!id) continue;
      for (const auto& entry : spec.menu) {
        if (entry.id == id) dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, entry.label.c_str());
      }
    }
    if (registration_) emit("NewToolTip", nullptr);
  }

 private:
  const char* status() const { return attention_ ? "NeedsAttention" : "Active"; }

  void emit(const char* signal, GVariant* parameters) {
    g_dbus_connection_emit_signal(bus_.get(), nullptr, kItemPath, "org.kde.StatusNotifierItem", signal, parameters,
                                  nullptr);
  }

  GlibPtr<DbusmenuMenuitem> build_menu(const std::vector<TrayMenuEntry>& entries) {
    auto root = glib_adopt(dbusmenu_menuitem_new());
    for (const auto& entry : entries) {
      DbusmenuMenuitem* item = dbusmenu_menuitem_new();
      if (entry.is_separator()) {
        dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TYPE, "separator");
      } else {
        dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, entry.label.c_str());
        g_object_set_data_full(G_OBJECT(item), kEntryIdKey, g_strdup(entry.id.c_str()), g_free);
        g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(on_menu_item_activated), this);
      }
      dbusmenu_menuitem_child_append(root.get(), item);
      g_object_unref(item);
    }
    return root;
  }

  static void on_bus(GObject*, GAsyncResult* result, gpointer data) {
    g_autoptr(GError) error = nullptr;
    auto bus = glib_adopt(g_bus_get_finish(result, &error));
    // Cancelled: the item is gone. Any other error: no session bus, so the
    // program runs without a tray icon.
    if (!bus) {
      if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        static_cast<StatusNotifierItem*>(data)->tell_shown(false);
      return;
    }
    static_cast<StatusNotifierItem*>(data)->export_on(std::move(bus));
  }

  void export_on(GlibPtr<GDBusConnection> bus) {
    bus_ = std::move(bus);
    static const GDBusInterfaceVTable vtable{on_method_call, on_get_property, nullptr, {}};
    g_autoptr(GError) error = nullptr;
    registration_ =
        g_dbus_connection_register_object(bus_.get(), kItemPath, item_interface(), &vtable, this, nullptr, &error);
    if (!registration_) {
      g_warning("tray icon: %s", error->message);
      tell_shown(false);
      return;
    }
    // The menu goes on the bus before the name is asked for, so a host that
    // hears of the item finds its menu.
    menu_server_ = glib_adopt(dbusmenu_server_new(kMenuPath));
    dbusmenu_server_set_root(menu_server_.get(), menu_root_.get());
    constexpr guint32 kDoNotQueue = 4;
    g_dbus_connection_call(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "RequestName", g_variant_new("(su)", bus_name_.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(), on_name_requested, this);
    watch_ = g_bus_watch_name_on_connection(bus_.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                            on_watcher_appeared, on_watcher_vanished, this, nullptr);
  }

  static void on_name_requested(GObject* source, GAsyncResult* result, gpointer data) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (!reply) {
      if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        static_cast<StatusNotifierItem*>(data)->tell_shown(false);
      return;
    }
    guint32 outcome = 0;
    g_variant_get(reply, "(u)", &outcome);
    constexpr guint32 kPrimaryOwner = 1;
    auto* self = static_cast<StatusNotifierItem*>(data);
    if (outcome != kPrimaryOwner) return self->tell_shown(false);
    self->name_owned_ = true;
    self->register_with_watcher();
  }

  // `owner` is the host's unique bus name, such as ":1.57", and a restarted host comes back with
  // another one.
  static void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
    auto* self = static_cast<StatusNotifierItem*>(data);
    self->watcher_owner_ = owner;
    self->register_with_watcher();
  }

  static void on_watcher_vanished(GDBusConnection*, const gchar*, gpointer data) {
    auto* self = static_cast<StatusNotifierItem*>(data);
    self->watcher_owner_.clear();
    self->registered_with_.clear();
    if (self->told_shown_) return self->tell_shown(false);
    // At login the panel may start just after the program: it gets a few
    // seconds before the program is told that no tray shows its icon.
    if (self->grace_timer_) return;
    self->grace_timer_ = g_timeout_add_seconds(
        kWatcherGraceSeconds,
        +[](gpointer data) -> gboolean {
          auto* item = static_cast<StatusNotifierItem*>(data);
          item->grace_timer_ = 0;
          if (!item->told_shown_ && item->watcher_owner_.empty()) item->tell_shown(false);
          return G_SOURCE_REMOVE;
        },
        self);
  }

  // Once per watcher: a restarted tray host has a new owner and forgot us.
  void register_with_watcher() {
    if (!name_owned_ || watcher_owner_.empty() || registered_with_ == watcher_owner_) return;
    registered_with_ = watcher_owner_;
    g_dbus_connection_call(bus_.get(), watcher_owner_.c_str(), kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                           cancellable_.get(), on_registered, this);
  }

  static void on_registered(GObject* source, GAsyncResult* result, gpointer data) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // the item is gone
    // A watcher that refuses the item leaves the program without a tray
    // icon, which it can live with, as long as it is told.
    static_cast<StatusNotifierItem*>(data)->tell_shown(reply != nullptr);
  }

  // Tells the program when whether the icon is shown changes.
  void tell_shown(bool shown) {
    if (told_shown_ == shown) return;
    told_shown_ = shown;
    if (handlers_.shown_by_host) handlers_.shown_by_host(shown);
  }

  static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<StatusNotifierItem*>(data);
    const std::string_view name(method);
    // On Wayland the host sends a token before Activate or a menu entry's
    // event, so that the window the click brings forward may take the focus.
    // The bus checked its type against the interface.
    if (name == "ProvideXdgActivationToken" && self->handlers_.activation_token) {
      const gchar* token = nullptr;
      g_variant_get(parameters, "(&s)", &token);
      self->handlers_.activation_token(token);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // Only the primary click acts. The host opens the menu itself from
    // `Menu`, so ContextMenu, SecondaryActivate and Scroll are accepted and
    // ignored.
    if (name == "Activate" && self->handlers_.activate) self->handlers_.activate();
  }

  static GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                                   GError** error, gpointer data) {
    auto* self = static_cast<StatusNotifierItem*>(data);
    const std::string_view name(property);
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string(self->id_.c_str());
    if (name == "Title") return g_variant_new_string(self->title_.c_str());
    if (name == "Status") return g_variant_new_string(self->status());
    if (name == "WindowId") return g_variant_new_int32(0);
    if (name == "IconPixmap") return g_variant_ref(self->pixmaps_.get());
    if (name == "ToolTip") {
      return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), self->tooltip_.c_str(),
                           self->attention_ ? self->attention_->c_str() : "");
    }
    if (name == "AttentionIconPixmap") return g_variant_ref(self->attention_pixmaps_.get());
    if (name == "ItemIsMenu") return g_variant_new_boolean(false);
    if (name == "Menu") return g_variant_new_object_path(kMenuPath);
    if (name == "OverlayIconPixmap") return no_pixmaps();
    if (name == "IconName") return g_variant_new_string(self->icon_name_.c_str());
    if (name == "IconThemePath") return g_variant_new_string(self->icon_theme_path_.c_str());
    if (name == "OverlayIconName" || name == "AttentionIconName" || name == "AttentionMovieName") {
      return g_variant_new_string("");
    }
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
  }

  static void on_menu_item_activated(DbusmenuMenuitem* item, guint, gpointer data) {
    auto* self = static_cast<StatusNotifierItem*>(data);
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kEntryIdKey));
    if (id && self->handlers_.menu_item) self->handlers_.menu_item(id);
  }

  const std::string id_;
  const std::string title_;
  std::string tooltip_;
  const std::string icon_name_;
  const std::string icon_theme_path_;
  const TrayHandlers handlers_;
  const GlibPtr<GVariant> pixmaps_;
  const GlibPtr<GVariant> attention_pixmaps_;
  const std::string bus_name_;
  const GlibPtr<GCancellable> cancellable_;
  // Declared before the server that shows it, so it outlives the server.
  const GlibPtr<DbusmenuMenuitem> menu_root_;

  GlibPtr<GDBusConnection> bus_;
  guint registration_ = 0;
  GlibPtr<DbusmenuServer> menu_server_;
  guint watch_ = 0;
  bool name_owned_ = false;
  std::string watcher_owner_;
  std::string registered_with_;
  std::optional<bool> told_shown_;
  std::optional<std::string> attention_;  // why the icon asks for attention, while it does
  guint grace_timer_ = 0;
};

}  // namespace

Result<std::unique_ptr<TrayIcon>> StatusNotifierTray::create_icon(const TraySpec& spec, TrayHandlers handlers) {
  auto pixmaps = icon_pixmaps(spec.icon_pngs);
  if (!pixmaps) return Error{pixmaps.error()};
  auto attention_pixmaps = icon_pixmaps(spec.icon_pngs, /*attention=*/true);
  if (!attention_pixmaps) return Error{attention_pixmaps.error()};
  return std::unique_ptr<TrayIcon>(std::make_unique<StatusNotifierItem>(
      spec, std::move(handlers), std::move(pixmaps.value()), std::move(attention_pixmaps.value())));
}

}  // namespace quorix
