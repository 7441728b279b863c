// Reader of the raw file of the 3T2 multidetector instrument: a twelve-line
// header, then for every step the 2theta of the step and the counts of every
// detector; one profile per detector.

#include <algorithm>
#include <cmath>

#include "profiles/tvar_format_files.h"
#include "profiles/tvar_format_files_internal.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace tvar_format_files {

namespace g = tvar_param_global;
namespace fio = fortran_io;
namespace su = string_utilities;

namespace {

constexpr std::size_t kLineLength = 400;

// The wavelength of line 2: the number after the first colon, when the line
// holds "lambda :"; 0 when the file gives none.
float wavelength_of(std::string_view line) {
  float lambda = 0.0f;
  if (line.find("lambda :") == std::string_view::npos) return 0.0f;
  const std::size_t colon = line.find(':');
  if (!fio::read_list(line.substr(colon + 1), lambda).ok()) return 0.0f;
  return lambda;
}

}  // namespace

void read_format_rawdata_3t2(const std::string& filename, int& ndet, int& nperfiles, int& ierr,
                             std::string& message) {
  ierr = 1;
  message.clear();
  if (detail::not_found(filename)) {
    message = "ERROR 00: File not found";
    return;
  }
  detail::OpenFile file(filename);
  if (!file.ok()) {
    message = detail::open_failure(filename);
    return;
  }
  std::string dir, name;
  detail::split_path(filename, dir, name);
  su::unit_lines src(file.unit());

  std::string_view l;
  std::string header[12];
  // Line k of the header (1-based); false at the end of the file.
  const auto line = [&](int k) {
    if (!src.next(l)) return false;
    header[k - 1] = text_model::cut(l, kLineLength);
    return true;
  };
  const auto fail = [&](const char* text) { message = text; };
  if (!line(1)) return fail("ERROR: Reading line #1");
  if (!line(2)) return fail("ERROR: Reading line #2: wavelenght");
  const float lambda = wavelength_of(header[1]);
  if (!line(3) || !line(4)) return fail("ERROR: Reading line #4:");
  if (!line(5)) return fail("ERROR: Reading line #5: detectors shift");
  std::vector<float> shift(50);
  ndet = 50;
  if (!fio::read_list(header[4], shift).ok()) {
    ndet = 20;
    shift.assign(20, 0.0f);
    if (!fio::read_list(header[4], shift).ok())
      return fail("ERROR: Reading line #5: detectors shift");
  }
  static const char* const later[] = {
      "ERROR: Reading line #6: alpha1 divergency", "ERROR: Reading line #7: monitor value",
      "ERROR: Reading line #8: omega", "ERROR: Reading line #9: sample temperature",
      "ERROR: Reading line #10: sample owner"};
  for (int k = 6; k <= 10; ++k)
    if (!line(k)) return fail(later[k - 6]);
  if (!line(11) || !line(12)) return fail("ERROR: Reading line #12: descriptors");

  // The data records, each 2theta and ndet counts, until one cannot be read.
  const auto per = static_cast<std::size_t>(ndet) + 1;
  std::vector<float> data, record(per);
  std::string note;
  for (;;) {
    const int start = src.line_number() + 1;
    fio::io_result r = fio::read_list(src, record);
    if (r.ok()) {
      data.insert(data.end(), record.begin(), record.end());
      continue;
    }
    if (r.status != fio::io_status::end_of_data || r.count > 0)
      note = "The data records of " + name + " end at line " + std::to_string(start) +
             ", which cannot be read: the lines from there on were left out.";
    break;
  }
  const int npts = static_cast<int>(data.size() / per);
  if (npts < 1) return fail("ERROR: no data records can be read");
  // A value beyond the range of a real ("1e300"), "nan" or "inf", or a
  // position that is none once shifted: the file is refused, not drawn.
  const auto finite = [](float v) { return std::isfinite(v); };
  if (!std::isfinite(lambda) || !std::all_of(shift.begin(), shift.end(), finite))
    return fail("ERROR: not a finite number in the header");
  for (std::size_t i = 0; i < data.size(); ++i)
    if (!std::isfinite(data[i]) ||
        (i % per == 0 && !std::all_of(shift.begin(), shift.end(),
                                      [&](float s) { return std::isfinite(data[i] - s); })))
      return fail("ERROR: not a finite number in the data records");
  if (nperfiles + ndet > g::MaxProfiles)
    return fail("The maximum number of profiles has been attained!");

  for (int j = 1; j <= ndet; ++j) {
    const int slot = nperfiles + j;
    typebas& bas = g::ProfileBas[static_cast<std::size_t>(slot)];
    typeadd& add = g::ProfileAdd[static_cast<std::size_t>(slot)];
    detail::release_all(bas, add);
    bas.npts = npts;
    bas.x.resize(static_cast<std::size_t>(npts));
    bas.y.resize(static_cast<std::size_t>(npts));
    bas.has_x = bas.has_y = true;
    bas.title = text_model::cut("Detector No. " + fio::edit_i(slot, 6) + " of " + name, 80);
    bas.scat_var = "2theta";
    bas.xconv[0] = bas.xconv[1] = lambda;
    const float s = shift[static_cast<std::size_t>(j - 1)];
    for (std::size_t i = 0; i < static_cast<std::size_t>(npts); ++i) {
      bas.x[i] = data[i * per] - s;
      bas.y[i] = data[i * per + static_cast<std::size_t>(j)];
    }
    const auto [xlo, xhi] = std::minmax_element(bas.x.begin(), bas.x.end());
    const auto [ylo, yhi] = std::minmax_element(bas.y.begin(), bas.y.end());
    bas.xmin = *xlo;
    bas.xmax = *xhi;
    bas.ymin = *ylo;
    bas.ymax = *yhi;
    add.FileName = name;
    add.DirName = dir;
    add.ProfKind = "RAW";
  }
  ierr = 0;
  nperfiles += ndet;
  message = note;
}

}  // namespace tvar_format_files
