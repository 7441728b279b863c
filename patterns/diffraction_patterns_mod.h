// diffraction_patterns_mod: the record of one powder-diffraction pattern,
// the operations that size and release its point arrays, the module's error
// state, and the readers of the pattern data files.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/byte_masks.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"

namespace diffraction_patterns_mod {

// One measured or computed pattern. Texts are stored cut to the field
// lengths given beside them; arrays are 0-based (point i of the file is
// element i - 1).
struct typebas {
  std::string title;            // 80: title line of the data file
  std::string radiation_kind;   // 20: "neutrons_cw", "xrays_cw", "neutrons_tof" or "unknown"
  std::string scat_var;         // 20: "2theta", "TOF" or "mono"
  std::string instrument_text;  // 20: format code and keyword
  std::string file_name;        // 512: path the pattern was read from
  float xmin = 0.0f, xmax = 0.0f;
  float ymin = 0.0f, ymax = 0.0f;
  float monitor = 0.0f;
  float step = 0.0f;
  float sample_temp = 0.0f;
  float setpoint_temp = 0.0f;
  int npts = 0;
  bool constant_step = false;
  bool plot_y = false, plot_ycalc = false, plot_bgr = false, plot_sigma = false;
  bool has_x = false, has_y = false, has_ycalc = false, has_bgr = false, has_sigma = false,
       has_istat = false;
  // 2theta: lambda1, lambda2 (angstrom), ratio I(lambda2)/I(lambda1);
  // time of flight: dtt1, dtt2 (TOF = dtt1*d + dtt2*d^2).
  std::array<float, 3> xconv{0.0f, 0.0f, 0.0f};
  std::vector<float> x;      // abscissa
  std::vector<float> y;      // observed intensity
  std::vector<float> sigma;  // variance of y
  std::vector<int> istat;    // point status, 1 when allocated
  std::vector<float> ycalc;  // calculated intensity
  std::vector<float> bgr;    // background
};

// The library's own messages call the record by this name.
using Diffraction_Pattern = typebas;

// Field lengths of the record's texts and of the error message. The
// record's file_name is the file's name whole, and a message that names a
// file names it whole: cut, a name is another file's.
inline constexpr std::size_t title_len = 80;
inline constexpr std::size_t kind_len = 20;
inline constexpr std::size_t mess_len = 150;

// Error state: set by a failed operation of the module; every message
// begins with one blank. Each thread has its own, so that files can be read
// on several threads at once.
inline thread_local bool err_diffpatt = false;
inline thread_local std::string err_diffpatt_mess;
// Beside the error state, the notice of a read that succeeded but took less
// than the file announced (a SOCABIM file whose data end before the points
// of its header): blank when there is none. It names the file whole; the
// caller shows it beside the pattern.
inline thread_local std::string notice_diffpatt_mess;

// Clears the error state and the notice.
void init_err_diffpatt();

// Sizes the six arrays with pat.npts elements (n, when given, is stored in
// pat.npts first): y, ycalc, bgr, x, sigma zeroed, istat set to 1, and all
// ten flags set. npts <= 0 sets the error state and touches no array. The
// error state is not cleared on entry.
void allocate_diffraction_pattern(typebas& pat);
void allocate_diffraction_pattern(typebas& pat, int n);

// Releases the arrays chosen by mode (folded to upper case, trailing blanks
// ignored): "DATA" ycalc, bgr, sigma, istat; "DATAS" ycalc, bgr, istat;
// "RIETV" istat; "GRAPH" ycalc, bgr; "PRF" sigma. Any other mode does nothing.
void purge_diffraction_pattern(typebas& pat, std::string_view mode);

// The first point (1-based) among the first npts whose x, y, variance,
// calculated intensity or background is not a finite number; 0 when all
// are finite.
int first_nonfinite_point(const typebas& pat);

// A data file open for reading on a unit of the registry of
// string_utilities (get_logunit, open_unit): the unit a reader gets from the
// dispatch. Reads go record by record; a record can be read again after
// backspace, and the position can be kept and gone back to.
class Unit final : public fortran_io::line_source {
 public:
  // number: a unit connected for reading; size: the file's length in bytes.
  Unit(int number, std::size_t size);
  int number() const { return number_; }
  // Back to the start of the record read last.
  void backspace();
  void rewind();
  // Records read so far, and a return to the start of record `records`.
  std::size_t tell() const { return records_; }
  void seek(std::size_t records);
  std::size_t size() const { return size_; }
  // Everything from the next record to the end of the file as one text
  // into out (the file's own line ends; a text of many megabytes is read
  // without going through its lines): its length. The unit is then at the
  // end of the file.
  std::size_t read_rest(std::unique_ptr<char[]>& out);
  // The unread bytes of the file a piece at a time, as the file holds them
  // (line ends unchanged), without holding more of it than the unit's
  // buffer: the next piece into bytes, valid until the unit's next read;
  // false at the end of the file, and at once for standard input or with a
  // record to be read again after backspace (read those by records). Records
  // are not counted: tell() and seek() hold again after rewind().
  bool next_bytes(std::string_view& bytes);
  // The number of records from the next one to the end of the file,
  // counted without handing them out: the unit is then at the end of the
  // file (rewind to read them).
  long long count_rest();
  // True once a read met a line longer than the bound of the units'
  // records, or a file that goes on far beyond its length
  // (string_utilities::past_bound): the unit then reads nothing more, and
  // the file is refused.
  bool overrun() const;
  // The next record, as line_source::next gives it, without a call when
  // the record stands whole in the piece read last (the readers' data
  // loops). The records read here are not counted in line_number(), which
  // the readers never show.
  bool next(std::string_view& line) { return Unit::fetch(line); }
  // The unread bytes of the piece of the file read last, for a reader that
  // cuts whole records out of them itself (a data loop of one layout):
  // empty when the piece is used up, with a record to be read again after
  // backspace, and for standard input. Valid until the unit's next read.
  std::string_view piece_rest() const {
    if (!in_ || again_ || long_record_ || win_ == wend_) return {};
    return std::string_view(win_, static_cast<std::size_t>(wend_ - win_));
  }
  // The bytes of piece_rest() up to next (the start of a record in it, or
  // its end) taken as `records` records read, the last of them last (what
  // backspace then gives again).
  void take_records(const char* next, std::size_t records, std::string_view last) {
    win_ = next;
    records_ += records;
    last_ = last;
  }

 protected:
  // The next record (line_source::next); false at the end of the file. A
  // record whose line end stands in the piece of the file read last is cut
  // from it here, without a call: the readers take their data lines at the
  // speed of the bytes.
  bool fetch(std::string_view& line) override {
    if (!again_) {
      const char* const b = win_;
      const char* const e = byte_masks::line_end(b, wend_);
      // A '\r' that ends the piece may be followed by a '\n' of the next.
      if (e < wend_ && (*e == '\n' || e + 1 < wend_)) {
        win_ = e + 1 + (*e == '\r' && e[1] == '\n' ? 1 : 0);
        // (Both set from the same values: a copy of one into the other
        // would load what was just stored, which waits for the store.)
        const std::size_t n = static_cast<std::size_t>(e - b);
        line = std::string_view(b, n);
        last_ = std::string_view(b, n);
        ++records_;
        return true;
      }
    }
    return fetch_more(line);
  }

 private:
  // fetch for every other case: a record read again, a record that goes on
  // into the next piece of the file, the end of the file, standard input.
  bool fetch_more(std::string_view& line);
  // True when the piece holds no more unread bytes.
  bool piece_done() const { return win_ == wend_; }

  int number_;
  std::size_t size_;
  string_utilities::unit_stream* in_;  // the file's records; null for standard input
  std::size_t records_ = 0;
  std::string_view last_;
  bool again_ = false;
  bool overrun_ = false;  // standard input's line past the bound
  // The file is taken a piece at a time (string_utilities::next_bytes); the
  // unread bytes of the last piece are win_ .. wend_, and a record that goes
  // over into the next piece is put together in carry_.
  const char* win_ = nullptr;
  const char* wend_ = nullptr;
  std::string carry_;
  std::size_t taken_ = 0;     // bytes of the pieces taken since the file's start
  bool long_record_ = false;  // a record longer than the bound: nothing more is read
};

// Reads one pattern file into pat with the reader the format keyword mode
// chooses (upper case, first 12 characters; any keyword outside the table,
// and no keyword, read the free format). Success when err_diffpatt is false.
void read_pattern_one(const std::string& filename, typebas& pat,
                      std::optional<std::string_view> mode = std::nullopt);

// The readers. Each takes a unit open at the first record of the file and
// the record whose file_name is already set; on failure it sets the error
// state and returns. The dispatch sets radiation_kind, scat_var and
// instrument_text.
void read_pattern_free(Unit& unit, typebas& pat);
void read_pattern_xysigma(Unit& unit, typebas& pat);
void read_pattern_d1a_d2b(Unit& unit, typebas& pat);
void read_pattern_d1a_d2b_old(Unit& unit, typebas& pat);
void read_pattern_d1b_d20(Unit& unit, typebas& pat);
void read_pattern_dmc(Unit& unit, typebas& pat);
void read_pattern_g41(Unit& unit, typebas& pat);
void read_pattern_nls(Unit& unit, typebas& pat);
void read_pattern_gsas(Unit& unit, typebas& pat);
void read_pattern_panalytical_csv(Unit& unit, typebas& pat);
void read_pattern_panalytical_jcp(Unit& unit, typebas& pat);
void read_pattern_panalytical_udf(Unit& unit, typebas& pat);
void read_pattern_panalytical_xrdml(Unit& unit, typebas& pat);
void read_pattern_socabim(Unit& unit, typebas& pat);
void read_pattern_time_variable(Unit& unit, typebas& pat);

// Multi-bank time-of-flight files: every bank into pats[0 .. npat-1]. Each
// record must arrive with npts at least the number of data lines of its
// bank.
void read_pattern_isis_m(Unit& unit, std::vector<typebas>& pats, int npat);
// Opens filename and reads several patterns by mode ("ISIS"; "XYSIGMA" and
// "GSAS" are accepted and read nothing).
void read_pattern_mult(const std::string& filename, std::vector<typebas>& pats, int npat,
                       std::optional<std::string_view> mode = std::nullopt);

// Background: reads a file of points ("INT", linear interpolation) or
// polynomial coefficients ("POL") and sets pat.bgr; mode counts by its first
// three characters in any case.
void read_background_file(const std::string& filename, std::string_view mode, typebas& pat);
// bgr(i) = sum over j of bcoef(j)*(x(i)/bkpos - 1)^(j-1).
void set_background_poly(typebas& pat, float bkpos, const std::vector<float>& bcoef, int n);
// Linear interpolation between n increasing points (bckx, bcky); both need
// room for n + 1 elements (the last level is carried to xmax).
void set_background_inter(typebas& pat, std::vector<float>& bcky, std::vector<float>& bckx, int n);

}  // namespace diffraction_patterns_mod
