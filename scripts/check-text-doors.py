#!/usr/bin/env python3
"""Fails when product code converts a text between the program and Qt
outside the one crossing.

A program text is bytes that the one text model reads (valid UTF-8 as
UTF-8, anything else as Latin-1), a file or folder name bytes that come
back exactly; both cross into Qt and back through ui/ui_qt_text.cpp alone
(ui_qt::qt_text, program_text, shown_line, shown_lines, qt_file_name,
program_file_name). This
check reads the product folders and reports each other place that converts
a text on its own:
  - QString's and QByteArray's conversions: fromLatin1, toLatin1,
    fromUtf8, toUtf8, fromLocal8Bit, toLocal8Bit, fromStdString,
    toStdString, and the other forms of the same (fromUtf16,
    fromWCharArray, toWCharArray, fromStdU16String, fromStdU32String,
    fromStdWString, toStdU16String, toStdU32String, toStdWString), called
    or named (fromUcs4 and toUcs4 pass: they take and give code points,
    which only the text model makes of bytes);
  - Qt's codecs: QStringDecoder, QStringEncoder, QStringConverter,
    QTextCodec;
  - a text view of bytes that are not a literal of the source:
    QLatin1String, QLatin1StringView, QUtf8StringView, QAnyStringView
    built from anything but a string literal;
  - a QString (or QStringView) built from a program text's bytes: its
    first argument a .c_str(), a .data() or a std::string.
QString's own literals (QStringLiteral, a QString of a string literal,
QLatin1Char) are the source's texts, not the program's, and pass.
Comments and string literals are not read.
Usage: check-text-doors.py [ROOT]   (ROOT defaults to the tree this script is in)
"""
import re
import sys

from cpp_sources import arguments, code_to_check, product_findings, reporter, run

DOORS = {"ui/ui_qt_text.cpp"}

HELP = ("cross through ui/ui_qt_text.h: ui_qt::qt_text and program_text for texts, "
        "shown_line and shown_lines for a text as a widget shows it, "
        "qt_file_name and program_file_name for file and folder names")

CONVERSIONS = re.compile(
    r"\b(?:fromLatin1|toLatin1|fromUtf8|toUtf8|fromLocal8Bit|toLocal8Bit|fromStdString|"
    r"toStdString|fromUtf16|fromWCharArray|toWCharArray|fromStdU16String|"
    r"fromStdU32String|fromStdWString|toStdU16String|toStdU32String|toStdWString)\b")
CODECS = re.compile(r"\b(?:QStringDecoder|QStringEncoder|QStringConverter|QTextCodec)\b")
VIEWS = re.compile(r"\b(QLatin1String|QLatin1StringView|QUtf8StringView|QAnyStringView)\s*[({]")
STRINGS = re.compile(r"\b(QString|QStringView)\s*(?:\w+\s*)?[({]")
PROGRAM_BYTES = re.compile(r"\bc_str\s*\(\s*\)|\.\s*data\s*\(\s*\)|\bstd::(?:basic_)?string\b")
# The first parameter of a function that returns a QString, not a text.
PARAMETER = re.compile(r"\s*(?:const\s+)?(?:std::)?(?:basic_)?string\s*(?:const\s*)?&{0,2}\s*\w+\s*")

# A file that names none of these converts nothing and is not read further.
CANDIDATE = re.compile(r"Latin1|Utf8|Local8Bit|StdString|Utf16|WCharArray|StdU16|StdU32|"
                       r"StdW|QStringDecoder|QStringEncoder|QStringConverter|QTextCodec|"
                       r"StringView|QString")


def check_file(path, rel):
    text = code_to_check(path, CANDIDATE)
    if text is None:
        return []
    found, report = reporter(rel, text, "the one crossing")

    for m in CONVERSIONS.finditer(text):
        report(m.start(), "a text conversion", m.group(0))
    for m in CODECS.finditer(text):
        report(m.start(), "a text codec", m.group(0))
    for m in VIEWS.finditer(text):
        first = arguments(text, m.end() - 1)[0][1].strip()
        if not first.startswith('"'):
            report(m.start(), "a text view of program bytes", m.group(1))
    for m in STRINGS.finditer(text):
        first = arguments(text, m.end() - 1)[0][1]
        if PROGRAM_BYTES.search(first) and not PARAMETER.fullmatch(first):
            report(m.start(), "a " + m.group(1) + " of program bytes", m.group(1))
    return found


def check(root):
    return product_findings(root, DOORS, check_file)


if __name__ == "__main__":
    sys.exit(run(check, "Texts converted between the program and Qt outside the one crossing "
                 "(ui/ui_qt_text.h): " + HELP + ".",
                 "text doors: every text crosses between the program and Qt through ui/ui_qt_text.h"))
