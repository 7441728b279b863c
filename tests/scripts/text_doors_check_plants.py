#!/usr/bin/env python3
"""The text-door check fails on every form of a text converted between the
program and Qt outside the one crossing.

Copies the product folders of the tree into a temporary directory, checks
that the copy passes, then plants one conversion at a time and requires the
check to fail naming the planted line: each of QString's and QByteArray's
conversions of bytes (Latin-1, UTF-8, local 8-bit, std::string, wide and
UTF-16 forms) called, named as a member pointer or spread over lines, Qt's
codecs, the text views of program bytes and a QString built from a text's
c_str(), data() or a std::string, in a folder of each layer. What converts
nothing (QStringLiteral, a QString of a literal, QLatin1Char, code points
through fromUcs4, a function that returns a QString, words in comments and
strings, a name of the program's own that merely resembles one) must pass,
and a conversion planted in the crossing's own source passes there while
the same in another source of ui fails.
Usage: text_doors_check_plants.py ROOT
"""
import pathlib
import sys

from plant_harness import Plants

root = pathlib.Path(sys.argv[1]).resolve()

# (file, planted text, line of the conversion within the plant)
FAILING = [
    ("ui/planted.cpp", "QString f(const std::string& s) {\n"
     "  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));\n}", 2),
    ("ui/planted.cpp", "std::string f(const QString& s) { return s.toLatin1().constData(); }", 1),
    ("ui/planted.cpp", "QString f(const std::string& s) { return QString::fromStdString(s); }", 1),
    ("ui/planted.cpp", "std::string f(const QString& s) { return s.toStdString(); }", 1),
    ("ui/planted.cpp", "QString f(const char* p) { return QString::fromUtf8(p); }", 1),
    ("ui/planted.cpp", "QByteArray f(const QString& s) { return s.toUtf8(); }", 1),
    ("ui/planted.cpp", "QString f(const char* p) { return QString::fromLocal8Bit(p); }", 1),
    ("ui/planted.cpp", "QByteArray f(const QString& s) { return s.toLocal8Bit(); }", 1),
    ("ui/planted.cpp", "QByteArray f(const std::string& s) { return QByteArray::fromStdString(s); }",
     1),
    ("ui/planted.cpp", "QString f(const std::wstring& s) { return QString::fromStdWString(s); }", 1),
    ("ui/planted.cpp", "std::u16string f(const QString& s) { return s.toStdU16String(); }", 1),
    ("ui/planted.cpp", "QString f(const wchar_t* w) { return QString::fromWCharArray(w); }", 1),
    ("ui/planted.cpp", "void f(QLineEdit* e) {\n  auto as_bytes = &QString::toUtf8;\n}", 2),
    ("ui/planted.cpp", "QString f(const std::string& s) {\n  return QString::\n"
     "      fromUtf8(s.data());\n}", 3),
    ("ui/planted.cpp", "QString f(const QByteArray& b) {\n"
     "  QStringDecoder d(QStringDecoder::Latin1);\n  return d(b);\n}", 2),
    ("ui/planted.cpp", "QString f(const QByteArray& b) { return QTextCodec::codecForLocale(); }", 1),
    ("ui/planted.cpp", "void f(QLabel* l, const std::string& t) { l->setText(QLatin1String(t.c_str())); }",
     1),
    ("ui/planted.cpp", "void f(QLabel* l, const char* t) { l->setText(QUtf8StringView(t)); }", 1),
    ("ui/planted.cpp", "QString f(const std::string& name) { return QString(name.c_str()); }", 1),
    ("ui/planted.cpp", "QString f(const std::string& name) {\n  QString q{name.data()};\n"
     "  return q;\n}", 2),
    ("ui/planted.cpp", "QString f(const char* p) { return QString(std::string(p).c_str()); }", 1),
    ("app/planted.cpp", "void f(QWidget* w, const std::string& t) {\n"
     "  w->setWindowTitle(QString::fromStdString(t));\n}", 2),
    ("plot/planted.cpp", "std::string f(const QString& s) { return s.toStdString(); }", 1),
    ("utilities/planted.h", "inline QString f(const char* p) { return QString::fromUtf8(p); }", 1),
]
PASSING = [
    ("ui/planted.cpp", "QString f() { return QStringLiteral(\"#version 120\"); }"),
    ("ui/planted.cpp", "QString f(int id) { return QString(\"dialog_%1\").arg(id); }"),
    ("ui/planted.cpp", "bool f(const QString& s) { return s.contains(QLatin1Char('/')); }"),
    ("ui/planted.cpp", "QString f(const std::u32string& c) {\n"
     "  return QString::fromUcs4(c.data(), static_cast<qsizetype>(c.size()));\n}"),
    ("ui/planted.cpp", "QString f(const std::string& s);\nQString g(bool name, const std::string& s);"),
    ("ui/planted.cpp", "QString f(const QString& other) { return QString(other); }"),
    ("ui/planted.cpp", "// QString::fromLatin1(s.data()) and s.toStdString()\n"
     "/* QString(name.c_str()), toUtf8 */\nconst char* t = \"fromLocal8Bit toLatin1\";"),
    ("ui/planted.cpp", "std::string to_utf8(std::u32string_view t);\nbool from_utf8_ok = true;"),
    ("ui/planted.cpp", "void f(QLabel* l) { l->setText(QLatin1String(\"x\")); }"),
]


with Plants(root, "check-text-doors.py") as p:
    p.expect_clean("the untouched copy fails")
    for rel, text, line in FAILING:
        p.expect_fails_at(rel, text, line)
    for rel, text in PASSING:
        p.expect_passes(rel, text, "no text converted")
    # The crossing is allowed in its own source only.
    crossing = "QString f(const std::string& s) { return QString::fromStdString(s); }"
    p.expect_passes("ui/ui_qt_text.cpp", crossing, "the crossing's own source")
    p.expect_fails_at("ui/ui_front_qt.cpp", crossing, 1)
    p.expect_clean("the copy fails after the plants are removed")
p.finish(f"text-door check: {len(FAILING)} planted conversions found, {len(PASSING) + 1} others pass")
