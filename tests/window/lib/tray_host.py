"""A tray host for the window tests: owns org.kde.StatusNotifierWatcher on the
session bus, as a desktop's panel does, and lets a test look at and drive the
items that register with it.

One JSON object per line on both sides.
  out {"event": "ready"}                              the watcher name is ours
  out {"event": "lost"}                               another host has it; we end
  out {"event": "registered", "service": s}           an item registered
  out {"event": "unregistered", "service": s}         its bus name went away
  in  {"id": n, "cmd": "properties", "service": s}    the item's properties
  in  {"id": n, "cmd": "layout", "service": s}        its menu, as a tree
  in  {"id": n, "cmd": "activate", "service": s}      a left click on the icon
  in  {"id": n, "cmd": "click", "service": s, "label": l}  a menu entry chosen
      either with "token": t first gives the item the activation token t
      (ProvideXdgActivationToken), as a host on Wayland does before a click
  in  {"id": n, "cmd": "has_owner", "name": s}        is the name on the bus?
  out {"reply": n, "value": v} or {"reply": n, "error": text}
"""
import base64
import json
import os
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


def say(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def plain(value):
    """A D-Bus value as JSON: bytes in base64, tuples as lists."""
    if isinstance(value, (bytes, bytearray)):
        return base64.b64encode(bytes(value)).decode()
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    return value


def pixmaps(value):
    return [{"width": w, "height": h, "argb": plain(bytes(data))} for (w, h, data) in value]


def menu_tree(node):
    item_id, properties, children = node
    return {"id": item_id, "properties": plain(properties), "children": [menu_tree(c) for c in children]}


class Host:
    def __init__(self, bus):
        self.bus = bus
        self.items = {}  # service -> (bus name, object path, watch id)
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        bus.register_object("/StatusNotifierWatcher", info, self.on_watcher_call, self.on_watcher_property, None)

    # The watcher side.

    def on_watcher_call(self, bus, sender, path, interface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            (service,) = params.unpack()
            # An item names either its bus name or, sent from that name, its path.
            if service.startswith("/"):
                name, path = sender, service
            else:
                name, path = service, "/StatusNotifierItem"
            invocation.return_value(None)
            if service not in self.items:
                watch = Gio.bus_watch_name_on_connection(
                    bus, name, Gio.BusNameWatcherFlags.NONE, None, lambda *_: self.on_item_gone(service)
                )
                self.items[service] = (name, path, watch)
                bus.emit_signal(None, "/StatusNotifierWatcher", WATCHER, "StatusNotifierItemRegistered",
                                GLib.Variant("(s)", (service,)))
                say({"event": "registered", "service": service, "sender": sender})
        else:
            invocation.return_value(None)

    def on_watcher_property(self, bus, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", list(self.items))
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def on_item_gone(self, service):
        entry = self.items.pop(service, None)
        if entry is None:
            return
        Gio.bus_unwatch_name(entry[2])
        self.bus.emit_signal(None, "/StatusNotifierWatcher", WATCHER, "StatusNotifierItemUnregistered",
                             GLib.Variant("(s)", (service,)))
        say({"event": "unregistered", "service": service})

    # The test's side.

    def call(self, name, path, interface, method, params, reply_type, done, fail):
        def finished(bus, result, _):
            try:
                done(bus.call_finish(result).unpack())
            except GLib.Error as error:
                fail(error.message)

        self.bus.call(name, path, interface, method, params, GLib.VariantType(reply_type) if reply_type else None,
                      Gio.DBusCallFlags.NONE, 10000, None, finished, None)

    def menu_of(self, service, done, fail):
        name, path, _ = self.items[service]

        def got_menu_path(value):
            (menu_path,) = value
            self.call(name, menu_path, MENU_INTERFACE, "GetLayout", GLib.Variant("(iias)", (0, -1, [])),
                      "(u(ia{sv}av))", lambda layout: done(menu_path, menu_tree(layout[1])), fail)

        self.call(name, path, "org.freedesktop.DBus.Properties", "Get",
                  GLib.Variant("(ss)", (ITEM_INTERFACE, "Menu")), "(v)", got_menu_path, fail)

    def command(self, request):
        number = request.get("id")

        def reply(value=None):
            say({"reply": number, "value": value})

        def fail(text):
            say({"reply": number, "error": text})

        cmd = request.get("cmd")
        try:
            if cmd == "has_owner":
                self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", (request["name"],)), "(b)", lambda v: reply(v[0]), fail)
                return
            service = request["service"]
            if service not in self.items:
                fail(f"no item {service}")
                return
            name, path, _ = self.items[service]
            if "token" in request and cmd in ("activate", "click"):
                token = request.pop("token")
                self.call(name, path, ITEM_INTERFACE, "ProvideXdgActivationToken", GLib.Variant("(s)", (token,)),
                          None, lambda _: self.command(request), fail)
                return
            if cmd == "properties":
                def got(value):
                    (properties,) = value
                    for key in [k for k in properties if k.endswith("Pixmap")]:
                        properties[key] = pixmaps(properties[key])
                    icon, tip_pixmaps, title, text = properties["ToolTip"]
                    properties["ToolTip"] = {"icon_name": icon, "icon_pixmap": pixmaps(tip_pixmaps),
                                             "title": title, "description": text}
                    reply(plain(properties))

                self.call(name, path, "org.freedesktop.DBus.Properties", "GetAll",
                          GLib.Variant("(s)", (ITEM_INTERFACE,)), "(a{sv})", got, fail)
            elif cmd == "layout":
                self.menu_of(service, lambda menu_path, tree: reply(tree), fail)
            elif cmd == "activate":
                self.call(name, path, ITEM_INTERFACE, "Activate", GLib.Variant("(ii)", (0, 0)), None,
                          lambda _: reply(), fail)
            elif cmd == "click":
                def choose(menu_path, tree):
                    chosen = [c["id"] for c in tree["children"] if c["properties"].get("label") == request["label"]]
                    if not chosen:
                        fail(f"no menu entry {request['label']}")
                        return
                    event = GLib.Variant("(isvu)", (chosen[0], "clicked", GLib.Variant("i", 0), 0))
                    self.call(name, menu_path, MENU_INTERFACE, "Event", event, None, lambda _: reply(), fail)

                self.menu_of(service, choose, fail)
            else:
                fail(f"unknown command {cmd}")
        except (KeyError, TypeError, ValueError) as error:
            fail(f"bad request: {error!r}")


def main():
    loop = GLib.MainLoop()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    host = Host(bus)

    def acquired(*_):
        say({"event": "ready"})

    def lost(*_):
        say({"event": "lost"})
        loop.quit()

    Gio.bus_own_name_on_connection(bus, WATCHER, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, acquired, lost)

    pending = b""

    def on_input(fd, condition):
        nonlocal pending
        chunk = os.read(fd, 65536)
        if not chunk:
            loop.quit()
            return False
        pending += chunk
        *lines, pending = pending.split(b"\n")
        for line in lines:
            if line.strip():
                host.command(json.loads(line))
        return True

    GLib.unix_fd_add_full(GLib.PRIORITY_DEFAULT, sys.stdin.fileno(), GLib.IOCondition.IN | GLib.IOCondition.HUP,
                          on_input)
    loop.run()


if __name__ == "__main__":
    main()
