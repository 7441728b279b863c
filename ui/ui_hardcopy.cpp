// The hardcopy: the drivers' selection and options dialogs, the page that
// collects every drawing call while a hardcopy is open, and the hand-over to
// the driver that writes the file.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "resources/dialog_ids.h"
#include "ui/ui_hardcopy_internal.h"
#include "utilities/whole_files.h"

namespace ui {

namespace detail {

namespace dlg = dialog_ids;

namespace {

struct HardcopyState {
  int driver = ui::driver::PostScript;
  HardcopyOptions options;
  bool open = false;
  std::string file;  // the name the open hardcopy writes
  Picture page;
  std::string format;
  PageMapping map;
  std::string error;
  Picture last_page;
  std::string last_file;
};

HardcopyState& hc() {
  static HardcopyState s;
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The extension of the last component of a path, lower case, without the
// dot ("" when there is none).
std::string extension_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = base.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return {};
  return lower(base.substr(dot + 1));
}

// The format the selected driver writes for `name`, "" when the driver
// cannot write on this host.
std::string format_for(int driver, const std::string& name, const HardcopyOptions& o) {
  std::string ext = extension_of(name);
  switch (driver) {
    case ui::driver::PostScript:
      if (ext == "pdf" || ext == "eps" || ext == "ps") return ext;
      return o.encapsulated ? "eps" : "ps";
    case ui::driver::Svg:
      return "svg";
    case ui::driver::Bitmap:
      if (ext == "png" || ext == "bmp" || ext == "pcx") return ext;
      return o.bitmap_format == 1 ? "pcx" : o.bitmap_format == 2 ? "bmp" : "png";
    case ui::driver::Dxf:
      return "dxf";
    case ui::driver::Cgm:
      return "cgm";
    default:
      return {};
  }
}

std::uint32_t grey_of(std::uint32_t c) {
  int l = (299 * red_of(c) + 587 * green_of(c) + 114 * blue_of(c) + 500) / 1000;
  return static_cast<std::uint32_t>(l | (l << 8) | (l << 16));
}

int dialog_of(int driver) {
  switch (driver) {
    case ui::driver::PostScript:
      return dlg::postscript_options::Id;
    case ui::driver::Svg:
      return dlg::svg_options::Id;
    case ui::driver::Bitmap:
      return dlg::bitmap_options::Id;
    case ui::driver::Dxf:
      return dlg::dxf_options::Id;
    case ui::driver::Cgm:
      return dlg::cgm_options::Id;
    case ui::driver::Printer:
      return dlg::print_options::Id;
    case ui::driver::WindowsMetafile:
      return dlg::metafile_options::Id;
    default:
      return 0;
  }
}

// Shows the options dialog of the selected driver; with `name` the file
// name field is offered. True after OK.
bool options_dialog(std::string* name) {
  HardcopyState& s = hc();
  HardcopyOptions& o = s.options;
  int id = dialog_of(s.driver);
  int before = dialog_current();
  std::string file = name ? rtrim(*name) : std::string();
  bool ok = false;
  namespace common = dlg::driver_options;
  namespace ps = dlg::postscript_options;
  namespace svg = dlg::svg_options;
  namespace bmp = dlg::bitmap_options;
  namespace cgm = dlg::cgm_options;
  if (id != 0) {
    wdialogload(id);
    for (;;) {
      if (id != dlg::print_options::Id) {
        wdialogputstring(common::FileName, file);
        if (!name) wdialogfieldstate(common::FileName, 0);
        wdialogputradiobutton(o.landscape ? common::Landscape : common::Portrait);
      }
      if (id == ps::Id) {
        wdialogputcheckbox(ps::Encapsulated, o.encapsulated ? 1 : 0);
        wdialogputcheckbox(ps::Colour, o.colour ? 1 : 0);
      } else if (id == svg::Id) {
        wdialogputinteger(svg::Width, o.svg_width);
        wdialogputinteger(svg::Height, o.svg_height);
      } else if (id == bmp::Id) {
        wdialogputmenu1(bmp::Format, {"PCX", "BMP", "PNG"}, 3, o.bitmap_format);
        wdialogputinteger(bmp::Width, o.bitmap_width);
        wdialogputinteger(bmp::Height, o.bitmap_height);
      } else if (id == cgm::Id) {
        wdialogputmenu1(cgm::Encoding, {"Binary", "Clear text"}, 2, o.cgm_binary ? 1 : 2);
        wdialogputmenu1(cgm::Colours, {"256", "True colour"}, 2, o.cgm_true_colour ? 2 : 1);
      }
      wdialogshow(-1, -1, 0, Modal);
      int button = winfodialog(EndButton);
      if (button != common::Ok && button != common::Browse) break;
      if (id != dlg::print_options::Id) {
        wdialoggetstring(common::FileName, file);
        int r = 0;
        wdialoggetradiobutton(common::Portrait, r);
        o.landscape = r != 1;
      }
      if (id == ps::Id) {
        int c = 0;
        wdialoggetcheckbox(ps::Encapsulated, c);
        o.encapsulated = c == 1;
        wdialoggetcheckbox(ps::Colour, c);
        o.colour = c == 1;
      } else if (id == svg::Id) {
        wdialoggetinteger(svg::Width, o.svg_width);
        wdialoggetinteger(svg::Height, o.svg_height);
      } else if (id == bmp::Id) {
        wdialoggetmenu1(bmp::Format, o.bitmap_format);
        wdialoggetinteger(bmp::Width, o.bitmap_width);
        wdialoggetinteger(bmp::Height, o.bitmap_height);
      } else if (id == cgm::Id) {
        int e = 1;
        wdialoggetmenu1(cgm::Encoding, e);
        o.cgm_binary = e != 2;
        e = 2;
        wdialoggetmenu1(cgm::Colours, e);
        o.cgm_true_colour = e != 1;
      }
      if (button == common::Ok) {
        ok = true;
        break;
      }
      // Browse: the file chooser proposes the name; the dialog comes back.
      std::string chosen = file;
      wselectfile2("All files (*.*)|*|", 2, chosen, "Output file");
      if (model().last_exit_button == ExitOk) file = chosen;
    }
    wdialogselect(id);
    wdialogunload();
    if (before != 0) wdialogselect(before);
  }
  o.svg_width = std::clamp(o.svg_width, 16, 10000);
  o.svg_height = std::clamp(o.svg_height, 16, 10000);
  o.bitmap_width = std::clamp(o.bitmap_width, 16, 10000);
  o.bitmap_height = std::clamp(o.bitmap_height, 16, 10000);
  if (o.bitmap_format < 1 || o.bitmap_format > 3) o.bitmap_format = 3;
  if (ok && name) {
    *name = file;
    o.name = rtrim(file);
  }
  model().last_exit_button = ok ? ExitOk : ExitNone;
  return ok;
}

// Writes the page with the driver of `format` onto `path`.
bool write_page(const Picture& page, const std::string& path, const std::string& format) {
  if (format == "ps" || format == "eps" || format == "pdf" || format == "svg")
    return render_picture_file(page, path, format);
  if (format == "png" || format == "bmp" || format == "pcx")
    return write_bitmap(page, path, format);
  if (format == "dxf") return write_dxf(page, path);
  if (format == "cgm")
    return write_cgm(page, path, hc().options.cgm_binary, hc().options.cgm_true_colour);
  return false;
}

bool finish_hardcopy() {
  HardcopyState& s = hc();
  s.open = false;
  s.last_page = s.page;
  s.last_file = s.file;
  s.page = Picture{};
  if (s.format.empty()) {
    s.error = "This output device is not available on this system.";
    return false;
  }
  // Written beside the target and renamed over it only when written whole: a
  // failed write leaves neither a partial file nor a damaged old one.
  const bool ok = whole_files::replace_file_by(s.file, [&](const std::string& tmp) {
                    return write_page(s.last_page, tmp, s.format);
                  }) == whole_files::save_status::done;
  if (!ok) s.error = "Cannot write the file " + s.file;
  return ok;
}

}  // namespace

bool hardcopy_capturing() { return hc().open; }

void hardcopy_capture(const Primitive& src, int tw, int th) {
  HardcopyState& s = hc();
  if (src.xor_mode || tw <= 0 || th <= 0) return;
  const PageMapping& m = s.map;
  float sx = m.w / static_cast<float>(tw), sy = m.h / static_cast<float>(th);
  auto map = [&](GPoint p) { return GPoint{m.x + p.x * sx, m.y + p.y * sy}; };
  Primitive p = src;
  for (GPoint& q : p.pts) q = map(q);
  if (p.clipped) {
    p.clip_lo = map(p.clip_lo);
    p.clip_hi = map(p.clip_hi);
  }
  p.line_width = src.line_width * sx;
  p.char_width = src.char_width * sx;
  p.char_height = src.char_height * sy;
  p.marker_size = src.marker_size * sy;
  if (s.format == "ps" || s.format == "eps" || s.format == "pdf")
    if (!s.options.colour) p.colour = grey_of(p.colour);
  s.page.prims.push_back(std::move(p));
}

void reset_hardcopy() { hc() = HardcopyState{}; }

}  // namespace detail

using namespace detail;

void igrhardcopyselect(int code, int driver) {
  if (code == 1) hc().driver = driver;
}

void whardcopyoptions(int code, std::string& name) { options_dialog(&name); }

void whardcopyoptions(int code) { options_dialog(nullptr); }

PageMapping hardcopy_page_mapping(const std::string& format) {
  const HardcopyOptions& o = hc().options;
  PageMapping m;
  auto fit = [&](float pw, float ph, float margin) {
    m.page_w = pw;
    m.page_h = ph;
    float aw = pw - 2 * margin, ah = ph - 2 * margin;
    m.w = std::min(aw, ah * 1.5f);
    m.h = m.w / 1.5f;
    m.x = (pw - m.w) / 2;
    m.y = (ph - m.h) / 2;
  };
  auto whole = [&](float pw, float ph) {
    m.page_w = m.w = pw;
    m.page_h = m.h = ph;
  };
  if (format == "ps" || format == "pdf") {
    if (o.landscape) {
      fit(842.f, 595.f, 36.f);
    } else {
      fit(595.f, 842.f, 36.f);
    }
  } else if (format == "eps") {
    if (o.landscape) {
      whole(720.f, 480.f);
    } else {
      whole(480.f, 320.f);
    }
  } else if (format == "svg") {
    whole(static_cast<float>(o.svg_width), static_cast<float>(o.svg_height));
  } else if (format == "png" || format == "bmp" || format == "pcx") {
    whole(static_cast<float>(o.bitmap_width), static_cast<float>(o.bitmap_height));
  } else if (format == "dxf") {
    whole(1200.f, 800.f);
  } else {
    whole(12000.f, 8000.f);
  }
  return m;
}

bool igrhardcopy(const std::string& text) {
  HardcopyState& s = hc();
  std::string t = rtrim(text);
  if (t == "S" || t == "s") {
    if (!s.open) return true;
    return finish_hardcopy();
  }
  s.error.clear();
  s.file = t.empty() ? s.options.name : t;
  s.format = format_for(s.driver, s.file, s.options);
  if (!s.format.empty() && extension_of(s.file).empty()) s.file += "." + s.format;
  s.map = hardcopy_page_mapping(s.format);
  s.page = Picture{};
  s.page.width = static_cast<int>(std::lround(s.map.page_w));
  s.page.height = static_cast<int>(std::lround(s.map.page_h));
  s.open = true;
  return true;
}

std::string hardcopy_error() { return hc().error; }
bool hardcopy_open() { return hc().open; }
HardcopyOptions& hardcopy_options() { return hc().options; }
int hardcopy_driver() { return hc().driver; }
const Picture& hardcopy_last_page() { return hc().last_page; }
const std::string& hardcopy_last_file() { return hc().last_file; }

}  // namespace ui
