#!/usr/bin/env python3
"""Talks to a sway compositor through its IPC socket, for the tests.

    sway_ipc.py SOCKET window APP_ID   prints the view's pid, its content's
                                       x, y, width and height in logical
                                       pixels and its border ("csd" where
                                       the client draws its own), then its
                                       title on a line of its own; nothing
                                       when there is none
    sway_ipc.py SOCKET titled TITLE    the same of the view titled TITLE
    sway_ipc.py SOCKET class CLASS     the same of the X client's view whose
                                       WM_CLASS class is CLASS
    sway_ipc.py SOCKET command TEXT    runs a sway command; exits 1 when
                                       sway refuses it
"""

import json
import socket
import struct
import sys

MAGIC = b"i3-ipc"
RUN_COMMAND, GET_TREE = 0, 4


def ask(path, kind, payload=b""):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        s.connect(path)
        s.sendall(MAGIC + struct.pack("=II", len(payload), kind) + payload)
        header = b""
        while len(header) < 14:
            header += s.recv(14 - len(header))
        length, _ = struct.unpack("=II", header[6:])
        body = b""
        while len(body) < length:
            chunk = s.recv(length - len(body))
            if not chunk:
                break
            body += chunk
    return json.loads(body)


def views(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)


def main():
    path, what, argument = sys.argv[1:4]
    if what in ("window", "titled", "class"):
        key = {"window": "app_id", "titled": "name"}.get(what)
        for node in views(ask(path, GET_TREE)):
            value = (node.get(key) if key else
                     (node.get("window_properties") or {}).get("class"))
            if node.get("type") in ("con", "floating_con") and value == argument:
                rect, inner = node["rect"], node.get("window_rect", {})
                x = rect["x"] + inner.get("x", 0)
                y = rect["y"] + inner.get("y", 0)
                print(node.get("pid", 0), x, y, inner.get("width", rect["width"]),
                      inner.get("height", rect["height"]), node.get("border", "none"))
                # The text layer holds what print wrote until it is flushed:
                # without this the title's bytes would come first.
                sys.stdout.flush()
                sys.stdout.buffer.write((node.get("name") or "").encode("utf-8") + b"\n")
                return 0
        return 0
    if what == "command":
        replies = ask(path, RUN_COMMAND, argument.encode("utf-8"))
        return 0 if all(r.get("success") for r in replies) else 1
    return 2


if __name__ == "__main__":
    sys.exit(main())
