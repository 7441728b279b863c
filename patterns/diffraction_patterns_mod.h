// diffraction_patterns_mod: the record of one powder-diffraction pattern,
// the operations that size and release its point arrays, the module's error
// state, and the readers of the pattern data files.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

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

// Field lengths of the record's texts and of the error message.
inline constexpr std::size_t title_len = 80;
inline constexpr std::size_t kind_len = 20;
inline constexpr std::size_t file_name_len = 512;
inline constexpr std::size_t mess_len = 150;

// Error state: set by a failed operation of the module; every message
// begins with one blank.
inline bool err_diffpatt = false;
inline std::string err_diffpatt_mess;

// Clears the error state.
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

}  // namespace diffraction_patterns_mod
