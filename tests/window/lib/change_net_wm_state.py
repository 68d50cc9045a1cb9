"""Asks the window manager to add or remove states of a window
(_NET_WM_STATE_MAXIMIZED_VERT, ...), as its maximise button does."""
import sys

from Xlib import X, display, protocol

d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1]))
action = {"remove": 0, "add": 1}[sys.argv[2]]
states = [d.intern_atom(name) for name in sys.argv[3:5]]
states += [0] * (2 - len(states))
# Source indication 2: a pager or the user, which a window manager obeys.
event = protocol.event.ClientMessage(
    window=window, client_type=d.intern_atom("_NET_WM_STATE"), data=(32, [action, *states, 2, 0])
)
d.screen().root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
d.sync()  # not a flush: see close_window.py
