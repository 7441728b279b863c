#!/usr/bin/env python3
"""The file-door check fails on every form of a file opened outside the doors.

Copies the product folders of the tree into a temporary directory, checks
that the copy passes, then plants one opening at a time and requires the
check to fail naming the planted line: the three C++ file streams, fopen,
open( bare and ::open(, openat, creat, a filesystem copy or rename (in every
product folder, and under an alias or a using), Qt's file classes, QImage,
QPixmap and QIcon built from a file name, QImage save and load by name,
cairo surfaces and PNG writes on a named file, in a folder of each layer.
Openings that are none (member open( of a buffer, a declaration named open,
the _for_stream cairo surfaces, an image saved onto a device in memory or
built from another image, a size or XPM data, QPainter::save(), the save
helper's own copy, words in comments and strings) must pass, and so must
the doors' own source.
Usage: file_doors_check_plants.py ROOT
"""
import pathlib
import sys

from plant_harness import Plants

root = pathlib.Path(sys.argv[1]).resolve()

# (file, planted text, line of the opening within the plant)
FAILING = [
    ("state/planted.cpp", "void f() { std::ifstream in(\"mondrake.dir\"); }", 1),
    ("profiles/planted.cpp", "void f(const std::string& p) {\n  std::ofstream out(p);\n}", 2),
    ("plot/planted.cpp", "void f() { std::fstream io; }", 1),
    ("patterns/planted.cpp", "#include <fstream>\nvoid f() { ifstream in; }", 1),
    ("operations/planted.cpp", "void f() { FILE* f = fopen(\"peak.aps\", \"w\"); }", 1),
    ("utilities/planted.cpp", "void f() { std::FILE* f = std::fopen(\"a\", \"ab\"); }", 1),
    ("crystal/planted.cpp", "int f(const char* p) { return open(p, 0); }", 1),
    ("symmetry/planted.cpp", "int f(const char* p) { return ::open(p, O_RDONLY); }", 1),
    ("reflections/planted.cpp", "int f(int d) {\n  int fd = ::openat(d, \"x\", 0);\n  return fd;\n}", 2),
    ("resources/planted.cpp", "int f() { return creat(\"x\", 0600); }", 1),
    ("app/planted.cpp", "void f() { std::filesystem::copy_file(\"a.new\", \"a.pcr\"); }", 1),
    ("ui/planted.cpp", "void f() { QFile file(\"x\"); }", 1),
    ("ui/planted.cpp", "void f() { QSaveFile file(name); }", 1),
    ("ui/planted.cpp", "#include <QFile>\nbool f(const QString& n) { return QFile::remove(n); }", 2),
    ("ui/planted.cpp", "bool f(QWidget* w, const std::string& p) {\n"
     "  return w->grab().save(QString::fromStdString(p), \"PNG\");\n}", 2),
    ("ui/planted.cpp", "void f(QImage& i) { i.load(QString(\"a.png\")); }", 1),
    ("ui/planted.cpp", "void f() { auto* s = cairo_pdf_surface_create(\"x.pdf\", 1, 1); }", 1),
    ("ui/planted.cpp", "void f(cairo_surface_t* s) { cairo_surface_write_to_png(s, \"x\"); }", 1),
    ("utilities/planted.h", "inline int f(const char* p) {\n  return open64(p, 0);\n}", 2),
    ("ui/planted.cpp", "void f() { QImage image(QString(\"a.png\")); }", 1),
    ("ui/planted.cpp", "void f(const QString& name) {\n  QPixmap p = QPixmap(name);\n}", 2),
    ("ui/planted.cpp", "QImage f() { return QImage(\"x.png\"); }", 1),
    ("ui/planted.cpp", "void f(const std::string& p) { QIcon icon(QString::fromStdString(p)); }", 1),
    ("ui/planted.cpp", "void f(QString n) { auto i = QImage{n, \"PNG\"}; }", 1),
    ("ui/planted.cpp", "void f(const std::string& p) { QPixmap x(p.c_str()); }", 1),
    ("ui/planted.cpp", "void f(const QString& name) { QImageReader reader(name); }", 1),
    ("app/planted.cpp", "namespace stdfs = std::filesystem;\nvoid f() { stdfs::copy_file(\"a\", \"b\"); }",
     2),
    ("state/planted.cpp", "using std::filesystem::rename;\nvoid f() { rename(\"a.tmp\", \"a\"); }", 2),
    ("plot/planted.cpp", "using namespace std::filesystem;\nvoid f() { copy_file(\"a\", \"b\"); }", 2),
]
# A file moved over another outside the save helper, planted in each product folder.
RENAME = "void f() {\n  std::filesystem::rename(\"a.tmp\", \"a.buf\");\n}"
PASSING = [
    ("ui/planted.cpp", "void f(QBuffer& b) { b.open(QIODevice::WriteOnly); }"),
    ("ui/planted.cpp", "void f(QImage& i, QBuffer& b) { i.save(&b, \"PNG\"); }"),
    ("ui/planted.cpp", "void f(QPainter& qp) { qp.save(); qp.restore(); }"),
    ("ui/planted.cpp", "namespace ui_script {\nbool open(int win);\n}\n"
     "void g() { ui_script::open(3); }"),
    ("ui/planted.cpp", "void f(std::ostream* o) { cairo_ps_surface_create_for_stream(w, o, 1, 1); }"),
    ("plot/planted.cpp", "// std::ifstream in(name); fopen(name, \"r\");\n"
     "/* ::open(path, O_RDONLY) */\nconst char* t = \"QFile fopen( std::ofstream\";"),
    ("profiles/planted.cpp", "void f() { whole_files::copy_file(\"a\", \"b\", 10); }"),
    ("ui/planted.cpp", "void f(const QImage& other, int w) {\n  QImage copy(other);\n"
     "  QPixmap p(QSize(w, w));\n  QIcon i(QPixmap::fromImage(copy));\n"
     "  QImage img(w, w, QImage::Format_RGB32);\n}"),
    ("ui/planted.cpp", "QImage f(const char* const* xpm) { return QImage(xpm); }"),
    ("ui/planted.cpp", "QImage image_of(int id, int kind);"),
    ("ui/planted.cpp", "#include <QFile>\nQByteArray f(const QString& n) { return QFile::encodeName(n); }\n"
     "QString g(const QByteArray& b) { return QFile::decodeName(b); }"),
    ("plot/planted.cpp", "namespace wf = whole_files;\nvoid f() { wf::copy_file(\"a\", \"b\", 1); }"),
]


with Plants(root, "check-file-doors.py") as p:
    p.expect_clean("the untouched copy fails")
    doors = (p.tree / "utilities" / "whole_files.cpp").read_text()
    if "::open(" not in doors:
        p.failures.append("the doors' source opens nothing: the allowance is not exercised")
    for rel, text, line in FAILING:
        p.expect_fails_at(rel, text, line)
    p.expect_fails_in_each(p.folders, RENAME, 2)
    for rel, text in PASSING:
        p.expect_passes(rel, text, "no file opened")
    # The doors are allowed in their own source only: the same opening in
    # another file of utilities fails.
    p.expect_fails_at("utilities/whole_files_copy.cpp", doors, what="the doors' code")
    p.expect_clean("the copy fails after the plants are removed")
p.finish(f"file-door check: {len(FAILING) + len(p.folders)} planted openings found, "
         f"{len(PASSING)} others pass")
