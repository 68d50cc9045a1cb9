"""Reads a program's window through AT-SPI, as a screen reader does, for the
window tests: the accessible tree of one application, the object that holds
the focus, and the changes a screen reader would announce.

One JSON object per line on both sides.
  out {"event": "ready"}                               listening on the a11y bus
  in  {"id": n, "cmd": "tree", "pid": p}               the application of process p, as a tree
  in  {"id": n, "cmd": "focus"}                        the object that took the focus last
  in  {"id": n, "cmd": "announcements", "since": k}    the changes under live regions, from the k-th on
  out {"reply": n, "value": v} or {"reply": n, "error": text}

A node is {"id", "role", "name", "description", "attributes", "states",
"text", "children"}; "id" is the object's bus name and path, the same for
one object in the tree, in the focus and in an announcement, so the three
can be compared. "text" is what the object's text interface holds, with the
places of its child objects left out. Objects the focus or an announcement
came from are described as nodes without their children.
"""
import json
import os
import sys

import pyatspi
from gi.repository import GLib

# Web content trees run deep (the document, its landmarks, their sections);
# nothing a window shows goes past this.
MAX_DEPTH = 60
EMBEDDED_OBJECT = "\ufffc"


def say(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def object_id(node):
    return f"{node.app.bus_name}{node.path}"


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    content = text.getText(0, -1)
    return " ".join(content.replace(EMBEDDED_OBJECT, " ").split())


def describe(node):
    attributes = {}
    for pair in node.getAttributes() or []:
        key, _, value = pair.partition(":")
        attributes[key] = value
    return {
        "id": object_id(node),
        "role": node.getRoleName(),
        "name": node.name or "",
        "description": node.description or "",
        "attributes": attributes,
        "states": sorted(pyatspi.stateToString(s) for s in node.getState().getStates()),
        "text": text_of(node),
    }


def tree_of(node, depth=0):
    described = describe(node)
    children = []
    if depth < MAX_DEPTH:
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            # A child that went away between the count and the look.
            if child is not None:
                children.append(tree_of(child, depth + 1))
    described["children"] = children
    return described


class Reader:
    def __init__(self):
        self.focus = None
        self.announcements = []
        pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")
        pyatspi.Registry.registerEventListener(self.on_change, "object:children-changed:add", "object:text-changed:insert")

    def on_focus(self, event):
        if event.detail1:
            try:
                self.focus = describe(event.source)
            except Exception as error:  # the object went away meanwhile
                self.focus = {"error": str(error)}

    # A screen reader speaks what is added under a live region: an object
    # added to it, or text inserted in it, says which region by its
    # container-live attribute.
    def on_change(self, event):
        try:
            source = describe(event.source)
            if "container-live" not in source["attributes"]:
                return
            added = None
            if event.type.startswith("object:children-changed") and event.any_data is not None:
                added = describe(event.any_data)
            self.announcements.append({"type": str(event.type), "source": source, "added": added, "focus": self.focus})
        except Exception:
            pass  # the object went away before it could be read

    def tree(self, pid):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == pid:
                return tree_of(app)
        names = [f"{app.name} ({app.get_process_id()})" for app in desktop if app is not None]
        raise LookupError(f"no application of process {pid} on the a11y bus; there are: {', '.join(names) or 'none'}")

    def handle(self, request):
        command = request.get("cmd")
        if command == "tree":
            return self.tree(int(request["pid"]))
        if command == "focus":
            return self.focus
        if command == "announcements":
            return self.announcements[int(request.get("since", 0)):]
        raise ValueError(f"unknown command {command}")


def main():
    reader = Reader()
    pending = b""

    def on_input(channel, condition):
        nonlocal pending
        chunk = os.read(0, 65536)
        if not chunk:
            pyatspi.Registry.stop()
            return False
        pending += chunk
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            if not line.strip():
                continue
            request = json.loads(line)
            try:
                say({"reply": request["id"], "value": reader.handle(request)})
            except Exception as error:
                say({"reply": request["id"], "error": f"{type(error).__name__}: {error}"})
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(0), GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, on_input)
    GLib.idle_add(lambda: say({"event": "ready"}) or False)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
