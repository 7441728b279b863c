#pragma once
// The automatic search of peaks and background points in one profile over an
// abscissa range. The search reports through err_search / err_search_mess
// and shows nothing; a search that finds points writes them into
// "background.xy" or "peak.aps" in the current directory.

#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "state/tvar_param_global.h"

namespace search_points {

// The search parameters, edited by the detection dialogs and kept for the run.
extern float peak_threshold;      // fraction of the largest derivative swing
extern float shoulder_threshold;  // factor on the derivative noise near the background
extern float bkg_threshold;       // flatness threshold on the first derivative
extern int iterations;            // smoothing passes of the derivatives
// 1 single peaks, 2..4 Cu, Mo, Co K-alpha doublets. Held in the global state,
// which the peak files read.
using tvar_param_global::PeakSearchType;

extern bool err_search;
extern std::string err_search_mess;  // 120

// The result of a search: background points (x, y) or peaks (x, y, bkg).
struct PkbRecord {
  int n = 0;
  std::vector<float> x;
  std::vector<float> y;
  std::vector<float> bkg;
};

// mode "background" (trailing blanks ignored) searches background points,
// any other text peaks. pkb is filled only on success. The result file
// always holds the result that its caller keeps: a result of more than
// `max_points` points, which the caller refuses, is handed back (pkb.n
// says how many) without writing the file, and a peak search whose
// candidates all fail its checks hands back no peak and leaves "peak.aps"
// as it was.
//
// The result files bear the names the peak and background saves propose, so
// the file in the way may be a list the user saved. Before a search replaces
// a file that is not the one the last search wrote at that place (the same
// folder and the same text), `may_replace` is asked with the file's full
// path: false keeps the file, and the result is handed back all the same.
// Without it the file is replaced.
using replace_question = std::function<bool(const std::string& path)>;
void automatic_pkb_search(const tvar_param_global::typebas& pat, float xmin, float xmax,
                          const std::string& mode, PkbRecord& pkb,
                          int max_points = std::numeric_limits<int>::max(),
                          const replace_question& may_replace = {});

// Sorts the first n entries by increasing x, applying every exchange to y
// and (when not empty) z. Not stable.
void sort_by_increasing_order(std::span<float> x, std::span<float> y, int n,
                              std::span<float> z = {});

}  // namespace search_points
