#pragma once
// The automatic search of peaks and background points.

#include <string>

#include "state/tvar_param_global.h"

namespace search_points {

// 1 single peaks, 2..4 Cu, Mo, Co K-alpha doublets; set when dialog 148 is
// confirmed. Held in the global state, which the peak files read.
using tvar_param_global::PeakSearchType;

void peak_autodetect2(int& status, std::string& message);
void background_autodetect(int& status, std::string& message);

}  // namespace search_points
