// Reflections under the pointer: highlighted ticks and the floating list of
// their index texts, drawn on the root window only.

#include <algorithm>

#include "plot/tvar_graphics.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace tvar_graphics {

namespace g = tvar_param_global;

namespace {

// The plot frame as a clipped graphics area with the view as its units.
void frame_in_view_units() {
  // Lets the highlights use data coordinates directly; whole_window must follow once they are
  // drawn.
  ui::igrviewport(g::PlotFrame[0], g::PlotFrame[1], g::PlotFrame[2], g::PlotFrame[3]);
  ui::igrunits(g::ViewXmin, g::ViewYmin, g::ViewXmax, g::ViewYmax);
}

// Besides the area and units, this takes back the thick line the highlights use.
void whole_window() {
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrunits(g::DrawArea[0], g::DrawArea[1], g::DrawArea[2], g::DrawArea[3]);
  ui::igrlinewidth(1.f);
}

// The grey box with its lower-left corner at the pointer, `chars` text units
// wide and `n` lines high in a box `box_width` graphics units wide; the
// texts bottom up.
void list_box(float x, float y, int n, float box_width, int chars,
              const std::vector<std::string>& lines) {
  float gx = 0.f, gy = 0.f;
  // The pointer comes in plot units, while the box is sized in graphics units so that its size
  // does not depend on the zoom.
  ui::ipgunitstogrunits(x, y, gx, gy);
  // Each line takes 20 units, so three lines make a box 60 high.
  const float gx2 = gx + box_width, gy2 = gy + 20.f * static_cast<float>(n);
  ui::igrplotmode2();
  ui::igrlinewidth(1.f);
  ui::igrfillpattern(ui::FillSolid);
  ui::igrcolourn(ui::wrgb(220, 220, 220));
  ui::igrrectangle(gx, gy, gx2, gy2);
  ui::igrfillpattern(ui::FillOutline);
  // Raised look: dark bottom and right edges, light left and top edges.
  ui::igrcolourn(ui::wrgb(0, 0, 0));
  // One continuous path: black along the bottom and up the right side, then white along the top
  // and down the left. The white part starts where the black one ended, so the order of the calls
  // matters.
  ui::igrmoveto(gx, gy);
  ui::igrlineto(gx2, gy);
  ui::igrlineto(gx2, gy2);
  ui::igrcolourn(ui::wrgb(255, 255, 255));
  ui::igrlineto(gx, gy2);
  ui::igrlineto(gx, gy);

  const float w = g::DrawArea[2] - g::DrawArea[0], h = g::DrawArea[3] - g::DrawArea[1];
  // The box becomes the drawing area, given as fractions of the window: with DrawArea from 0 to
  // 1000, a left edge at 250 becomes 0.25. One vertical unit is then one line, and line k is
  // placed at k - 0.5.
  ui::igrarea((gx - g::DrawArea[0]) / w, (gy - g::DrawArea[1]) / h, (gx2 - g::DrawArea[0]) / w,
              (gy2 - g::DrawArea[1]) / h);
  ui::igrunits(0.f, 0.f, static_cast<float>(chars), static_cast<float>(n));
  ui::igrcolour("Black");
  ui::wgrtextorientation(0);
  ui::wgrtextfont(101, -1, 0.007f, 0.015f);
  for (int k = 1; k <= n && k <= static_cast<int>(lines.size()); ++k)
    ui::wgrtextstring(0.5f, static_cast<float>(k) - 0.5f,
                      string_utilities::rtrim(lines[static_cast<std::size_t>(k - 1)]));
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrunits(g::DrawArea[0], g::DrawArea[1], g::DrawArea[2], g::DrawArea[3]);
}

// The profile-file profile's reflection arrays, or null when it has none.
const g::typeadd* prf_profile() {
  // Profile numbers start at 1, so 0 also means that there is none.
  if (g::ProfilePRFactive < 1 || g::ProfilePRFactive > g::nperfiles) return nullptr;
  return &g::ProfileAdd[static_cast<std::size_t>(g::ProfilePRFactive)];
}

}  // namespace

// The list holds reflection numbers counted from 1. Numbers or phases out of range are skipped one
// by one, and the remaining ticks are still drawn.
void highlightreflprf(int n, const std::vector<int>& list) {
  if (n <= 0) return;
  const g::typeadd* a = prf_profile();
  if (!a) return;
  ui::igrselect(1, 0);
  ui::igrplotmode2();
  ui::igrcolourn(ui::wrgb(255, 0, 0));
  ui::igrlinewidth(3.f);
  frame_in_view_units();
  // The smallest of the count and the two array lengths bounds the numbers. A negative count is
  // raised to 0 first, as it would turn into a huge unsigned value.
  const std::size_t nr = std::min(
      {static_cast<std::size_t>(std::max(a->NRefl, 0)), a->ReflXpos.size(), a->ReflNPhase.size()});
  for (int i = 0; i < n && i < static_cast<int>(list.size()); ++i) {
    const int j = list[static_cast<std::size_t>(i)];
    if (j < 1 || static_cast<std::size_t>(j) > nr) continue;
    const int p = a->ReflNPhase[static_cast<std::size_t>(j - 1)];
    if (p < 1 || p > g::MaxPhases) continue;
    const float x = a->ReflXpos[static_cast<std::size_t>(j - 1)];
    // The row heights are offsets from TickBase, so the highlight covers the tick of its phase as
    // layout_tick_rows placed it.
    ui::igrmoveto(x, g::TickBase + g::TickTop[static_cast<std::size_t>(p - 1)]);
    ui::igrlineto(x, g::TickBase + g::TickBottom[static_cast<std::size_t>(p - 1)]);
  }
  whole_window();
}

// Works like highlightreflprf for the generated reflections, which have no phase rows: each line
// runs from the bottom of the view to the reflection's own height.
void highlightreflhkl(int n, const std::vector<int>& list) {
  if (n <= 0) return;
  ui::igrselect(1, 0);
  ui::igrplotmode2();
  ui::igrcolourn(ui::wrgb(255, 0, 255));
  ui::igrlinewidth(3.f);
  frame_in_view_units();
  for (int i = 0; i < n && i < static_cast<int>(list.size()); ++i) {
    const int j = list[static_cast<std::size_t>(i)];
    // The number must lie within both the count and the stored vector, as the two are kept
    // separately.
    if (j < 1 || j > g::NHklRefl || static_cast<std::size_t>(j) > g::hkl_refl.size()) continue;
    const g::GenRefl& r = g::hkl_refl[static_cast<std::size_t>(j - 1)];
    ui::igrmoveto(r.x, g::ViewYmin);
    ui::igrlineto(r.x, r.height);
  }
  whole_window();
}

// The box is 6 graphics units wide per character, so a width of 30 gives 180.
void showlistfloating(float x, float y, int n, int width, const std::vector<std::string>& texts) {
  if (n <= 0) return;
  list_box(x, y, n, 6.f * static_cast<float>(width), width, texts);
}

void showlistrefl(float x, float y, int n, const std::vector<int>& list) {
  if (n <= 0) return;
  const g::typeadd* a = prf_profile();
  if (!a) return;
  std::vector<std::string> lines;
  for (int i = 0; i < n && i < static_cast<int>(list.size()); ++i) {
    const int j = list[static_cast<std::size_t>(i)];
    // A number without a text adds an empty line instead of being dropped, so that line k still
    // belongs to entry k of the list.
    lines.push_back(j >= 1 && static_cast<std::size_t>(j) <= a->ReflIndiceText.size()
                        ? a->ReflIndiceText[static_cast<std::size_t>(j - 1)]
                        : std::string());
  }
  list_box(x, y, n, 160.f, 30, lines);
}

}  // namespace tvar_graphics
