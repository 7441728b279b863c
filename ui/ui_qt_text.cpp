#include "ui/ui_qt_text.h"

#include <QFile>

#include "utilities/text_model.h"

namespace ui_qt {

namespace {

// A byte that is no part of valid UTF-8 crosses as a lone low surrogate,
// U+DC80 plus the byte (the "surrogateescape" convention): no valid UTF-8
// text decodes to one, so the way back knows it for a byte.
constexpr char16_t kEscape = 0xDC00;

bool escaped_byte(char16_t u) { return u >= 0xDC80 && u <= 0xDCFF; }

// The length of the valid UTF-8 sequence at bytes[i], as the text model
// reads UTF-8; 0 when none starts there.
std::size_t sequence_at(std::string_view bytes, std::size_t i) {
  const auto lead = static_cast<unsigned char>(bytes[i]);
  const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (bytes.size() - i < n) return 0;
  return text_model::is_utf8(bytes.substr(i, n)) ? n : 0;
}

QString decoded_name(std::string_view run) {
  return QFile::decodeName(QByteArray(run.data(), static_cast<qsizetype>(run.size())));
}

void append_encoded(std::string& out, const QString& run) {
  if (run.isEmpty()) return;
  const QByteArray b = QFile::encodeName(run);
  out.append(b.constData(), static_cast<std::size_t>(b.size()));
}

}  // namespace

QString qt_text(std::string_view bytes) {
  const std::u32string c = text_model::decoded(bytes);
  return QString::fromUcs4(c.data(), static_cast<qsizetype>(c.size()));
}

std::string program_text(const QString& text) {
  const QList<uint> c = text.toUcs4();
  std::u32string s(c.begin(), c.end());
  return text_model::to_utf8(s);
}

QString shown_line(std::string_view bytes) {
  return qt_text(text_model::to_utf8(text_model::shown(bytes)));
}

QString shown_lines(std::string_view bytes) {
  const std::u32string c = text_model::decoded(bytes);
  std::u32string out;
  out.reserve(c.size());
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] == U'\r' && i + 1 < c.size() && c[i + 1] == U'\n') continue;
    out.push_back(c[i] == U'\r'                                   ? U'\n'
                  : c[i] != U'\n' && text_model::is_control(c[i]) ? U' '
                                                                  : c[i]);
  }
  return qt_text(text_model::to_utf8(out));
}

// The runs of valid UTF-8 go through the file system's own decoding; each
// byte between them becomes its escape.
QString qt_file_name(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  std::size_t run = 0;  // where the current run of valid UTF-8 began
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = sequence_at(bytes, i);
    if (n > 0) {
      i += n;
      continue;
    }
    out += decoded_name(bytes.substr(run, i - run));
    out += QChar(static_cast<char16_t>(kEscape + static_cast<unsigned char>(bytes[i])));
    run = ++i;
  }
  out += decoded_name(bytes.substr(run));
  return out;
}

// The way back: each escape is its byte again, the text between escapes goes
// through the file system's own encoding.
std::string program_file_name(const QString& name) {
  std::string out;
  out.reserve(static_cast<std::size_t>(name.size()));
  qsizetype run = 0;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t u = name[i].unicode();
    // A low surrogate after a high one is half of a character, no escape.
    const bool paired = i > 0 && name[i - 1].isHighSurrogate();
    if (!escaped_byte(u) || paired) continue;
    append_encoded(out, name.mid(run, i - run));
    out.push_back(static_cast<char>(u - kEscape));
    run = i + 1;
  }
  append_encoded(out, name.mid(run));
  return out;
}

}  // namespace ui_qt
