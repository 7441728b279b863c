#pragma once
// Operations on the two records of a profile slot: flush, deep copy, swap,
// shrink to npts, and the sort of the profile table.

#include <vector>

#include "state/tvar_param_global.h"

namespace tvar_oper_profiles {

using tvar_param_global::typeadd;
using tvar_param_global::typebas;

// Blanks title and scat_var, zeroes npts, the ranges and xconv, and releases
// x, y and ycalc; everything else of the record stays.
void flush_typebas(typebas& bas);
// Blanks the texts, zeroes the counts and excluded regions and releases the
// reflection arrays.
void flush_typeadd(typeadd& add);
// dst becomes a deep copy of src (arrays not allocated in src are not in dst).
void copy_typebas(const typebas& src, typebas& dst);
void copy_typeadd(const typeadd& src, typeadd& dst);
// a and b exchange their whole contents.
void swap_typebas(typebas& a, typebas& b);
void swap_typeadd(typeadd& a, typeadd& b);
// x, y and ycalc (those allocated) get exactly npts elements.
void resize_typebas(typebas& bas);
// Sorts profiles 1..nperfiles by key (key[k-1] for profile k): mode 1
// increasing, 2 decreasing, any other mode nothing. Equal keys keep their
// order. The records move with their keys, and so do the per-slot show
// flags and the slot of the profile-file profile. key holds the sorted keys
// afterwards.
void sorting_types(int mode, std::vector<float>& key);

}  // namespace tvar_oper_profiles
