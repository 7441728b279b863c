// Data-line format detection: findfmt and its steps, and the column count of
// a FORMAT text.
#include <algorithm>
#include <limits>

#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace string_utilities {

namespace {

// Entry ierr_findfmt + 2 is the text of a code from -1 up, so code 10 takes entry 12, the missing
// separator. Entry 0 serves the codes below -1, which carry a read status. A new code must keep
// this offset.
constexpr const char* findfmt_messages[15] = {
    "FindFMT: data line FORTRAN read error nber:",
    "FindFMT: End of file !",
    "FindFMT: no error",
    "FindFMT: empty format descriptor (0 field) !",
    "FindFMT: data string, read error !",
    "FindFMT: integer field found real !",
    "FindFMT: begged dot, sign or 'e' character !",
    "FindFMT: invalid character in an integer field !",
    "FindFMT: invalid field in format descriptor !",
    "FindFMT: invalid character in a numeric field !",
    "FindFMT: 0 character in current field !",
    "FindFMT: format string length exceeded !",
    "FindFMT: separator missing !",
    "FindFMT: incomplete E or D format !",
    "FindFMT: incomplete number !",
};

// The field code of the descriptor: 'I', 'F', '1'..'9', 'e' for the end of
// the descriptor, '?' for an invalid character.
constexpr char code_end = 'e';
constexpr char code_invalid = '?';

// Scan state of one findfmt call. Positions are 1-based as in the line;
// pos is the last character consumed.
struct scan_state {
  // The caller's string, borrowed for one call. findfmt sets it before any step runs, and
  // treatnumerfield may write to it.
  std::string* line = nullptr;
  int len = 0;       // trimmed length of the line
  std::string desc;  // upper-cased descriptor
  int desc_len = 0;
  int dpos = 0;  // position in the descriptor
  char code = code_end;
  int pos = 0;
  // In a numeric field this counts the blanks and sign before the digits as well as the number. In
  // a text field it counts only the separators skipped before the text.
  int width = 0;    // width found for the current field
  int digit = 0;    // characters found in a text field
  std::string fmt;  // the FORMAT text, of declared length findfmt_text_length
  // The next character goes to fmt[fmt_pos], because the array index is 0-based and this count is
  // 1-based.
  int fmt_pos = 0;  // last position written
};

thread_local scan_state st;  // one for each thread reading files

// Adds in long long and stops at the largest int, so that a very long file cannot overflow the
// line count.
int inc(int a, int b) {
  long long v = static_cast<long long>(a) + b;
  return v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                             : static_cast<int>(v);
}

// Nothing is checked here: callers first make sure that p lies from 1 to st.len.
char at(int p) { return (*st.line)[static_cast<std::size_t>(p - 1)]; }

std::size_t trimmed(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

void add_message_line(std::string text) {
  text = text_model::cut(text, 132);
  if (mess_findfmt.nlines >= 5) return;  // a sixth line is not stored
  mess_findfmt.txt[static_cast<std::size_t>(mess_findfmt.nlines++)] = text;
}

// Composes the diagnostic text of a failure (all codes but -1).
void findfmt_err(int read_status) {
  mess_findfmt.nlines = 0;
  for (auto& t : mess_findfmt.txt) t.clear();
  // A read failure has the code -100 - status, outside the table, so it shares entry 0 and the
  // status itself is printed after the text.
  if (ierr_findfmt < -1)
    add_message_line(std::string(" ") + findfmt_messages[0] + fortran_io::edit_i(read_status, 4));
  else
    add_message_line(std::string(" ") + findfmt_messages[ierr_findfmt + 2]);
  const std::string& l = *st.line;
  // At least 1, so a blank line is still shown as one blank between the quotes.
  const int L = std::max(static_cast<int>(trimmed(l)), 1);
  const int p = st.pos;
  std::string shown =
      l.substr(0, static_cast<std::size_t>(std::min<int>(L, static_cast<int>(l.size()))));
  shown.resize(static_cast<std::size_t>(L), ' ');
  // Below 130 characters the leading blank and two quotes still fit the 132 of a message line (129
  // + 3); longer lines are shown without quotes.
  if (L < 130) {
    add_message_line(" '" + shown + "'");
    if (p == 1) add_message_line(" " + std::string("  ^----"));
    // The text stands behind a blank and a quote, so character p is in column p + 2: for p = 5,
    // one blank and five dashes put the mark in column 7.
    if (p > 1) add_message_line(" " + std::string(static_cast<std::size_t>(p), '-') + "^");
  } else {
    add_message_line(" " + shown);
    // Without the quote, character p is in column p + 1, hence one dash fewer.
    if (p > 0) add_message_line(" " + std::string(static_cast<std::size_t>(p - 1), '-') + "^");
  }
}

void check_line() {
  add_message_line(
      " => Please check your input file at line: " + fortran_io::edit_i(nline_findfmt, 4) + " !");
}

// Moves to the next field code of the descriptor. Past its end the code becomes code_end without
// an error; a character that is no field code, '0' included, sets error 6, which findfmt tests
// before it uses the code.
void sgetftmfield() {
  ++st.dpos;
  if (st.dpos > st.desc_len) {
    st.code = code_end;
    return;
  }
  char c = st.desc[static_cast<std::size_t>(st.dpos - 1)];
  if (c == 'I' || c == 'F' || (c >= '1' && c <= '9')) {
    st.code = c;
  } else {
    st.code = code_invalid;
    ierr_findfmt = 6;
  }
}

// Scans a text field of at most m characters. The separators before it go to st.width and the
// characters found to st.digit, which buildfmt turns into a skip and an "a" item.
void treatmcharfield() {
  const int m = st.code - '0';
  st.width = 0;
  st.digit = m;
  if (st.pos >= st.len) return;
  if (st.pos > 1) {  // the separator after an earlier field
    char c = at(st.pos + 1);
    ++st.pos;
    if (c != ' ' && c != '\t') {
      ierr_findfmt = 10;
      return;
    }
    ++st.width;
  }
  while (st.pos < st.len && at(st.pos + 1) == ' ') {
    ++st.pos;
    ++st.width;
  }
  int found = 0;
  // Stops after m characters even inside a word. With code 5, «INTERS 1.0» gives INTER, and a
  // field after it then fails with code 10 at the S.
  while (found < m && st.pos < st.len) {
    char c = at(st.pos + 1);
    if (c == ' ' || c == '\t') break;
    ++st.pos;
    ++found;
  }
  if (found == 0) {
    ierr_findfmt = 8;
    return;
  }
  // The length found, not m, goes into the format: «ab 1» with code 5 reads a2, since a5 would run
  // into the next field.
  st.digit = found;
}

bool is_exp_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Scans an integer or real field from the character after the previous field to the last one of
// the number. Leading blanks count in the width, so consecutive items leave no gap. On an error
// the position is left on the offending character, where findfmt_err puts its mark.
void treatnumerfield() {
  const bool integer = st.code == 'I';
  const int s = st.pos;
  st.width = 0;
  bool sign = false;
  // Leading part.
  for (;;) {
    if (st.pos + 1 > st.len) return;  // a field of blanks
    char c = at(st.pos + 1);
    if (c == '\t') {
      // The tab is overwritten with a blank in the caller's line, so the numeric item covers a
      // blank there. Only one tab is taken for each field: «1», two tabs and «2» with "iii" give
      // i1,i1,i2, the middle field being blank.
      if (st.width == 0 && st.pos + 1 > 1) {  // the separator
        (*st.line)[static_cast<std::size_t>(st.pos)] = ' ';
        ++st.pos;
        ++st.width;
        continue;
      }
      if (sign) {
        ++st.pos;
        ierr_findfmt = 12;
      }
      return;
    }
    if (c == '+' || c == '-') {
      ++st.pos;
      ++st.width;
      if (sign) {
        ierr_findfmt = 4;
        return;
      }
      sign = true;
      continue;
    }
    if (c == ' ') {
      ++st.pos;
      ++st.width;
      if (sign) {
        ierr_findfmt = 12;
        return;
      }
      continue;
    }
    break;
  }
  // The first significant character.
  char c = at(st.pos + 1);
  // A number directly after the previous field lacks a separator. A leading sign already counts in
  // the width and so separates too: «1.5-2.5» with "ff" gives f3.0,f4.0.
  const bool touches = s > 1 && st.width == 0;
  ++st.pos;
  ++st.width;
  if (touches) {
    ierr_findfmt = 10;
    return;
  }
  bool point = false;
  if (c == '.') {
    if (integer) {
      ierr_findfmt = 3;
      return;
    }
    point = true;
  } else if (is_exp_letter(c)) {
    ierr_findfmt = integer ? 5 : 11;
    return;
  } else if (c < '0' || c > '9') {
    ierr_findfmt = 7;
    return;
  }
  char prev = c;
  // Body.
  for (;;) {
    if (st.pos + 1 > st.len) return;
    c = at(st.pos + 1);
    // True only just after an exponent's sign, as leading signs were consumed by the first loop.
    // What follows must then be a digit.
    const bool prev_sign = prev == '+' || prev == '-';
    if (c == '.') {
      ++st.pos;
      ++st.width;
      if (integer) {
        ierr_findfmt = 3;
        return;
      }
      if (point) {
        ierr_findfmt = 4;
        return;
      }
      point = true;
    } else if (c == ' ' || c == '\t') {
      if (prev_sign) {
        ++st.pos;
        ierr_findfmt = 12;
      }
      return;
    } else if (c == '+' || c == '-') {
      if (prev_sign) {
        ++st.pos;
        ierr_findfmt = 4;
        return;
      }
      // Nothing is consumed here, so the next call starts at the sign.
      if (integer || !is_exp_letter(prev)) return;  // the next field starts here
      ++st.pos;
      ++st.width;
    } else if (is_exp_letter(c)) {
      ++st.pos;
      ++st.width;
      if (prev_sign) {
        ierr_findfmt = 11;
        return;
      }
      if (c == prev) {
        ierr_findfmt = 4;
        return;
      }
    } else if (c >= '0' && c <= '9') {
      ++st.pos;
      ++st.width;
    } else {
      ++st.pos;
      ierr_findfmt = 7;
      return;
    }
    prev = c;
  }
}

// Once the text is full, code 9 stays set and later characters are dropped, so buildfmt can write
// a whole item and leave the test to findfmt.
void put_char(char c) {
  if (ierr_findfmt == 9) return;
  if (st.fmt_pos + 1 > static_cast<int>(st.fmt.size())) {
    ierr_findfmt = 9;
    return;
  }
  st.fmt[static_cast<std::size_t>(st.fmt_pos++)] = c;
}

void put_text(std::string_view t) {
  for (char c : t) put_char(c);
}

// Appends the item of the scanned field and a comma. The ".0" leaves the decimals to the point in
// the number itself. Separators before a text become a "tr" skip, since an "a" item would read
// them as part of the text: two blanks and five characters give tr2,a5.
void buildfmt() {
  if (st.code == 'I') {
    put_char('i');
    put_text(std::to_string(st.width));
  } else if (st.code == 'F') {
    put_char('f');
    put_text(std::to_string(st.width));
    put_text(".0");
  } else if (st.width == 0) {
    put_char('a');
    put_char(static_cast<char>('0' + st.digit));
  } else {
    put_text("tr");
    put_text(std::to_string(st.width));
    put_text(",a");
    put_char(static_cast<char>('0' + st.digit));
  }
  put_char(',');
}

// The order matters: findfmt_err empties the message before writing, so the line number must be
// added after it.
void fail_with_text(int read_status = 0) {
  findfmt_err(read_status);
  check_line();
}

}  // namespace

// Takes the number of lines already read: the next findfmt call counts its line as count + 1.
void init_findfmt(int count) {
  nline_findfmt = count;
  mess_findfmt.nlines = 0;
  for (auto& t : mess_findfmt.txt) t.clear();
}

// Sets up a fresh scan state, fetches the line if a unit is given, then for each field code scans
// the field and appends its item. Each exit goes through done, so after a failure format holds
// what was built so far, padded with blanks to its declared length.
void findfmt(int unit, std::string& line, std::string_view descriptor, std::string& format,
             int echo_unit) {
  st = scan_state{};
  st.line = &line;
  st.fmt.assign(static_cast<std::size_t>(findfmt_text_length), ' ');
  st.fmt[0] = '(';
  st.fmt[1] = ')';
  st.fmt_pos = 1;
  ierr_findfmt = 0;
  nline_findfmt = inc(nline_findfmt, 1);
  st.desc_len = static_cast<int>(trimmed(descriptor));
  auto done = [&] { format = st.fmt; };
  if (st.desc_len == 0) {
    ierr_findfmt = 1;
    st.pos = 0;
    st.len = static_cast<int>(trimmed(line));
    fail_with_text();
    return done();
  }
  st.desc = u_case(descriptor.substr(0, static_cast<std::size_t>(st.desc_len)));
  if (unit >= 1) {
    for (;;) {
      std::string_view rec;
      int s = read_record(unit, rec);
      if (s < 0) {
        ierr_findfmt = -1;
        add_message_line(" => Non FATAL End of file !,  logical unit: " +
                         fortran_io::edit_i(unit, 4));
        return done();
      }
      if (s > 0) {
        // Status 1 gives -101 and status 2 gives -102, which keeps them apart from the end of
        // file, -1.
        ierr_findfmt = -100 - s;
        st.pos = 0;
        fail_with_text(s);
        return done();
      }
      if (rec.size() > static_cast<std::size_t>(findfmt_text_length))
        rec = rec.substr(0, static_cast<std::size_t>(findfmt_text_length));
      const std::size_t L = trimmed(rec);
      // Echoed before the test below, so comment and blank lines reach the echo unit too.
      if (echo_unit > 0) write_record(echo_unit, rec.substr(0, L));
      if (L > 0 && rec[0] != '!' && rec[0] != '#') {
        // Copied because the record is a view that the unit's next read ends, and the scan may
        // change the line.
        line.assign(rec);
        break;
      }
      nline_findfmt = inc(nline_findfmt, 1);
    }
  }
  st.len = static_cast<int>(trimmed(line));

  // Ends with the line or with the descriptor, whichever comes first; text after the last
  // described field is not looked at.
  while (st.pos < st.len) {
    sgetftmfield();
    if (ierr_findfmt == 6) {
      fail_with_text();
      return done();
    }
    if (st.code == code_end) break;
    if (st.code == 'I' || st.code == 'F') {
      treatnumerfield();
      if (ierr_findfmt == 0 && st.width == 0) {
        ierr_findfmt = 8;
        return done();
      }
    } else {
      treatmcharfield();
    }
    if (ierr_findfmt != 0) {
      fail_with_text();
      return done();
    }
    buildfmt();
    if (ierr_findfmt == 9) {
      fail_with_text();
      return done();
    }
  }
  // The line ended before the descriptor: the remaining fields read blanks.
  while (st.dpos < st.desc_len) {
    sgetftmfield();
    if (ierr_findfmt == 6) {
      fail_with_text();
      return done();
    }
    // Each missing field gets one column beyond the text: "fff" on «1.5» gives «(f3.0,f1.0,f1.0)».
    st.width = 1;
    if (st.code != 'I' && st.code != 'F') st.digit = st.code - '0';
    buildfmt();
    if (ierr_findfmt == 9) {
      fail_with_text();
      return done();
    }
  }
  // Replaces the comma after the last item, so the closing parenthesis needs no room of its own.
  // The descriptor is not empty here, so at least one item was written.
  st.fmt[static_cast<std::size_t>(st.fmt_pos - 1)] = ')';
  done();
}

// Drops the outer parentheses, splits at the commas and adds repeat times width for each item:
// 3F10.4 gives 30, 2X gives 2 and I5 gives 5.
void numcol_from_numfmt(std::string_view format, int& count) {
  init_err_string();
  std::string f = pack_string(u_case(format));
  f.resize(trimmed(f));
  count = 0;
  long long total = 0;
  if (f.size() >= 2) {
    f = f.substr(1, f.size() - 2);
    std::size_t start = 0;
    for (;;) {
      std::size_t comma = f.find(',', start);
      std::string item =
          f.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      item.resize(std::min<std::size_t>(item.size(), 10));
      item = item.substr(0, item.find('.'));
      // An item without one of these letters, such as A5, makes the whole count 0 and so sets the
      // error.
      const std::size_t k = item.find_first_of("FIGEX");
      if (k == std::string::npos) {
        total = 0;
        break;
      }
      auto number = [](std::string_view t) {
        int v = 0;
        if (!fortran_io::read_list(t, v)) v = 0;
        return v;
      };
      long long rep = 1, width = 0;
      // A leading letter means a repeat of 1. For X the number stands before the letter and is
      // itself the width.
      if (k == 0) {
        width = number(std::string_view(item).substr(1));
      } else if (item[k] == 'X') {
        width = number(std::string_view(item).substr(0, k));
      } else {
        rep = number(std::string_view(item).substr(0, k));
        width = number(std::string_view(item).substr(k + 1));
      }
      total += rep * width;
      // Clamped after each item, so the sum stays within long long and the final cast to int fits.
      total = std::clamp<long long>(total, std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max());
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  count = static_cast<int>(total);
  if (count == 0) {
    err_string = true;
    err_string_mess = "Illegal format string passed to subroutine:  NumCol_from_NumFmt";
  }
}

}  // namespace string_utilities
