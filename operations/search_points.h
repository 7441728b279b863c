#pragma once
// The automatic search of peaks and background points.

#include <string>

namespace search_points {

// 1 single peaks, 2..4 Cu, Mo, Co K-alpha doublets; set when dialog 148 is
// confirmed.
inline int PeakSearchType = 1;

void peak_autodetect2(int& status, std::string& message);
void background_autodetect(int& status, std::string& message);

}  // namespace search_points
