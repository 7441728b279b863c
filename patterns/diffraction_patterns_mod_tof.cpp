// Time-of-flight readers: one bank of a GSAS raw file, and every bank of a
// multi-bank file of x, y, sigma lines.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "patterns/diffraction_patterns_mod_internal.h"
#include "utilities/string_utilities.h"

namespace diffraction_patterns_mod {

namespace {

using namespace detail;

constexpr const char* instr_mess = " Error in Intensity file, check your instr parameter!";

using string_utilities::trim_right;

}  // namespace

void read_pattern_gsas(Unit& unit, typebas& pat) {
  pat.sample_temp = pat.setpoint_temp = pat.monitor = 0.0f;
  init_err_diffpatt();
  gsas_constant_wavelength = false;
  std::string_view line, bank;
  bool found = false;
  for (int k = 0; k < 7 && unit.next(line); ++k) {
    line = record(line, 80);
    if (k == 0) pat.title = cut(line, title_len);
    if (starts_with(line, "BANK")) {
      bank = line;
      found = true;
      break;
    }
  }
  if (!found) return set_error(" => Error in the input GSAS-file: BANK not found!");
  const std::vector<std::string> w = words(columns(bank, 5, 80));
  int number = 0, nrec = 0;
  float bcoef[4] = {};
  std::string bintyp, datatype = "STD";
  auto word = [&](std::size_t i, const Item& target) {
    return i >= w.size() || list_read(w[i], {target}) == Rd::ok;
  };
  if (!word(0, &number) || !word(1, &pat.npts) || !word(2, &nrec) || !word(4, &bcoef[0]) ||
      !word(5, &bcoef[1]) || !word(6, &bcoef[2]) || !word(7, &bcoef[3]))
    return set_error(instr_mess);
  if (w.size() < 2) pat.npts = 0;
  if (w.size() > 3) bintyp = cut(w[3], 8);
  if (w.size() > 8) datatype = cut(w[8], 8);
  bintyp = std::string(trim_right(bintyp));
  datatype = std::string(trim_right(datatype));
  if (pat.npts < 1) return set_error(instr_mess);
  const bool std_data = datatype == "STD", esd = datatype == "ESD", alt = datatype == "ALT";
  if (!std_data && !esd && !alt)
    return set_error(" => Unknown GSAS data type: only STD, ESD and ALT data are read");
  if ((std_data || esd) && bintyp != "CONST")
    return set_error(" => Only BINTYP=CONST is allowed for ESD data");
  if (alt && bintyp != "RALF" && bintyp != "CONST")
    return set_error(" =>  Only BINTYP=RALF or CONST is allowed for ALT data");
  if (count_exceeds_file(pat.npts, unit, 10.0)) return set_error(instr_mess);
  if (!allocate(pat, pat.npts)) return;
  const int n = pat.npts;
  // Data that end early or hold a field that is not a number are no
  // pattern: the points not read would stand as zeros.
  if (std_data || esd) {
    // BCOEF1 and BCOEF2 are centidegrees: a 2theta scan.
    gsas_constant_wavelength = true;
    pat.constant_step = true;
    pat.xmin = 0.01f * bcoef[0];
    pat.step = 0.01f * bcoef[1];
    pat.xmax = pat.xmin + static_cast<float>(n - 1) * pat.step;
    if (std_data) {
      std::vector<int> counter;
      static const DataFormat pairs_i2_f6("(10(I2,F6.0))");
      if (!read_counted_pairs(unit, pat, pairs_i2_f6, {2, 10, 8}, counter, instr_mess)) return;
      counter_variances(pat, counter, 1.0f);
    } else {
      static const DataFormat tens_f8("(10F8.0)");
      if (fixed_lines(unit, tens_f8, 2 * static_cast<std::size_t>(n),
                      pairs_of(pat.y.data(), pat.sigma.data()), {1, 10, 8}) != Rd::ok)
        return set_error(instr_mess);
      for (int i = 0; i < n; ++i) pat.sigma[i] *= pat.sigma[i];
    }
    equal_steps(pat);
  } else {
    static const DataFormat triples("(4(F8.0,F7.4,F5.4))");
    float* const v[3] = {pat.x.data(), pat.y.data(), pat.sigma.data()};
    if (fixed_lines(unit, triples, 3 * static_cast<std::size_t>(n),
                    [&v](std::size_t k) { return Item(v[k % 3] + k / 3); }, {3, 4, 20}) != Rd::ok)
      return set_error(instr_mess);
    for (int i = 0; i < n; ++i) pat.x[i] *= 0.03125f;
    // The times are the points' own (xmax is the last of them): one that
    // is not finite is named as the point's, and in RALF data the last
    // channel, which only gives the width of the one before it, is no
    // point of the pattern that is checked afterwards.
    if (!finite_points(pat, pat.x, n, "x")) return;
    if (bintyp == "RALF") {
      pat.constant_step = false;
      for (int i = 0; i + 1 < n; ++i) {
        const float wdt = pat.x[i + 1] - pat.x[i];
        pat.y[i] = 1000.0f * pat.y[i] / wdt;
        const float s = 1000.0f * pat.sigma[i] / wdt;
        pat.sigma[i] = s * s;
      }
      pat.npts = n > 1 ? n - 1 : 1;
      pat.xmin = 0.03125f * bcoef[0];
      pat.step = 0.03125f * bcoef[1];
    } else {
      pat.constant_step = true;
      for (int i = 0; i < n; ++i) pat.sigma[i] *= pat.sigma[i];
      pat.xmin = bcoef[0];
      pat.step = bcoef[1];
    }
    pat.xmax = pat.x[pat.npts - 1];
  }
  y_range(pat);
}

namespace {

// True when the first len characters of the line, its leading blanks
// removed, begin with "BANK".
[[gnu::always_inline]] inline bool bank_line(std::string_view line, std::size_t len) {
  line = line.substr(0, len);
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  return line.size() - i >= 4 && std::memcmp(line.data() + i, "BANK", 4) == 0;
}

// The lines of each of the first nrec banks (a bank's lines run from its
// "BANK" line to the next); the number of banks of the file. The whole
// lines of the unit's piece up to its first '\r' are counted at once: the
// line ends between the bank lines, which are found where "BANK" stands
// after nothing but blanks at the start of a line; the rest (a line that
// goes on into the next piece, lines from a '\r' on) one by one.
int count_bank_lines(Unit& unit, std::vector<long long>& lines) {
  const int nrec = static_cast<int>(lines.size());
  int banks = 0;
  const auto add = [&](long long k) {
    if (banks >= 1 && banks <= nrec) lines[banks - 1] += k;
  };
  std::string_view line;
  for (;;) {
    const std::string_view rest = exact_reading ? std::string_view() : unit.piece_rest();
    if (rest.size() >= 4096) {
      const char* const b = rest.data();
      std::size_t size = rest.size();
      if (const void* cr = std::memchr(b, '\r', size))
        size = static_cast<std::size_t>(static_cast<const char*>(cr) - b);
      const void* nl = size > 0 ? memrchr(b, '\n', size) : nullptr;
      if (nl) {
        const char* const end = static_cast<const char*>(nl) + 1;
        const char* from = b;  // the start of the lines not counted yet
        std::size_t records = 0;
        // (A 'B' is rare in a file of numbers: memchr finds the next at
        // the speed of the bytes.)
        for (const char* q = b; q < end;) {
          const void* hit = std::memchr(q, 'B', static_cast<std::size_t>(end - q));
          if (!hit) break;
          const char* const k = static_cast<const char*>(hit);
          const char* ls = k;
          while (ls > from && ls[-1] == ' ') --ls;
          if (end - k >= 4 && std::memcmp(k, "BANK", 4) == 0 && (ls == b || ls[-1] == '\n') &&
              k - ls + 4 <= 120) {
            const std::size_t before = byte_masks::line_feeds(from, ls);
            add(static_cast<long long>(before));
            ++banks;
            const char* const le =
                static_cast<const char*>(std::memchr(k, '\n', static_cast<std::size_t>(end - k)));
            records += before + 1;
            from = q = le + 1;
          } else {
            q = k + 1;
          }
        }
        const std::size_t after = byte_masks::line_feeds(from, end);
        add(static_cast<long long>(after));
        records += after;
        const char* start = end - 1;
        while (start > b && start[-1] != '\n') --start;
        unit.take_records(end, records,
                          std::string_view(start, static_cast<std::size_t>(end - 1 - start)));
      }
    }
    if (!unit.next(line)) break;
    if (bank_line(line, 120))
      ++banks;
    else
      add(1);
  }
  return banks;
}

// Whether a line before the first "BANK" line gives the scale of y, f the
// place of its (first) fac_y: a line that starts with fac_y (after blanks),
// or one whose text after fac_y starts with a number (its first word, after
// blanks, one value of a free-form read: NaN and the infinities too). A
// title or a comment that only mentions fac_y ("Si standard, fac_y scaled
// run") gives none.
bool scale_line(std::string_view line, std::size_t f) {
  if (starts_with(shift_left(line), "fac_y")) return true;
  const std::string_view rest = line.substr(f + 5);
  const std::size_t b = rest.find_first_not_of(" \t");
  if (b == std::string_view::npos) return false;
  const std::size_t e = std::min(rest.find_first_of(" \t,/", b), rest.size());
  const std::string_view word = rest.substr(b, e - b);
  float v = 0.0f;
  return word.find('*') == std::string_view::npos && list_read(word, {&v}) == Rd::ok;
}

// The lines up to the first "BANK" line: the title of the first record,
// the scale of y from a line that gives it (scale_line), and whether the
// first "BANK" line makes a RALF file. false, with the error state set,
// when no "BANK" line comes, or a scale line's fac_y cannot be read or is
// no finite positive number (a scale of 0 or below would make every
// intensity 0 or negative, and the variances its square).
bool bank_header(Unit& unit, typebas& first_pat, float& scale, bool& ralf) {
  bool first = true;
  std::string_view line;
  while (unit.next(line)) {
    line = record(line, 120);
    if (first) {
      first_pat.title = cut(line, title_len);
      first = false;
    }
    if (bank_line(line, 120)) {
      ralf = line.find("RALF") != std::string_view::npos;
      return true;
    }
    const std::size_t f = line.find("fac_y");
    if (f == std::string_view::npos || !scale_line(line, f)) continue;
    float v = 0.0f;
    if (list_read(line.substr(f + 5), {&v}) != Rd::ok || !(v > 0.0f) || !std::isfinite(v)) {
      set_error(" Error in Intensity file, fac_y is not a positive finite number !");
      return false;
    }
    scale = v;
  }
  set_error(" Error reading an ISIS profile DATA file");
  return false;
}

// The usual data lines of a bank, three plain numbers "x y sigma", cut
// from the unit's piece and read at once. The piece is looked at in the
// fixed pieces of 64 bytes of a window of it (byte_masks: line ends, blanks
// and tabs): every line that ends in a piece, and began in it or in the one
// before, qualifies when it is shorter than 64 bytes, no '\r' stands in it
// or before it, and it holds exactly three words, each digits with at most
// one point of at most nine bytes, with nothing else on the line. Such a
// line gives the values list_read_reals gives for it. Each line's values go
// to take(x, y, s), which returns false to stop after that line. The lines
// are taken up to the first of another form, up to max_lines, up to the
// stop, or up to the last bytes of the piece (a line may go on into the
// next piece), which the line-by-line reading then takes. Returns the lines
// taken; stopped: whether take stopped. (Inlined into the bank's loop, so
// that take's state stays in registers across the lines.)
template <class Take>
[[gnu::always_inline]] inline std::size_t take_xys_lines(Unit& unit, std::size_t max_lines,
                                                         const Take& take, bool& stopped) {
  stopped = false;
  if (exact_reading) return 0;
  using byte_masks::Masks;
  const std::string_view rest = unit.piece_rest();
  const char* const b = rest.data();
  // The pieces end sixteen bytes before the piece of the file does: the
  // nine bytes from a word's start are in it.
  if (rest.size() < 80) return 0;
  const char* const stop = b + rest.size() - 16;
  const char* last = nullptr;  // the start of the last line taken
  const char* base = b;        // the start of the piece ls counts from
  std::size_t taken = 0;
  // The start of the line to come, from the start of the piece looked at
  // (below 0: in the piece before, whose separators are prev_sep).
  int ls = 0;
  std::uint64_t prev_sep = 0;
  byte_masks::Window<64> w;
  bool done = false;
  for (const char* at = b; !done && stop - at >= 64; at = w.end()) {
    w.take(at, at + (stop - at) / 64 * 64, byte_masks::line_ends | byte_masks::blanks);
    for (std::size_t j = 0; !done && 64 * j < static_cast<std::size_t>(w.end() - at); ++j) {
      const char* const piece = at + 64 * j;
      const Masks& cur = w.piece(j);
      base = piece;
      // The line ends of the piece (the line to come starts at its start or
      // in the piece before), those before a '\r' only.
      std::uint64_t ends = cur.lf;
      if (cur.cr != 0) {
        ends &= (cur.cr & (0 - cur.cr)) - 1;
        done = true;
      }
      const std::uint64_t sep_cur = cur.blanks | cur.lf;
      // The values of the lines that end in the piece, and where each
      // starts: at most 64 / 6 lines of three words end there.
      float v[3 * 11];
      int line_at[11];
      std::size_t lines = 0;
      const std::size_t room = std::min<std::size_t>(max_lines - taken, 11);
      while (ends && lines < room) {
        const auto le = static_cast<int>(__builtin_ctzll(ends));
        ends &= ends - 1;
        const auto len = static_cast<unsigned>(le - ls);
        if (len > 63) {
          done = true;
          break;
        }
        // The separators of the line from its start on; its '\n' among them.
        const std::uint64_t sep =
            ls >= 0 ? sep_cur >> ls
                    : (prev_sep >> (64 + ls)) | (sep_cur << static_cast<unsigned>(-ls));
        const char* const start = piece + ls;
        // The words that start in the line: exactly three.
        std::uint64_t starts = ~sep & ((sep << 1) | 1u) & ((std::uint64_t{1} << len) - 1);
        float* const out = v + 3 * lines;
        bool good = true;
        for (int k = 0; k < 3 && good; ++k) {
          if (starts == 0) {
            good = false;
            break;
          }
          const auto i = static_cast<unsigned>(__builtin_ctzll(starts));
          starts &= starts - 1;
          const auto n = static_cast<unsigned>(__builtin_ctzll(sep >> i));
          const std::uint64_t word = word8::load(start + i);
          good = n <= 8 ? short_word_value(word, n, out[k])
                        : n == 9 && nine_byte_value(word, static_cast<unsigned char>(start[i + 8]),
                                                    out[k]);
        }
        if (!good || starts != 0) {
          done = true;
          break;
        }
        line_at[lines++] = ls;
        ls = le + 1;
      }
      if (ends != 0 && lines == room) done = true;
      // The lines handed over; after a stop, those from the next line on are
      // left to be read again.
      std::size_t used = 0;
      while (used < lines) {
        const float* const t = v + 3 * used;
        if (!take(t[0], t[1], t[2])) {
          stopped = done = true;
          ++used;
          break;
        }
        ++used;
      }
      if (used > 0) last = piece + line_at[used - 1];
      taken += used;
      if (used < lines) ls = line_at[used];
      if (taken == max_lines) done = true;
      if (done) break;
      // A line begun two pieces back is 64 bytes long or more.
      ls -= 64;
      base = piece + 64;
      if (ls <= -64) done = true;
      prev_sep = sep_cur;
    }
  }
  if (taken > 0) {
    std::size_t last_len = 0;
    while (last[last_len] != '\n') ++last_len;
    unit.take_records(base + ls, taken, std::string_view(last, last_len));
  }
  return taken;
}

// One bank's points into p, at most `lines` + 1 lines of it; false, with the
// error state set, for a line that cannot be read or a bank longer than its
// record.
bool read_bank(Unit& unit, typebas& p, long long lines, float scale, bool ralf) {
  const int cap = static_cast<int>(p.x.size());
  int i = 0, nstep = 0;
  double varsum = 0.0, stepsum = 0.0;
  bool refused = false;
  // The values of one data line: false when they end the bank (a zero line)
  // or the bank is refused.
  const auto take = [&](float x, float y, float s) {
    if (std::fabs(x) < 0.1f && finite_below(y, 0.1f) && finite_below(s, 0.1f)) return false;
    // A bank longer than its record is refused, never stored past it.
    if (i >= cap) {
      set_error(" Error in Intensity file, a bank holds more points than its pattern !");
      refused = true;
      return false;
    }
    p.x[i] = x;
    p.y[i] = scale * y;
    const float v = scale * s;
    p.sigma[i] = v * v;
    varsum += p.sigma[i];
    if (p.sigma[i] < 0.1f) p.sigma[i] = scale;
    if (finite_below(p.y[i], 0.1f)) {
      p.y[i] = 0.1f;
      // A variance that is not a finite number stays, for the file to be
      // refused, as it is beside any other intensity.
      if (std::isfinite(p.sigma[i])) p.sigma[i] = scale;
    }
    if (i > 0) {
      stepsum += p.x[i] - p.x[i - 1];
      ++nstep;
    }
    ++i;
    return true;
  };
  std::string_view line;
  for (long long l = 0; l <= lines;) {
    // The usual lines at once, then the next one by itself.
    bool stopped = false;
    l += static_cast<long long>(
        take_xys_lines(unit, static_cast<std::size_t>(lines - l + 1), take, stopped));
    if (refused) return false;
    if (stopped || l > lines || !unit.next(line)) break;
    ++l;
    line = record(line, 132);
    if (bank_line(line, 132)) break;
    if (ralf && line.empty()) break;
    if (!line.empty() && (line[0] == '!' || line[0] == '#')) continue;
    float xys[3] = {0.0f, 0.0f, 0.0f};
    if (list_read_reals(line, xys, 3) != Rd::ok) {
      set_error(" Error reading an ISIS profile DATA file");
      return false;
    }
    if (!take(xys[0], xys[1], xys[2])) {
      if (refused) return false;
      break;
    }
  }
  if (ralf) {
    for (int j = 0; j < nstep; ++j) {
      const float wdt = p.x[j + 1] - p.x[j];
      p.y[j] /= wdt;
      p.sigma[j] /= wdt * wdt;
    }
    --nstep;
  }
  p.npts = nstep + 1;
  p.xmin = p.x[0];
  p.xmax = p.npts >= 1 ? p.x[p.npts - 1] : p.x[0];
  p.step = nstep > 0 ? static_cast<float>(stepsum / nstep) : 0.0f;
  if (varsum < 0.1)
    for (int j = 0; j < p.npts; ++j) p.sigma[j] = p.y[j];
  return true;
}

}  // namespace

void read_pattern_isis_m(Unit& unit, std::vector<typebas>& pats, int npat) {
  init_err_diffpatt();
  float scale = 1000.0f;
  const int nrec = npat < 0 ? 0 : npat;
  std::vector<long long> lines(static_cast<std::size_t>(nrec), 0);
  const int banks = count_bank_lines(unit, lines);
  unit.rewind();
  const int have =
      static_cast<int>(pats.size() < static_cast<std::size_t>(nrec) ? pats.size() : nrec);
  for (int k = 0; k < have; ++k) {
    typebas& p = pats[k];
    p.constant_step = false;
    p.sample_temp = p.setpoint_temp = p.monitor = 0.0f;
  }
  if (npat < 1 || banks > npat || static_cast<int>(pats.size()) < npat)
    return set_error(" Error in Intensity file, wrong number of patterns !");
  for (int k = 0; k < npat; ++k) {
    allocate_diffraction_pattern(pats[k]);
    if (err_diffpatt) return;
  }
  bool ralf = false;
  if (!bank_header(unit, pats[0], scale, ralf)) return;
  for (int k = 0; k < npat; ++k) {
    pats[k].title = pats[0].title;
    if (!read_bank(unit, pats[k], lines[k], scale, ralf)) return;
  }
  for (int k = 0; k < npat; ++k) y_range(pats[k]);
}

void read_pattern_mult(const std::string& filename, std::vector<typebas>& pats, int npat,
                       std::optional<std::string_view> mode) {
  init_err_diffpatt();
  OpenedFile file;
  if (!open_file(filename, file, " Error opening the file ")) return;
  Unit unit(file.number, file.size);
  const std::string& name = file.name;
  for (typebas& p : pats) p.file_name = name;
  if (mode) {
    const std::string key = keyword(*mode);
    if (key == "ISIS") {
      read_pattern_isis_m(unit, pats, npat);
      std::string text = " 14  - " + std::string(mode->substr(0, 13));
      for (typebas& p : pats) {
        p.radiation_kind = "neutrons_tof";
        p.scat_var = "TOF";
        p.instrument_text = cut(text, kind_len);
      }
    } else if (key != "XYSIGMA" && key != "GSAS") {
      set_error("Invalid Mode");
    }
  }
  const bool overrun = refuse_overrun(unit, name);
  if (!close_file(file)) return set_error(" Problems closing data file");
  if (!overrun && !err_diffpatt && mode && keyword(*mode) == "ISIS")
    for (std::size_t k = 0; k < pats.size(); ++k)
      if (refuse_nonfinite_bank(pats[k], name, static_cast<int>(k) + 1)) return;
}

}  // namespace diffraction_patterns_mod
