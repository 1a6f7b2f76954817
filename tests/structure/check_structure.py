#!/usr/bin/env python3
"""Checks the rooms of the tree and the arrows between them.

Every source file belongs to a room (a folder with its own library). A room
may include headers of the rooms it points to and of nothing else; a
window system's headers belong to the backend of that system; the libraries
link along the same arrows, never in a circle; and the program links no test
code. Prints one line for every breach and exits 1 when there is any.

    check_structure.py [--root DIR]
"""

import argparse
import pathlib
import re
import sys

# Each room and the rooms it may include and link, besides itself.
ARROWS = {
    "life": [],
    "surface": ["platform/bitmap", "platform/core"],
    "app": ["life", "surface", "platform/core"],
    "platform/core": [],
    "platform/bitmap": ["platform/bitmap/bmp", "platform/core"],
    "platform/bitmap/bmp": ["platform/core"],
    "platform/memory": ["platform/core"],
    "platform/posix": ["platform/core"],
    "platform/x11": ["platform/posix", "platform/core"],
    "platform/x11/testing": ["platform/x11", "platform/core"],
    "platform/wayland": ["platform/posix", "platform/core"],
    "platform/linux": ["platform/wayland", "platform/x11", "platform/core"],
    "platform/win32": ["platform/core"],
    "platform/win32/testing": ["platform/win32", "platform/core"],
    "platform/web": ["platform/core"],
    "tools/png": [],
    "tools/screenshot": ["tools/png", "platform/x11"],
}

# The program's entry picks the native backend: the one file of app that
# may name one, through the core's declaration of it.
ENTRY = "app/main.cpp"

# Folders outside the product: they may include any room.
OUTSIDE = ("tests", "bench", "fuzz")

# Window-system headers, and the one room (with its testing room) that may
# include each. Tests and benchmarks may talk to an X server themselves, and
# benchmarks to Windows (the bare Win32 client).
SYSTEM_HEADERS = [
    (re.compile(r"^(X11/|xcb/)"), "platform/x11", ("tests", "bench")),
    (re.compile(r"^(wayland-[a-z-]+\.h|xkbcommon/)"), "platform/wayland", ("tests", "bench")),
    # The Wayland error box's font; X11's box has Xft for that.
    (re.compile(r"^(fontconfig/|ft2build\.h$|freetype/)"), "platform/wayland", ()),
    (re.compile(r"^(windows|windowsx|winuser|wingdi|commctrl)\.h$", re.I), "platform/win32",
     ("bench",)),
    (re.compile(r"^emscripten(/|\.h)"), "platform/web", ()),
]

# Libraries only tests may link, and the library of each room.
TEST_ONLY = re.compile(r"(_testing$|^platform_memory$|^GTest::|^gtest|^gmock)")
ROOM_OF_LIBRARY = {
    "life": "life",
    "surface": "surface",
    "app": "app",
    "platform_core": "platform/core",
    "platform_bitmap": "platform/bitmap",
    "platform_bmp": "platform/bitmap/bmp",
    "platform_memory": "platform/memory",
    "platform_posix": "platform/posix",
    "platform_x11": "platform/x11",
    "platform_x11_testing": "platform/x11/testing",
    "platform_wayland": "platform/wayland",
    "platform_linux": "platform/linux",
    "platform_win32": "platform/win32",
    "platform_win32_testing": "platform/win32/testing",
    "platform_web": "platform/web",
    "platform_x11_capture": "platform/x11",
    "png_writer": "tools/png",
    "kibra_screenshot": "tools/screenshot",
}
PROGRAM = "kibra"

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp"}


def may(verb, room):
    """What the arrows let `room` do, in words."""
    allowed = ARROWS[room]
    return f"may {verb} only {', '.join(allowed)}" if allowed else f"may {verb} no other room"


def room_of(relative):
    """The deepest room that holds the file, or None outside every room."""
    parts = pathlib.PurePosixPath(relative).parts[:-1]
    for depth in range(len(parts), 0, -1):
        candidate = "/".join(parts[:depth])
        if candidate in ARROWS:
            return candidate
    return None


def check_includes(root, breaches):
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        if relative.startswith(("build/", ".")):
            continue
        top = relative.split("/")[0]
        room = room_of(relative)
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            kind, header = match.group(1), match.group(2)
            line = text.count("\n", 0, match.start()) + 1
            where = f"{relative}:{line}"
            if kind == "<":
                for pattern, owner, also in SYSTEM_HEADERS:
                    if not pattern.search(header):
                        continue
                    if room not in (owner, owner + "/testing") and top not in also:
                        breaches.append(
                            f"{where}: <{header}> is a window-system header; only {owner} "
                            f"may include it")
                continue
            target = room_of(header)
            if target is None:
                if header.split("/")[0] in ARROWS or header.startswith("platform/"):
                    breaches.append(f'{where}: "{header}" lies in no room')
                elif room is not None:
                    breaches.append(f'{where}: "{header}" is outside the product; '
                                    f"{room} may not include it")
                continue
            if room is None or target == room or target in ARROWS[room]:
                continue
            if relative == ENTRY and header == "platform/core/native_backend.h":
                continue
            breaches.append(f'{where}: {room} includes "{header}" of {target}; '
                            f"{room} {may('include', room)}")


def cmake_calls(text, command):
    """The argument lists of every call of `command` in a CMake file."""
    pattern = re.compile(r"\b" + command + r"\s*\(([^)]*)\)", re.I | re.S)
    for match in pattern.finditer(re.sub(r"#[^\n]*", "", text)):
        yield match.group(1).split()


def link_graph(root):
    links, aliases = {}, {}
    for path in sorted(root.rglob("CMakeLists.txt")):
        if path.relative_to(root).as_posix().startswith("build/"):
            continue
        text = path.read_text(encoding="utf-8")
        for args in cmake_calls(text, "add_library"):
            if len(args) >= 3 and args[1] == "ALIAS":
                aliases.setdefault(args[0], set()).add(args[2])
        for args in cmake_calls(text, "target_link_libraries"):
            deps = [a for a in args[1:] if a not in ("PUBLIC", "PRIVATE", "INTERFACE")]
            links.setdefault(args[0], set()).update(deps)
    return links, aliases


def check_links(root, breaches):
    links, aliases = link_graph(root)

    def expand(name):
        return aliases.get(name, {name})

    # Library arrows follow the room arrows.
    for library, deps in sorted(links.items()):
        room = ROOM_OF_LIBRARY.get(library)
        if room is None:
            continue
        for dep in sorted(deps):
            for target in expand(dep):
                dep_room = ROOM_OF_LIBRARY.get(target)
                if dep_room is None or dep_room == room or dep_room in ARROWS[room]:
                    continue
                breaches.append(f"link: {library} ({room}) links {target} ({dep_room}); "
                                f"{room} {may('link', room)}")

    # No circles among our libraries.
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for dep in sorted(links.get(node, ())):
            for target in expand(dep):
                if target not in links:
                    continue
                if state.get(target) == "open":
                    cycle = trail[trail.index(target):] + [target]
                    breaches.append("link: a circle: " + " -> ".join(cycle))
                elif target not in state:
                    visit(target, trail + [target])
        state[node] = "done"

    for node in sorted(links):
        if node not in state:
            visit(node, [node])

    # Everything the program links, near or far.
    reached, todo = set(), [PROGRAM]
    while todo:
        node = todo.pop()
        for dep in links.get(node, ()):
            for target in expand(dep):
                if target not in reached:
                    reached.add(target)
                    todo.append(target)
    for target in sorted(reached):
        if TEST_ONLY.search(target):
            breaches.append(f"link: the program {PROGRAM} links {target}, which is for tests only")
    if PROGRAM not in links:
        breaches.append(f"link: no target_link_libraries for the program {PROGRAM} was found")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parents[2],
                        type=pathlib.Path, help="the top of the source tree")
    root = parser.parse_args().root.resolve()
    breaches = []
    check_includes(root, breaches)
    check_links(root, breaches)
    for breach in breaches:
        print(breach)
    if breaches:
        print(f"structure: {len(breaches)} breach(es) of the rooms and arrows (see the "
              f"layout table in docs/development.md)")
        return 1
    print("structure: every include and link follows the arrows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
