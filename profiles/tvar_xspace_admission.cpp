// The admission of a profile into the table, before any x-space decision:
// the same checks for data, profile, raw and buffer files, for the quick
// view's transfer and for the profile of a refinement run.

#include <cmath>

#include "profiles/tvar_xspace.h"
#include "utilities/string_utilities.h"

namespace tvar_xspace {

namespace g = tvar_param_global;

namespace {

// The first point (1-based) of the profile's arrays that is not finite, 0
// when there is none.
int first_nonfinite(const typebas& bas) {
  const auto n = static_cast<std::size_t>(std::max(bas.npts, 0));
  for (const std::vector<float>* v : {&bas.x, &bas.y, &bas.ycalc, &bas.sigma, &bas.bgr})
    for (std::size_t i = 0; i < std::min(n, v->size()); ++i)
      if (!std::isfinite((*v)[i])) return static_cast<int>(i) + 1;
  return 0;
}

const char* refusal(const typebas& bas) {
  if (!(bas.xmin < bas.xmax)) return "xmin value >= xmax value";
  if (bas.npts < 1) return "npts<1";
  if (bas.x.size() < static_cast<std::size_t>(bas.npts) ||
      !(bas.x[0] < bas.x[static_cast<std::size_t>(bas.npts - 1)]))
    return "x(1)>=x(npts)";
  return nullptr;
}

}  // namespace

bool admission_refusal(const typebas& bas, const typeadd& add, std::string& message) {
  const std::string head = "ERROR Opening file: " + string_utilities::rtrim(add.FileName) + "\r";
  if (const int point = first_nonfinite(bas)) {
    message = head + " Not a finite number (point " + std::to_string(point) + ")";
    return true;
  }
  if (!std::isfinite(bas.xmin) || !std::isfinite(bas.xmax) || !std::isfinite(bas.ymin) ||
      !std::isfinite(bas.ymax)) {
    message = head + " Not a finite number (the ranges of the profile)";
    return true;
  }
  if (const char* r = refusal(bas)) {
    message = head + r;
    return true;
  }
  return false;
}

}  // namespace tvar_xspace
