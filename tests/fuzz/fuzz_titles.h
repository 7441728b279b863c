#pragma once
// The title a pattern reader must leave, found from the file's bytes apart
// from the reader: the text model's field of the line the format takes it
// from (the first line's first 80 columns for most formats, columns 30 to
// 109 of the first line for the free format, the first line without its
// leading blanks for NLS, the first free-format item for D1B, columns 8 to
// 87 of the last "Title 1" line of a CSV header), or the slot's title where
// the format keeps none (SOCABIM, XRDML). A reader that cuts a title
// differently, by bytes or at another width, or takes another line, differs
// from it.

#include <optional>
#include <string>
#include <string_view>

#include "utilities/text_model.h"

namespace fuzz_titles {

// The file's records as the readers' units cut them: a UTF-8 byte-order
// mark at the start skipped; '\n', "\r\n" or a '\r' alone ends a record.
class Records {
 public:
  explicit Records(std::string_view bytes) : rest_(bytes) {
    if (rest_.substr(0, 3) == "\xEF\xBB\xBF") rest_.remove_prefix(3);
  }
  bool next(std::string_view& line) {
    if (rest_.empty()) return false;
    const std::size_t end = rest_.find_first_of("\r\n");
    line = rest_.substr(0, end);
    if (end == std::string_view::npos) {
      rest_ = {};
    } else {
      const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
      rest_.remove_prefix(end + (crlf ? 2 : 1));
    }
    return true;
  }

 private:
  std::string_view rest_;
};

inline std::string_view first_line(std::string_view bytes) {
  std::string_view line;
  Records(bytes).next(line);
  return line;
}

// A line read as text: its first 132 columns.
inline std::string text_line(std::string_view line) { return text_model::field(line, 1, 132); }

// The title of `keyword` (and, for PANalytical files, of the file `name`)
// read from `bytes` into a slot that held `slot`; nothing where the check
// does not apply (the D1B item in quotes, with a repeat count or after a
// blank first line, which the list-directed reading takes in ways of its
// own, and the fixed title of old D1A files).
inline std::optional<std::string> expected_title(std::string_view keyword, std::string_view name,
                                                 std::string_view bytes, const std::string& slot) {
  const auto ends_with = [name](std::string_view ext) {
    return name.size() >= ext.size() && name.substr(name.size() - ext.size()) == ext;
  };
  const std::string_view line1 = first_line(bytes);
  if (keyword == "SOCABIM" || (keyword == "PANALYTICAL" && ends_with(".xrdml"))) return slot;
  if (keyword == "PANALYTICAL" && ends_with(".csv")) {
    std::optional<std::string> title = slot;
    Records r(bytes);
    for (std::string_view line; r.next(line);) {
      const std::string t = text_line(line);
      if (t.rfind("[Scan points]", 0) == 0) break;
      if (t.rfind("Title 1", 0) == 0) title = text_model::field(t, 8, 87);
    }
    return title;
  }
  if (keyword == "FreeFormat") return text_model::field(text_line(line1), 30, 109);
  if (keyword == "NLS") {
    const std::string t = text_line(line1);
    const std::size_t p = t.find_first_not_of(' ');
    return text_model::field(p == std::string::npos ? std::string() : t.substr(p), 1, 80);
  }
  if (keyword == "D1B") {
    const std::size_t b = line1.find_first_not_of(" \t");
    if (b == std::string_view::npos) return std::nullopt;
    const std::string_view item = line1.substr(b, line1.find_first_of(" \t,/", b) - b);
    if (item.empty() || item[0] == '\'' || item[0] == '"') return std::nullopt;
    const std::size_t digits = item.find_first_not_of("0123456789");
    if (digits != std::string_view::npos && digits > 0 && item[digits] == '*') return std::nullopt;
    return text_model::field(item, 1, 80);
  }
  if (keyword == "D1AOLD") return std::nullopt;
  return text_model::field(line1, 1, 80);
}

}  // namespace fuzz_titles
