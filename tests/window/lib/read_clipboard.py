"""Reads the X CLIPBOARD selection of $DISPLAY as another program pasting
would: asks its owner, through the X server, for the targets it offers and
for its text as UTF8_STRING. Prints one JSON object:
  {"owner": <window id, 0 for none>, "targets": [...], "text": "..." or null}

With --clear, empties the clipboard instead: takes it over and lets it go
with this program's end, so the owner after that is none.

usage: read_clipboard.py [--clear]
"""
import json
import select
import sys
import time

from Xlib import X, Xatom, display

Timeout = 3.0

screen = display.Display()
window = screen.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
clipboard = screen.intern_atom("CLIPBOARD")


def owner():
    found = screen.get_selection_owner(clipboard)
    return found if isinstance(found, int) else found.id


def convert(target_name):
    """The owner's reply for one target as (type atom, value), or None when it refuses or never answers."""
    target = screen.intern_atom(target_name)
    into = screen.intern_atom("QUORIX_CLIPBOARD_READ")
    window.convert_selection(clipboard, target, into, X.CurrentTime)
    screen.flush()
    deadline = time.monotonic() + Timeout
    while time.monotonic() < deadline:
        if not screen.pending_events():
            select.select([screen.fileno()], [], [], max(0.0, deadline - time.monotonic()))
            continue
        event = screen.next_event()
        if event.type != X.SelectionNotify or event.target != target:
            continue
        if event.property == X.NONE:
            return None
        reply = window.get_full_property(into, X.AnyPropertyType)
        window.delete_property(into)
        screen.flush()
        if reply is None:
            return None
        if reply.property_type == screen.intern_atom("INCR"):
            raise SystemExit("read_clipboard.py: the owner sent the text in parts (INCR), which this reader does not take")
        return reply.property_type, reply.value
    return None


if sys.argv[1:] == ["--clear"]:
    window.set_selection_owner(clipboard, X.CurrentTime)
    screen.sync()
    print(json.dumps({"cleared": owner() == window.id}))
    sys.exit(0)

state = {"owner": owner(), "targets": [], "text": None}
if state["owner"] != X.NONE:
    offered = convert("TARGETS")
    if offered is not None and offered[0] == Xatom.ATOM:
        state["targets"] = sorted(screen.get_atom_name(atom) for atom in offered[1])
    text = convert("UTF8_STRING")
    if text is not None:
        value = text[1]
        state["text"] = (value if isinstance(value, bytes) else value.encode("latin-1")).decode("utf-8")
print(json.dumps(state))
