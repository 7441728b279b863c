#pragma once
// Helpers shared by the sources of tvar_mousebehavior.

namespace tvar_mousebehavior::detail {

// Status-bar parts 3 and 4: " X= " and " Y= " with the pointer's data
// coordinates ("(f10.2)" and "(f12.1)", trailing blanks cut) when it lies
// inside the drawn limits, bounds included; one blank each otherwise.
// Returns whether it lies inside.
bool show_pointer(float x, float y);

// The pointer (graphics units) converted with the data units of the last
// 2-D drawing.
void pointer_in_drawn_units(float gx, float gy, float& x, float& y);

// The width of one pixel of the root window in graphics units.
float pixel_width();

}  // namespace tvar_mousebehavior::detail
