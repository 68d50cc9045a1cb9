"""Asks the Wayland compositor for an activation token (xdg_activation_v1), as
a launcher does before it starts a program, and prints it. Speaks the wire
protocol itself, so it needs no client library: the registry, a bind, the
token's request and its "done" event. With no seat serial given, the
compositor decides alone whether the token is any good (wlroots hands one
out), just as for a launcher without input of its own.

usage: activation_token.py [APP_ID]   (WAYLAND_DISPLAY, XDG_RUNTIME_DIR)"""
import os
import socket
import struct
import sys

DISPLAY, REGISTRY, SYNC, ACTIVATION, TOKEN = 1, 2, 3, 4, 5


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def send(sock, target, opcode, payload=b""):
    sock.sendall(struct.pack("<II", target, (8 + len(payload)) << 16 | opcode) + payload)


def events(sock):
    buffer = b""
    while True:
        chunk = sock.recv(4096)
        if not chunk:
            raise SystemExit("activation_token: the compositor closed the connection")
        buffer += chunk
        while len(buffer) >= 8:
            target, word = struct.unpack_from("<II", buffer)
            size = word >> 16
            if len(buffer) < size:
                break
            yield target, word & 0xFFFF, buffer[8:size]
            buffer = buffer[size:]


def read_string(payload, offset=0):
    (length,) = struct.unpack_from("<I", payload, offset)
    return payload[offset + 4 : offset + 4 + length - 1].decode(), offset + 4 + length + (-length % 4)


def main():
    path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ.get("WAYLAND_DISPLAY", "wayland-0"))
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(path)
    send(sock, DISPLAY, 1, struct.pack("<I", REGISTRY))  # wl_display.get_registry
    send(sock, DISPLAY, 0, struct.pack("<I", SYNC))  # wl_display.sync: the globals come before its done
    stream = events(sock)
    activation = None
    for target, opcode, payload in stream:
        if target == DISPLAY and opcode == 0:
            raise SystemExit(f"activation_token: protocol error: {read_string(payload, 8)[0]}")
        if target == REGISTRY and opcode == 0:  # wl_registry.global
            (name,) = struct.unpack_from("<I", payload)
            interface, _ = read_string(payload, 4)
            if interface == "xdg_activation_v1":
                activation = name
        if target == SYNC:
            break
    if activation is None:
        raise SystemExit("activation_token: the compositor offers no xdg_activation_v1")
    send(sock, REGISTRY, 0, struct.pack("<I", activation) + string("xdg_activation_v1") + struct.pack("<II", 1, ACTIVATION))
    send(sock, ACTIVATION, 1, struct.pack("<I", TOKEN))  # get_activation_token
    if len(sys.argv) > 1:
        send(sock, TOKEN, 1, string(sys.argv[1]))  # set_app_id
    send(sock, TOKEN, 3)  # commit
    for target, opcode, payload in stream:
        if target == DISPLAY and opcode == 0:
            raise SystemExit(f"activation_token: protocol error: {read_string(payload, 8)[0]}")
        if target == TOKEN and opcode == 0:  # done
            print(read_string(payload)[0], flush=True)
            break
    send(sock, TOKEN, 4)  # destroy
    sock.close()


main()
