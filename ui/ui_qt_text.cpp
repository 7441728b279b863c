#include "ui/ui_qt_text.h"

#include <QFile>

#include "utilities/text_model.h"

namespace ui_qt {

QString qt_text(std::string_view bytes) {
  const std::u32string c = text_model::decoded(bytes);
  return QString::fromUcs4(c.data(), static_cast<qsizetype>(c.size()));
}

std::string program_text(const QString& text) {
  const QList<uint> c = text.toUcs4();
  std::u32string s(c.begin(), c.end());
  return text_model::to_utf8(s);
}

QString qt_file_name(std::string_view bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string program_file_name(const QString& name) {
  const QByteArray b = QFile::encodeName(name);
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

}  // namespace ui_qt
