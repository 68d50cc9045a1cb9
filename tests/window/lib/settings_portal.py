"""A stand-in for the desktop portal's Settings on the session bus: owns
org.freedesktop.portal.Desktop and answers org.freedesktop.appearance
color-scheme as a desktop would, changing it on request.

usage: settings_portal.py <scheme>   (0 no preference, 1 dark, 2 light)
One JSON object per line on both sides.
  out {"event": "ready"}                    the portal name is ours
  out {"event": "read", "method": m}        the program asked (ReadOne or Read)
  in  {"cmd": "scheme", "value": n}         the user changed the desktop's style
"""
import json
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.Settings"
NAMESPACE = "org.freedesktop.appearance"

XML = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadAll">
      <arg type="as" name="namespaces" direction="in"/><arg type="a{sa{sv}}" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/><arg type="s" name="key"/><arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""

state = {"scheme": int(sys.argv[1]), "bus": None}


def say(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "ReadAll":
        invocation.return_value(GLib.Variant("(a{sa{sv}})", ({NAMESPACE: {"color-scheme": GLib.Variant("u", state["scheme"])}},)))
        return
    namespace, key = parameters.unpack()
    say({"event": "read", "method": method})
    if namespace != NAMESPACE or key != "color-scheme":
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")
        return
    value = GLib.Variant("u", state["scheme"])
    # Read, the older method, wraps the value once more.
    invocation.return_value(GLib.Variant("(v)", (value if method == "ReadOne" else GLib.Variant("v", value),)))


def on_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 2)


def on_bus(connection, name):
    state["bus"] = connection
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    connection.register_object(PATH, info, on_call, on_property, None)


def on_name(connection, name):
    say({"event": "ready"})


def on_line(source, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    command = json.loads(line)
    if command["cmd"] == "scheme":
        state["scheme"] = command["value"]
        state["bus"].emit_signal(None, PATH, INTERFACE, "SettingChanged",
                                 GLib.Variant("(ssv)", (NAMESPACE, "color-scheme", GLib.Variant("u", state["scheme"]))))
    return True


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus, on_name, lambda *_: loop.quit())
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_line)
loop.run()
