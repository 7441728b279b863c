// text_dump: reads lines of standard input, each a text in hexadecimal
// (two digits a byte, nothing for the empty text), optionally followed by a
// blank and a width, and optionally then by the first and last columns of a
// field; prints one line a text:
//   u|l DECODED / SHOWN / BLANKED [/ CUT [/ FIELD]]
// u when the model takes the bytes for UTF-8, l when for Latin-1; DECODED
// and SHOWN the code points (hexadecimal, blank-separated) of the decoded
// text and of the text as the screen shows it; BLANKED the bytes
// (hexadecimal) of the text with its control characters written as blanks;
// CUT those of the text cut to the width; FIELD those of the field of the
// columns given.
#include <cstdio>
#include <iostream>
#include <sstream>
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

void bytes(const std::string& s) {
  for (unsigned char b : s) std::printf(" %02X", b);
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::size_t blank = line.find(' ');
    const std::string text = bytes_of(line.substr(0, blank));
    std::istringstream words(blank == std::string::npos ? "" : line.substr(blank + 1));
    std::printf("%c", text_model::is_utf8(text) ? 'u' : 'l');
    code_points(text_model::decoded(text));
    std::printf(" /");
    code_points(text_model::shown(text));
    std::printf(" /");
    bytes(text_model::blanked(text));
    std::size_t width = 0, first = 0, last = 0;
    if (words >> width) {
      std::printf(" /");
      bytes(text_model::cut(text, width));
      if (words >> first >> last) {
        std::printf(" /");
        bytes(text_model::field(text, first, last));
      }
    }
    std::printf("\n");
  }
  return 0;
}
