// Time-of-flight readers: one bank of a GSAS raw file, and every bank of a
// multi-bank file of x, y, sigma lines.
#include <cmath>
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
    line = line.substr(0, 80);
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
// "BANK" line to the next); the number of banks of the file.
int count_bank_lines(Unit& unit, std::vector<long long>& lines) {
  const int nrec = static_cast<int>(lines.size());
  int banks = 0;
  std::string_view line;
  while (unit.next(line)) {
    if (bank_line(line, 120))
      ++banks;
    else if (banks >= 1 && banks <= nrec)
      ++lines[banks - 1];
  }
  return banks;
}

// The lines up to the first "BANK" line: the title of the first record,
// the scale of y from a line holding fac_y, and whether the first "BANK"
// line makes a RALF file. false when no "BANK" line comes.
bool bank_header(Unit& unit, typebas& first_pat, float& scale, bool& ralf) {
  bool first = true;
  std::string_view line;
  while (unit.next(line)) {
    line = line.substr(0, 120);
    if (first) {
      first_pat.title = cut(line, title_len);
      first = false;
    }
    if (bank_line(line, 120)) {
      ralf = line.find("RALF") != std::string_view::npos;
      return true;
    }
    const std::size_t f = line.find("fac_y");
    if (f != std::string_view::npos) list_read(line.substr(f + 5), {&scale});
  }
  return false;
}

// One bank's points into p, at most `lines` + 1 lines of it; false, with the
// error state set, for a line that cannot be read or a bank longer than its
// record.
bool read_bank(Unit& unit, typebas& p, long long lines, float scale, bool ralf) {
  const int cap = static_cast<int>(p.x.size());
  int i = 0, nstep = 0;
  double varsum = 0.0, stepsum = 0.0;
  std::string_view line;
  for (long long l = 0; l <= lines && unit.next(line); ++l) {
    line = line.substr(0, 132);
    if (bank_line(line, 132)) break;
    if (ralf && line.empty()) break;
    if (!line.empty() && (line[0] == '!' || line[0] == '#')) continue;
    float xys[3] = {0.0f, 0.0f, 0.0f};
    if (list_read_reals(line, xys, 3) != Rd::ok) {
      set_error(" Error reading an ISIS profile DATA file");
      return false;
    }
    const float x = xys[0], y = xys[1], s = xys[2];
    if (std::fabs(x) < 0.1f && y < 0.1f && s < 0.1f) break;
    // A bank longer than its record is refused, never stored past it.
    if (i >= cap) {
      set_error(" Error in Intensity file, a bank holds more points than its pattern !");
      return false;
    }
    p.x[i] = x;
    p.y[i] = scale * y;
    const float v = scale * s;
    p.sigma[i] = v * v;
    varsum += p.sigma[i];
    if (p.sigma[i] < 0.1f) p.sigma[i] = scale;
    if (p.y[i] < 0.1f) {
      p.y[i] = 0.1f;
      p.sigma[i] = scale;
    }
    if (i > 0) {
      stepsum += p.x[i] - p.x[i - 1];
      ++nstep;
    }
    ++i;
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
  if (!bank_header(unit, pats[0], scale, ralf))
    return set_error(" Error reading an ISIS profile DATA file");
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
  for (typebas& p : pats) p.file_name = cut(name, file_name_len);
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
    for (const typebas& p : pats)
      if (refuse_nonfinite(p, name)) return;
}

}  // namespace diffraction_patterns_mod
