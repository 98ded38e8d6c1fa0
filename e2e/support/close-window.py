#!/usr/bin/python3
"""Asks a window to close the way a window manager does (WM_DELETE_WINDOW), as when the user
clicks its close button. Usage: close-window.py PID — the top-level windows of that process."""
import sys

from Xlib import X, display, protocol

pid = int(sys.argv[1])
screen = display.Display()
root = screen.screen().root
pid_atom = screen.intern_atom("_NET_WM_PID")
protocols = screen.intern_atom("WM_PROTOCOLS")
delete = screen.intern_atom("WM_DELETE_WINDOW")

asked = 0
for window in root.query_tree().children:
    owner = window.get_full_property(pid_atom, X.AnyPropertyType)
    if owner is None or owner.value[0] != pid:
        continue
    window.send_event(protocol.event.ClientMessage(window=window, client_type=protocols,
                                                   data=(32, [delete, X.CurrentTime, 0, 0, 0])))
    asked += 1
screen.flush()
sys.exit(0 if asked else 1)
