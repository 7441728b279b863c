// text_dump: reads lines of standard input, each a text in hexadecimal
// (two digits a byte, nothing for the empty text) and optionally a blank and
// a width, and prints one line a text:
//   u|l DECODED / SHOWN [/ CUT]
// u when the model takes the bytes for UTF-8, l when for Latin-1; DECODED
// and SHOWN the code points (hexadecimal, blank-separated) of the decoded
// text and of the text as the screen shows it; CUT the bytes (hexadecimal)
// of the text cut to the width.
#include <cstdio>
#include <iostream>
#include <string>

#include "utilities/text_model.h"

namespace {

std::string bytes_of(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

void code_points(const std::u32string& s) {
  for (char32_t c : s) std::printf(" %X", static_cast<unsigned>(c));
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::size_t blank = line.find(' ');
    const std::string text = bytes_of(line.substr(0, blank));
    std::printf("%c", text_model::is_utf8(text) ? 'u' : 'l');
    code_points(text_model::decoded(text));
    std::printf(" /");
    code_points(text_model::shown(text));
    if (blank != std::string::npos) {
      std::printf(" /");
      const std::string cut = text_model::cut(text, std::stoul(line.substr(blank + 1)));
      for (unsigned char b : cut) std::printf(" %02X", b);
    }
    std::printf("\n");
  }
  return 0;
}
