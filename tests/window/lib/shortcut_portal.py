"""A stand-in for the desktop portal's GlobalShortcuts on the session bus:
owns org.freedesktop.portal.Desktop, answers the program's session and
binding requests as a desktop would once its user has confirmed the keys, and
presses the bound keys on request.

One JSON object per line on both sides.
  out {"event": "ready"}                                   the portal name is ours
  out {"event": "bound", "session": s, "shortcuts": [...]}  BindShortcuts was called
  out {"event": "closed", "session": s}                    a session was closed
  in  {"cmd": "activate"}                                  the user pressed the keys
  in  {"cmd": "spoof"}                                     another program sends the same signal
  in  {"cmd": "hold"}                                      keep the answers to bindings until "release",
                                                           as a desktop waiting for its user does
  in  {"cmd": "release"}                                   send the answers held
"""
import json
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.GlobalShortcuts"
TRIGGER = "Press Ctrl+Alt+Space"

XML = """
<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="session_handle" direction="in"/><arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/><arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="request_handle" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/><arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/><arg type="a{sv}" name="options"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.Session">
    <method name="Close"/>
  </interface>
</node>
"""

state = {"session": None, "ids": [], "hold": False, "held": []}


def say(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def caller_path(kind, sender, token):
    return "%s/%s/%s/%s" % (PATH, kind, sender[1:].replace(".", "_"), token)


def respond(connection, sender, path, results, may_hold=False):
    # After the method's own reply, as a portal answers once its user is done.
    def emit():
        connection.emit_signal(sender, path, "org.freedesktop.portal.Request", "Response",
                               GLib.Variant("(ua{sv})", (0, results)))
        return False

    if may_hold and state["hold"]:
        state["held"].append(emit)
    else:
        GLib.timeout_add(50, emit)


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if interface == "org.freedesktop.portal.Session" and method == "Close":
        say({"event": "closed", "session": path})
        invocation.return_value(None)
        return
    if method == "CreateSession":
        options = parameters.unpack()[0]
        request = caller_path("request", sender, options["handle_token"])
        session = caller_path("session", sender, options["session_handle_token"])
        connection.register_object(session, node.interfaces[1], on_call, None, None)
        invocation.return_value(GLib.Variant("(o)", (request,)))
        respond(connection, sender, request, {"session_handle": GLib.Variant("s", session)})
    elif method == "BindShortcuts":
        session, shortcuts, _parent, options = parameters.unpack()
        state["session"], state["sender"] = session, sender
        state["ids"] = [shortcut_id for shortcut_id, _ in shortcuts]
        say({"event": "bound", "session": session, "shortcuts": shortcuts})
        request = caller_path("request", sender, options["handle_token"])
        invocation.return_value(GLib.Variant("(o)", (request,)))
        bound = [(shortcut_id, {"description": GLib.Variant("s", props.get("description", "")),
                                "trigger_description": GLib.Variant("s", TRIGGER)})
                 for shortcut_id, props in shortcuts]
        respond(connection, sender, request, {"shortcuts": GLib.Variant("a(sa{sv})", bound)}, may_hold=True)
    else:
        invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)


def on_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 1) if name == "version" else None


def on_command(channel, _condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    command = json.loads(line)
    if command["cmd"] == "hold":
        state["hold"] = True
    elif command["cmd"] == "release":
        state["hold"] = False
        for emit in state["held"]:
            GLib.timeout_add(50, emit)
        state["held"] = []
    if command["cmd"] == "malformed" and state["session"]:
        # The portal's own signals, in shapes its interface does not have.
        for shape in (GLib.Variant("(s)", ("quick-ask",)), GLib.Variant("(us)", (7, state["ids"][0])), None):
            bus.emit_signal(state["sender"], PATH, INTERFACE, "Activated", shape)
        bus.flush_sync(None)
    if command["cmd"] in ("activate", "spoof") and state["session"]:
        # A spoof comes from a connection of its own that is not the portal.
        emitter = bus
        if command["cmd"] == "spoof":
            emitter = Gio.DBusConnection.new_for_address_sync(
                Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, None),
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        emitter.emit_signal(state["sender"], PATH, INTERFACE, "Activated",
                            GLib.Variant("(osta{sv})", (state["session"], state["ids"][0], 0, {})))
        emitter.flush_sync(None)
    return True


node = Gio.DBusNodeInfo.new_for_xml(XML)
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
bus.register_object(PATH, node.interfaces[0], on_call, on_property, None)
loop = GLib.MainLoop()
Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE,
                               lambda *_: say({"event": "ready"}), lambda *_: loop.quit())
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_command)
loop.run()
