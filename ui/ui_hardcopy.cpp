// The hardcopy: the drivers' selection and options dialogs, the page that
// collects every drawing call while a hardcopy is open, and the hand-over to
// the driver that writes the file.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "resources/dialog_ids.h"
#include "ui/ui_dialogs_model.h"
#include "ui/ui_hardcopy_internal.h"
#include "utilities/string_utilities.h"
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
  bool busy = false;  // the busy pointer is up for the open hardcopy
  Picture last_page;
  std::string last_file;
  // The plan of the save that the caller's question told, for the next
  // hardcopy of its file.
  std::optional<whole_files::save_plan> plan;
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

// ---------------------------------------------------------------------------
// The formats: one row each, with its driver, its writer, where the drawing
// area goes on its page and whether its Colour option can turn it grey. A
// format's name is its file extension.

bool write_vector(const Picture& page, std::ostream& out, const std::string& format,
                  const HardcopyOptions&) {
  return render_picture_stream(page, out, format);
}
bool write_raster(const Picture& page, std::ostream& out, const std::string& format,
                  const HardcopyOptions&) {
  return write_bitmap(page, out, format);
}
bool write_dxf_page(const Picture& page, std::ostream& out, const std::string&,
                    const HardcopyOptions&) {
  return write_dxf(page, out);
}
bool write_cgm_page(const Picture& page, std::ostream& out, const std::string&,
                    const HardcopyOptions& o) {
  return write_cgm(page, out, o.cgm_binary, o.cgm_true_colour);
}

PageMapping whole(float pw, float ph) {
  PageMapping m;
  m.page_w = m.w = pw;
  m.page_h = m.h = ph;
  return m;
}
// An A4 page in the chosen orientation; the drawing area keeps its 3:2
// shape, centred inside margins of half an inch.
PageMapping a4_page(const HardcopyOptions& o) {
  PageMapping m;
  m.page_w = o.landscape ? 842.f : 595.f;
  m.page_h = o.landscape ? 595.f : 842.f;
  const float margin = 36.f;
  float aw = m.page_w - 2 * margin, ah = m.page_h - 2 * margin;
  m.w = std::min(aw, ah * 1.5f);
  m.h = m.w / 1.5f;
  m.x = (m.page_w - m.w) / 2;
  m.y = (m.page_h - m.h) / 2;
  return m;
}
PageMapping eps_page(const HardcopyOptions& o) {
  return o.landscape ? whole(720.f, 480.f) : whole(480.f, 320.f);
}
PageMapping svg_page(const HardcopyOptions& o) {
  return whole(static_cast<float>(o.svg_width), static_cast<float>(o.svg_height));
}
PageMapping bitmap_page(const HardcopyOptions& o) {
  return whole(static_cast<float>(o.bitmap_width), static_cast<float>(o.bitmap_height));
}
PageMapping dxf_page(const HardcopyOptions&) { return whole(12000.f, 8000.f); }
PageMapping cgm_page(const HardcopyOptions&) { return whole(12000.f, 8000.f); }

struct Format {
  const char* name;  // also the extension
  int driver;
  bool (*write)(const Picture&, std::ostream& out, const std::string& format,
                const HardcopyOptions&);
  PageMapping (*page)(const HardcopyOptions&);
  bool greys;  // drawn in grey when the Colour option is off
};

// clang-format off
const Format formats[] = {
    {"ps",  ui::driver::PostScript, write_vector,   a4_page,     true},
    {"eps", ui::driver::PostScript, write_vector,   eps_page,    true},
    {"pdf", ui::driver::PostScript, write_vector,   a4_page,     true},
    {"svg", ui::driver::Svg,        write_vector,   svg_page,    false},
    {"png", ui::driver::Bitmap,     write_raster,   bitmap_page, false},
    {"bmp", ui::driver::Bitmap,     write_raster,   bitmap_page, false},
    {"pcx", ui::driver::Bitmap,     write_raster,   bitmap_page, false},
    {"dxf", ui::driver::Dxf,        write_dxf_page, dxf_page,    false},
    {"cgm", ui::driver::Cgm,        write_cgm_page, cgm_page,    false},
};
// clang-format on

const Format* find_format(const std::string& name) {
  for (const Format& f : formats)
    if (name == f.name) return &f;
  return nullptr;
}

// ---------------------------------------------------------------------------
// The drivers: the options dialog of each, the fields it has beyond the
// file name and the orientation of the sheet, and the format it writes for
// a name without an extension of its own ("" for the drivers this host
// lacks).

namespace ps = dlg::postscript_options;
namespace svg = dlg::svg_options;
namespace bmp = dlg::bitmap_options;
namespace cgm = dlg::cgm_options;

// Chooses item `item` of a combo box of the current dialog, keeping its items.
void choose(int field, int item) {
  const std::vector<std::string> items = dialog_menu_items(field);
  wdialogputmenu1(field, items, static_cast<int>(items.size()), item);
}

void put_postscript(const HardcopyOptions& o) {
  choose(ps::Kind, o.postscript_kind);
  wdialogputcheckbox(ps::Colour, o.colour ? 1 : 0);
}
void get_postscript(HardcopyOptions& o) {
  wdialoggetmenu1(ps::Kind, o.postscript_kind);
  int c = 0;
  wdialoggetcheckbox(ps::Colour, c);
  o.colour = c == 1;
}
void put_svg(const HardcopyOptions& o) {
  wdialogputinteger(svg::Width, o.svg_width);
  wdialogputinteger(svg::Height, o.svg_height);
}
void get_svg(HardcopyOptions& o) {
  wdialoggetinteger(svg::Width, o.svg_width);
  wdialoggetinteger(svg::Height, o.svg_height);
}
void put_bitmap(const HardcopyOptions& o) {
  wdialogputmenu1(bmp::Format, {"PCX", "BMP", "PNG"}, 3, o.bitmap_format);
  wdialogputinteger(bmp::Width, o.bitmap_width);
  wdialogputinteger(bmp::Height, o.bitmap_height);
}
void get_bitmap(HardcopyOptions& o) {
  wdialoggetmenu1(bmp::Format, o.bitmap_format);
  wdialoggetinteger(bmp::Width, o.bitmap_width);
  wdialoggetinteger(bmp::Height, o.bitmap_height);
}
void put_cgm(const HardcopyOptions& o) {
  wdialogputmenu1(cgm::Encoding, {"Binary", "Clear text"}, 2, o.cgm_binary ? 1 : 2);
  wdialogputmenu1(cgm::Colours, {"256", "True colour"}, 2, o.cgm_true_colour ? 2 : 1);
}
void get_cgm(HardcopyOptions& o) {
  int e = 1;
  wdialoggetmenu1(cgm::Encoding, e);
  o.cgm_binary = e != 2;
  e = 2;
  wdialoggetmenu1(cgm::Colours, e);
  o.cgm_true_colour = e != 1;
}

// A driver that writes several formats: the field of its options dialog
// that chooses one (its kind), the formats in the order of the field's
// items and the option that keeps the choice (1-based).
struct Kinds {
  int field;
  std::array<const char*, 3> formats;
  int HardcopyOptions::*option;
};
const Kinds postscript_kinds{ps::Kind, {"ps", "eps", "pdf"}, &HardcopyOptions::postscript_kind};
const Kinds bitmap_kinds{bmp::Format, {"pcx", "bmp", "png"}, &HardcopyOptions::bitmap_format};

std::string kind_format(const Kinds& k, const HardcopyOptions& o) {
  const int i = o.*k.option;
  return k.formats[static_cast<std::size_t>(i >= 1 && i <= 3 ? i - 1 : 0)];
}
std::string postscript_format(const HardcopyOptions& o) { return kind_format(postscript_kinds, o); }
std::string bitmap_format(const HardcopyOptions& o) { return kind_format(bitmap_kinds, o); }
std::string svg_format(const HardcopyOptions&) { return "svg"; }
std::string dxf_format(const HardcopyOptions&) { return "dxf"; }
std::string cgm_format(const HardcopyOptions&) { return "cgm"; }

struct Driver {
  int driver;
  int dialog;
  bool file;   // the dialog has the output file's name
  bool sheet;  // and the orientation of the sheet (a page of paper)
  void (*put)(const HardcopyOptions&);
  void (*get)(HardcopyOptions&);
  std::string (*preset)(const HardcopyOptions&);  // nullptr: not on this host
  const Kinds* kinds;                             // nullptr: one format
};

// clang-format off
const Driver drivers[] = {
    {ui::driver::PostScript,      ps::Id,                    true,  true,  put_postscript, get_postscript, postscript_format, &postscript_kinds},
    {ui::driver::Svg,             svg::Id,                   true,  false, put_svg,        get_svg,        svg_format,        nullptr},
    {ui::driver::Bitmap,          bmp::Id,                   true,  false, put_bitmap,     get_bitmap,     bitmap_format,     &bitmap_kinds},
    {ui::driver::Dxf,             dlg::dxf_options::Id,      true,  false, nullptr,        nullptr,        dxf_format,        nullptr},
    {ui::driver::Cgm,             cgm::Id,                   true,  false, put_cgm,        get_cgm,        cgm_format,        nullptr},
    {ui::driver::Printer,         dlg::print_options::Id,    false, false, nullptr,        nullptr,        nullptr,           nullptr},
    {ui::driver::WindowsMetafile, dlg::metafile_options::Id, true,  true,  nullptr,        nullptr,        nullptr,           nullptr},
};
// clang-format on

const Driver* find_driver(int driver) {
  for (const Driver& d : drivers)
    if (d.driver == driver) return &d;
  return nullptr;
}

// The format the selected driver writes for `name`: the name's extension
// when it is one of the driver's formats, else the driver's own choice; ""
// when the driver cannot write on this host.
std::string format_for(int driver, const std::string& name, const HardcopyOptions& o) {
  const Driver* d = find_driver(driver);
  if (!d || !d->preset) return {};
  const Format* f = find_format(extension_of(name));
  if (f && f->driver == driver) return f->name;
  return d->preset(o);
}

// The kind (1-based) that the extension of `name` names, 0 when it names
// none of the driver's.
int kind_of(const Kinds& k, const std::string& name) {
  const std::string ext = extension_of(name);
  for (std::size_t i = 0; i < k.formats.size(); ++i)
    if (ext == k.formats[i]) return static_cast<int>(i) + 1;
  return 0;
}

// `name` with the extension of kind `kind`: in place of one of the driver's
// extensions, else added.
std::string with_kind(const Kinds& k, const std::string& name, int kind) {
  const std::string want = k.formats[static_cast<std::size_t>(std::clamp(kind, 1, 3) - 1)];
  if (kind_of(k, name) == 0) return name + "." + want;
  return name.substr(0, name.size() - extension_of(name).size()) + want;
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::uint32_t grey_of(std::uint32_t c) {
  int l = (299 * red_of(c) + 587 * green_of(c) + 114 * blue_of(c) + 500) / 1000;
  return static_cast<std::uint32_t>(l | (l << 8) | (l << 16));
}

// The name as the options dialog shows it: with the folder it will be
// written in (the current one), so that the user sees where the file goes.
// A relative name that would make a path longer than the system takes is
// shown as it stands, which names the same file. The field holds the name
// whole, whatever its length.
std::string shown_name(const std::string& name) {
  if (name.empty() || !std::filesystem::path(name).is_relative()) return name;
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  if (ec) return name;
  std::string full = (here / name).string();
  return full.size() <= whole_files::path_bytes_max ? full : name;
}

// The file a hardcopy started with `text` writes and its format: the text
// (the options dialog's name for a blank) with the driver's extension when
// it has none of its own.
std::string target_of(const std::string& text, std::string& format) {
  const HardcopyState& s = hc();
  std::string t = string_utilities::rtrim(text);
  std::string file = t.empty() ? s.options.name : t;
  format = format_for(s.driver, file, s.options);
  if (!format.empty() && extension_of(file) != format) file += "." + format;
  return file;
}

namespace common = dlg::driver_options;
namespace sheet = dlg::page_orientation;

// Makes the kind and the name of a driver's options agree: a name with one
// of the driver's extensions chooses that kind; any other name that is not
// blank gets the kind's extension.
void agree(const Kinds& k, std::string& name, HardcopyOptions& o) {
  if (const int kind = kind_of(k, name))
    o.*k.option = kind;
  else if (!blank(name))
    name = with_kind(k, name, o.*k.option);
}

// The options dialog's answer to the user's change of the name or the kind
// (the dialog is current): the other one follows.
void keep_together(const Kinds& k, int field) {
  std::string name;
  wdialoggetstring(common::FileName, name);
  name = string_utilities::rtrim(name);
  int kind = 0;
  wdialoggetmenu1(k.field, kind);
  if (field == common::FileName) {
    const int named = kind_of(k, name);
    if (named != 0 && named != kind) choose(k.field, named);
  } else if (field == k.field && kind >= 1 && !blank(name)) {
    const std::string renamed = with_kind(k, name, kind);
    if (renamed != name) wdialogputstring(common::FileName, renamed);
  }
}

// Shows the options dialog of the selected driver; with `name` the file
// name field is offered. True after OK.
bool options_dialog(std::string* name) {
  HardcopyState& s = hc();
  HardcopyOptions& o = s.options;
  const Driver* d = find_driver(s.driver);
  int before = dialog_current();
  std::string file = name ? shown_name(string_utilities::rtrim(*name)) : std::string();
  bool ok = false;
  if (d) {
    wdialogload(d->dialog);
    if (Dialog* shown = d->kinds ? find_dialog(d->dialog) : nullptr)
      shown->user_changed = [k = d->kinds](int field) { keep_together(*k, field); };
    for (;;) {
      if (d->kinds && name) agree(*d->kinds, file, o);
      if (d->file) {
        wdialogputstring(common::FileName, file);
        if (!name) wdialogfieldstate(common::FileName, 0);
      }
      if (d->sheet) wdialogputradiobutton(o.landscape ? sheet::Landscape : sheet::Portrait);
      if (d->put) d->put(o);
      wdialogshow(-1, -1, 0, Modal);
      int button = winfodialog(EndButton);
      if (button != common::Ok && button != common::Browse) break;
      if (d->file) wdialoggetstring(common::FileName, file);
      if (d->sheet) {
        int r = 0;
        wdialoggetradiobutton(sheet::Portrait, r);
        o.landscape = r != 1;
      }
      if (d->get) d->get(o);
      if (button == common::Ok) {
        // What the dialog shows agrees already; a name put there by the
        // program rather than typed is made to agree as it is closed.
        if (d->kinds && name) agree(*d->kinds, file, o);
        ok = true;
        break;
      }
      // Browse: the file chooser proposes the name; the dialog comes back.
      std::string chosen = file;
      wselectfile2("All files (*.*)|*|", 2, chosen, "Output file");
      if (model().last_exit_button == ExitOk) file = shown_name(chosen);
    }
    wdialogselect(d->dialog);
    wdialogunload();
    if (before != 0) wdialogselect(before);
  }
  o.svg_width = std::clamp(o.svg_width, 16, 10000);
  o.svg_height = std::clamp(o.svg_height, 16, 10000);
  o.bitmap_width = std::clamp(o.bitmap_width, 16, 10000);
  o.bitmap_height = std::clamp(o.bitmap_height, 16, 10000);
  if (o.bitmap_format < 1 || o.bitmap_format > 3) o.bitmap_format = 3;
  if (o.postscript_kind < 1 || o.postscript_kind > 3) o.postscript_kind = 1;
  if (ok && name) {
    *name = file;
    o.name = string_utilities::rtrim(file);
  }
  model().last_exit_button = ok ? ExitOk : ExitNone;
  return ok;
}

// Puts the busy pointer up or takes it away.
void show_busy(bool on) {
  HardcopyState& s = hc();
  if (s.busy == on) return;
  s.busy = on;
  if (model().front) model().front->busy_changed(on);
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
  // Saved as its plan says: beside the target and renamed over it only when
  // written whole, so that a failed write leaves neither a partial file nor
  // a damaged old one; where its folder takes no new file, in place, its old
  // text kept until the new one is whole. The plan is the one the caller's
  // question told (hardcopy_plan), else made here.
  const Format* f = find_format(s.format);
  const whole_files::save_plan plan =
      s.plan && s.plan->path == s.file ? *s.plan : whole_files::plan_save(s.file);
  s.plan.reset();
  std::string why;
  const bool ok =
      f &&
      whole_files::save_file_by(
          plan, [&](std::ostream& out) { return f->write(s.last_page, out, s.format, s.options); },
          &why) == whole_files::save_status::done;
  if (!ok) s.error = "Cannot write the file " + s.file + (why.empty() ? "" : "\r" + why);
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
  // Everything is cut at the picture's edge, as the window's edge cuts it
  // on the screen (on a page with margins, the picture's rectangle).
  const GPoint lo{m.x, m.y}, hi{m.x + m.w, m.y + m.h};
  if (p.clipped) {
    const GPoint a = map(p.clip_lo), b = map(p.clip_hi);
    p.clip_lo = {std::clamp(std::min(a.x, b.x), lo.x, hi.x),
                 std::clamp(std::min(a.y, b.y), lo.y, hi.y)};
    p.clip_hi = {std::clamp(std::max(a.x, b.x), lo.x, hi.x),
                 std::clamp(std::max(a.y, b.y), lo.y, hi.y)};
  } else {
    p.clipped = true;
    p.clip_lo = lo;
    p.clip_hi = hi;
  }
  p.line_width = src.line_width * sx;
  // A text's size goes with the scale along its line and across it, and a
  // slanted text turns as its line does: on a page of another shape than
  // the drawing area's (SVG's and bitmaps' 4:3) a turned text spans what it
  // spans on the screen.
  const double turn = src.angle * M_PI / 180.0, c = std::cos(turn), t = std::sin(turn);
  p.char_width = src.char_width * static_cast<float>(std::hypot(sx * c, sy * t));
  p.char_height = src.char_height * static_cast<float>(std::hypot(sx * t, sy * c));
  if (sx != sy && std::fmod(src.angle, 90.f) != 0.f)
    p.angle = static_cast<float>(std::atan2(sy * t, sx * c) * 180.0 / M_PI);
  p.marker_size = src.marker_size * sy;
  const Format* f = find_format(s.format);
  if (f && f->greys && !s.options.colour) p.colour = grey_of(p.colour);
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
  // A format of no driver gets the CGM page.
  const Format* f = find_format(format);
  return f ? f->page(hc().options) : cgm_page(hc().options);
}

bool igrhardcopy(const std::string& text) {
  HardcopyState& s = hc();
  std::string t = string_utilities::rtrim(text);
  if (t == "S" || t == "s") {
    if (!s.open) return true;
    // The busy pointer goes once the file is written, or could not be.
    const bool ok = finish_hardcopy();
    show_busy(false);
    return ok;
  }
  s.error.clear();
  // From here until the file is written the program draws the page and the
  // driver writes it without reading messages, for seconds on a big page.
  show_busy(true);
  s.file = target_of(t, s.format);
  s.map = hardcopy_page_mapping(s.format);
  s.page = Picture{};
  s.page.width = static_cast<int>(std::lround(s.map.page_w));
  s.page.height = static_cast<int>(std::lround(s.map.page_h));
  s.open = true;
  return true;
}

std::string hardcopy_file(const std::string& text) {
  std::string format;
  return target_of(text, format);
}

void hardcopy_plan(const whole_files::save_plan& plan) { hc().plan = plan; }

std::string hardcopy_error() { return hc().error; }
bool hardcopy_open() { return hc().open; }
HardcopyOptions& hardcopy_options() { return hc().options; }
int hardcopy_driver() { return hc().driver; }
const Picture& hardcopy_last_page() { return hc().last_page; }
const std::string& hardcopy_last_file() { return hc().last_file; }

}  // namespace ui
