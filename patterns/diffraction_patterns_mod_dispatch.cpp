// The reader dispatch by format keyword, and the free-format reader.
#include <array>
#include <cmath>
#include <iterator>

#include "patterns/diffraction_patterns_mod_internal.h"

namespace diffraction_patterns_mod {

namespace {

using namespace detail;

// The format code right-aligned in three columns, "  - ", then the first 13
// characters of the keyword as the caller wrote it.
std::string instrument(int code, std::string_view mode) {
  std::string c = std::to_string(code);
  std::string t = std::string(3 - c.size(), ' ') + c + "  - " + std::string(mode.substr(0, 13));
  return cut(t, kind_len);
}

void set_texts(typebas& pat, const char* kind, const char* var, int code, std::string_view mode) {
  pat.radiation_kind = kind;
  pat.scat_var = var;
  pat.instrument_text = instrument(code, mode);
}

// "2theta" up to a last x of 180, otherwise time of flight.
const char* scat_var_by_last_x(const typebas& pat) {
  return pat.npts >= 1 && pat.x[pat.npts - 1] > 180.0f ? "TOF" : "2theta";
}

// The extension of the file's own name (a point in a folder's name is no
// extension of the file), from its last point, cut to 6 characters: a key
// the reader is chosen by, compared with the table's.
std::string extension(std::string_view filename) {
  const std::size_t p = string_utilities::extension_point(filename);
  if (p == std::string_view::npos) return {};
  const std::string_view ext = filename.substr(p);
  return keyword(cut(ext, 6));
}

// PANalytical files come in four layouts, told apart by the file's
// extension.
void read_panalytical(Unit& unit, typebas& pat, const std::string& name) {
  const std::string ext = extension(name);
  if (ext == ".CSV")
    read_pattern_panalytical_csv(unit, pat);
  else if (ext == ".UDF")
    read_pattern_panalytical_udf(unit, pat);
  else if (ext == ".JCP")
    read_pattern_panalytical_jcp(unit, pat);
  else if (ext == ".XRDML")
    read_pattern_panalytical_xrdml(unit, pat);
  else
    set_error(" Unknown PANalytical file extension (expected .csv, .udf, .jcp or .xrdml)");
}

template <void (*Read)(Unit&, typebas&)>
void by_unit(Unit& unit, typebas& pat, const std::string&) {
  Read(unit, pat);
}

// How the scattering variable (and, for GSAS, the radiation) is told.
enum class Var {
  two_theta,  // always "2theta"
  last_x,     // "2theta" up to a last x of 180, otherwise "TOF"
  gsas_bank,  // STD and ESD banks of constant binning are 2theta scans at one
              // wavelength; RALF and ALT banks are time of flight
};

// One data-file format: the keywords that choose it, its reader and what
// the dispatch sets in the record after the read.
struct Format {
  std::array<const char*, 4> words;  // unused places are null
  void (*read)(Unit&, typebas&, const std::string& name);
  const char* kind;
  Var var;
  int code;
  bool constant_step;
  // The texts (and the constant step) only after a read without error.
  bool on_success;
  // Shown in the instrument text in place of the keyword as written.
  const char* shown = nullptr;
};

// Every keyword outside the table reads the free format, the last entry.
// clang-format off
const Format formats[] = {
    // keywords                                reader                               kind            scattering variable code step  texts after success
    {{"D1B", "D20"},                           by_unit<read_pattern_d1b_d20>,       "neutrons_cw",  Var::two_theta,  3,  true,  false},
    {{"NLS"},                                  by_unit<read_pattern_nls>,           "xrays_cw",     Var::two_theta,  4,  true,  false},
    {{"G41"},                                  by_unit<read_pattern_g41>,           "neutrons_cw",  Var::two_theta,  5,  true,  false},
    {{"D1A", "D2B", "3T2", "G42"},             by_unit<read_pattern_d1a_d2b>,       "neutrons_cw",  Var::two_theta,  6,  true,  false},
    {{"D1AOLD", "D1BOLD", "OLDD1A", "OLDD2B"}, by_unit<read_pattern_d1a_d2b_old>,   "neutrons_cw",  Var::two_theta,  1,  true,  false},
    {{"DMC", "HRPT"},                          by_unit<read_pattern_dmc>,           "neutrons_cw",  Var::two_theta,  8,  true,  false},
    {{"SOCABIM"},                              by_unit<read_pattern_socabim>,       "xrays_cw",     Var::two_theta,  9,  true,  false},
    {{"XYSIGMA"},                              by_unit<read_pattern_xysigma>,       "unknown",      Var::last_x,    10,  false, true},
    {{"GSAS"},                                 by_unit<read_pattern_gsas>,          "neutrons_tof", Var::gsas_bank, 12,  false, false},
    {{"PANALYTICAL"},                          read_panalytical,                    "xrays_cw",     Var::two_theta, 13,  false, false},
    {{"TIMEVARIABLE"},                         by_unit<read_pattern_time_variable>, "xrays_cw",     Var::two_theta, 11,  false, false},
    {{},                                       by_unit<read_pattern_free>,          "unknown",      Var::last_x,     0,  true,  true, "Free format"},
};
// clang-format on

const Format& format_of(const std::string& key) {
  for (const Format& f : formats)
    for (const char* w : f.words)
      if (w && key == w) return f;
  return formats[std::size(formats) - 1];
}

}  // namespace

void read_pattern_one(const std::string& filename, typebas& pat,
                      std::optional<std::string_view> mode) {
  init_err_diffpatt();
  OpenedFile file;
  if (!open_file(filename, file, " Error opening the file: ")) return;
  Unit unit(file.number, file.size);
  const std::string& name = file.name;
  pat.file_name = name;
  const Format& f = format_of(mode ? keyword(cut(*mode, 12)) : std::string("DEFAULT"));
  // No reader writes ycalc or bgr: arrays of them that the read allocated
  // hold zeros.
  const float* const ycalc_before = pat.ycalc.data();
  const float* const bgr_before = pat.bgr.data();
  f.read(unit, pat, name);
  const bool fresh_calc = pat.ycalc.data() != ycalc_before && pat.bgr.data() != bgr_before;
  if (!f.on_success || !err_diffpatt) {
    const std::string_view shown = f.shown ? std::string_view(f.shown)
                                   : mode  ? *mode
                                           : std::string_view{};
    const char* kind = f.kind;
    const char* var = "2theta";
    if (f.var == Var::last_x) {
      var = scat_var_by_last_x(pat);
    } else if (f.var == Var::gsas_bank) {
      if (gsas_constant_wavelength)
        kind = "neutrons_cw";
      else
        var = "TOF";
    }
    set_texts(pat, kind, var, f.code, shown);
    if (f.constant_step) pat.constant_step = true;
  }
  const bool overrun = refuse_overrun(unit, name);
  if (!close_file(file))
    set_error_naming(" Problems closing the data file: " + name);
  else if (!overrun && !err_diffpatt)
    refuse_nonfinite(pat, name, fresh_calc);
  // A file refused leaves no notice of a pattern read.
  if (err_diffpatt) notice_diffpatt_mess.clear();
}

void read_pattern_free(Unit& unit, typebas& pat) {
  pat.sample_temp = pat.setpoint_temp = pat.monitor = 0.0f;
  pat.xmin = pat.xmax = pat.step = 0.0f;
  init_err_diffpatt();
  std::string_view line;
  bool first = true;
  int failed = 0;
  // The header as read, over the attempts (a target a read leaves
  // unchanged keeps its value); a BANK header's values are the record's.
  StepHeader h;
  for (;;) {
    if (!unit.next(line)) {
      set_error(" End of file *.dat");
      return;
    }
    line = record(line, 132);
    if (first) {
      pat.title = text_model::field(line, 30, 109);
      first = false;
    }
    if (!line.empty() && (line[0] == '!' || line[0] == '#')) continue;
    if (starts_with(line, "BANK")) {
      int bank = 0, n = 0;
      if (list_read(columns(line, 5, 41), {&bank, &n}) != Rd::ok ||
          list_read(columns(line, 47, 90), {&pat.xmin, &pat.step}) != Rd::ok) {
        set_error(" Error in Intensity file, check your instr parameter!");
        return;
      }
      pat.npts = n;
      if (!finite_fields(pat.file_name, {{pat.xmin, "xmin"}, {pat.step, "step"}})) return;
      pat.xmax = pat.xmin + static_cast<float>(pat.npts - 1) * pat.step;
      h = step_header(pat);
      break;
    }
    const Rd r = list_read(line, h);
    store(pat, h);
    if (r != Rd::ok) {
      if (++failed == 8) {
        set_error(" Error on Intensity file, check your instr parameter");
        return;
      }
      continue;
    }
    if (!finite_steps(pat)) return;
    if (!(h.step > 1.0e-6)) {
      set_error(" Error in Intensity file, check your instr parameter!");
      return;
    }
    pat.npts = point_count(h, 1.5);
    break;
  }
  if (pat.npts < 11 || h.xmin > h.xmax || h.step > h.xmax || !std::isfinite(pat.xmax)) {
    set_error(" Error in Intensity file, check your instr parameter!");
    return;
  }
  // Each intensity takes at least one character and one separator, or
  // stands in a repeat.
  if (list_exceeds_file(pat.npts, unit, 2)) {
    set_error(" Error in Intensity file, check your instr parameter");
    return;
  }
  // The intensities read into an array of their own, which becomes y;
  // x and sigma are then written once from them (no zeros first), and
  // the range and finiteness of y found on the way.
  std::vector<float> ys;
  ys.reserve(static_cast<std::size_t>(pat.npts));
  string_utilities::ask_huge_pages(ys.data(), ys.capacity() * sizeof(float));
  if (list_read_reals(unit, ys, pat.npts) != Rd::ok) {
    // As before: the arrays allocated, y holding what was read.
    allocate_taking_y(pat, ys);
    set_error(" Error in Intensity file, check your instr parameter");
    return;
  }
  allocate_variances_as_y(pat, ys);
}

}  // namespace diffraction_patterns_mod
