// Profile record operations.

#include "state/tvar_oper_profiles.h"

#include <utility>

namespace tvar_oper_profiles {

namespace g = tvar_param_global;

namespace {

// Swapping with an empty temporary hands it the storage, which is freed at the end of the
// statement; clear() would keep the capacity.
template <class T>
void release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

}  // namespace

void flush_typebas(typebas& bas) {
  bas.title.clear();
  bas.scat_var.clear();
  bas.npts = 0;
  bas.xmin = bas.xmax = bas.ymin = bas.ymax = 0.f;
  bas.xconv = {0.f, 0.f, 0.f};
  release(bas.x);
  release(bas.y);
  release(bas.ycalc);
  // The flags must drop with the arrays, since resize_typebas relies on them to tell which arrays
  // exist.
  bas.has_x = bas.has_y = bas.has_ycalc = false;
}

void flush_typeadd(typeadd& add) {
  add.FileName.clear();
  add.DirName.clear();
  add.ProfKind.clear();
  add.FormatKey.clear();
  add.NPhases = add.NRefl = add.NExclReg = 0;
  add.ExclRegMin.fill(0.f);
  add.ExclRegMax.fill(0.f);
  release(add.Nvk);
  release(add.Vk);
  release(add.ReflCode);
  release(add.ReflPropagV);
  release(add.ReflNPhase);
  release(add.ReflXpos);
  release(add.ReflIndiceText);
  add.has_Nvk = add.has_Vk = add.has_ReflCode = add.has_ReflPropagV = add.has_ReflNPhase =
      add.has_ReflXpos = add.has_ReflIndiceText = false;
}

// The records hold their arrays by value, so a copy is deep and an exchange
// moves the storage; both give the results the operations promise.
void copy_typebas(const typebas& src, typebas& dst) {
  if (&src != &dst) dst = src;
}

void copy_typeadd(const typeadd& src, typeadd& dst) {
  if (&src != &dst) dst = src;
}

void swap_typebas(typebas& a, typebas& b) { std::swap(a, b); }
void swap_typeadd(typeadd& a, typeadd& b) { std::swap(a, b); }

void resize_typebas(typebas& bas) {
  // A negative npts counts as 0; cast directly to size_t it would become a huge length.
  std::size_t n = bas.npts > 0 ? static_cast<std::size_t>(bas.npts) : 0;
  auto shrink = [n](std::vector<float>& v, bool allocated) {
    // Without this test an array that was never allocated would be filled with npts zeros.
    if (!allocated) return;
    v.resize(n);
    v.shrink_to_fit();
  };
  shrink(bas.x, bas.has_x);
  shrink(bas.y, bas.has_y);
  shrink(bas.ycalc, bas.has_ycalc);
}

void sorting_types(int mode, std::vector<float>& key) {
  if (mode != 1 && mode != 2) return;
  int n = g::nperfiles;
  // With fewer keys than profiles, only the leading slots that have a key are sorted.
  if (static_cast<int>(key.size()) < n) n = static_cast<int>(key.size());
  // Bubble sort over adjacent slots: with mode 1, keys 3, 1, 2 become 1, 3, 2 and then 1, 2, 3 in
  // the first pass. The strict comparisons leave equal keys in place.
  for (int pass = 0; pass < n; ++pass) {
    for (int j = 1; j <= n - 1; ++j) {
      // Keys count from 0 and slots from 1, so key[j - 1] belongs to slot j.
      float a = key[j - 1], b = key[j];
      bool exchange = mode == 1 ? a > b : a < b;
      if (!exchange) continue;
      swap_typebas(g::ProfileBas[j], g::ProfileBas[j + 1]);
      swap_typeadd(g::ProfileAdd[j], g::ProfileAdd[j + 1]);
      std::swap(key[j - 1], key[j]);
      // The per-slot display state belongs to the profile, not to the slot.
      std::swap(g::ShowProfile[j], g::ShowProfile[j + 1]);
      // The active slot number follows its record; 0 matches neither test.
      if (g::ProfilePRFactive == j) {
        g::ProfilePRFactive = j + 1;
      } else if (g::ProfilePRFactive == j + 1) {
        g::ProfilePRFactive = j;
      }
    }
  }
}

}  // namespace tvar_oper_profiles
