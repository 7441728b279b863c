#pragma once
// Readers of two file kinds that fill the application's profile records
// directly: the profile file (.prf) that the refinement program writes, with
// its observed and calculated curves, the reflections of every phase, the
// propagation vectors and the excluded regions; and the raw file of the 3T2
// multidetector instrument, one profile per detector.
//
// The readers show nothing: they report through a status (0 done, 1 failed)
// and a message text.

#include <string>
#include <string_view>

#include "state/tvar_param_global.h"

namespace tvar_format_files {

using tvar_param_global::typeadd;
using tvar_param_global::typebas;

// Reads one profile file into bas and add, both flushed first (on failure
// they hold what was read before it). ierr 0 after a complete read; 1 with
// the reason in message otherwise. Files with more than 16 phases or more
// than 10 excluded regions are refused.
void read_format_prf(const std::string& filename, typebas& bas, typeadd& add, int& ierr,
                     std::string& message);

// The angular correction subtracted from positions of a 2theta profile:
// zero + sycos*cos(theta) + sysin*sin(theta), theta = pi*tth/360 in radians.
// With only_zero the result is `zero` alone.
float ancla_angular(float tth, float zero, float sycos, float sysin, bool only_zero = false);

// Blank-separated words of the line, less one (0 for an empty line or one
// word). Only the space character separates.
int number_columns(std::string_view line);

// The packed code of a reflection: (8c+1)*2^24 + (h+128)*2^16 + (k+128)*2^8
// + (l+128), with the phase code c = p for phases 1..8 and 8 - p for 9..16.
int pack_reflection_code(int phase, int h, int k, int l);
// The phase and indices a code holds (the inverse of pack_reflection_code).
void unpack_reflection_code(int code, int& phase, int& h, int& k, int& l);

// Reads a 3T2 raw file into the profile slots nperfiles+1 .. nperfiles+ndet
// of the global table. ndet comes back as the number of detectors (50 or
// 20); on success (ierr 0) nperfiles grows by ndet. When the data records end
// at a record that cannot be read, the records before it are kept and
// message tells where the data stopped (it is blank otherwise).
void read_format_rawdata_3t2(const std::string& filename, int& ndet, int& nperfiles, int& ierr,
                             std::string& message);

}  // namespace tvar_format_files
