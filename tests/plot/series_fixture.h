#pragma once
// A temperature series on one X grid: n scans from 300 K upwards in steps of
// 2 K, with a peak that moves to higher angles and a second one that grows
// as the temperature rises; and a series made of copies of a real scan.
// Shared by the map tests, the window run and the benchmark.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "patterns/diffraction_patterns_mod.h"
#include "plot/profile_fixtures.h"
#include "state/tvar_param_global.h"

namespace series_fixture {

namespace g = tvar_param_global;

inline float scan_y(float x, int k, int n) {
  const float f = n > 1 ? static_cast<float>(k - 1) / static_cast<float>(n - 1) : 0.f;
  const float c1 = 30.f + 6.f * f, c2 = 45.f;
  const float d1 = (x - c1) / 0.6f, d2 = (x - c2) / 0.8f;
  return 100.f + 1000.f * std::exp(-0.5f * d1 * d1) + 800.f * f * std::exp(-0.5f * d2 * d2);
}

// Slots 1..n hold the series, npts points each from 25 to 55 degrees.
inline void put_series(int n, int npts) {
  const float x0 = 25.f, step = 30.f / static_cast<float>(npts - 1);
  for (int k = 1; k <= n; ++k) {
    profile_fixtures::put_data_profile(k, npts, x0, step);
    g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
    for (int i = 0; i < npts; ++i)
      b.y[static_cast<std::size_t>(i)] = scan_y(b.x[static_cast<std::size_t>(i)], k, n);
    b.sample_temp = 300.f + 2.f * static_cast<float>(k - 1);
    profile_fixtures::set_limits(b);
  }
  g::nperfiles = n;
}

// The real laboratory scan in `real_dir` (the shared data folder beside the
// source tree, which the build names); empty when it is not there.
inline std::string real_scan_path(const std::string& real_dir) {
  const std::filesystem::path p = std::filesystem::path(real_dir) / "BT86.UXD";
  return std::filesystem::exists(p) ? p.string() : std::string();
}

// Slots 1..n hold copies of the scan at `path`, read with the SOCABIM
// keyword, all on its X grid: copy k is scaled by 1 + k/n and shifted by
// 3 (k - 1) points to higher angles (the first points repeat the first
// count), so that its peaks move and grow along the series. False (and the
// table untouched) when the file cannot be read.
inline bool put_real_series(int n, const std::string& path) {
  if (path.empty()) return false;
  g::typebas scan;
  diffraction_patterns_mod::read_pattern_one(path, scan, "SOCABIM");
  if (diffraction_patterns_mod::err_diffpatt || scan.npts < 100) return false;
  const int npts = scan.npts;
  for (int k = 1; k <= n; ++k) {
    g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
    b = scan;
    const float scale = 1.f + static_cast<float>(k) / static_cast<float>(n);
    const int shift = 3 * (k - 1);
    for (int i = 0; i < npts; ++i)
      b.y[static_cast<std::size_t>(i)] =
          scale * scan.y[static_cast<std::size_t>(std::max(0, i - shift))];
    b.sample_temp = 300.f + 2.f * static_cast<float>(k - 1);
    g::ProfileAdd[static_cast<std::size_t>(k)] = g::typeadd{};
    g::ProfileAdd[static_cast<std::size_t>(k)].ProfKind = "DATA";
    g::ProfileAdd[static_cast<std::size_t>(k)].FormatKey = "SOCABIM";
    g::ShowProfile[static_cast<std::size_t>(k)] = true;
    profile_fixtures::set_limits(b);
  }
  g::nperfiles = n;
  return true;
}

}  // namespace series_fixture
