#pragma once
// What the Preferences dialog's sources share (private to tvar_preferences).

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "resources/dialog_ids.h"
#include "state/tvar_fieldmenu_defs.h"
#include "state/tvar_param_global.h"

namespace tvar_preferences::detail {

using namespace tvar_fieldmenu_defs;

// The fields of the curve-style rows of page 116, as the resource table lays them out.
using CurveRow = dialog_ids::pref_profiles::CurveStyleRow;
inline constexpr const auto& kCurveRows = dialog_ids::pref_profiles::CurveStyleRows;

// Fills a combo of the current dialog with the first `count` items of an
// option list and chooses item `selected` (1-based).
void put_list_items(int field, const std::string_view* items, int count, int selected);
template <std::size_t N>
void put_list(int field, const std::array<std::string_view, N>& list, int count, int selected) {
  put_list_items(field, list.data(), count, selected);
}

// The text of a field of page (or dialog) `page`.
std::string text_of(int page, int field);

// Copies preferences from the working copy into Prefs.
void take_work(std::initializer_list<int tvar_param_global::Preferences::*> values);

// Greys the level colour buttons of page 125 above the level count in force.
void grey_levels();

}  // namespace tvar_preferences::detail
