#pragma once
// Profiles in the profile table as the file commands leave them: a free-format
// data pattern, and a profile-file profile with its calculated curve, the
// reflections of two phases and excluded regions. Shared by the plot tests,
// the window run and the benchmark.

#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "ui/ui_graphics_internal.h"
#include "ui/ui_render_raster_internal.h"
#include "ui/ui_script.h"

namespace profile_fixtures {

namespace g = tvar_param_global;

// A picture painted onto white by the raster renderer on `threads` threads,
// leaving out what later primitives hide or not (one thread painting every
// primitive in order gives the image every other way must give); the
// renderer's settings are the defaults again afterwards.
inline QImage painted(const ui::Picture& pic, int threads, bool skip_hidden = true) {
  ui::detail::set_raster_threads(threads);
  ui::detail::raster::set_skip_hidden(skip_hidden);
  QImage img(pic.width, pic.height, QImage::Format_RGB32);
  img.fill(Qt::white);
  ui::detail::render_raster(img, pic.prims, 0);
  ui::detail::set_raster_threads(0);
  ui::detail::raster::set_skip_hidden(true);
  return img;
}

// A peak shape for the fixtures: Gaussians on a sloping background.
inline float pattern_y(float x, float shift = 0.f) {
  float y = 200.f - 0.5f * x;
  const float peaks[][3] = {
      {28.4f, 3000.f, 0.15f}, {47.3f, 1800.f, 0.2f}, {56.1f, 900.f, 0.25f}, {69.1f, 400.f, 0.3f}};
  for (auto& p : peaks) {
    float d = (x - p[0] - shift) / p[2];
    y += p[1] * std::exp(-0.5f * d * d);
  }
  return y;
}

// Fills the limits of a record from its points, as the readers do.
inline void set_limits(g::typebas& b) {
  b.xmin = b.x.front();
  b.xmax = b.x.back();
  auto [lo, hi] = std::minmax_element(b.y.begin(), b.y.end());
  b.ymin = *lo;
  b.ymax = *hi;
}

// Slot `slot` becomes a free-format 2theta pattern of n points from x0 in
// steps of `step`; nperfiles grows to include it.
inline void put_data_profile(int slot, int n, float x0, float step, float shift = 0.f,
                             const std::string& name = "") {
  g::typebas& b = g::ProfileBas[static_cast<std::size_t>(slot)];
  g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(slot)];
  b = g::typebas{};
  a = g::typeadd{};
  b.npts = n;
  b.x.resize(static_cast<std::size_t>(n));
  b.y.resize(static_cast<std::size_t>(n));
  b.sigma.assign(static_cast<std::size_t>(n), 1.f);
  for (int i = 0; i < n; ++i) {
    b.x[static_cast<std::size_t>(i)] = x0 + step * static_cast<float>(i);
    b.y[static_cast<std::size_t>(i)] = pattern_y(b.x[static_cast<std::size_t>(i)], shift);
  }
  b.has_x = b.has_y = b.has_sigma = true;
  b.step = step;
  b.scat_var = "2theta";
  b.title = "Free format pattern " + std::to_string(slot);
  b.file_name = "/data/" + (name.empty() ? "pattern" + std::to_string(slot) + ".dat" : name);
  set_limits(b);
  a.FileName = name.empty() ? "pattern" + std::to_string(slot) + ".dat" : name;
  a.DirName = "/data";
  a.ProfKind = "DATA";
  a.FormatKey = "FreeFormat";
  g::ShowProfile[static_cast<std::size_t>(slot)] = true;
  g::nperfiles = std::max(g::nperfiles, slot);
}

// Slot `slot` becomes a profile-file profile: observed and calculated
// curves, reflections of two phases (every 4 degrees for phase 1, every
// 6 degrees for phase 2) and two excluded regions.
inline void put_prf_profile(int slot, int n = 1001, float x0 = 10.f, float step = 0.1f) {
  put_data_profile(slot, n, x0, step, 0.f, "sample.prf");
  g::typebas& b = g::ProfileBas[static_cast<std::size_t>(slot)];
  g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(slot)];
  b.title = "Refinement of sample";
  b.ycalc.resize(b.y.size());
  for (std::size_t i = 0; i < b.y.size(); ++i) b.ycalc[i] = 0.97f * pattern_y(b.x[i], 0.02f);
  b.has_ycalc = true;
  a.ProfKind = "PRF";
  a.FormatKey.clear();
  a.NPhases = 2;
  for (float x = 12.f; x < b.xmax; x += 4.f) {
    a.ReflXpos.push_back(x);
    a.ReflNPhase.push_back(1);
    a.ReflIndiceText.push_back("( 1 1 1)");
  }
  for (float x = 13.f; x < b.xmax; x += 6.f) {
    a.ReflXpos.push_back(x);
    a.ReflNPhase.push_back(2);
    a.ReflIndiceText.push_back("( 2 0 0)");
  }
  a.NRefl = static_cast<int>(a.ReflXpos.size());
  a.has_ReflXpos = a.has_ReflNPhase = a.has_ReflIndiceText = true;
  a.NExclReg = 2;
  a.ExclRegMin[0] = 0.f;
  a.ExclRegMax[0] = 12.f;
  a.ExclRegMin[1] = 100.f;
  a.ExclRegMax[1] = 150.f;
}

// A fresh program state on the script front: the root window at w x h,
// default preferences, an empty profile table in mode "none", the axis
// titles of 2theta.
inline void start_program(int w = 1200, int h = 800) {
  ui_script::use();
  ui::winitialise();
  ui::windowopen2(39, ui::DefaultPosition, ui::DefaultPosition, w, h, 0, {0, 0, 0, 0}, "test");
  tvar_initialize::preferences_default();
  tvar_initialize::init_val();
  tvar_initialize::set_mode_none();
  g::XSpace = "2theta";
  g::XTitle = "2Theta (degrees)";
  g::YTitle = "Intensity (arb. units)";
}

// The primitives of a picture with a role.
inline std::vector<const ui::Primitive*> with_role(const ui::Picture& pic, ui::Role role) {
  std::vector<const ui::Primitive*> out;
  for (const auto& p : pic.prims)
    if (p.role == role) out.push_back(&p);
  return out;
}

}  // namespace profile_fixtures
