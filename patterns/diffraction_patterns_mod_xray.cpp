// Readers of laboratory X-ray files: PANalytical CSV, JCP and UDF, and
// SOCABIM UXD (XRDML files have a source of their own).
#include <bit>
#include <cmath>
#include <cstring>

#include "patterns/diffraction_patterns_mod_internal.h"

namespace diffraction_patterns_mod {

namespace {

using namespace detail;

void zero_counters(typebas& pat) { pat.sample_temp = pat.setpoint_temp = pat.monitor = 0.0f; }

// Columns first .. lt - back of a line, lt its last non-blank position.
std::string_view value_text(std::string_view line, std::size_t first, std::size_t back = 0) {
  const std::size_t lt = last_nonblank(line);
  if (lt < back) return {};
  return columns(line, first, lt - back);
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// True when nothing but blank lines follows the unit's position.
bool only_blank_left(Unit& unit) {
  const std::size_t here = unit.tell();
  std::string_view line;
  bool all = true;
  while (all && unit.next(line)) all = blank(line);
  unit.seek(here);
  return all;
}

// The next line of a keyed header, cut to 132 characters; the file's first
// line gives the title. false at the end of the file.
bool key_line(Unit& unit, std::string_view& line, bool& first, typebas& pat) {
  if (!unit.next(line)) return false;
  line = record(line, 132);
  if (first) {
    pat.title = cut(line, title_len);
    first = false;
  }
  return true;
}

// The notice of data that end before the points their header announced
// (by its key): the format, the file, the line where they ended (one that
// cannot be read, or the end of the file at line `lines`), and the points
// read and announced.
std::string short_data_notice(const char* format, const std::string& name, std::size_t stop_line,
                              std::size_t lines, std::size_t read, int announced, const char* key) {
  const std::string where = stop_line > 0
                                ? "at line " + std::to_string(stop_line) + ", which cannot be read"
                                : "at the end of the file (line " + std::to_string(lines) + ")";
  return " The data of the " + std::string(format) + " file " + name + " end " + where + ": " +
         std::to_string(read) + (read == 1 ? " point" : " points") + " read of the " +
         std::to_string(announced) + " that " + key + " announced.";
}

// A data line of plain numbers split on blanks (at most 30 words of up to
// 20 characters, as the word splitter gives them): its values after the
// angle (theta) or all of them go to ys. false, with ys unchanged, for any
// other line, which the word-by-word reading then takes.
bool plain_words(std::string_view line, bool theta, std::vector<float>& ys) {
  float v[30];
  int n = 0;
  const char* p = line.data();
  const char* const e = p + line.size();
  const auto blank = [](char c) { return c == ' '; };
  while (p < e) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    if (n == 30) return false;
    const char* const q = plain_word(p, e, line.data(), blank, v[n]);
    if (!q || q - p > 20) return false;
    ++n;
    p = q;
  }
  if (n == 0) return false;
  // One value at a time: a few values a line cost no call of a copy.
  for (int k = theta ? 1 : 0; k < n; ++k) ys.push_back(v[k]);
  return true;
}

// One value of a comma-separated field as a list-directed read of the
// field gives it: blanks and tabs around a plain number. false for any other
// field, which the full reader then takes.
bool plain_field(const char* b, const char* e, float& v) {
  while (b < e && (*b == ' ' || *b == '\t')) ++b;
  while (e > b && (e[-1] == ' ' || e[-1] == '\t')) --e;
  return b < e && plain_number(b, e, v);
}

// A data line "x,y" of plain numbers with blanks or tabs around them,
// taken in one pass: as plain_field gives each side of the line's first
// comma. false, with x and y unchanged, for any other line, which the
// field-by-field reading then takes.
bool plain_pair(std::string_view line, float& x_out, float& y_out) {
  float x = 0.0f, y = 0.0f;
  const char* p = line.data();
  const char* const e = p + line.size();
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  const auto field_end = [](char c) { return c == ',' || c == ' ' || c == '\t'; };
  while (p < e && space(*p)) ++p;
  if (p == e || *p == ',' || !(p = plain_word(p, e, line.data(), field_end, x))) return false;
  while (p < e && space(*p)) ++p;
  if (p == e || *p != ',') return false;
  ++p;
  while (p < e && space(*p)) ++p;
  if (p == e || !(p = plain_word(p, e, line.data(), space, y))) return false;
  while (p < e && space(*p)) ++p;
  if (p != e) return false;
  x_out = x;
  y_out = y;
  return true;
}

}  // namespace

void read_pattern_panalytical_csv(Unit& unit, typebas& pat) {
  constexpr const char* eof_mess = " Error reading a profile CSV-DATA file: end of file";
  pat.constant_step = false;
  zero_counters(pat);
  init_err_diffpatt();
  std::string_view line;
  for (;;) {
    if (!unit.next(line)) return set_error(eof_mess);
    line = record(line, 132);
    if (starts_with(line, "Title 1")) {
      pat.title = text_model::field(line, 8, 87);
    } else if (starts_with(line, "K-Alpha1 wavelength")) {
      list_read(value_text(line, 21), {&pat.xconv[0]});
    } else if (starts_with(line, "K-Alpha2 wavelength")) {
      list_read(value_text(line, 21), {&pat.xconv[1]});
    } else if (starts_with(line, "Ratio K-Alpha2/K-Alpha1")) {
      list_read(value_text(line, 25), {&pat.xconv[2]});
    } else if (starts_with(line, "Data angle range")) {
      if (list_read(value_text(line, 18), {&pat.xmin, &pat.xmax}) != Rd::ok)
        return set_error(eof_mess);
    } else if (starts_with(line, "Scan step size")) {
      list_read(value_text(line, 16), {&pat.step});
    } else if (starts_with(line, "No. of points")) {
      list_read(value_text(line, 15), {&pat.npts});
    } else if (starts_with(line, "[Scan points]")) {
      break;
    }
  }
  if (!unit.next(line)) return set_error(eof_mess);
  if (pat.npts < 1)
    return set_error(" Error in (Csv)Intensity file, Number of poits negative or zero!");
  // The data may end early: room for no more points than lines are left.
  const int announced = pat.npts;
  int cap = announced;
  if (count_exceeds_file(cap, unit, 0.25)) cap = static_cast<int>(unit.size() / 4 + 11);
  if (!allocate(pat, cap)) return;
  int n = 0;
  std::size_t stop_line = 0;  // the line that ended the data, when one did
  while (n < cap && unit.next(line)) {
    line = head(line, 132);
    if (!exact_reading && plain_pair(line, pat.x[n], pat.y[n])) {
      ++n;
      continue;
    }
    const char* const b = line.data();
    const char* const e = b + line.size();
    const auto* c = static_cast<const char*>(std::memchr(b, ',', line.size()));
    if (!exact_reading && c && plain_field(b, c, pat.x[n]) && plain_field(c + 1, e, pat.y[n])) {
      ++n;
      continue;
    }
    const std::size_t comma = c ? static_cast<std::size_t>(c - b) : std::string_view::npos;
    Rd r;
    if (comma != std::string_view::npos)
      r = list_read(line.substr(0, comma), {&pat.x[n]}) == Rd::ok
              ? list_read(line.substr(comma + 1), {&pat.y[n]})
              : Rd::error;
    else
      r = list_read(line, {&pat.x[n], &pat.y[n]});
    if (r != Rd::ok) {
      // (Blank lines that end the file end the data with it.)
      if (!blank(line) || !only_blank_left(unit)) stop_line = unit.tell();
      break;
    }
    ++n;
  }
  const std::string name = pat.file_name.substr(0, last_nonblank(pat.file_name));
  // Data that end before the points the header announced are read as far
  // as they go, with a word for the user that says where they ended; at a
  // line that cannot be read before the first point there is no pattern.
  if (n < announced) {
    if (stop_line == 0) unit.count_rest();
    const std::string notice =
        short_data_notice("PANalytical CSV", name, stop_line, unit.tell(),
                          static_cast<std::size_t>(n), announced, "No. of points");
    if (n < 1) return stop_line > 0 ? set_error_naming(notice) : set_error(eof_mess);
    notice_diffpatt_mess = notice;
  }
  pat.npts = n;
  finish_counts(pat, false);
}

void read_pattern_panalytical_jcp(Unit& unit, typebas& pat) {
  constexpr const char* eof_mess = " Error reading a profile JCP-DATA file: end of file";
  pat.constant_step = false;
  zero_counters(pat);
  init_err_diffpatt();
  std::string_view line;
  bool first = true;
  int data_n = -1;  // the number of points the data were read with
  for (;;) {
    if (!key_line(unit, line, first, pat)) return set_error(eof_mess);
    Rd r = Rd::ok;
    if (starts_with(line, "## END=")) {
      break;
    } else if (starts_with(line, "##$WAVELENGTH ALPHA1=")) {
      r = list_read(value_text(line, 22), {&pat.xconv[0]});
    } else if (starts_with(line, "##$WAVELENGTH ALPHA2=")) {
      r = list_read(value_text(line, 22), {&pat.xconv[1]});
    } else if (starts_with(line, "##$INTENSITY RATIO ALPHA2/ALPHA1=")) {
      r = list_read(value_text(line, 34), {&pat.xconv[2]});
    } else if (starts_with(line, "## FIRSTX=")) {
      r = list_read(value_text(line, 11), {&pat.xmin});
    } else if (starts_with(line, "## LASTX= ")) {
      r = list_read(value_text(line, 11), {&pat.xmax});
    } else if (starts_with(line, "## DELTAX=")) {
      r = list_read(value_text(line, 11), {&pat.step});
    } else if (starts_with(line, "## NPOINTS=")) {
      r = list_read(value_text(line, 12), {&pat.npts});
      if (r == Rd::ok && pat.npts < 1) r = Rd::error;
    } else if (starts_with(line, "## XYDATA= X++<Y..Y>")) {
      if (pat.npts < 1 || count_exceeds_file(pat.npts, unit, 5.0)) return set_error(eof_mess);
      if (!allocate(pat, pat.npts)) return;
      for (int j = 0; j < pat.npts; j += 5) {
        float x0 = 0.0f, v[5] = {};
        static const DataFormat line_fmt("(F9.3,1X,5F11.3)");
        if (fixed_read(unit, line_fmt, 6,
                       [&](std::size_t k) { return Item(k == 0 ? &x0 : &v[k - 1]); }) != Rd::ok)
          return set_error(eof_mess);
        for (int k = 0; k < 5 && j + k < pat.npts; ++k) {
          pat.x[j + k] = x0 + static_cast<float>(k) * pat.step;
          pat.y[j + k] = v[k];
        }
      }
      data_n = pat.npts;
    }
    if (r != Rd::ok) return set_error(eof_mess);
  }
  // "## END=" with no data before it, or with a point count changed after
  // the data, leaves no pattern to finish.
  if (data_n < 1 || data_n != pat.npts)
    return set_error(" Error reading a profile JCP-DATA file: no data before ## END=");
  finish_counts(pat, false);
}

void read_pattern_panalytical_udf(Unit& unit, typebas& pat) {
  constexpr const char* eof_mess = " Error reading a profile UDF-DATA file: end of file";
  pat.constant_step = true;
  zero_counters(pat);
  init_err_diffpatt();
  std::string_view line;
  bool first = true;
  // The range and step in double precision, for the count of points.
  StepHeader h = step_header(pat);
  auto read_into = [&](std::string_view text, double& v) {
    list_read(text, {&v});
    store(pat, h);
  };
  for (;;) {
    if (!key_line(unit, line, first, pat)) return set_error(eof_mess);
    if (starts_with(line, "LabdaAlpha1,")) {
      list_read(value_text(line, 23, 2), {&pat.xconv[0]});
    } else if (starts_with(line, "LabdaAlpha2,")) {
      list_read(value_text(line, 23, 2), {&pat.xconv[1]});
    } else if (starts_with(line, "RatioAlpha21,")) {
      list_read(value_text(line, 14, 2), {&pat.xconv[2]});
    } else if (starts_with(line, "DataAngleRange,")) {
      const std::string_view t = value_text(line, 16, 2);
      const std::size_t comma = t.find(',');
      if (comma != std::string_view::npos) {
        read_into(t.substr(0, comma), h.xmin);
        const std::string_view rest = t.substr(comma + 1);
        read_into(rest.substr(0, last_nonblank(rest)), h.xmax);
      } else {
        read_into(t, h.xmin);
      }
    } else if (starts_with(line, "ScanStepSize,")) {
      // A step that cannot be read is no step of this file: the count of
      // points is then none, never one of a step the record held before.
      if (list_read(value_text(line, 14, 2), {&h.step}) != Rd::ok) return set_error(eof_mess);
      store(pat, h);
      if (!finite_steps(pat)) return;
      pat.npts = point_count(h, 1.2);
      if (pat.npts < 1) return set_error(eof_mess);
    } else if (starts_with(line, "RawScan")) {
      break;
    }
  }
  if (pat.npts < 1 || count_exceeds_file(pat.npts, unit, 8.0)) return set_error(eof_mess);
  if (!allocate(pat, pat.npts)) return;
  static const DataFormat eights("(7(F8.0,1X),F8.0)");
  if (fixed_lines(unit, eights, static_cast<std::size_t>(pat.npts), reals_of(pat.y.data()),
                  {1, 8, 9}) != Rd::ok)
    return set_error(eof_mess);
  finish_counts(pat, true);
}

namespace {

constexpr const char* socabim_mode_mess =
    " Error on Socabim UXD Intensity file, check your mode parameter!";
constexpr const char* socabim_instr_mess =
    " Error on Socabim UXD Intensity file, check your instr parameter!";

// What a UXD header gives: the kind of its data, and the values of its keys.
struct UxdHeader {
  enum class Kind { counts, theta_counts, theta_cps } kind = Kind::counts;
  // Everything a file gives starts anew with each file: a file without
  // "_STEPTIME" counts one second a step, one without "_STEPCOUNT=" is
  // read to the end of its data.
  float step_time = 1.0f;
  int announced = 0;
  bool counted = false;  // "_STEPCOUNT=" gave a value
  // Whether "_2THETA=" and "_STEPSIZE=" gave a value.
  bool start = false, step = false;
  bool theta() const { return kind != Kind::counts; }
};

// The header lines up to the key that opens the data: xmin and step into
// pat. false, with the error state set, at the end of the file or at a
// value that cannot be read (naming its key).
bool uxd_header(Unit& unit, typebas& pat, UxdHeader& h) {
  std::string_view line;
  // The value after the line's first "=", when there is one: false when it
  // cannot be read; given tells whether there was one.
  auto value = [&](auto* target, bool* given = nullptr) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return true;
    const std::string_view t = line.substr(eq + 1);
    if (blank(t)) return true;
    if (list_read(t, {target}) != Rd::ok) return false;
    if (given) *given = true;
    return true;
  };
  for (;;) {
    if (!unit.next(line)) {
      set_error(socabim_mode_mess);
      return false;
    }
    line = record(line, 132);
    using Kind = UxdHeader::Kind;
    if (starts_with(line, "_COUNTS")) {
      h.kind = Kind::counts;
      return true;
    }
    if (starts_with(line, "_2THETACOUNTS")) {
      h.kind = Kind::theta_counts;
      return true;
    }
    if (starts_with(line, "_2THETACPS")) {
      h.kind = Kind::theta_cps;
      return true;
    }
    const char* key = nullptr;
    bool ok = true;
    if (starts_with(line, "_2THETA="))
      ok = value(&pat.xmin, &h.start), key = "_2THETA=";
    else if (starts_with(line, "_STEPSIZE="))
      ok = value(&pat.step, &h.step), key = "_STEPSIZE=";
    else if (starts_with(line, "_STEPTIME"))
      ok = value(&h.step_time), key = "_STEPTIME";
    else if (starts_with(line, "_STEPCOUNT="))
      ok = value(&h.announced, &h.counted), key = "_STEPCOUNT=";
    if (!ok) {
      set_error(" Error on Socabim UXD Intensity file, the value of " + std::string(key) +
                " cannot be read!");
      return false;
    }
  }
}

// The angle of a data line of the 2theta modes (the text before its first
// separator, or its first word): false when it cannot be read.
bool first_angle(std::string_view line, char sep, float& angle) {
  if (sep != 0) {
    const std::size_t p = line.find(sep);
    return p != std::string_view::npos && list_read(line.substr(0, p), {&angle}) == Rd::ok;
  }
  const std::vector<std::string> w = words(line);
  return !w.empty() && list_read(w[0], {&angle}) == Rd::ok;
}

// The separator of the data, chosen from their first line: a tab, else a
// semicolon, else a comma; 0 for none (blank-separated words).
char uxd_separator(std::string_view first) {
  for (char c : {'\t', ';', ','})
    if (first.find(c) != std::string_view::npos) return c;
  return 0;
}

// The field of a line split by sep that begins at p: its value into v, and
// the position after it and the blanks around it (tabs too, when they are
// no separator); null for an empty field or one that is no plain number.
template <bool value = true>
[[gnu::always_inline]] inline const char* separated_field(const char* p, const char* e,
                                                          const char* line, char sep, float& v) {
  const bool tab_pads = sep != '\t';
  const auto pad = [tab_pads](char c) { return c == ' ' || (c == '\t' && tab_pads); };
  const auto stop = [sep](char c) { return c == sep || c == ' ' || c == '\t'; };
  while (p < e && pad(*p)) ++p;
  if (p == e || *p == sep) return nullptr;
  p = plain_word<decltype(stop), value>(p, e, line, stop, v);
  if (!p) return nullptr;
  while (p < e && pad(*p)) ++p;
  return p;
}

// A data line of fields split by sep, each a plain number, taken in one
// pass: the values after the angle (theta; of the angle only its form is
// looked at) or all of them into ys. false, with ys unchanged, for any
// other line (an empty field among them, a line without the separator
// after its angle), which the field-by-field reading then takes.
bool plain_fields(std::string_view line, char sep, bool theta, std::vector<float>& ys) {
  const char* p = line.data();
  const char* const e = p + line.size();
  if (theta) {
    float angle = 0.0f;
    p = separated_field<false>(p, e, line.data(), sep, angle);
    if (!p || p == e || *p++ != sep) return false;
  }
  const std::size_t before = ys.size();
  for (;;) {
    float v = 0.0f;
    p = separated_field(p, e, line.data(), sep, v);
    if (!p) break;
    ys.push_back(v);
    if (p == e) return true;
    if (*p++ != sep) break;
  }
  ys.resize(before);
  return false;
}

// A data line of fields split by sep, read field by field: every field
// before the last separator that reads as one value, then the first value
// of the rest. false when the data end at this line (an angle that cannot
// be read, a last value that cannot be read).
bool separated_line(std::string_view line, char sep, bool theta, std::vector<float>& ys) {
  std::string_view rest = line;
  std::size_t p = rest.find(sep);
  if (theta) {
    float angle = 0.0f;
    if (p == std::string_view::npos || list_read(rest.substr(0, p), {&angle}) != Rd::ok)
      return false;
    rest = rest.substr(p + 1);
  }
  // Every field is read, also in a line of two fields without an angle.
  while ((p = rest.find(sep)) != std::string_view::npos) {
    float v = 0.0f;
    if (list_read(rest.substr(0, p), {&v}) != Rd::ok) break;
    ys.push_back(v);
    rest = rest.substr(p + 1);
  }
  float v = 0.0f;
  if (list_read(rest, {&v}) != Rd::ok) return false;
  ys.push_back(v);
  return true;
}

// What a data line of blank-separated words gives: more data, the end of
// the data at this line (a value that is no number), the end of the file
// (blank lines only left), or a line of no words among the data.
enum class WordLine { more, end, file_end, error };

// A data line of blank-separated words read as one list-directed read of
// as many values as it has words (the angle first in the 2theta modes):
// a null value or the values a slash leaves unread are 0. Every value read
// before one that is not a number is kept, and such a value ends the data.
WordLine word_line(Unit& unit, std::string_view line, bool theta, std::vector<float>& ys) {
  const std::size_t nv = words(line).size();
  if (nv == 0)
    // Blank lines that end the file end the data.
    return only_blank_left(unit) ? WordLine::file_end : WordLine::error;
  float vals[30] = {};
  fortran_io::list_reader r(line);
  std::size_t good = 0;
  while (good < nv && r.get(vals[good])) ++good;
  for (std::size_t i = theta ? 1 : 0; i < good; ++i) ys.push_back(vals[i]);
  return good < nv ? WordLine::end : WordLine::more;
}

// The usual data lines of two fields, "angle<sep>count" (the angle digits
// with at most one point, the count one to eight digits, nothing else on
// the line), cut from the unit's piece and read at once. The piece is
// looked at in pieces of 64 bytes, through the masks of a window of them
// (byte_masks: line ends, separators, digits, points): every line that ends in a
// piece, and began in it or in the one before, qualifies when its bytes
// before the first separator are digits but for at most one point, with a
// digit among them, and those after it are one to eight digits; so no line
// waits for the end of the one before to be found. Such a line gives what
// plain_fields gives for it. The lines are taken up to the first of
// another form (or longer than 64 bytes), or up to the last bytes of the
// piece (a line may go on into the next piece), which the line-by-line
// reading then takes.
void take_two_field_lines(Unit& unit, char sep, std::vector<float>& ys) {
  using byte_masks::Masks;
  const std::string_view rest = unit.piece_rest();
  const char* const b = rest.data();
  // The pieces end sixteen bytes before the piece of the file does: the
  // '\n' after a '\r' at their end, and the eight bytes from a count's
  // start, are in it.
  if (rest.size() < 80) return;
  const char* const stop = b + rest.size() - 16;
  constexpr unsigned classes =
      byte_masks::line_ends | byte_masks::separators | byte_masks::digits | byte_masks::points;
  const char* last = nullptr;  // the start of the last line taken
  const char* base = b;        // the start of the piece ls counts from
  std::size_t lines = 0;
  // The counts' digits (their values at the top of a word, as word8::join
  // takes them), joined four at a time into the batch; none to join before
  // the first line is taken.
  std::uint64_t counts[256];
  float batch[std::size(counts)];
  std::size_t k = 0;
  const auto flush = [&] {
    if (k == 0) return;
    word8::join_into(counts, nullptr, batch, k);
    ys.insert(ys.end(), batch, batch + k);
    k = 0;
  };
  // The start of the line to come, from the start of the piece looked at
  // (below 0: in the piece before, whose masks are prev).
  int ls = 0;
  Masks prev{};
  byte_masks::Window<64> w;
  bool other = false;
  for (const char* at = b; !other && stop - at >= 64; at = w.end()) {
    w.take(at, at + (stop - at) / 64 * 64, classes, sep);
    for (std::size_t j = 0; !other && 64 * j < static_cast<std::size_t>(w.end() - at); ++j) {
      const char* const piece = at + 64 * j;
      const Masks& cur = w.piece(j);
      if (k > std::size(counts) - 64) flush();
      // A '\r' followed by a '\n' (that of byte 63 in the next piece) ends
      // one line with both; the line ends before the line's start (a '\n'
      // of the piece before's "\r\n") are none.
      const std::uint64_t lf_after = (cur.lf >> 1) | (std::uint64_t{piece[64] == '\n'} << 63);
      const std::uint64_t crlf = cur.cr & lf_after;
      std::uint64_t ends =
          (cur.lf | cur.cr) & ~(crlf << 1) & (ls > 0 ? ~std::uint64_t{0} << ls : ~std::uint64_t{0});
      while (ends) {
        const auto le = static_cast<int>(__builtin_ctzll(ends));
        ends &= ends - 1;
        const auto len = static_cast<unsigned>(le - ls);
        // (A line begun in the piece before may be longer than 64 bytes.)
        if (len > 63) {
          other = true;
          break;
        }
        // The masks of the line from its start on.
        std::uint64_t seps, digits, points;
        if (ls >= 0) {
          seps = cur.separators >> ls;
          digits = cur.digits >> ls;
          points = cur.points >> ls;
        } else {
          const unsigned s = static_cast<unsigned>(64 + ls);
          seps = (prev.separators >> s) | (cur.separators << (64 - s));
          digits = (prev.digits >> s) | (cur.digits << (64 - s));
          points = (prev.points >> s) | (cur.points << (64 - s));
        }
        const std::uint64_t in_line = (std::uint64_t{1} << len) - 1;
        const std::uint64_t line_seps = seps & in_line;
        const auto t = static_cast<unsigned>(__builtin_ctzll(line_seps | (std::uint64_t{1} << 63)));
        const std::uint64_t angle = (std::uint64_t{1} << t) - 1;
        const std::uint64_t line_digits = digits & in_line;
        const std::uint64_t angle_points = points & angle;
        const std::uint64_t count = in_line & ~((angle << 1) | 1u);
        const unsigned n = len - t - 1;
        // (n - 1 above 7: no count, or more than eight digits.)
        if (t == 0 || t >= len || ((line_digits | angle_points) & angle) != angle ||
            (angle_points & (angle_points - 1)) != 0 || (line_digits & angle) == 0 || n - 1 > 7 ||
            (line_digits & count) != count) {
          other = true;
          break;
        }
        const char* const start = piece + ls;
        counts[k++] = (word8::load(start + t + 1) ^ 0x3030303030303030u) << (8 * (8 - n));
        last = start;
        ++lines;
        ls = le + 1 + static_cast<int>((crlf >> le) & 1u);
      }
      base = piece;
      if (other) break;
      // A line begun two pieces back is longer than 64 bytes.
      ls -= 64;
      base = piece + 64;
      if (ls <= -64) {
        other = true;
        break;
      }
      prev = cur;
    }
  }
  flush();
  if (lines > 0) {
    std::size_t last_len = 0;
    while (last[last_len] != '\n' && last[last_len] != '\r') ++last_len;
    unit.take_records(base + ls, lines, std::string_view(last, last_len));
  }
}

// The intensities of the data lines into ys, to the end of the data;
// stop_line: the line (1-based) at which they ended, which could not be
// read, or 0 when they ran to the end of the file. false, with the error
// state set, for a line of no words.
bool uxd_data(Unit& unit, char sep, bool theta, std::vector<float>& ys, std::size_t& stop_line) {
  const bool fast = !exact_reading;
  stop_line = 0;
  std::string_view line;
  for (;;) {
    if (fast && sep != 0 && theta) take_two_field_lines(unit, sep, ys);
    if (!unit.next(line)) break;
    line = record(line, 132);
    if (sep != 0) {
      if (fast && plain_fields(line, sep, theta, ys)) continue;
      if (!separated_line(line, sep, theta, ys)) {
        // (Blank lines that end the file end the data with it.)
        if (!blank(line) || !only_blank_left(unit)) stop_line = unit.tell();
        break;
      }
      continue;
    }
    if (fast && plain_words(line, theta, ys)) continue;
    const WordLine w = word_line(unit, line, theta, ys);
    if (w == WordLine::error) {
      set_error(socabim_instr_mess);
      return false;
    }
    if (w == WordLine::end) stop_line = unit.tell();
    if (w == WordLine::end || w == WordLine::file_end) break;
  }
  return true;
}

}  // namespace

void read_pattern_socabim(Unit& unit, typebas& pat) {
  zero_counters(pat);
  init_err_diffpatt();
  UxdHeader h;
  if (!uxd_header(unit, pat, h)) return;
  if (h.counted && h.announced < 1)
    return set_error(" Error in Intensity file, Number of poits negative or zero!");
  std::string_view first;
  if (!unit.next(first)) return set_error(socabim_instr_mess);
  first = record(first, 132);
  const char sep = uxd_separator(first);
  if (sep == 0 && words(first).empty()) return set_error(socabim_instr_mess);
  const std::string name = pat.file_name.substr(0, last_nonblank(pat.file_name));
  // The pattern starts at "_2THETA="; without it, in the 2theta modes, at
  // the angle of the first data line, never at an angle no line holds.
  if (!h.start && !(h.theta() && first_angle(first, sep, pat.xmin)))
    return set_error_naming(" Error on Socabim UXD Intensity file, no start angle (_2THETA=): " +
                            name);
  if (!h.step)
    return set_error_naming(" Error on Socabim UXD Intensity file, no step (_STEPSIZE=): " + name);
  unit.backspace();
  std::vector<float> ys;
  if (h.announced > 0 && !count_exceeds_file(h.announced, unit, 0.5)) {
    ys.reserve(static_cast<std::size_t>(h.announced));
    string_utilities::ask_huge_pages(ys.data(), ys.capacity() * sizeof(float));
  }
  std::size_t stop_line = 0;
  if (!uxd_data(unit, sep, h.theta(), ys, stop_line)) return;
  if (ys.empty() || ys.size() > 2147483647u) return set_error(socabim_instr_mess);
  // Counts per second need the counting time of a step to give variances.
  const bool cps = h.kind == UxdHeader::Kind::theta_cps;
  if (cps && !(h.step_time > 0.0f && std::isfinite(h.step_time)))
    return set_error_naming(" Error on Socabim UXD Intensity file, step time not positive: " +
                            name);
  // The data as read, and a word for the user when they end before the
  // points announced.
  if (h.announced > 0 && ys.size() < static_cast<std::size_t>(h.announced)) {
    // Data that ran to the end of the file (blank lines may follow them):
    // tell() is then the file's lines.
    if (stop_line == 0) unit.count_rest();
    notice_diffpatt_mess = short_data_notice("Socabim UXD", name, stop_line, unit.tell(), ys.size(),
                                             h.announced, "_STEPCOUNT=");
  }
  if (!allocate_counts(pat, ys, cps ? h.step_time : 1.0f)) return;
  pat.xmax = pat.xmin + static_cast<float>(pat.npts - 1) * pat.step;
}

}  // namespace diffraction_patterns_mod
