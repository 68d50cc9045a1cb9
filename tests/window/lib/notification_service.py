"""A stand-in for the desktop's notification service on the session bus:
owns org.freedesktop.Notifications, records each notification it is asked
to show, and clicks or expires one on request, as a user or its time-out
would. It can also refuse every notification, or never answer.

One JSON object per line on both sides.
  out {"event": "ready"}                                        the name is ours
  out {"event": "notify", "id": n, "app": s, "replaces": n, "icon": s,
       "summary": s, "body": s, "actions": [...], "hints": {...}, "timeout": n}
       hints: "image-data" as {"width", "height", "rowstride", "alpha", "channels", "bytes"}
  in  {"cmd": "click", "id": n}     the user clicks notification n (with an activation token)
  in  {"cmd": "expire", "id": n}    its time-out passes unread (closed, reason 1)
  in  {"cmd": "mode", "mode": m}    "show" (the default), "refuse" (answer an error), "silent" (never answer)
"""
import json
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"

XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="ActivationToken"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>
"""

state = {"next": 1, "mode": "show", "unanswered": []}


def say(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def plain_hints(hints):
    shown = {}
    for key, value in hints.items():
        if key == "image-data":
            width, height, rowstride, alpha, _bits, channels, data = value
            shown[key] = {"width": width, "height": height, "rowstride": rowstride, "alpha": alpha,
                          "channels": channels, "bytes": len(data)}
        else:
            shown[key] = value
    return shown


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "Notify":
        app, replaces, icon, summary, body, actions, hints, timeout = parameters.unpack()
        if state["mode"] == "refuse":
            invocation.return_dbus_error("org.freedesktop.Notifications.Error.ExcessNotificationGenerated",
                                         "too many notifications")
            return
        if state["mode"] == "silent":
            state["unanswered"].append(invocation)  # kept, so the call is never answered
            return
        nid = replaces or state["next"]
        state["next"] = max(state["next"], nid) + 1
        say({"event": "notify", "id": nid, "app": app, "replaces": replaces, "icon": icon, "summary": summary,
             "body": body, "actions": actions, "hints": plain_hints(hints), "timeout": timeout})
        invocation.return_value(GLib.Variant("(u)", (nid,)))
    elif method == "CloseNotification":
        invocation.return_value(None)
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "quorix tests", "1", "1.2")))
    else:
        invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)


def emit(signal, signature, values):
    bus.emit_signal(None, PATH, NAME, signal, GLib.Variant(signature, values))


def on_command(channel, _condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    command = json.loads(line)
    if command["cmd"] == "click":
        # In the order a desktop sends them: the token first, then the click.
        emit("ActivationToken", "(us)", (command["id"], "stand-in-activation-token"))
        emit("ActionInvoked", "(us)", (command["id"], "default"))
        emit("NotificationClosed", "(uu)", (command["id"], 2))
    elif command["cmd"] == "expire":
        emit("NotificationClosed", "(uu)", (command["id"], 1))
    elif command["cmd"] == "mode":
        state["mode"] = command["mode"]
    bus.flush_sync(None)
    return True


node = Gio.DBusNodeInfo.new_for_xml(XML)
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
bus.register_object(PATH, node.interfaces[0], on_call, None, None)
loop = GLib.MainLoop()
Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE,
                               lambda *_: say({"event": "ready"}), lambda *_: loop.quit())
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_command)
loop.run()
