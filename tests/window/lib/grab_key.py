"""Another program that holds a global key: grabs Ctrl+Alt+<key> on the root
window of $DISPLAY, says "held" on a line, and keeps it until it is ended.

usage: grab_key.py KEYSYM_NAME
"""
import sys

from Xlib import X, XK, display

screen = display.Display()
root = screen.screen().root
keycode = screen.keysym_to_keycode(XK.string_to_keysym(sys.argv[1]))
for locks in (0, X.LockMask, X.Mod2Mask, X.LockMask | X.Mod2Mask):
    root.grab_key(keycode, X.ControlMask | X.Mod1Mask | locks, False, X.GrabModeAsync, X.GrabModeAsync)
screen.sync()
print("held", flush=True)
while True:
    screen.next_event()
