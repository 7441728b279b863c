#pragma once
// A temperature series on one X grid: n scans from 300 K upwards in steps of
// 2 K, with a peak that moves to higher angles and a second one that grows
// as the temperature rises. Shared by the map tests, the window run and the
// benchmark.

#include <cmath>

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

}  // namespace series_fixture
