#pragma once
// Which of the two programs is running. Both programs are built from the same
// sources; the earlier build (tessivar035) differs in a few places, and each
// of those places asks this one flag. Set once by the program's main before
// anything else runs.
namespace build_variant {

// True in the earlier build tessivar035 ("Version: 0.35b"), false in tessivar.
inline bool earlier = false;

}  // namespace build_variant
