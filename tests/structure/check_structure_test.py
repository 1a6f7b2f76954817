#!/usr/bin/env python3
"""The structure check fails on each kind of breach it is there to catch."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().with_name("check_structure.py")
ROOT = CHECK.parents[2]
sys.path.insert(0, str(CHECK.parent))
import check_structure  # noqa: E402

# A small tree that follows every arrow.
CLEAN = {
    "life/grid.h": "#pragma once\n#include <cstdint>\n",
    "platform/core/form.h": "#pragma once\n",
    "platform/bitmap/bitmap.h": '#include "platform/core/form.h"\n',
    "platform/x11/x11_window.cpp": '#include <xcb/xcb.h>\n#include "platform/core/form.h"\n',
    "surface/ABitmap.h": '#include "platform/bitmap/bitmap.h"\n',
    "app/Unit1.cpp": '#include "life/grid.h"\n#include "surface/ABitmap.h"\n',
    "app/main.cpp": '#include "platform/core/native_backend.h"\n',
    "tests/x11/e2e/probe.cpp": '#include <X11/Xlib.h>\n#include "platform/x11/x11_window.h"\n',
    "CMakeLists.txt": """
add_library(platform_core STATIC form.cpp)
add_library(platform_bitmap STATIC bitmap.cpp)
target_link_libraries(platform_bitmap PUBLIC platform_core)
add_library(platform_x11 STATIC x11_window.cpp)
target_link_libraries(platform_x11 PUBLIC platform_core PRIVATE PkgConfig::XCB)
add_library(platform_native ALIAS platform_x11)
add_library(platform_memory STATIC memory_backend.cpp)
target_link_libraries(platform_memory PUBLIC platform_core)
target_link_libraries(surface PUBLIC platform_bitmap)
target_link_libraries(app PUBLIC life surface platform_core)
target_link_libraries(kibra PRIVATE app platform_native)
""",
}


def run_check(changes):
    files = dict(CLEAN)
    files.update(changes)
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        result = subprocess.run([sys.executable, str(CHECK), "--root", root],
                                capture_output=True, text=True)
    return result.returncode, result.stdout


class StructureCheck(unittest.TestCase):
    def test_a_tree_that_follows_the_arrows_passes(self):
        status, output = run_check({})
        self.assertEqual(status, 0, output)

    def test_each_breach_fails_with_a_line_that_names_it(self):
        cmake = CLEAN["CMakeLists.txt"]
        cases = [
            ("a wrong-way include",
             {"platform/core/colour.cpp": '#include "platform/bitmap/bitmap.h"\n'},
             'platform/core/colour.cpp:1: platform/core includes "platform/bitmap/bitmap.h"'),
            ("life reaching the platform",
             {"life/random.cpp": '#include "platform/core/form.h"\n'},
             "life/random.cpp:1: life includes"),
            ("a window-system header outside its room",
             {"app/frame.cpp": "#include <xcb/xcb.h>\n"},
             "app/frame.cpp:1: <xcb/xcb.h> is a window-system header; only platform/x11"),
            ("Wayland headers outside the Wayland room",
             {"platform/x11/x.cpp": "#include <wayland-client.h>\n"},
             "<wayland-client.h> is a window-system header; only platform/wayland"),
            ("xkbcommon outside the Wayland room",
             {"app/keys.cpp": "#include <xkbcommon/xkbcommon.h>\n"},
             "<xkbcommon/xkbcommon.h> is a window-system header; only platform/wayland"),
            ("Windows headers outside the Win32 room",
             {"platform/x11/x.cpp": "#include <windows.h>\n"},
             "<windows.h> is a window-system header; only platform/win32"),
            ("the product including test code",
             {"app/Unit1.h": '#include "tests/support/grid_text.h"\n'},
             '"tests/support/grid_text.h" is outside the product'),
            ("a library linking the wrong way",
             {"CMakeLists.txt": cmake + "target_link_libraries(platform_core PUBLIC surface)\n"},
             "link: platform_core (platform/core) links surface"),
            ("a circle of libraries",
             {"CMakeLists.txt": cmake + "target_link_libraries(platform_core PUBLIC platform_bitmap)\n"},
             "link: a circle: "),
            ("the program linking a test backend",
             {"CMakeLists.txt": cmake + "target_link_libraries(kibra PRIVATE platform_memory)\n"},
             "link: the program kibra links platform_memory, which is for tests only"),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                status, output = run_check(changes)
                self.assertEqual(status, 1, output)
                self.assertIn(expected, output)

    def test_the_tables_name_only_rooms_of_the_tree(self):
        # A row for a folder that is gone is a rule nobody reads: a new
        # folder of that name would inherit its arrows unreviewed.
        for room in check_structure.ARROWS:
            with self.subTest(room):
                self.assertTrue((ROOT / room / "CMakeLists.txt").is_file(), room)
        for library, room in check_structure.ROOM_OF_LIBRARY.items():
            with self.subTest(library):
                self.assertIn(room, check_structure.ARROWS, library)


if __name__ == "__main__":
    unittest.main()
