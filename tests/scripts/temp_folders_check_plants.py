#!/usr/bin/env python3
"""The temp-folder check fails on every form of a fixed temporary place
that a test or a benchmark makes its folders or files in.

Copies tests/ and bench/ of the tree into a temporary directory, checks
that the copy passes, then plants one fixed place at a time and requires
the check to fail naming the planted line: a mkdtemp template, a file's
path, a folder joined to a name, /var/tmp and /dev/shm, a raw string, a
shell command and a TMPDIR set to /tmp inside a C++ literal, in a test's
source, a support header and a benchmark; a path of Python's (text, bytes,
an f-string), of a CMake script's (file(WRITE), a test's environment, in a
CMakeLists.txt too) and of a shell script's. What names no fixed place must
pass: the folders of temp_folder.h and tempfile, TMPDIR with /tmp for its
default in a shell script, names that only hold tmp (/tmpfile, build/tmp,
$HOME/tmp), the words in comments and in a Python docstring, temp_folder.h
itself and the fixtures. An allowed source fails with one place more, and
with one fewer (the list is then to be brought down). The untouched copy
passes again at the end.
Usage: temp_folders_check_plants.py ROOT
"""
import pathlib
import sys

from plant_harness import Plants

root = pathlib.Path(sys.argv[1]).resolve()

# (file, planted text, line of the place within the plant)
FAILING = [
    ("tests/ui/planted.cpp", 'void f() {\n  char tmpl[] = "/tmp/tessivar-x-XXXXXX";\n'
     "  mkdtemp(tmpl);\n}", 2),
    ("tests/ui/planted.cpp", 'std::string f(const std::string& n) { return "/tmp/" + n; }', 1),
    ("tests/ui/planted.cpp", 'fs::path f() {\n  return fs::path("/tmp") / "x";\n}', 2),
    ("tests/ui/planted.cpp", 'const char* f() { return "/dev/shm/tv-rows"; }', 1),
    ("tests/ui/planted.cpp", 'const char* f() { return "/var/tmp/x.dat"; }', 1),
    ("tests/ui/planted.cpp", 'const char* f() { return R"(/tmp/x "quoted".dat)"; }', 1),
    ("tests/ui/planted.cpp", 'void f() { std::system("mkdir -p /tmp/x && touch /tmp/x/y"); }',
     1),
    ("tests/ui/planted.cpp", 'void f() { setenv("TMPDIR", "/tmp", 1); }', 1),
    ("tests/ui/planted.cpp", 'void f() {\n  run("env TMPDIR=/tmp/x prog");\n}', 2),
    ("tests/support/planted.h", 'inline std::string f() { return "/tmp/tessivar-planted"; }', 1),
    ("bench/planted.cpp", 'const std::string path = "/tmp/bench_x_" + std::to_string(1);', 1),
    ("tests/plot/planted.py", 'open("/tmp/x.svg", "w").write("")', 1),
    ("tests/plot/planted.py", "import os\nos.makedirs('/dev/shm/x')", 2),
    ("tests/plot/planted.py", 'name = "x"\npath = f"/tmp/{name}.pdf"', 2),
    ("tests/plot/planted.py", 'def f():\n    """What f does."""\n    return b"/tmp/x"', 3),
    ("tests/ui/planted.cmake", 'file(WRITE /tmp/planted.txt "x")', 1),
    ("tests/CMakeLists.txt", 'set_tests_properties(x PROPERTIES ENVIRONMENT "TMPDIR=/tmp/x")', 1),
    ("tests/scripts/planted.sh", 'out=/tmp/planted.$$\necho x > "$out"', 1),
]
PASSING = [
    ("tests/ui/planted.cpp", 'std::string f() { return temp_folder::make("tessivar-x"); }'),
    ("tests/ui/planted.cpp", 'std::string f() { return temp_folder::base() + "/x.pdf"; }'),
    ("tests/ui/planted.cpp", 'const char* a = "/tmpfile";\nconst char* b = "build/tmp/x";\n'
     'const char* c = "$HOME/tmp/x";\nconst char* d = "/dev/shmem";'),
    ("tests/ui/planted.cpp", "// under /tmp, else /dev/shm\n/* /tmp/tessivar-x-XXXXXX */\nint x;"),
    ("tests/plot/planted.py", '"""Writes into /tmp/x, of tempfile."""\nimport tempfile\n'
     "# not /tmp/x\nd = tempfile.mkdtemp()"),
    ("tests/scripts/planted.sh", 'd=$(mktemp -d "${TMPDIR:-/tmp}/planted.XXXXXX")\n'
     "# not in /tmp/x\nrm -rf \"$d\""),
    ("tests/ui/planted.cmake", "# the screenshots, not in /tmp\nset(x ${CMAKE_BINARY_DIR}/tmp)"),
    ("tests/support/temp_folder.h", 'inline const char* planted() { return "/tmp/x"; }'),
    ("tests/fixtures/planted.cpp", 'const char* f() { return "/tmp/x"; }'),
]

with Plants(root, "check-temp-folders.py", folders=["tests", "bench"],
            skipped=("__pycache__",)) as p:
    p.expect_clean("the untouched copy fails")
    for rel, text, line in FAILING:
        p.expect_fails_at(rel, text, line)
    for rel, text in PASSING:
        p.expect_passes(rel, text, "no fixed temporary place made")
    # An allowed source names no place more than it is allowed, nor fewer.
    allowed = "tests/ui/name_crossing_oracle.py"
    p.expect_fails_at(allowed, 'OTHER = b"/tmp/y"', 1, "a second place in an allowed source")
    p.expect_fails_replaced(allowed, "NAMES = []\n", f"{allowed}: 0 fixed temporary places",
                            "an allowed source mended")
    p.expect_clean("the copy fails after the plants are removed")
p.finish(f"temp-folder check: {len(FAILING) + 2} planted fixed places found, "
         f"{len(PASSING)} others pass")
