// Which reflections lie under the pointer, and the copy of the hovered ones
// into the clipboard dialog.

#include <algorithm>
#include <string>
#include <vector>

#include "plot/tvar_mousebehavior.h"
#include "resources/build_variant.h"
#include "resources/dialog_ids.h"
#include "state/io_messages.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace tvar_mousebehavior {

namespace g = tvar_param_global;
namespace dlg = dialog_ids;

namespace {

// The previous result of one search.
struct Previous {
  bool found = false;
  // One entry for each possible hit, zero where unused. Reflection numbers start at 1, so a zero
  // cannot be taken for a hit.
  std::vector<int> list = std::vector<int>(MaxHits, 0);
};

// The change test of a search against its previous result.
void compare(Previous& prev, int count, const std::vector<int>& list, int& found, int& changed) {
  // found is raised only for hits that differ from the last ones, changed only when hits give way
  // to none. Four calls with hits {4,5}, {4,5}, none, none give found 1,0,0,0 and changed 0,0,1,0.
  found = 0;
  changed = 0;
  if (count == 0) {
    changed = prev.found ? 1 : 0;
    prev.found = false;
    std::fill(prev.list.begin(), prev.list.end(), 0);
    return;
  }
  // Reads MaxHits entries of list whatever count is, so the list must be at least that long with
  // zeros after its hits. Those zeros also make {4} differ from {4,5}.
  const bool same = prev.found && std::equal(prev.list.begin(), prev.list.end(), list.begin());
  found = same ? 0 : 1;
  prev.found = true;
  std::copy(list.begin(), list.begin() + MaxHits, prev.list.begin());
}

void clear(std::vector<int>& list) {
  // A short list grows and a longer one keeps its size; compare relies on this minimum length.
  list.resize(std::max(list.size(), static_cast<std::size_t>(MaxHits)));
  std::fill(list.begin(), list.end(), 0);
}

}  // namespace

void search_prf_refl(float x, float y, int& found, int& changed, int& count,
                     std::vector<int>& list) {
  static Previous prev;
  if (g::ProfilePRFactive < 1) io_messages::fault_stop("Fault: /tvar_win_root/ ProfilePRFactive=0");
  if (g::ProfilePRFactive > g::nperfiles)
    io_messages::fault_stop("Fault: /tvar_win_root/ ProfilePRFactive>nperfiles");
  clear(list);
  count = 0;
  const g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(g::ProfilePRFactive)];
  // The reach is 2% of the visible width on either side: with a view from 10 to 110, tol is 2 and
  // a pointer at x = 50 takes positions strictly between 48 and 52.
  const float tol = 0.02f * (g::ViewXmax - g::ViewXmin);
  const float lo = x - tol, hi = x + tol;
  // Without phases or reflections there is no tick band to be over.
  const std::size_t nr =
      std::min(static_cast<std::size_t>(std::max(a.NRefl, 0)), a.ReflXpos.size());
  if (g::NPhasesPRF >= 1 && nr > 0) {
    const int last = std::min(g::NPhasesPRF, g::MaxPhases);
    // The band reaches from the top of the first phase's ticks down to the bottom of the last
    // one's, so a pointer in a gap between two phases still counts.
    const float bottom = g::TickBase + g::TickBottom[static_cast<std::size_t>(last - 1)];
    const float top = g::TickBase + g::TickTop[0];
    if (g::ViewXmin <= x && x <= g::ViewXmax && bottom <= y && y <= top) {
      for (std::size_t i = 0; i < nr && count < MaxHits; ++i)
        if (lo < a.ReflXpos[i] && a.ReflXpos[i] < hi)
          list[static_cast<std::size_t>(count++)] = static_cast<int>(i) + 1;
    }
  }
  compare(prev, count, list, found, changed);
}

void search_hklgen_refl(float x, float y, int& found, int& changed, int& count,
                        std::vector<int>& list) {
  // Separate from the static of search_prf_refl, so neither search disturbs the change test of the
  // other.
  static Previous prev;
  clear(list);
  count = 0;
  const float tol = 0.01f * (g::ViewXmax - g::ViewXmin);
  const float lo = x - tol, hi = x + tol;
  if (g::ViewXmin <= x && x <= g::ViewXmax && g::ViewYmin <= y && y <= g::ViewYmax) {
    const std::size_t n =
        std::min(static_cast<std::size_t>(std::max(g::NHklRefl, 0)), g::hkl_refl.size());
    for (std::size_t i = 0; i < n && count < MaxHits; ++i) {
      const g::GenRefl& r = g::hkl_refl[i];
      // Being near in x is not enough here: the pointer must also be lower than the reflection's
      // height.
      if (lo < r.x && r.x < hi && y < r.height)
        list[static_cast<std::size_t>(count++)] = static_cast<int>(i) + 1;
    }
  }
  compare(prev, count, list, found, changed);
}

void vercoderefle(int count, const std::vector<int>& list) {
  // The earlier build shows the clipboard at any click, with or without
  // reflections under the pointer.
  if (count <= 0 && !build_variant::earlier) return;
  if (!g::ReflDlgLoaded) {
    g::ReflDlgLoaded = true;
    ui::wdialogload(dlg::clipboard::Id);
    ui::wdialogshow(200, 100, 0, ui::Modeless);
  }
  if (count <= 0) return;
  ui::wdialogselect(dlg::clipboard::Id);
  std::string text;
  ui::wdialoggetstring(dlg::clipboard::Text, text);
  text = text_model::cut(text, 10000);
  if (g::ProfilePRFactive < 1 || g::ProfilePRFactive > g::nperfiles) return;
  const g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(g::ProfilePRFactive)];
  std::string block;
  for (int i = 1; i <= count && i <= static_cast<int>(list.size()); ++i) {
    const int r = list[static_cast<std::size_t>(i - 1)];
    if (r < 1 || static_cast<std::size_t>(r) > a.ReflXpos.size()) continue;
    const std::string index =
        static_cast<std::size_t>(r) <= a.ReflIndiceText.size()
            ? string_utilities::rtrim(a.ReflIndiceText[static_cast<std::size_t>(r - 1)])
            : std::string();
    block = fortran_io::edit_i(i, 4) + ") " +
            fortran_io::edit_f(a.ReflXpos[static_cast<std::size_t>(r - 1)], 10, 4) + index +
            g::LineEnd + string_utilities::rtrim(block);
    block = text_model::cut(block, 2000);
  }
  // The new block goes above the text already in the dialog, so earlier picks move down.
  text = string_utilities::rtrim(block) + "---------" + g::LineEnd + string_utilities::rtrim(text);
  text = text_model::cut(text, 10000);
  ui::wdialogputstring(dlg::clipboard::Text, string_utilities::rtrim(text));
}

}  // namespace tvar_mousebehavior
