// The two-dimensional profile plot.

#include <algorithm>
#include <span>

#include "plot/tvar_graphics.h"
#include "plot/tvar_graphics_internal.h"
#include "state/io_messages.h"
#include "state/tvar_fieldmenu_defs.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace tvar_graphics {

namespace g = tvar_param_global;

namespace detail {

// The preferences' codes, read from the option lists that the dialogs show.
namespace fd = tvar_fieldmenu_defs;

// Preference numbers count from 1, table entries from 0: font 3 reads FontCode[2]. A number
// outside 1..4, as an edited settings file can hold, takes the first font instead of reading past
// the table.
int font_family_code(int font) {
  return font >= 1 && font <= 4 ? fd::FontCode[static_cast<std::size_t>(font - 1)]
                                : fd::FontCode[0];
}

// A style outside 1..9 gives code 0, not the first table entry as the fonts do.
int text_style_code(int style) {
  return style >= 1 && style <= 9 ? fd::TextStyleCode[static_cast<std::size_t>(style - 1)] : 0;
}

// Item 1 is "-none-": no justification code.
std::string justification(int pos) {
  // Positions 2..4 read entries 1..3. An empty result tells plot_graph2d to leave the title or the
  // X label out altogether.
  return pos >= 2 && pos <= 4 ? std::string(fd::JustifyCode[static_cast<std::size_t>(pos - 1)])
                              : "";
}

// Empty for position 1 and for values outside 2..10. The callers differ on that: plot_graph2d then
// draws no label, plot_graph3dsurf puts "--" in its place.
std::string ylabel_code(int pos) {
  return pos >= 2 && pos <= 10 ? std::string(fd::LabelPosCode[static_cast<std::size_t>(pos - 1)])
                               : "";
}

// Uses the same index as marker_symbol, so that the fill and the symbol of a marker come from the
// same list item. The two ranges must change together.
int marker_fill_code(int marker) {
  return marker >= 1 && marker <= 8 ? fd::MarkerKind[static_cast<std::size_t>(marker - 1)]
                                    : ui::FillOutline;
}

int marker_symbol(int marker) {
  return marker >= 1 && marker <= 8 ? fd::MarkerSymbol[static_cast<std::size_t>(marker - 1)]
                                    : ui::MarkerNone;
}

}  // namespace detail

using namespace detail;

namespace {

// The first npts values of an array (fewer when the array is shorter).
std::span<const float> points(const std::vector<float>& v, int npts) {
  // A negative npts has to become 0 before the cast: as an unsigned size, -1 would be huge and min
  // would choose the whole array. The span only refers to the vector, which must not be resized
  // while the span is in use.
  return {v.data(), std::min(v.size(), static_cast<std::size_t>(std::max(npts, 0)))};
}

// A text item of the preferences: colour and font.
void text_item(int colour, int font, int style, int size) {
  // Sets the state for the text drawn next, so it has to come directly before the title, scale or
  // label it is meant for.
  ui::igrcolourn(colour);
  ui::wgrtextfont(font_family_code(font), text_style_code(style), cw(size), ch(size));
}

// Marks of one data set: the marker size from the character size.
void draw_marks(std::span<const float> x, std::span<const float> y, int line_type, int marker,
                int marker_size, int line_colour, int marker_colour) {
  // This replaces the current font, so any text drawn after the marks must set its own again.
  ui::wgrtextfont(101, 0, cw(marker_size), ch(marker_size));
  // The plot is announced with the length of the shorter array: 1000 x values and 998 y values
  // make 998 points.
  ui::ipgnewplot1(7, 1, static_cast<int>(std::min(x.size(), y.size())), 1);
  ui::ipgstyle(1, line_type, marker_fill_code(marker), 0, line_colour, marker_colour);
  ui::igrlinewidth(1.f);
  ui::ipgmarker(1, marker_symbol(marker));
  ui::ipgscatterplot(x, y);
}

// The line of one data set.
void draw_line(std::span<const float> x, std::span<const float> y, int line_type, int width,
               int line_colour, int marker_colour) {
  ui::ipgnewplot1(6, 1, static_cast<int>(std::min(x.size(), y.size())), 1);
  ui::ipgstyle(1, line_type, 0, 0, line_colour, marker_colour);
  ui::igrlinewidth(static_cast<float>(width));
  ui::ipgxypairs(x, y);
}

// The calculated or difference curve of the profile-file profile: marks for
// an integrated-intensity list, a line otherwise.
void draw_prf_curve(bool mono, std::span<const float> x, std::span<const float> y, int line,
                    int width, int colour, int marker, int marker_size) {
  // The points of a "MONO" list are separate values, so no line joins them. The one colour serves
  // as both line and marker colour.
  if (mono) {
    draw_marks(x, y, line, marker, marker_size, colour, colour);
    return;
  }
  ui::igrlinewidth(static_cast<float>(width));
  ui::ipgnewplot1(6, 1, static_cast<int>(std::min(x.size(), y.size())));
  ui::wgrtextfont(-1, -1, 0.008f, 0.01f);
  ui::ipgstyle(1, line, 0, 0, colour);
  ui::ipgxypairs(x, y);
}

// Draws one profile in layers: marks, then the joining line, then the excluded regions over both
// in their own colour. k counts from 1, as the profile arrays are used here.
void draw_profile(int k, float xmin, float xmax) {
  const g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
  const g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(k)];
  // The twelve styles repeat: profile 12 takes entry 11, profile 13 entry 0 again. draw_legend and
  // plot_data_3d use the same formula, so a profile keeps its colour in all of them.
  const g::PlotStyle& s = g::Prefs.ProfStyle[static_cast<std::size_t>((k - 1) % 12)];
  auto x = points(b.x, b.npts), y = points(b.y, b.npts);
  draw_marks(x, y, s.LineType, s.MarkerType, s.MarkerSize, s.LineColour, s.MarkerColour);
  // A negative LineType means marks without a line. The same flag decides below whether an
  // excluded region gets a line.
  const bool line = s.LineType >= 0 && string_utilities::rtrim(a.ProfKind) != "MONO";
  if (line) draw_line(x, y, s.LineType, s.LineWidth, s.LineColour, s.MarkerColour);
  if (!g::Prefs.ShowExclReg) return;
  for (int i = 1; i <= std::min(a.NExclReg, g::MaxExclRegions); ++i) {
    int status = 1;
    exclregallocate(b, a, i, xmin, xmax, status);
    // After a refusal xexcl and yexcl still hold the previous region, which would be drawn a
    // second time without this skip.
    if (status != 0) continue;
    draw_marks(xexcl, yexcl, 0, s.MarkerType, s.MarkerSize, g::Prefs.ExclRegColour,
               g::Prefs.ExclRegColour);
    if (line)
      draw_line(xexcl, yexcl, s.LineType, s.LineWidth, g::Prefs.ExclRegColour,
                g::Prefs.ExclRegColour);
  }
}

// The calculated and difference curves and the reflection ticks.
void draw_prf_extras(int nprof, float xmin, float xmax, float ymin, float ymax) {
  // The active profile must be one of the profiles 1..nprof being drawn. ShowProfile is not
  // consulted, so these curves and ticks appear even when the measured curve is hidden.
  const int p = g::ProfilePRFactive;
  if (p < 1) io_messages::fault_stop("Fault /tvar_graphics/plot_graph2d/034");
  if (p > nprof) io_messages::fault_stop("Fault /tvar_graphics/plot_graph2d/035");
  const g::typebas& b = g::ProfileBas[static_cast<std::size_t>(p)];
  const g::typeadd& a = g::ProfileAdd[static_cast<std::size_t>(p)];
  const bool mono = string_utilities::rtrim(a.ProfKind) == "MONO";
  auto x = points(b.x, b.npts);
  auto yc = points(b.ycalc, b.npts);
  if (g::ShowYcalc)
    draw_prf_curve(mono, x, yc, g::Prefs.YcalcLine, g::Prefs.YcalcWidth, g::Prefs.YcalcColour,
                   g::Prefs.YcalcMarker, g::Prefs.YcalcMarkerSize);
  if (g::ShowYdiff) {
    auto yo = points(b.y, b.npts);
    std::vector<float> diff(std::min(yo.size(), yc.size()));
    // The zero of the difference lies at TickBase, not at zero intensity: observed 120, calculated
    // 100 and a TickBase of -50 give -30.
    for (std::size_t i = 0; i < diff.size(); ++i) diff[i] = yo[i] - yc[i] + g::TickBase;
    draw_prf_curve(mono, x, diff, g::Prefs.YdifLine, g::Prefs.YdifWidth, g::Prefs.YdifColour,
                   g::Prefs.YdifMarker, g::Prefs.YdifMarkerSize);
  }
  // The ticks are drawn with plain move and line calls, which need the frame as viewport and the
  // view as units to take data coordinates. plot_graph2d sets the whole area and its units again
  // afterwards.
  ui::igrviewport(g::PlotFrame[0], g::PlotFrame[1], g::PlotFrame[2], g::PlotFrame[3]);
  ui::igrunits(xmin, ymin, xmax, ymax);
  ui::igrcolourn(g::Prefs.ReflColour);
  ui::igrlinewidth(static_cast<float>(g::Prefs.ReflWidth));
  if (g::ShowRefl && a.NPhases > 0 && a.NRefl > 0) {
    // NRefl is known to be positive here, so the cast is sound. The array lengths cap the count in
    // case they hold fewer entries.
    std::size_t n =
        std::min({static_cast<std::size_t>(a.NRefl), a.ReflXpos.size(), a.ReflNPhase.size()});
    for (std::size_t r = 0; r < n; ++r) {
      int q = a.ReflNPhase[r];
      // A phase outside the tick rows has no row to be drawn in.
      if (q < 1 || q > g::MaxPhases) continue;
      float xr = a.ReflXpos[r];
      // Phases count from 1 and rows from 0: phase 2 uses TickTop[1] and TickBottom[1]. Both are
      // offsets from TickBase, so the rows move with the difference curve.
      ui::igrmoveto(xr, g::TickBase + g::TickTop[static_cast<std::size_t>(q - 1)]);
      ui::igrlineto(xr, g::TickBase + g::TickBottom[static_cast<std::size_t>(q - 1)]);
    }
  }
}

// The coordinates are fixed in DrawArea units, so those units must be in force. The cross meets at
// (600, 400), the middle of the 180..1020 by 120..680 frame, and both rectangles are centred
// there.
void draw_target() {
  ui::igrlinewidth(1.f);
  ui::igrfillpattern(ui::FillOutline);
  ui::igrcolourn(ui::wrgb(0, 0, 0));
  ui::igrmoveto(600.f, 120.f);
  ui::igrlineto(600.f, 680.f);
  ui::igrmoveto(180.f, 400.f);
  ui::igrlineto(1020.f, 400.f);
  ui::igrrectangle(500.f, 320.f, 700.f, 480.f);
  ui::igrrectangle(400.f, 240.f, 800.f, 560.f);
}

void draw_legend(int nprof) {
  static const float key_x[] = {216.f, 840.f, 1044.f};
  // Positions 2, 3 and 4 select 216, 840 and 1044; any other value means no legend. The limit of
  // 32 tests the loaded profiles, not nprof.
  if (g::Prefs.LegendPos < 2 || g::Prefs.LegendPos > 4 || g::nperfiles > 32) return;
  const float x = key_x[g::Prefs.LegendPos - 2];
  ui::wgrtextfont(font_family_code(g::Prefs.LegendFont), text_style_code(g::Prefs.LegendStyle),
                  cw(g::Prefs.LegendSize), ch(g::Prefs.LegendSize));
  for (int k = 1; k <= nprof; ++k) {
    const g::PlotStyle& s = g::Prefs.ProfStyle[static_cast<std::size_t>((k - 1) % 12)];
    ui::ipgstyle(1, 0, ui::FillSolid, 0, s.LineColour, s.MarkerColour);
    ui::igrcolourn(s.LineColour);
    // With a top of 800 the first key stands at 640 and each further one 16 lower. Key 32 is at
    // 144, still above the frame's bottom at 120.
    ui::ipgkeysingle(1, x, (0.8f - 0.02f * static_cast<float>(k - 1)) * g::DrawArea[3],
                     string_utilities::rtrim(g::ProfileAdd[static_cast<std::size_t>(k)].FileName));
  }
}

}  // namespace

void exclregallocate(const g::typebas& bas, const g::typeadd& add, int i, float xmin, float xmax,
                     int& status) {
  // Set first, so that each early return below reports failure without touching xexcl and yexcl.
  status = 1;
  if (i < 1 || i > g::MaxExclRegions) return;
  const std::size_t n =
      std::min({static_cast<std::size_t>(std::max(bas.npts, 0)), bas.x.size(), bas.y.size()});
  if (n == 0) return;
  const float a = add.ExclRegMin[static_cast<std::size_t>(i - 1)];
  const float b = add.ExclRegMax[static_cast<std::size_t>(i - 1)];
  // Relies on x ascending, since the first and last points stand for the data range. A region that
  // only touches the window's edge is refused: 20..25 fails for a window starting at 25. Written
  // as a negated condition, the test also refuses limits that are not numbers.
  if (!(a <= b && a < xmax && xmin < b && a <= bas.x[n - 1] && bas.x[0] <= b)) return;
  // n marks "not found". With x = 10, 20, 30, 40 and the region 15..35, the searches from both
  // ends give first = 1 and last = 2, and the points 20 and 30 are copied.
  std::size_t first = n, last = n;
  for (std::size_t j = 0; j < n; ++j)
    if (a <= bas.x[j] && bas.x[j] <= b) {
      first = j;
      break;
    }
  for (std::size_t j = n; j-- > 0;)
    if (a <= bas.x[j] && bas.x[j] <= b) {
      last = j;
      break;
    }
  if (first == n || last == n || last < first + 1) return;
  status = 0;
  xexcl.assign(bas.x.begin() + static_cast<std::ptrdiff_t>(first),
               bas.x.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  yexcl.assign(bas.y.begin() + static_cast<std::ptrdiff_t>(first),
               bas.y.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

void plot_graph2d(int nprof, float xmin, float xmax, float ymin, float ymax) {
  // nprof indexes the profile arrays in the curve loop and the legend, so it is brought into range
  // before any use.
  nprof = std::clamp(nprof, 0, g::MaxProfiles);
  // 1. Bitmap and frame.
  begin_picture();
  g::DrawnXmin = xmin;
  g::DrawnXmax = xmax;
  g::DrawnYmin = ymin;
  g::DrawnYmax = ymax;
  const float right = g::DrawArea[2], top = g::DrawArea[3];
  // 2. Background, plot area and data units.
  ui::igrpalette(0, g::Prefs.G2dBackColour);
  // The clear paints with palette entry 0, so the background colour must be set before it.
  ui::igrareaclear();
  ui::igrfillpattern(ui::FillSolid);
  ui::igrcolourn(g::Prefs.G2dForeColour);
  // PlotFrame holds fractions: 0.15 of 1200 puts the left edge at 180. The filled rectangle has to
  // precede the curves, which it would otherwise cover.
  ui::igrrectangle(right * g::PlotFrame[0], top * g::PlotFrame[1], right * g::PlotFrame[2],
                   top * g::PlotFrame[3]);
  ui::ipgunits(xmin, ymin, xmax, ymax);
  // 3. Curves.
  for (int k = 1; k <= nprof; ++k)
    if (g::ShowProfile[static_cast<std::size_t>(k)]) draw_profile(k, xmin, xmax);
  // 4. Title.
  ui::igrlinewidth(1.f);
  text_item(g::Prefs.TitleColour, g::Prefs.TitleFont, g::Prefs.TitleStyle, g::Prefs.TitleSize);
  const std::string tjust = justification(g::Prefs.TitlePos);
  if (!tjust.empty()) {
    std::string title;
    if (nprof <= 1) {
      const std::string single = string_utilities::rtrim(g::Prefs.TitleSingle);
      // A preference title shorter than five characters, trailing blanks not counted, gives way to
      // the profile's own title: "Run" is ignored, "Run 7" is used.
      title = single.size() >= 5
                  ? single
                  : string_utilities::rtrim(g::ProfileBas[static_cast<std::size_t>(nprof)].title);
    } else {
      title = g::Prefs.TitleMulti;
    }
    ui::ipgtitle(title, tjust);
  }
  // 5. Y scale.
  ui::igrlinewidth(1.f);
  ui::ipgyscaleangle(0.f, 0.f);
  text_item(g::Prefs.YScaleColour, g::Prefs.YScaleFont, g::Prefs.YScaleStyle, g::Prefs.YScaleSize);
  ui::ipgyscaleleft("TN");
  // 6. The numbers of the Y scale below the zero line are masked.
  if (g::PRFloaded && g::Prefs.HideNegative) {
    // The local g hides the namespace alias only where no :: follows, so g::PlotFrame below still
    // means the global.
    float gx = 0.f, g = 0.f;
    ui::ipgunitstogrunits(0.f, 0.f, gx, g);
    const float frame_bottom = g::PlotFrame[1] * top;
    if (g > frame_bottom) {
      ui::igrfillpattern(ui::FillSolid);
      ui::igrcolourn(g::Prefs.G2dBackColour);
      // The mask stops a tenth below the zero line, so the number at zero stays: with the line at
      // 200 it covers 108 to 180. It must follow the Y scale, whose numbers it hides, and precede
      // the Y label, which it could cover.
      ui::igrrectangle(0.f, 0.9f * frame_bottom, g::PlotFrame[0] * right, 0.9f * g);
    }
  }
  // 7. X scale.
  ui::ipgxscaleangle(0.f, 0.f);
  text_item(g::Prefs.XScaleColour, g::Prefs.XScaleFont, g::Prefs.XScaleStyle, g::Prefs.XScaleSize);
  ui::ipgxtickpos1(ymin - 1.0f, ymin);
  ui::ipgxscale("TN");
  // 8, 9. Axis labels.
  const std::string ycode = ylabel_code(g::Prefs.YLabelPos);
  if (!ycode.empty()) {
    text_item(g::Prefs.YLabelColour, g::Prefs.YLabelFont, g::Prefs.YLabelStyle,
              g::Prefs.YLabelSize);
    ui::ipgylabelleft(string_utilities::rtrim(g::YTitle), ycode);
  }
  const std::string xjust = justification(g::Prefs.XLabelPos);
  if (!xjust.empty()) {
    text_item(g::Prefs.XLabelColour, g::Prefs.XLabelFont, g::Prefs.XLabelStyle,
              g::Prefs.XLabelSize);
    ui::ipgxlabel(string_utilities::rtrim(g::XTitle), xjust);
  }
  // 10. The profile-file profile's extras.
  if (g::PRFloaded) draw_prf_extras(nprof, xmin, xmax, ymin, ymax);
  // 11. Back to the whole area.
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  // draw_prf_extras may have left data units in force; the target and the legend need DrawArea
  // units.
  ui::igrunits(g::DrawArea[0], g::DrawArea[1], g::DrawArea[2], g::DrawArea[3]);
  // 12. Centre target.
  if (g::ShowTarget) draw_target();
  // 13. Border.
  ui::igrlinewidth(2.f);
  ui::igrcolourn(ui::wrgb(0, 0, 0));
  ui::ipgborder();
  ui::igrlinewidth(1.f);
  // 14. Legend.
  draw_legend(nprof);
  // 15. To the window.
  end_picture();
}

}  // namespace tvar_graphics
