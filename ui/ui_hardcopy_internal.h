#pragma once
// The hardcopy drivers' shared helpers. Private to ui/.

#include <ostream>
#include <string>
#include <vector>

#include "ui/ui_graphics_internal.h"
#include "ui/ui_hardcopy.h"

namespace ui::detail {

// True while a hardcopy is open: append() then hands every primitive to
// hardcopy_capture with the size of the target it was drawn on.
bool hardcopy_capturing();
void hardcopy_capture(const Primitive& p, int target_w, int target_h);
// Forgets the hardcopy state (a new run of the kit).
void reset_hardcopy();

// Writers of our own, each onto the given stream (the save helper's new
// file); false on a write error.
bool write_bitmap(const Picture& page, std::ostream& out, const std::string& format);
bool write_dxf(const Picture& page, std::ostream& out);
// CGM in the binary or the clear-text encoding, with direct colour or
// indexed colour through a table of at most 256 entries.
bool write_cgm(const Picture& page, std::ostream& out, bool binary, bool true_colour);

}  // namespace ui::detail
