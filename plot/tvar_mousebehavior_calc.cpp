// Point picking in the calculation mode: one click changes the profile-
// fitting picks (sub-mode 1), the peak list (2) or the background points (3).
// Every refusal is an error box; the lists stay sorted by abscissa.

#include <algorithm>
#include <span>

#include "plot/tvar_graphics.h"
#include "plot/tvar_mousebehavior.h"
#include "resources/build_variant.h"
#include "state/io_messages.h"
#include "state/tvar_param_global.h"
#include "utilities/math_gen.h"

namespace tvar_mousebehavior {

namespace g = tvar_param_global;

namespace {

// The exchange sort of the search's lists: entries i < j are exchanged when
// x(j) < x(i), carrying the other fields along.
template <class Entry>
void sort_by_x(std::span<Entry> list) {
  // The bound is i + 1 < size because size() - 1 would wrap to a huge unsigned value on an empty
  // list. Entries with equal x are not exchanged with each other.
  for (std::size_t i = 0; i + 1 < list.size(); ++i)
    for (std::size_t j = i + 1; j < list.size(); ++j)
      if (list[j].x < list[i].x) std::swap(list[i], list[j]);
}

}  // namespace

// Each click fills the first pick still unset, then returns: lower limit, upper limit, then for
// each peak its top and its half-height point. The set flags alone hold the progress between
// clicks. Once every peak is complete, a click changes nothing.
void point_fitting(float x, float y) {
  g::FitPoint& b1 = g::FitBkg[0];
  g::FitPoint& b2 = g::FitBkg[1];
  if (!b1.set) {
    b1.x = x;
    b1.y = y;
    b1.set = true;
    return;
  }
  if (!b2.set) {
    b2.x = x;
    b2.y = y;
    b2.set = true;
    // A refused limit only loses its flag, so the next click tries the upper limit again. An equal
    // X is refused too: with b1.x = 30, a click at 30 fails.
    if (b2.x <= b1.x) {
      io_messages::error_message(
          "ERROR: The maximal X-value CANNOT\r       be lower than the minimal X-value");
      b2.set = false;
    }
    return;
  }
  for (g::FitPeak& pk : g::FitPeaks) {
    if (!pk.set) {
      pk.x = x;
      pk.y = y;
      pk.set = true;
      // The limits themselves count as inside the interval.
      if (x < b1.x || x > b2.x) {
        io_messages::error_message("ERROR: The point is out of\r        the selected interval");
        pk.set = false;
      }
      return;
    }
    // Reached only for a peak whose top is set, so its width must be picked before the next peak
    // can start.
    if (!pk.sethalf) {
      pk.xhalf = x;
      pk.yhalf = y;
      pk.sethalf = true;
      if (pk.yhalf > pk.y) {
        io_messages::error_message("ERROR: The selection of FWHM is non consistent");
        pk.sethalf = false;
      }
      // A half point picked on the right is mirrored to the left side.
      if (pk.x < pk.xhalf) pk.xhalf = 2.f * pk.x - pk.xhalf;
      // After the mirroring xhalf is never right of x, so the width cannot be negative. With a top
      // at 20 and a click at 21, xhalf becomes 19 and fwhm 2; a click at 19 gives the same.
      pk.fwhm = 2.f * (pk.x - pk.xhalf);
      return;
    }
  }
}

void peakdetection_insert_delete(float x, float y, bool insert, bool del) {
  if (insert == del) return;
  if (insert) {
    if (g::NPeaks >= g::MaxPeaks) {
      io_messages::error_message("The limit number of peaks has been attained!");
      return;
    }
    std::vector<float> pos(static_cast<std::size_t>(g::NPeaks));
    for (int i = 0; i < g::NPeaks; ++i)
      pos[static_cast<std::size_t>(i)] = g::Peaks[static_cast<std::size_t>(i)].x;
    // The look-up needs the list sorted. Its result is used as the number of peaks left of x: for
    // two peaks with backgrounds 10 and 20, 0 gives 10, 1 gives the mean 15 and 2 gives 20.
    const int j = math_gen::locate_r(pos, g::NPeaks, x);
    // The background under the new peak from its neighbours; none in an
    // empty list, and the earlier build's entries hold none.
    float b = 0.f;
    if (!build_variant::earlier && g::NPeaks > 0) {
      if (j == 0)
        b = g::Peaks[0].bkg;
      else if (j >= g::NPeaks)
        b = g::Peaks[static_cast<std::size_t>(g::NPeaks - 1)].bkg;
      else
        b = 0.5f * (g::Peaks[static_cast<std::size_t>(j - 1)].bkg +
                    g::Peaks[static_cast<std::size_t>(j)].bkg);
    }
    g::Peaks[static_cast<std::size_t>(g::NPeaks)] = {x, y, b};
    ++g::NPeaks;
    // The sort runs after the count has grown, or its span would miss the appended entry.
    sort_by_x(std::span<g::PeakEntry>(g::Peaks.data(), static_cast<std::size_t>(g::NPeaks)));
    return;
  }
  // The tolerance follows the zoom: a view from 10 to 110 gives 1, so a click at 50 reaches peaks
  // strictly between 49 and 51.
  const float tx = 0.01f * (g::ViewXmax - g::ViewXmin);
  for (int i = 0; i < g::NPeaks; ++i) {
    const float p = g::Peaks[static_cast<std::size_t>(i)].x;
    // The first match in list order goes, which need not be the nearest.
    if (x - tx < p && p < x + tx) {
      std::copy(g::Peaks.begin() + i + 1, g::Peaks.begin() + g::NPeaks, g::Peaks.begin() + i);
      --g::NPeaks;
      return;
    }
  }
  io_messages::error_message("No peaks found in this position for removing");
}

void background_insert_delete(float x, float y, bool insert, bool del) {
  if (insert == del) return;
  if (insert) {
    if (g::NBackground >= g::MaxBackground) {
      io_messages::error_message("The limit number of background points has been attained!");
      return;
    }
    g::Background[static_cast<std::size_t>(g::NBackground)] = {x, y};
    ++g::NBackground;
    sort_by_x(
        std::span<g::BkgPoint>(g::Background.data(), static_cast<std::size_t>(g::NBackground)));
    return;
  }
  const float tx = 0.01f * (g::ViewXmax - g::ViewXmin);
  const float ty = 0.01f * (g::ViewYmax - g::ViewYmin);
  for (int i = 0; i < g::NBackground; ++i) {
    const g::BkgPoint& p = g::Background[static_cast<std::size_t>(i)];
    // Both coordinates must match here, so a click at the right abscissa but far from the point's
    // height removes nothing.
    if (x - tx < p.x && p.x < x + tx && y - ty < p.y && p.y < y + ty) {
      std::copy(g::Background.begin() + i + 1, g::Background.begin() + g::NBackground,
                g::Background.begin() + i);
      --g::NBackground;
      return;
    }
  }
  io_messages::error_message("No background point found in this position for removing");
}

void pick_point(float x, float y) {
  switch (g::CalcMode) {
    case 1:
      point_fitting(x, y);
      break;
    case 2:
      peakdetection_insert_delete(x, y, g::PeakInsert, g::PeakDelete);
      break;
    case 3:
      background_insert_delete(x, y, g::BkgInsert, g::BkgDelete);
      break;
    default:
      break;
  }
  // Runs after refused clicks too.
  tvar_graphics::plot_redraw();
}

}  // namespace tvar_mousebehavior
