// Reader of the refinement program's profile file: the old layout, the
// integrated-intensity list and the column layout in its two variants.

#include "profiles/tvar_format_files.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "profiles/tvar_format_files_internal.h"
#include "state/tvar_oper_profiles.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"
#include "utilities/whole_files.h"

namespace tvar_format_files {

namespace g = tvar_param_global;
namespace fio = fortran_io;
namespace su = string_utilities;

namespace detail {

// Cuts at the last occurrence of the separator's first character, which goes into neither part.
// With no separator, or one at the very start, dir is empty and the whole path becomes the name.
void split_path(const std::string& path, std::string& dir, std::string& name) {
  const std::string& p = path;
  const std::size_t pos = g::PathSep.empty() ? std::string::npos : p.rfind(g::PathSep[0]);
  if (pos == std::string::npos || pos == 0) {
    dir.clear();
    name = p;
  } else {
    dir = p.substr(0, pos);
    name = p.substr(pos + 1);
  }
}

bool not_found(const std::string& path) {
  return whole_files::what_stands(path) == whole_files::standing::nothing;
}

// The reason, when there is one, follows after a carriage return, so it stands apart from the
// fixed text in the message.
std::string open_failure(const std::string& path) {
  const std::string why = whole_files::reading_refusal(path);
  return "Error open file" + (why.empty() ? std::string() : "\r" + why);
}

// Empties both records, so that nothing of the profile read before can mix with the new one.
void release_all(typebas& bas, typeadd& add) {
  tvar_oper_profiles::flush_typebas(bas);
  diffraction_patterns_mod::purge_diffraction_pattern(bas, "DATA");
  tvar_oper_profiles::flush_typeadd(add);
}

// A unit of -1 marks a failure, whether no unit was to be had or the file did not open; the
// destructor then has nothing to close.
OpenFile::OpenFile(const std::string& path) {
  su::get_logunit(unit_);
  if (unit_ < 0 || !su::open_unit(unit_, path, su::unit_access::read)) unit_ = -1;
}

// Closes the unit on each way out of the reader, including its many early returns on errors.
OpenFile::~OpenFile() {
  if (unit_ >= 0) su::close_unit(unit_);
}

int OpenFile::count_lines() {
  std::string_view l;
  int n = 0;
  while (su::read_record(unit_, l) == 0) ++n;
  su::rewind_unit(unit_);
  return n;
}

}  // namespace detail

namespace {

constexpr float kPi = 3.14159265358979f;
// Dividing by 360 instead of 180 halves the angle: the abscissa is 2theta, and the correction
// needs theta in radians.
constexpr float kInv360 = 1.0f / 360.0f;

// Counts beyond what a file of `lines` lines can hold are refused before
// anything is allocated for them (no section holds more than 24 values a
// line; the margin keeps every shorter file reaching the read that fails).
std::int64_t value_bound(int lines) { return 24LL * lines + 1000000LL; }

const char* const kCountsTooLarge = "ERROR: counts exceed the length of the file";
const char* const kTooManyPhases = "ERROR: more than 16 phases (or a negative number of phases)";
const char* const kTooManyRegions =
    "ERROR: more than 10 excluded regions (or a negative number of regions)";

// Swapping with a fresh vector leaves n zero values and lets go of the old storage. The count must
// be checked beforehand, because a negative n would turn into a huge size.
template <class T>
void zeros(std::vector<T>& v, std::int64_t n) {
  std::vector<T>(static_cast<std::size_t>(n)).swap(v);
}

// A read of one statement: the result is true when every target got a value.
template <class... T>
bool fixed(fio::line_source& src, const fio::format& f, T&&... t) {
  return fio::read_fixed(src, f, std::forward<T>(t)...).ok();
}

// Indices in three columns each: 1, 0, -1 of phase 2 give " (  1  0 -1) ph: 2". The vector is
// added when vk is given, and the text is padded or cut to 60 characters.
std::string indice_text(int h, int k, int l, int phase, const float* vk) {
  std::string t = " (" + fio::edit_i(h, 3) + fio::edit_i(k, 3) + fio::edit_i(l, 3) +
                  ") ph:" + fio::edit_i(phase, 2);
  if (vk)
    t += ", nvk[" + fio::edit_f(vk[0], 7, 4) + fio::edit_f(vk[1], 7, 4) + fio::edit_f(vk[2], 7, 4) +
         "]";
  t.resize(60, ' ');
  return t;
}

// The text of reflection i from its indices, phase and propagation vector.
void set_reflection(typeadd& add, std::size_t i, int h, int k, int l, int phase) {
  const float* vk = nullptr;
  const int j = add.has_ReflPropagV ? add.ReflPropagV[i] : 0;
  // The vector number j counts from 1, and 0 means none. Phase and j can come straight from the
  // file, so both are checked against Vk; when either is out of range, the text is written without
  // a vector.
  if (j >= 1 && phase >= 1 && phase <= static_cast<int>(add.Vk.size()) &&
      j <= static_cast<int>(add.Vk[static_cast<std::size_t>(phase - 1)].size()))
    vk = add.Vk[static_cast<std::size_t>(phase - 1)][static_cast<std::size_t>(j - 1)].data();
  add.ReflIndiceText[i] = indice_text(h, k, l, phase, vk);
}

// Allocates Nvk, Vk and, for NRefl > 0, the five reflection arrays.
void allocate_reflections(typeadd& add, const std::vector<int>& nvk) {
  add.Nvk = nvk;
  add.has_Nvk = true;
  // Each phase gets room for the largest number of vectors, not for its own: nvk = {0, 2} gives
  // both phases two slots, and those of phase 1 stay zero. Loops over a phase's real vectors must
  // therefore stop at Nvk.
  const int m = nvk.empty() ? 0 : *std::max_element(nvk.begin(), nvk.end());
  add.Vk.assign(nvk.size(), std::vector<std::array<float, 3>>(static_cast<std::size_t>(m),
                                                              std::array<float, 3>{}));
  add.has_Vk = true;
  // With no reflections the arrays and their has_ flags stay as release_all left them.
  if (add.NRefl > 0) {
    zeros(add.ReflCode, add.NRefl);
    zeros(add.ReflPropagV, add.NRefl);
    zeros(add.ReflNPhase, add.NRefl);
    zeros(add.ReflXpos, add.NRefl);
    add.ReflIndiceText.assign(static_cast<std::size_t>(add.NRefl), std::string());
    add.has_ReflCode = add.has_ReflPropagV = add.has_ReflNPhase = add.has_ReflXpos =
        add.has_ReflIndiceText = true;
  }
}

// The caller checks npts first, against both 1 and value_bound, because the three arrays are
// allocated here at once.
void allocate_points(typebas& bas, int npts) {
  bas.npts = npts;
  zeros(bas.x, npts);
  zeros(bas.y, npts);
  zeros(bas.ycalc, npts);
  bas.has_x = bas.has_y = bas.has_ycalc = true;
}

// Needs y and ycalc filled for npts points. With no points the result is -FLT_MAX.
float largest_y_ycalc(const typebas& bas) {
  float m = -FLT_MAX;
  for (int i = 0; i < bas.npts; ++i) m = std::max({m, bas.y[i], bas.ycalc[i]});
  return m;
}

// Reads the propagation vectors of every phase, one line a vector.
bool read_vectors(fio::line_source& src, typeadd& add) {
  static const fio::format f("(3F10.5)");
  // Only the Nvk[p] vectors a phase declares have lines in the file; its spare slots in Vk are
  // passed over.
  for (std::size_t p = 0; p < add.Vk.size(); ++p)
    for (int v = 0; v < add.Nvk[p]; ++v) {
      auto& vec = add.Vk[p][static_cast<std::size_t>(v)];
      if (!fixed(src, f, vec[0], vec[1], vec[2])) return false;
    }
  return true;
}

// Counts of reflections and vectors are read; checks them and fills NRefl.
// Returns the failure message, or nullptr.
const char* take_counts(typeadd& add, const std::vector<int>& ic, const std::vector<int>& nvk,
                        int lines, const char* bad_counts) {
  // Summed in 64 bits, so that large counts from a damaged file cannot wrap round and slip under
  // the limit below.
  std::int64_t nrefl = 0, nvec = 0;
  for (std::size_t p = 0; p < ic.size(); ++p) {
    if (ic[p] < 0 || nvk[p] < 0) return bad_counts;
    nrefl += ic[p];
    nvec += nvk[p];
  }
  // A vector takes a line of its own, so there cannot be more vectors than lines; several
  // reflections can share a line and get the wider bound. This must stand before
  // allocate_reflections, which allocates by these counts.
  if (nrefl > value_bound(lines) || nvec > lines) return kCountsTooLarge;
  add.NRefl = static_cast<int>(nrefl);
  allocate_reflections(add, nvk);
  return nullptr;
}

bool any_vector(const std::vector<int>& nvk) {
  return std::any_of(nvk.begin(), nvk.end(), [](int n) { return n > 0; });
}

// ---------------------------------------------------------------- old layout

const char* read_old(fio::line_source& src, int lines, typebas& bas, typeadd& add) {
  static const fio::format f3("(2F8.3,F8.5,I8)"), f4("(I3,I7,5F10.5)"), fcounts("(8I5,8I3)"),
      fint("(8(F7.0,1X))"), fcode("(8I10)"), fpos("(10F8.3)"), fnexc("(I8)"), freg("(2F8.2)"),
      fpv("(24I3)");
  // The sections follow in fixed order: header, counts, observed and calculated values, reflection
  // codes and positions, excluded regions, then vectors. The reads must keep this order, as each
  // starts where the last one stopped.
  float thmax = 0, thmin = 0, ste = 0;
  int ivers = 0;
  if (!fixed(src, f3, thmax, thmin, ste, ivers)) return "ERROR: thmax,thmin,ste,ivers";
  bas.xmin = thmin;
  bas.xmax = thmax;
  int nph = 0, npts = 0;
  float lambda1 = 0, lambda2 = 0, glb1 = 0, glb8 = 0, glb9 = 0;
  if (!fixed(src, f4, nph, npts, lambda1, lambda2, glb1, glb8, glb9))
    return "ERROR: nphases,npts,lambda1,lambda2,glb1,glb8,glb9";
  bas.xconv[0] = lambda1;
  bas.xconv[1] = lambda2;
  if (npts < 1) return "ERROR: npts <= 0";
  // Refused before the allocation, so a wrong count in a short file costs an error message and no
  // memory.
  if (npts > value_bound(lines)) return kCountsTooLarge;
  allocate_points(bas, npts);
  if (nph < 0 || nph > g::MaxPhases) return kTooManyPhases;
  add.NPhases = nph;

  std::vector<int> ic(static_cast<std::size_t>(nph)), nvk(static_cast<std::size_t>(nph));
  const int first = std::min(nph, 8);
  {
    fio::fixed_reader r(fcounts, src);
    // All reflection counts come first and then all vector numbers, in one statement, so the
    // fields are used up in order. With two phases the vector numbers take the third and fourth I5
    // fields, not the I3 ones.
    for (int p = 0; p < first; ++p) r.get(ic[static_cast<std::size_t>(p)]);
    for (int p = 0; p < first; ++p) r.get(nvk[static_cast<std::size_t>(p)]);
    if (!r.finish())
      return nph <= 8 ? "ERROR: reading nphases <= 8" : "ERROR: reading nphases > 8 (Part 1)";
  }
  if (nph > 8) {
    const std::string k = std::to_string(nph - 8);
    // The phases past the eighth have a statement of their own, with a format made to their
    // number: 11 phases give "(3I5,3I5,I5)". The last field is read but not used, since this
    // layout gives its number of regions further on.
    const fio::format f6("(" + k + "I5," + k + "I5,I5)");
    fio::fixed_reader r(f6, src);
    for (int p = 8; p < nph; ++p) r.get(ic[static_cast<std::size_t>(p)]);
    for (int p = 8; p < nph; ++p) r.get(nvk[static_cast<std::size_t>(p)]);
    int further = 0;
    r.get(further);
    if (!r.finish()) return "ERROR: reading nphases > 8 (Part 2)";
  }
  if (const char* e = take_counts(
          add, ic, nvk, lines,
          nph <= 8 ? "ERROR: reading nphases <= 8" : "ERROR: reading nphases > 8 (Part 2)"))
    return e;

  // The length of the vector says how many values are read, eight to a line: 20 points take three
  // lines. This is why allocate_points and take_counts had to come first.
  if (!fixed(src, fint, bas.y)) return "ERROR: reading Yobs values";
  if (!fixed(src, fint, bas.ycalc)) return "ERROR: reading Ycalc values";
  if (!fixed(src, fcode, add.ReflCode)) return "ERROR: loading reflection codes";
  std::vector<int> h(add.ReflCode.size()), k(h.size()), l(h.size());
  // Phase goes into the record at once, but the indices wait in local arrays: the reflection texts
  // need the vectors, which come later in the file.
  for (std::size_t i = 0; i < add.ReflCode.size(); ++i)
    unpack_reflection_code(add.ReflCode[i], add.ReflNPhase[i], h[i], k[i], l[i]);
  if (!fixed(src, fpos, add.ReflXpos)) return "ERROR: loading angular positions of reflections";

  int nexc = 0;
  if (!fixed(src, fnexc, nexc)) return "ERROR: reading number of exclude regions";
  if (nexc < 0 || nexc > g::MaxExclRegions) return kTooManyRegions;
  for (int r = 0; r < nexc; ++r) {
    float lo = 0, hi = 0;
    if (!fixed(src, freg, lo, hi)) return "ERROR: reading exclude regions";
    // Limits get the same correction as the points' abscissas, so regions and points stay on one
    // scale.
    add.ExclRegMin[static_cast<std::size_t>(r)] = lo - ancla_angular(lo, glb1, glb8, glb9);
    add.ExclRegMax[static_cast<std::size_t>(r)] = hi - ancla_angular(hi, glb1, glb8, glb9);
    // Raised after each region is stored, so a failure on a later one leaves a count that covers
    // complete regions only.
    add.NExclReg = r + 1;
  }

  // Without vectors the file has neither of these sections, and ReflPropagV keeps the zeros of its
  // allocation, meaning no vector.
  if (any_vector(nvk)) {
    if (!read_vectors(src, add)) return "ERROR: reading propagation vectors";
    if (!fixed(src, fpv, add.ReflPropagV)) return "ERROR: reading indices of propagation vectors";
  }
  for (std::size_t i = 0; i < add.ReflCode.size(); ++i)
    set_reflection(add, i, h[i], k[i], l[i], add.ReflNPhase[i]);

  for (int i = 0; i < npts; ++i) {
    // This layout stores no abscissas; they follow from start and step. With thmin = 10 and ste =
    // 0.02, point 100 lies at 12 before the correction. Multiplying, rather than adding the step
    // again and again, keeps rounding errors from piling up.
    float x = thmin + static_cast<float>(i) * ste;
    bas.x[static_cast<std::size_t>(i)] = x - ancla_angular(x, glb1, glb8, glb9);
  }
  bas.ymax = largest_y_ycalc(bas);
  bas.ymin = *std::min_element(bas.y.begin(), bas.y.end());
  // A 2theta angle cannot exceed 180 degrees, so a first abscissa beyond that means time of
  // flight.
  bas.scat_var = bas.x[0] <= 180.0f ? "2theta" : "TOF";
  return nullptr;
}

// ---------------------------------------------------- integrated-intensity list

const char* read_list_layout(fio::line_source& src, typebas& bas, typeadd& add) {
  // Blank lines carry no reflection; every other line must hold its eight values.
  std::vector<std::string> rows;
  std::string_view l;
  // The rows are collected first because this layout states no count: their number sets the size
  // of the arrays.
  while (src.next(l))
    if (l.find_first_not_of(' ') != std::string_view::npos) rows.emplace_back(l);
  const int n = static_cast<int>(rows.size());
  bas.npts = n;
  zeros(bas.x, n);
  zeros(bas.y, n);
  zeros(bas.ycalc, n);
  bas.has_x = bas.has_y = bas.has_ycalc = true;
  add.NRefl = n;
  add.NPhases = 1;
  // One phase without propagation vectors. NRefl has to be set before the call, since it decides
  // how long the reflection arrays become.
  allocate_reflections(add, {0});
  for (int i = 0; i < n; ++i) {
    const auto s = static_cast<std::size_t>(i);
    float d1 = 0, d2 = 0;
    int h = 0, k = 0, lidx = 0;
    // The fourth and fifth values are read into d1 and d2 merely to reach the indices behind them,
    // and are then dropped.
    if (!fio::read_list(rows[s], bas.x[s], bas.y[s], bas.ycalc[s], d1, d2, h, k, lidx).ok())
      return "ERROR: reading the integrated-intensity list";
    // Each row is a point and a reflection at once, so both share the same abscissa.
    add.ReflXpos[s] = bas.x[s];
    add.ReflNPhase[s] = 1;
    add.ReflCode[s] = pack_reflection_code(1, h, k, lidx);
    set_reflection(add, s, h, k, lidx, 1);
  }
  // The starting values are the opposite extremes, so the first row replaces them. An empty list
  // keeps them, which nonfinite_value allows for.
  bas.xmin = FLT_MAX;
  bas.xmax = -FLT_MAX;
  bas.ymin = FLT_MAX;
  for (int i = 0; i < n; ++i) {
    const auto s = static_cast<std::size_t>(i);
    bas.xmin = std::min(bas.xmin, bas.x[s]);
    bas.xmax = std::max(bas.xmax, bas.x[s]);
    bas.ymin = std::min(bas.ymin, bas.y[s]);
  }
  bas.ymax = largest_y_ycalc(bas);
  bas.scat_var = "mono";
  // Replaces the "PRF" that read_format_prf set beforehand; the quick view looks for this value to
  // draw markers without a line.
  add.ProfKind = "MONO";
  return nullptr;
}

// -------------------------------------------------------------- column layout

const char* read_columns(fio::line_source& src, int lines, const std::string& line2, typebas& bas,
                         typeadd& add) {
  static const fio::format f7("(I3,I7,5F12.5)"), f8("(I3,I7,5F12.5,I5)"), freg("(2F14.5)"),
      fprof("(F12.4,A1,F8.0,A1,F8.0,A1,F8.0,A1,F8.0)"), frefl("(F12.4,37X,I8,A1,A1,3I3,A1,A1,I3)"),
      fboth("(F12.4,A1,F8.0,A1,F8.0,A1,F8.0,A1,F8.0,A1,F12.4,A1,I8,A1,A1,3I3,A1,A1,I3)");
  int nph = 0, npts = 0, tofflag = 0;
  float lambda1 = 0, lambda2 = 0, glb1 = 0, glb8 = 0, glb9 = 0;
  bool tof = false;
  const int ncol = number_columns(line2);
  if (ncol == 7) {
    if (!fio::read_fixed(line2, f7, nph, npts, lambda1, lambda2, glb1, glb8, glb9).ok())
      return "Error reading (col=7): nphases,npts,lambda1,lambda2, glb1, ...";
    // This form of the line has no flag for time of flight, so the size of glb8 decides: above 10
    // it is taken as TOF. The longer form below carries the flag itself.
    tof = glb8 > 10.0f;
  } else if (ncol == 8) {
    if (!fio::read_fixed(line2, f8, nph, npts, lambda1, lambda2, glb1, glb8, glb9, tofflag).ok())
      return "Error reading (col=8): nphases,npts,lambda1,lambda2, glb1, ...";
    tof = tofflag == 1;
  } else {
    return "Error in number of columns";
  }
  bas.scat_var = tof ? "TOF" : "2theta";
  // For TOF data the two conversion values are glb8 and glb9 in place of the wavelengths. They are
  // then not angular terms, which is why ancla_angular is told to use the zero alone.
  bas.xconv[0] = tof ? glb8 : lambda1;
  bas.xconv[1] = tof ? glb9 : lambda2;
  if (npts < 1) return "ERROR Format Special: npts <= 0";
  if (npts > value_bound(lines)) return kCountsTooLarge;
  allocate_points(bas, npts);
  if (nph < 0 || nph > g::MaxPhases) return kTooManyPhases;
  add.NPhases = nph;

  std::vector<int> ic(static_cast<std::size_t>(nph)), nvk(static_cast<std::size_t>(nph));
  int nexc = 0;
  {
    const int first = std::min(nph, 8);
    fio::list_reader r(src);
    for (int p = 0; p < first; ++p) r.get(ic[static_cast<std::size_t>(p)]);
    for (int p = 0; p < first; ++p) r.get(nvk[static_cast<std::size_t>(p)]);
    // The number of excluded regions closes the list: on the first statement for up to eight
    // phases, otherwise on the second. Reading it here for more phases would take a value that
    // belongs elsewhere.
    if (nph <= 8) r.get(nexc);
    if (!r.result().ok()) return "Error reading: ic, nvk";
  }
  if (nph > 8) {
    fio::list_reader r(src);
    for (int p = 8; p < nph; ++p) r.get(ic[static_cast<std::size_t>(p)]);
    for (int p = 8; p < nph; ++p) r.get(nvk[static_cast<std::size_t>(p)]);
    r.get(nexc);
    if (!r.result().ok()) return "Error reading: ic, nvk";
  }
  if (const char* e = take_counts(add, ic, nvk, lines, "Error reading: ic, nvk")) return e;
  if (nexc < 0 || nexc > g::MaxExclRegions) return kTooManyRegions;
  // Sized by NRefl, which take_counts has just set. The tick offsets stay here until the phases
  // can be worked out from them.
  std::vector<int> tick(static_cast<std::size_t>(add.NRefl)), h(tick.size()), k(tick.size()),
      l(tick.size());

  // The vectors stand before the excluded regions in this layout, the reverse of the old one.
  if (any_vector(nvk) && !read_vectors(src, add)) return "Error reading propagation vectors";
  for (int r = 0; r < nexc; ++r) {
    float lo = 0, hi = 0;
    if (!fixed(src, freg, lo, hi)) return "Error reading excluded regions";
    const auto s = static_cast<std::size_t>(r);
    add.ExclRegMin[s] = lo - ancla_angular(lo, glb1, glb8, glb9, tof);
    add.ExclRegMax[s] = hi - ancla_angular(hi, glb1, glb8, glb9, tof);
    add.NExclReg = r + 1;
  }

  std::string_view head;
  if (!src.next(head)) return "Error reading headings of columns";
  head = head.substr(0, text_model::cut_length(head, 132));
  const std::size_t len = string_utilities::trim_right(head).size();
  // The length of the heading line, without trailing blanks, tells the variants apart: 46
  // characters mean points first and reflections after them, 52 mean both side by side on the same
  // lines.
  const bool plus3 = len == 46;
  if (!plus3 && len != 52) return "Error! Prf is not => Prf=+3 or Prf=-3!";

  std::string c;  // separators
  // Corrects x in place, with the uncorrected value as input, so it must run exactly once for each
  // point read.
  const auto point = [&](std::size_t i) {
    float& x = bas.x[i];
    x -= ancla_angular(x, glb1, glb8, glb9, tof);
  };
  const auto profile_line = [&](std::size_t i) {
    float d1 = 0, d2 = 0;
    if (!fixed(src, fprof, bas.x[i], c, bas.y[i], c, bas.ycalc[i], c, d1, c, d2)) return false;
    point(i);
    return true;
  };
  const auto n = static_cast<std::size_t>(npts);
  if (plus3) {
    for (std::size_t i = 0; i < n; ++i)
      if (!profile_line(i)) return "Error reading profile for Prf=+3";
    // The reflections start after the last point. Their format skips 37 columns after the
    // position, and the single-character fields all land in c, which is overwritten and not looked
    // at.
    for (std::size_t j = 0; j < tick.size(); ++j)
      if (!fixed(src, frefl, add.ReflXpos[j], tick[j], c, c, h[j], k[j], l[j], c, c,
                 add.ReflPropagV[j]))
        return "Error reading reflections for Prf=+3";
  } else {
    // Lines with both parts go as far as the shorter of the two lists: 1000 points and 40
    // reflections give 40 full lines, and the loop after it reads 960 lines for their profile
    // part.
    const std::size_t both = std::min(n, tick.size());
    for (std::size_t i = 0; i < both; ++i) {
      float d1 = 0, d2 = 0;
      if (!fixed(src, fboth, bas.x[i], c, bas.y[i], c, bas.ycalc[i], c, d1, c, d2, c,
                 add.ReflXpos[i], c, tick[i], c, c, h[i], k[i], l[i], c, c, add.ReflPropagV[i]))
        return "Error reading profile for Prf=-3";
      point(i);
    }
    for (std::size_t i = both; i < n; ++i)
      if (!profile_line(i)) return "Error reading profile for Prf=-3";
    if (tick.size() > n) {
      // Reflections beyond the last line have no line of their own: they are
      // left out rather than kept with positions the file never gave.
      add.NRefl = npts;
      // The arrays are cut together with tick, so that they agree with NRefl. The local h, k and l
      // stay longer, which does no harm because the loop below runs over tick.
      for (auto* v : {&add.ReflCode, &add.ReflPropagV, &add.ReflNPhase}) v->resize(n);
      add.ReflXpos.resize(n);
      add.ReflIndiceText.resize(n);
      tick.resize(n);
    }
  }

  // Must be final before the phases are assigned, because the spacing of the tick rows derives
  // from it.
  bas.ymax = largest_y_ycalc(bas);
  // Tick rows: phase p is drawn at offset -(p-1)*s; a reflection belongs to
  // the phase of its offset, or to the nearest row when none matches.
  const double sd = std::trunc(static_cast<double>(bas.ymax) * 0.0625);
  const std::int64_t s = static_cast<std::int64_t>(
      std::clamp(sd, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
  for (std::size_t j = 0; j < tick.size(); ++j) {
    int p = 0;
    for (int q = 1; q <= nph && p == 0; ++q)
      if (-(q - 1) * s == tick[j]) p = q;
    if (p == 0) {
      // Nearest row when no offset matches: with s = 500, an offset of -740 gives 2.48 and so
      // phase 2. A maximum below 16 makes s zero, and the row is then 1 to avoid dividing by it.
      // The clamp keeps the result among the phases of the file.
      const double row =
          s != 0 ? -static_cast<double>(tick[j]) / static_cast<double>(s) + 1.0 : 1.0;
      p = static_cast<int>(std::clamp(std::lround(row), 1L, static_cast<long>(std::max(nph, 1))));
    }
    add.ReflNPhase[j] = p;
    // The file holds no packed codes in this layout, so they are built here to fill the same field
    // the old layout reads.
    add.ReflCode[j] = pack_reflection_code(p, h[j], k[j], l[j]);
    set_reflection(add, j, h[j], k[j], l[j], p);
  }
  // Taken from the ends rather than searched for, so the range relies on the file listing its
  // points in ascending order.
  bas.xmin = bas.x.front();
  bas.xmax = bas.x.back();
  bas.ymin = FLT_MAX;
  // Calculated values count as well here, whereas the old layout and the list take the minimum of
  // the observed ones alone.
  for (std::size_t i = 0; i < n; ++i) bas.ymin = std::min({bas.ymin, bas.y[i], bas.ycalc[i]});
  return nullptr;
}

// True when the first n values are finite; `at` is the first that is not.
bool all_finite(const std::vector<float>& v, std::size_t n, std::size_t& at) {
  for (at = 0; at < std::min(n, v.size()); ++at)
    if (!std::isfinite(v[at])) return false;
  return true;
}

// A value of the file (or computed from it) that is no finite number: a
// field beyond the range of a real ("1e300"), "nan" or "inf". Such a file is
// refused rather than drawn: the message names the first one (empty when
// every value is finite).
std::string nonfinite_value(const typebas& bas, const typeadd& add) {
  // Positions are counted from 1 in the message, so index 0 is reported as "point 1".
  const auto where = [](const char* what, std::size_t i) {
    return "ERROR: not a finite number (" + std::string(what) + " " + std::to_string(i + 1) + ")";
  };
  const auto n = static_cast<std::size_t>(std::max(bas.npts, 0));
  std::size_t at = 0;
  // Abscissas are checked first, then observed and calculated values; a bad abscissa at point 9 is
  // therefore named before a bad intensity at point 3.
  for (const std::vector<float>* v : {&bas.x, &bas.y, &bas.ycalc})
    if (!all_finite(*v, n, at)) return where("point", at);
  if (!all_finite(add.ReflXpos, static_cast<std::size_t>(std::max(add.NRefl, 0)), at))
    return where("reflection", at);
  for (int r = 0; r < add.NExclReg && r < g::MaxExclRegions; ++r) {
    const auto s = static_cast<std::size_t>(r);
    if (!std::isfinite(add.ExclRegMin[s]) || !std::isfinite(add.ExclRegMax[s]))
      return where("excluded region", s);
  }
  for (std::size_t p = 0; p < add.Vk.size(); ++p)
    for (const auto& vec : add.Vk[p])
      for (float c : vec)
        if (!std::isfinite(c)) return where("propagation vector of phase", p);
  const float header[] = {bas.xconv[0], bas.xconv[1]};
  for (float h : header)
    if (!std::isfinite(h)) return "ERROR: not a finite number (header)";
  // An empty integrated-intensity list keeps its ranges at the largest real.
  if (n > 0)
    for (float r : {bas.xmin, bas.xmax, bas.ymin, bas.ymax})
      if (!std::isfinite(r)) return "ERROR: not a finite number (header)";
  return {};
}

}  // namespace

// The correction that callers subtract from an abscissa: zero + sycos * cos(theta) + sysin *
// sin(theta), with theta half of tth. For zero = 0.1, sycos = 0.05, sysin = 0 and tth = 120, theta
// is 60 degrees and the result 0.125. With only_zero the angular terms are left out.
float ancla_angular(float tth, float zero, float sycos, float sysin, bool only_zero) {
  if (only_zero) return zero;
  const long double theta = static_cast<long double>(kPi) * tth * static_cast<long double>(kInv360);
  const long double r =
      static_cast<long double>(zero) + sycos * std::cos(theta) + sysin * std::sin(theta);
  return static_cast<float>(r);
}

int number_columns(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  line.remove_prefix(first);
  const std::size_t last = line.find_last_not_of(' ');
  int n = 0;
  for (std::size_t i = 1; i <= last; ++i)
    if (line[i] != ' ' && line[i - 1] == ' ') ++n;
  return n;
}

// Phase 1 with indices 1, 0, -1 has top byte 9 and lower bytes 129, 128 and 127, which gives
// 159481983. Phases 9 to 16 become c = -1 to -8, so the top byte still fits with its sign. Indices
// must lie in -128..127, otherwise they spill into the neighbouring byte.
int pack_reflection_code(int phase, int h, int k, int l) {
  const std::int64_t c = phase <= 8 ? phase : 8 - phase;
  const std::int64_t code = (8 * c + 1) * (1LL << 24) + (h + 128LL) * (1LL << 16) +
                            (k + 128LL) * (1LL << 8) + (l + 128LL);
  return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(code)));
}

void unpack_reflection_code(int code, int& phase, int& h, int& k, int& l) {
  // The top byte holds 8c+1 (negative for phases 9..16), the three lower
  // bytes the indices offset by 128; both are read from the bits as packed.
  const std::int64_t top = static_cast<std::int64_t>(code) >> 24;  // floor division by 2^24
  // The top byte minus 1 is a multiple of 8 for packed codes, so the division is exact for
  // negative values too: -7 gives c = -1 and phase 9. A code from a file is not checked, so the
  // phase can fall outside 1..16.
  const std::int64_t c = (top - 1) / 8;
  phase = static_cast<int>(c >= 0 ? c : 8 - c);
  const auto bits = static_cast<std::uint32_t>(code);
  h = static_cast<int>((bits >> 16) & 0xFFu) - 128;
  k = static_cast<int>((bits >> 8) & 0xFFu) - 128;
  l = static_cast<int>(bits & 0xFFu) - 128;
}

void read_format_prf(const std::string& filename, typebas& bas, typeadd& add, int& ierr,
                     std::string& message) {
  // Failure is assumed until the last line, so each early return reports an error without setting
  // it. After a failure the records may be partly filled, and message is written on failures only;
  // callers must go by ierr.
  ierr = 1;
  // Before the file is even looked for, so a missing file also leaves the records empty.
  detail::release_all(bas, add);
  const auto fail = [&](const char* text) { message = text; };
  if (detail::not_found(filename)) return fail("ERROR 00: File not found");
  detail::OpenFile file(filename);
  if (!file.ok()) {
    message = detail::open_failure(filename);
    return;
  }
  // Counted before src starts reading, since counting rewinds the unit. The layouts use the number
  // to refuse impossible counts.
  const int lines = file.count_lines();
  detail::split_path(filename, add.DirName, add.FileName);
  add.ProfKind = "PRF";
  su::unit_lines src(file.unit());

  std::string_view l;
  if (!src.next(l)) return fail("ERROR: Reading line 1");
  const std::string line1 = text_model::cut(l, 80);
  if (line1.compare(0, 4, "IGOR") == 0) return fail("ERROR: file type IGOR");
  bas.title = line1;
  if (!src.next(l)) return fail("ERROR: Reading line 2");
  const std::string line2 = text_model::cut(l, 80);

  const char* e = nullptr;
  if (line2.compare(0, 4, "3111") == 0)
    e = read_old(src, lines, bas, add);
  else if (line2.compare(0, 4, " Sin") == 0)
    e = read_list_layout(src, bas, add);
  else
    e = read_columns(src, lines, line2, bas, add);
  if (e) return fail(e);
  // Checked once here for all three layouts, after their corrections and ranges are computed, so
  // values that became non-finite in the arithmetic are caught as well.
  const std::string nonfinite = nonfinite_value(bas, add);
  if (!nonfinite.empty()) {
    message = nonfinite;
    return;
  }
  ierr = 0;
}

}  // namespace tvar_format_files
