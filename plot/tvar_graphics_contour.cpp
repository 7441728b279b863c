// The Z matrix of the loaded series and the contour map drawn from it.

#include <algorithm>
#include <cstdio>
#include <span>

#include "plot/tvar_graphics.h"
#include "plot/tvar_graphics_internal.h"
#include "resources/build_variant.h"
#include "resources/contour_ranges.h"
#include "state/tvar_fieldmenu_defs.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace tvar_graphics {

namespace g = tvar_param_global;
using namespace detail;

namespace detail {

// Each row is cut or padded with zeros to the length of xdata, so a short row cannot shift the
// rows after it. With four columns, a row of three values gets one 0 and a row of six loses its
// last two.
std::vector<float> zmatrix_flat() {
  const std::size_t nx = g::xdata.size();
  std::vector<float> z;
  z.reserve(nx * g::zdata.size());
  for (const auto& row : g::zdata) {
    z.insert(z.end(), row.begin(),
             row.begin() + static_cast<std::ptrdiff_t>(std::min(nx, row.size())));
    // For a row that fills its columns the difference is 0 and the resize changes nothing;
    // otherwise it appends the missing columns as zeros.
    z.resize(z.size() + (nx - std::min(nx, row.size())), 0.f);
  }
  return z;
}

// The layout is that of zmatrix_flat, but the storage is one static vector. Two results held at
// once therefore show the same memory, the newer matrix, and a growing matrix may move it.
std::span<const float> zmatrix_grid() {
  static std::vector<float> buffer;
  const std::size_t nx = g::xdata.size();
  buffer.resize(nx * g::zdata.size());
  float* out = buffer.data();
  for (const auto& row : g::zdata) {
    const std::size_t n = std::min(nx, row.size());
    std::copy_n(row.begin(), n, out);
    // The reused buffer still holds values of the previous drawing, so the columns a short row
    // lacks must be cleared explicitly.
    std::fill(out + n, out + nx, 0.f);
    // The step is the full row width, not n, so that row j starts at nx * j.
    out += nx;
  }
  return buffer;
}

}  // namespace detail

// Checks the loaded series and cuts the window from xmin to xmax and the patterns first to last
// out of it. The matrix is built in local vectors and handed over only at the end, so a refused
// call leaves the previous xdata, ydata and zdata as they were and explains itself in message.
void prep_zmatrix(float xmin, float xmax, int first, int last, int& status, std::string& message) {
  // Failure is the preset; the early returns below only have to fill in the message.
  status = 1;
  const std::string xs = string_utilities::rtrim(g::XSpace);
  if (xs != "2theta" && xs != "TOF" && xs != "mono") {
    message = "Graphic type not permitted in present xspace";
    return;
  }
  // Patterns are numbered from 1 and the number is used directly as the index, so slot 0 is not
  // read here.
  auto bas = [](int k) -> const g::typebas& { return g::ProfileBas[static_cast<std::size_t>(k)]; };
  // Comparing neighbours is enough: if each size equals the next, they are all equal. The whole
  // table is checked, not just first to last.
  for (int k = 1; k < g::nperfiles; ++k) {
    if (bas(k).x.size() != bas(k + 1).x.size()) {
      message = "X Size mismatch data";
      return;
    }
  }
  // The abscissas must be exactly equal, without a tolerance, because one X column list serves all
  // the rows.
  for (int k = 1; k < g::nperfiles; ++k) {
    // The loop stops one short of the last profile, which is reached only as k + 1 in the second
    // comparison.
    if (!std::equal(bas(1).x.begin(), bas(1).x.end(), bas(k).x.begin(), bas(k).x.end()) ||
        !std::equal(bas(k).x.begin(), bas(k).x.end(), bas(k + 1).x.begin(), bas(k + 1).x.end())) {
      message = "Data X not equal";
      return;
    }
  }
  // The callers pass patterns of the table; a range reaching beyond it is
  // cut to it.
  first = std::max(first, 1);
  last = std::min(last, g::nperfiles);
  // Column window on profile 1: the points strictly inside the limits.
  const g::typebas& p1 = bas(1);
  // The declared count is limited to the stored points, so the two scans below stay inside x.
  const int npts = std::min(p1.npts, static_cast<int>(p1.x.size()));
  // The starting values are crossed: if a scan finds no point, i2 - i1 stays below 10 and the
  // width test refuses the window.
  int i1 = npts, i2 = 1;
  for (int i = 1; i <= npts; ++i)
    if (p1.x[static_cast<std::size_t>(i - 1)] > xmin) {
      i1 = i;
      break;
    }
  for (int i = npts; i >= 1; --i)
    if (p1.x[static_cast<std::size_t>(i - 1)] < xmax) {
      i2 = i;
      break;
    }
  // Both ends count: i1 = 5 and i2 = 20 give 16 columns.
  const int nx = i2 - i1 + 1;
  const int ny = last - first + 1;
  // This also stops a range left empty by the cut above, before ny is used as a vector size.
  if (ny < 3) {
    message = "Numero de datos en Y < 3";
    return;
  }
  // The difference counts intervals: columns 5 to 15 give 10 and pass, while 5 to 14 give 9 and
  // are refused. A negative difference ends here too, before nx becomes a size.
  if (i2 - i1 < 10) {
    message = "Numero de datos en X < 10";
    return;
  }
  // Every profile of the range must hold the columns (the size check above
  // makes them as long as profile 1's x).
  for (int k = first; k <= last; ++k)
    if (bas(k).y.size() < static_cast<std::size_t>(i2)) {
      message = "X Size mismatch data";
      return;
    }
  std::vector<float> xd(static_cast<std::size_t>(nx));
  for (int i = 0; i < nx; ++i)
    xd[static_cast<std::size_t>(i)] = p1.x[static_cast<std::size_t>(i1 - 1 + i)];
  // Temperatures that rise (or fall) strictly through the whole table label
  // the rows; otherwise the pattern numbers do.
  bool temps = g::nperfiles >= 2;
  // The first pair sets the direction and every pair must then follow it strictly. 300, 310, 320
  // qualifies; 300, 310, 310 or 300, 310, 305 falls back to pattern numbers.
  if (temps) {
    const bool rising = bas(1).sample_temp < bas(2).sample_temp;
    for (int k = 1; k < g::nperfiles && temps; ++k)
      temps = rising ? bas(k).sample_temp < bas(k + 1).sample_temp
                     : bas(k).sample_temp > bas(k + 1).sample_temp;
  }
  std::vector<float> yd(static_cast<std::size_t>(ny));
  std::vector<std::vector<float>> zd(static_cast<std::size_t>(ny));
  for (int j = 0; j < ny; ++j) {
    const g::typebas& b = bas(first + j);
    yd[static_cast<std::size_t>(j)] = temps ? b.sample_temp : static_cast<float>(first + j);
    // i1 counts from 1, hence the offset of one less. The end of the slice is element i2, which
    // the check of the y sizes has shown to exist.
    zd[static_cast<std::size_t>(j)].assign(b.y.begin() + (i1 - 1), b.y.begin() + (i1 - 1 + nx));
  }
  // The three are replaced together, which keeps one ydata value per row of zdata and one xdata
  // value per column.
  g::xdata = std::move(xd);
  g::ydata = std::move(yd);
  g::zdata = std::move(zd);
  g::ZLabel = temps ? "Temperature" : "Pattern";
  // The label is kept blank-padded to 30 characters.
  g::ZLabel.resize(30, ' ');
  status = 0;
  message.clear();
}

namespace {

// Sets the colour and font for the text drawn next. The settings stay in force until changed, so
// each call has to come directly before the title, scale or label it is meant for; factor shrinks
// or enlarges width and height alike.
void text_item(int colour, int font, int style, int size, float factor = 1.f) {
  ui::igrcolourn(colour);
  ui::wgrtextfont(font_family_code(font), text_style_code(style), factor * cw(size),
                  factor * ch(size));
}

// The justification code of a title or X-label position and the code of a
// Y-label position, from the Preferences lists ("-none-" gives "N" and "--"
// there, as does a value outside them).
std::string title_just(int pos) {
  const auto& codes = tvar_fieldmenu_defs::JustifyCode;
  return std::string(pos >= 1 && pos <= static_cast<int>(codes.size())
                         ? codes[static_cast<std::size_t>(pos - 1)]
                         : codes[0]);
}

std::string label_code(int pos) {
  const auto& codes = tvar_fieldmenu_defs::LabelPosCode;
  return std::string(pos >= 1 && pos <= static_cast<int>(codes.size())
                         ? codes[static_cast<std::size_t>(pos - 1)]
                         : codes[0]);
}

// The custom fill: levels from the preferences (clamped and written back),
// bands in the level colours and the key.
void custom_fill(std::span<const float> z, int nx, int ny, float zmin, float zmax) {
  // The limits are applied before n is read, because n fixes the number of styles, levels and key
  // texts, and these must agree.
  g::Prefs.ContGranularity = contour_ranges::granularity(g::Prefs.ContGranularity);
  g::Prefs.ContLevels = contour_ranges::levels(g::Prefs.ContLevels);
  const int n = g::Prefs.ContLevels;
  ui::ipgnewplot2(8, n, nx, ny, 8);
  for (int k = 1; k <= n; ++k)
    ui::ipgstyle(k, 4, 0, 0, g::Prefs.ContLevelColour[static_cast<std::size_t>(k - 1)], 0);
  ui::ipgconfill2granul(g::Prefs.ContGranularity);
  std::vector<float> levels(static_cast<std::size_t>(n));
  // Each level is the upper end of its band. With zmin 0, zmax 100 and n = 5 they are 20, 40, 60,
  // 80 and 100, so the last one is the maximum and the minimum itself is not listed.
  for (int k = 1; k <= n; ++k)
    levels[static_cast<std::size_t>(k - 1)] =
        zmin + static_cast<float>(k) * (zmax - zmin) / static_cast<float>(n);
  // In a flat matrix all levels would coincide, so the fill is left out; the key below is still
  // drawn.
  if (zmax > zmin) ui::ipgconfill2(z, nx, ny, levels);
  std::vector<std::string> keys = contour_key_texts(n);
  // The key borrows the font of the Y scale at 80 percent of its size.
  text_item(g::Prefs.YScaleColour, g::Prefs.YScaleFont, g::Prefs.YScaleStyle, g::Prefs.YScaleSize,
            0.8f);
  ui::ipgkeyarea(1.f, 1.f, 0.f, 0.f);
  ui::ipgkeyall(keys, "U");
}

}  // namespace

namespace detail {

// The last key is decided after the first, so a single level reads "1 Max".
std::vector<std::string> contour_key_texts(int n) {
  std::vector<std::string> keys(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    std::string t = string_utilities::rtrim(std::to_string(k));
    if (k == 1) t = "1 Min";
    if (k == n) {
      char buf[16];
      // The number is padded to three places and trimmed again: 12 becomes "12 " and then "12
      // Max".
      std::snprintf(buf, sizeof buf, "%-3d", n);
      t = (string_utilities::rtrim(buf) + " Max").substr(0, 8);
    }
    keys[static_cast<std::size_t>(k - 1)] = t;
  }
  return keys;
}

}  // namespace detail

// Draws the matrix that prep_zmatrix left in xdata and zdata, which must therefore have succeeded
// first. xfrom and xto are only recorded as drawn limits; the X axis takes its ends from xdata,
// the Y axis from the pattern numbers first and last.
void plot_graph2dcontour(int, float xfrom, float xto, int first, int last) {
  g::DrawnXmin = xfrom;
  g::DrawnXmax = xto;
  g::DrawnPatFirst = first;
  g::DrawnPatLast = last;
  begin_picture();
  ui::igrpalette(0, g::Prefs.ContBackColour);
  ui::igrareaclear();
  ui::igrcolourn(g::Prefs.ContForeColour);
  ui::igrfillpattern(ui::FillSolid);
  // PlotFrame holds fractions, which DrawArea turns into graphics units. The frame is filled
  // before the contours, so this colour remains wherever they leave it uncovered.
  ui::igrrectangle(g::DrawArea[2] * g::PlotFrame[0], g::DrawArea[3] * g::PlotFrame[1],
                   g::DrawArea[2] * g::PlotFrame[2], g::DrawArea[3] * g::PlotFrame[3]);
  ui::igrfillpattern(ui::FillOutline);

  const int nx = static_cast<int>(g::xdata.size()), ny = static_cast<int>(g::zdata.size());
  float x0 = 0.f, x1 = 0.f;
  // An empty matrix has no extremes to dereference; the limits then stay 0.
  if (nx > 0) {
    auto [lo, hi] = std::minmax_element(g::xdata.begin(), g::xdata.end());
    x0 = *lo;
    x1 = *hi;
  }
  ui::ipgunits(x0, static_cast<float>(first), x1, static_cast<float>(last));
  // z points into the shared buffer, so zmatrix_grid must not be called again before the contours
  // are drawn.
  const std::span<const float> z = zmatrix_grid();
  float zmin = 0.f, zmax = 0.f;
  ui::irealmaxmin2(z, nx, ny, zmin, zmax);
  ui::ipgunitsz(zmin, zmax);

  // A flat matrix has no levels: the picture goes on without contours.
  const bool flat = !(zmax > zmin);
  int type = g::Prefs.ContType;
  // Only the local copy changes, not the preference. Type 0 matches no branch below, so the frame,
  // title and scales appear without contours.
  if (build_variant::earlier && type == 5) type = 0;
  if (nx >= 2 && ny >= 2) {
    if (type == 1 || type == 2) {
      // Types 1 and 2 share everything but the last argument, as do types 3 and 4 below.
      ui::ipgnewplot2(8, 10, nx, ny, type == 1 ? 16 : 2064);
      // The first two styles carry the colours of the lowest and highest Z; styles 3 to 10 are set
      // without a colour.
      ui::ipgstyle(1, 0, 0, ui::NoValue, g::Prefs.ContMinZColour);
      ui::ipgstyle(2, 0, 0, ui::NoValue, g::Prefs.ContMaxZColour);
      for (int k = 3; k <= 10; ++k) ui::ipgstyle(k, 0, 0, ui::NoValue);
      if (!flat) ui::ipgcontour2(z, nx, ny);
    } else if (type == 3 || type == 4) {
      ui::ipgnewplot2(8, 2, nx, ny, type == 3 ? 16 : 2064);
      ui::ipgstyle(1, ui::NoValue, ui::NoValue, ui::NoValue, g::Prefs.ContMinZColour);
      ui::ipgstyle(2, ui::NoValue, ui::NoValue, ui::NoValue, g::Prefs.ContMaxZColour);
      if (!flat) ui::ipgcongrad2(z, nx, ny);
    } else if (type == 5) {
      custom_fill(z, nx, ny, zmin, zmax);
    }
  }

  // Position 1 means no title, so the call is skipped. The axis labels below are always passed on,
  // with the first code of their list for position 1.
  if (g::Prefs.TitlePos != 1) {
    text_item(g::Prefs.TitleColour, g::Prefs.TitleFont, g::Prefs.TitleStyle, g::Prefs.TitleSize);
    ui::ipgtitle(text_model::cut(g::Prefs.ContTitle, 50), title_just(g::Prefs.TitlePos));
  }
  ui::igrlinewidth(1.f);
  // The scales first, so that the labels stand outside them.
  ui::ipgxscaleangle(0.f, 0.f);
  text_item(g::Prefs.XScaleColour, g::Prefs.XScaleFont, g::Prefs.XScaleStyle, g::Prefs.XScaleSize);
  ui::ipgxtickpos2(1);
  ui::ipgxscale("TN");
  ui::ipgyscaleangle(0.f, 0.f);
  text_item(g::Prefs.YScaleColour, g::Prefs.YScaleFont, g::Prefs.YScaleStyle, g::Prefs.YScaleSize);
  ui::ipgyscaleleft("TN");
  text_item(g::Prefs.XLabelColour, g::Prefs.XLabelFont, g::Prefs.XLabelStyle, g::Prefs.XLabelSize);
  ui::ipgxlabel(string_utilities::rtrim(g::XTitle), title_just(g::Prefs.XLabelPos));
  text_item(g::Prefs.YLabelColour, g::Prefs.YLabelFont, g::Prefs.YLabelStyle, g::Prefs.YLabelSize);
  ui::ipgylabelleft("Pattern", label_code(g::Prefs.YLabelPos));

  // The whole window and its own units come back before the border, and the line width after it,
  // so later drawing does not inherit the settings of the plot.
  ui::igrarea(0.f, 0.f, 1.f, 1.f);
  ui::igrunits(g::DrawArea[0], g::DrawArea[1], g::DrawArea[2], g::DrawArea[3]);
  ui::igrlinewidth(2.f);
  ui::igrcolourn(ui::wrgb(0, 0, 0));
  ui::ipgborder();
  ui::igrlinewidth(1.f);
  end_picture();
}

}  // namespace tvar_graphics
