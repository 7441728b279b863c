// name_dump: reads lines of standard input and prints one line for each.
//   b HEX   a name's bytes (two digits a byte): the UTF-16 units of the name
//           as Qt takes it (qt_file_name), a slash, and the bytes it comes
//           back as (program_file_name of that)
//   q HEX   a name as Qt holds it (four digits a UTF-16 unit): the bytes the
//           program takes it for (program_file_name)
// Units and bytes are printed in hexadecimal, blank-separated.
#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

#include "ui/ui_qt_text.h"

namespace {

std::string bytes_of(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

QString units_of(const std::string& hex) {
  QString out;
  for (std::size_t i = 0; i + 3 < hex.size(); i += 4)
    out += QChar(static_cast<char16_t>(std::stoi(hex.substr(i, 4), nullptr, 16)));
  return out;
}

void print_bytes(const std::string& b) {
  for (unsigned char c : b) std::printf(" %02X", c);
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    const std::string hex = line.size() > 2 ? line.substr(2) : std::string();
    if (line[0] == 'b') {
      const QString q = ui_qt::qt_file_name(bytes_of(hex));
      for (QChar u : q) std::printf(" %04X", u.unicode());
      std::printf(" /");
      print_bytes(ui_qt::program_file_name(q));
    } else {
      print_bytes(ui_qt::program_file_name(units_of(hex)));
    }
    std::printf("\n");
  }
  return 0;
}
