"""Opens a small window of another program and gives it the keyboard focus,
as a user does who works in another window. Prints "focused" once it has the
focus and stays until its standard input closes."""
import sys

from Xlib import X, display

d = display.Display()
screen = d.screen()
window = screen.root.create_window(
    0, 0, 40, 40, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
    background_pixel=screen.white_pixel, event_mask=X.FocusChangeMask | X.ExposureMask,
)
window.set_wm_name("Another program")
window.map()
d.sync()
window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
d.sync()
print("focused", flush=True)
sys.stdin.read()
window.destroy()
d.sync()
