// The faces of the kit's font families and the layout of texts in them:
// each face found by fontconfig, read, measured and shaped by HarfBuzz, and
// cut down to the glyphs a file uses by HarfBuzz's subsetter.

#include "ui/ui_faces.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "ui/ui_font_files.h"
#include "utilities/text_model.h"

namespace ui::detail::faces {

Choice choice(int family_code, int style) {
  const char* name = family_code == 103                         ? "DejaVu Serif"
                     : family_code == 102 || family_code == 104 ? "DejaVu Sans"
                                                                : "DejaVu Sans Mono";
  return {name, (style & 1) != 0, (style & 2) != 0};
}

namespace {

// The pattern fontconfig is asked with for a face of the choice: its
// family, weight and slant at normal width, with the configuration's and
// the default substitutions.
FcPattern* pattern_of(const Choice& c) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(c.family));
  FcPatternAddInteger(pat, FC_WEIGHT, c.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, c.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddInteger(pat, FC_WIDTH, FC_WIDTH_NORMAL);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  return pat;
}

// The file and face number of a face fontconfig offers, when the face has
// outlines that HarfBuzz reads and the files embed (TrueType's or CFF's; a
// face of bitmaps only, colour bitmaps among them, is not one).
bool outline_face(FcPattern* font, std::string& file, int& index) {
  FcChar8* name = nullptr;
  FcChar8* format = nullptr;
  FcBool outline = FcFalse;
  if (FcPatternGetString(font, FC_FILE, 0, &name) != FcResultMatch ||
      FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
      FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline)
    return false;
  const std::string_view kind(reinterpret_cast<const char*>(format));
  if (kind != "TrueType" && kind != "CFF") return false;
  file = reinterpret_cast<const char*>(name);
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  return true;
}

// The font file fontconfig gives for a face of the choice; "" when the face
// it gives has no outlines to read.
std::string file_of(const Choice& c, int& index) {
  std::string out;
  FcPattern* pat = pattern_of(c);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
    if (!outline_face(match, out, index)) out.clear();
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return out;
}

// Big-endian numbers of a table, each `fallback` where the table is too
// short for it.
struct Table {
  hb_blob_t* blob;
  std::string_view d;
  Table(hb_face_t* face, hb_tag_t tag) : blob(hb_face_reference_table(face, tag)) {
    unsigned size = 0;
    const char* data = hb_blob_get_data(blob, &size);
    if (data) d = std::string_view(data, size);
  }
  ~Table() { hb_blob_destroy(blob); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  int s16(unsigned at, int fallback) const {
    return font_files::within(d, at, 2) ? static_cast<std::int16_t>(font_files::number(d, at, 2))
                                        : fallback;
  }
  int u16(unsigned at, int fallback) const {
    return font_files::within(d, at, 2) ? static_cast<int>(font_files::number(d, at, 2)) : fallback;
  }
  long s32(unsigned at, long fallback) const {
    return font_files::within(d, at, 4) ? static_cast<std::int32_t>(font_files::number(d, at, 4))
                                        : fallback;
  }
};

struct Loaded {
  Face face;
  hb_face_t* hb_face = nullptr;
  ~Loaded() {
    if (face.font) hb_font_destroy(face.font);
    if (hb_face) hb_face_destroy(hb_face);
  }
};

// A name of the face's name table ("" where it has none).
std::string name_of(hb_face_t* hf, hb_ot_name_id_t id) {
  char name[128];
  unsigned size = sizeof name;
  if (hb_ot_name_get_utf8(hf, id, HB_LANGUAGE_INVALID, &size, name) > 0 && size > 0)
    return std::string(name, size);
  return {};
}

// The face number `index` of a font file, its names, weight and slant
// taken from `c` until the file gives its own.
std::unique_ptr<Loaded> load_file(const Choice& c, const std::string& file, int index, int id) {
  auto l = std::make_unique<Loaded>();
  Face& f = l->face;
  f.id = id;
  f.chosen = c;
  f.family = c.family;
  f.style = c.bold ? (c.italic ? "Bold Italic" : "Bold") : (c.italic ? "Italic" : "Regular");
  f.bold = c.bold;
  f.italic = c.italic;
  f.postscript_name = c.family;
  f.postscript_name.erase(std::remove(f.postscript_name.begin(), f.postscript_name.end(), ' '),
                          f.postscript_name.end());
  f.weight = c.bold ? 700 : 400;
  f.index = index;
  if (file.empty()) return l;
  // HarfBuzz reads the face from the file's one copy in the process.
  const std::string_view bytes = font_files::bytes(file);
  hb_blob_t* blob = bytes.empty()
                        ? nullptr
                        : hb_blob_create_or_fail(bytes.data(), static_cast<unsigned>(bytes.size()),
                                                 HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  if (!blob) return l;
  hb_face_t* hf = hb_face_create(blob, static_cast<unsigned>(index));
  hb_blob_destroy(blob);
  if (hb_face_get_glyph_count(hf) == 0) {
    hb_face_destroy(hf);
    return l;
  }
  l->hb_face = hf;
  f.file = file;
  {
    const Table cff(hf, HB_TAG('C', 'F', 'F', ' '));
    f.cff = !cff.d.empty();
  }
  f.units_per_em = static_cast<int>(hb_face_get_upem(hf));
  f.glyph_count = hb_face_get_glyph_count(hf);
  f.font = hb_font_create(hf);
  hb_font_set_scale(f.font, f.units_per_em, f.units_per_em);
  // Shaped from several threads at once (the screen paints in bands).
  hb_font_make_immutable(f.font);
  const double u = f.units_per_em;
  // The glyph that joiners and marks of direction show as: one of no
  // outline and no advance among the first of the face (TrueType's .null),
  // not the blank that HarfBuzz takes without one, whose advance the face
  // gives as a blank's.
  for (unsigned g = 1; g < std::min(f.glyph_count, 8u) && !f.empty_glyph; ++g) {
    hb_glyph_extents_t e{};
    const bool outline = hb_font_get_glyph_extents(f.font, g, &e) && e.width != 0 && e.height != 0;
    if (!outline && hb_font_get_glyph_h_advance(f.font, g) == 0) f.empty_glyph = g;
  }
  hb_font_extents_t ext{};
  if (hb_font_get_h_extents(f.font, &ext)) {
    f.ascent = ext.ascender / u;
    f.descent = -ext.descender / u;
  }
  hb_position_t v = 0;
  if (hb_ot_metrics_get_position(f.font, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, &v))
    f.underline_offset = -v / u;
  if (hb_ot_metrics_get_position(f.font, HB_OT_METRICS_TAG_UNDERLINE_SIZE, &v) && v > 0)
    f.underline_thickness = v / u;
  if (hb_ot_metrics_get_position(f.font, HB_OT_METRICS_TAG_CAP_HEIGHT, &v) && v > 0)
    f.cap_height = v / u;
  const Table os2(hf, HB_TAG('O', 'S', '/', '2'));
  f.average_width = os2.s16(2, static_cast<int>(u / 2)) / u;
  f.weight = os2.u16(4, f.weight);
  const Table head(hf, HB_TAG('h', 'e', 'a', 'd'));
  for (int k = 0; k < 4; ++k) f.bbox[k] = head.s16(36 + 2 * k, 0) / u;
  const Table post(hf, HB_TAG('p', 'o', 's', 't'));
  f.italic_angle = post.s32(4, 0) / 65536.0;
  f.fixed_pitch = post.s32(12, 0) != 0;
  // Bold and italic as a reader matches them: bold from a semibold
  // weight on or by OS/2's selection flags, italic (or oblique) by those
  // flags or a slant; without OS/2, by the head table's style.
  if (const int selection = os2.u16(62, -1); selection >= 0) {
    f.bold = f.weight >= 600 || (selection & 0x20) != 0;
    f.italic = (selection & 0x201) != 0;
  } else if (const int mac = head.u16(44, -1); mac >= 0) {
    f.bold = (mac & 1) != 0;
    f.italic = (mac & 2) != 0;
  }
  f.italic = f.italic || f.italic_angle != 0;
  for (auto [id, to] : {std::pair{HB_OT_NAME_ID_POSTSCRIPT_NAME, &f.postscript_name},
                        {HB_OT_NAME_ID_FONT_FAMILY, &f.family},
                        {HB_OT_NAME_ID_FONT_SUBFAMILY, &f.style}})
    if (std::string name = name_of(hf, id); !name.empty()) *to = std::move(name);
  return l;
}

// A choice as fontconfig offers it: its face, and the faces fontconfig
// sorts after it for the choice (FcFontSort, trimmed to the faces that add
// characters), asked for when a code point the face lacks is first looked
// up; and for each code point looked up the first of them that has its
// glyph (nullptr: none has).
struct Offered {
  Choice choice;
  const Face* face = nullptr;
  bool sorted = false;
  FcFontSet* after = nullptr;
  std::unordered_map<char32_t, const Face*> of;
  Offered() = default;
  Offered(const Offered&) = delete;
  Offered& operator=(const Offered&) = delete;
  ~Offered() {
    if (after) FcFontSetDestroy(after);
  }
};

// Every face loaded in this run, each once, numbered in the order loaded.
struct Loads {
  std::mutex lock;
  std::map<std::tuple<std::string, bool, bool>, Offered> chosen;
  std::map<std::pair<std::string, int>, std::unique_ptr<Loaded>> files;
  std::vector<std::unique_ptr<Loaded>> unread;  // choices with no file to read
  int count = 0;
};
Loads& loads() {
  static Loads l;
  return l;
}

const Face& load_locked(Loads& all, const Choice& c, const std::string& file, int index) {
  if (file.empty()) {
    all.unread.push_back(load_file(c, file, index, all.count++));
    return all.unread.back()->face;
  }
  auto key = std::make_pair(file, index);
  auto it = all.files.find(key);
  if (it == all.files.end())
    it = all.files.emplace(key, load_file(c, file, index, all.count++)).first;
  return it->second->face;
}

Offered& offered(int family_code, int style) {
  const Choice c = choice(family_code, style);
  Loads& all = loads();
  std::lock_guard<std::mutex> hold(all.lock);
  Offered& o = all.chosen[std::make_tuple(std::string(c.family), c.bold, c.italic)];
  if (!o.face) {
    int index = 0;
    const std::string file = file_of(c, index);
    const Face& f = load_locked(all, c, file, index);
    // A face first loaded as another choice's fallback, by its file, is
    // this choice's from now on (before any text of the choice has it).
    if (!*f.chosen.family) all.files.at({file, index})->face.chosen = c;
    o.choice = c;
    o.face = &f;
  }
  return o;
}

// The first face after the chosen one in fontconfig's order for the choice
// whose character set holds the code point and which has its glyph;
// nullptr when none has. The caller holds the lock.
const Face* fallback_locked(Loads& all, Offered& o, char32_t c) {
  if (auto it = o.of.find(c); it != o.of.end()) return it->second;
  if (!o.sorted) {
    o.sorted = true;
    FcPattern* pat = pattern_of(o.choice);
    FcResult result = FcResultNoMatch;
    o.after = FcFontSort(nullptr, pat, FcTrue, nullptr, &result);
    FcPatternDestroy(pat);
  }
  const Face* found = nullptr;
  for (int k = 0; o.after && k < o.after->nfont && !found; ++k) {
    FcPattern* font = o.after->fonts[k];
    FcCharSet* chars = nullptr;
    std::string file;
    int index = 0;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch ||
        !FcCharSetHasChar(chars, c) || !outline_face(font, file, index) ||
        (file == o.face->file && index == o.face->index))
      continue;
    const Face& f = load_locked(all, Choice{""}, file, index);
    if (f.has_glyph(c)) found = &f;
  }
  o.of.emplace(c, found);
  return found;
}

}  // namespace

const Face& face(int family_code, int style) { return *offered(family_code, style).face; }

const Face& face_of_file(const std::string& file, int index) {
  Loads& all = loads();
  std::lock_guard<std::mutex> hold(all.lock);
  return load_locked(all, Choice{""}, file, index);
}

namespace {

// The subset's glyphs `gids` that `advances` gives another advance (em)
// than their own copied with that advance: their numbers in the subset the
// copies'. The subset is left as it is where it cannot be copied in.
void copy_glyphs(const Face& f, const std::vector<unsigned>& gids,
                 const std::vector<double>& advances, Face::Subset& sub) {
  std::vector<font_files::GlyphCopy> copies;
  std::map<std::pair<unsigned, unsigned>, unsigned> numbers;  // of each copy
  std::vector<unsigned> new_gids = sub.new_gids;
  const unsigned glyphs = font_files::number(font_files::table(sub.data, "maxp"), 4, 2);
  for (std::size_t k = 0; k < gids.size() && k < advances.size(); ++k) {
    const double advance = std::round(advances[k] * f.units_per_em);
    if (advance == std::round(f.advance(gids[k]) * f.units_per_em) || !(advance >= 0) ||
        advance > 0xFFFF)
      continue;
    const std::pair<unsigned, unsigned> key{new_gids[k], static_cast<unsigned>(advance)};
    auto [it, added] = numbers.emplace(key, glyphs + static_cast<unsigned>(copies.size()));
    if (added) copies.push_back({key.first, key.second});
    new_gids[k] = it->second;
  }
  if (copies.empty()) return;
  std::string data = font_files::with_glyph_copies(sub.data, copies);
  if (data.empty()) return;
  sub.data = std::move(data);
  sub.new_gids = std::move(new_gids);
}

}  // namespace

Face::Subset Face::subset(const std::vector<unsigned>& gids,
                          const std::vector<double>& advances) const {
  Subset out;
  if (!font) return out;
  hb_face_t* hf = hb_font_get_face(font);
  hb_subset_input_t* in = hb_subset_input_create_or_fail();
  if (!in) return out;
  hb_set_t* keep = hb_subset_input_glyph_set(in);
  hb_set_add(keep, 0);
  for (unsigned g : gids) hb_set_add(keep, g);
  // Files place the glyphs themselves: the layout tables (and the glyphs
  // their substitutions would add) are left out.
  hb_set_t* drop = hb_subset_input_set(in, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (hb_tag_t t :
       {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
        HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('J', 'S', 'T', 'F'),
        HB_TAG('B', 'A', 'S', 'E'), HB_TAG('M', 'A', 'T', 'H')})
    hb_set_add(drop, t);
  hb_subset_input_set_flags(in, HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  // A face of CFF outlines goes into files as its CFF table alone: the
  // subset is made of the face without its character map, which would
  // bring in the glyphs of the character variants it lists for the glyphs'
  // characters (the CJK faces list thousands).
  hb_face_t* from = hf;
  if (cff) {
    from = hb_face_create_for_tables(
        [](hb_face_t*, hb_tag_t tag, void* whole) -> hb_blob_t* {
          if (tag == HB_TAG('c', 'm', 'a', 'p')) return hb_blob_get_empty();
          return hb_face_reference_table(static_cast<hb_face_t*>(whole), tag);
        },
        hb_face_reference(hf),
        [](void* whole) { hb_face_destroy(static_cast<hb_face_t*>(whole)); });
    hb_face_set_upem(from, hb_face_get_upem(hf));
    hb_face_set_glyph_count(from, hb_face_get_glyph_count(hf));
  }
  if (hb_subset_plan_t* plan = hb_subset_plan_create_or_fail(from, in)) {
    const hb_map_t* map = hb_subset_plan_old_to_new_glyph_mapping(plan);
    if (hb_face_t* sub = hb_subset_plan_execute_or_fail(plan)) {
      hb_blob_t* blob = hb_face_reference_blob(sub);
      unsigned n = 0;
      const char* d = hb_blob_get_data(blob, &n);
      if (d && n > 0) {
        out.data.assign(d, n);
        out.new_gids.reserve(gids.size());
        for (unsigned g : gids) {
          const hb_codepoint_t ng = hb_map_get(map, g);
          out.new_gids.push_back(ng == HB_MAP_VALUE_INVALID ? 0 : ng);
        }
      }
      hb_blob_destroy(blob);
      hb_face_destroy(sub);
    }
    hb_subset_plan_destroy(plan);
  }
  if (from != hf) hb_face_destroy(from);
  hb_subset_input_destroy(in);
  if (!cff && !out.data.empty()) copy_glyphs(*this, gids, advances, out);
  return out;
}

std::string Face::standalone() const {
  std::string out;
  if (!font) return out;
  hb_face_t* from = hb_font_get_face(font);
  std::vector<hb_tag_t> tags(hb_face_get_table_tags(from, 0, nullptr, nullptr));
  unsigned n = static_cast<unsigned>(tags.size());
  hb_face_get_table_tags(from, 0, &n, tags.data());
  hb_face_t* built = hb_face_builder_create();
  for (unsigned k = 0; k < n; ++k) {
    hb_blob_t* table = hb_face_reference_table(from, tags[k]);
    hb_face_builder_add_table(built, tags[k], table);
    hb_blob_destroy(table);
  }
  hb_blob_t* blob = hb_face_reference_blob(built);
  unsigned size = 0;
  if (const char* d = hb_blob_get_data(blob, &size); d && size > 0) out.assign(d, size);
  hb_blob_destroy(blob);
  hb_face_destroy(built);
  return out;
}

bool Face::has_glyph(char32_t c) const {
  hb_codepoint_t g = 0;
  return font && hb_font_get_nominal_glyph(font, c, &g);
}

bool Face::glyph_box(unsigned gid, double box[4]) const {
  hb_glyph_extents_t e{};
  if (!font || !hb_font_get_glyph_extents(font, gid, &e) || e.width == 0 || e.height == 0)
    return false;
  const double u = units_per_em;
  box[0] = std::min(e.x_bearing, e.x_bearing + e.width) / u;
  box[2] = std::max(e.x_bearing, e.x_bearing + e.width) / u;
  box[1] = std::min(e.y_bearing, e.y_bearing + e.height) / u;
  box[3] = std::max(e.y_bearing, e.y_bearing + e.height) / u;
  return true;
}

double Face::advance(unsigned gid) const {
  return font ? hb_font_get_glyph_h_advance(font, gid) / static_cast<double>(units_per_em) : 0.0;
}

namespace {

// HarfBuzz's drawing of an outline into a path, in units of the em.
struct Drawing {
  shapes::Path path;
  double scale = 1;
  GPoint at{0, 0};  // the pen
  GPoint pt(float x, float y) const {
    return {static_cast<float>(x * scale), static_cast<float>(y * scale)};
  }
};
void move_to(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
  auto& w = *static_cast<Drawing*>(d);
  w.at = w.pt(x, y);
  w.path.push_back({shapes::PathOp::Move, {w.at}});
}
void line_to(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
  auto& w = *static_cast<Drawing*>(d);
  w.at = w.pt(x, y);
  w.path.push_back({shapes::PathOp::Line, {w.at}});
}
// A quadratic piece as the cubic that is the same curve.
void quadratic_to(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float cx, float cy, float x, float y,
                  void*) {
  auto& w = *static_cast<Drawing*>(d);
  const GPoint c = w.pt(cx, cy), e = w.pt(x, y);
  auto third = [](GPoint from, GPoint to) {
    return GPoint{from.x + 2.f / 3.f * (to.x - from.x), from.y + 2.f / 3.f * (to.y - from.y)};
  };
  w.path.push_back({shapes::PathOp::Curve, {third(w.at, c), third(e, c), e}});
  w.at = e;
}
void cubic_to(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float c1x, float c1y, float c2x,
              float c2y, float x, float y, void*) {
  auto& w = *static_cast<Drawing*>(d);
  w.at = w.pt(x, y);
  w.path.push_back({shapes::PathOp::Curve, {w.pt(c1x, c1y), w.pt(c2x, c2y), w.at}});
}
void close_path(hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) {
  static_cast<Drawing*>(d)->path.push_back({shapes::PathOp::Close, {}});
}

hb_draw_funcs_t* path_funcs() {
  static hb_draw_funcs_t* const f = [] {
    hb_draw_funcs_t* g = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(g, move_to, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(g, line_to, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(g, quadratic_to, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(g, cubic_to, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(g, close_path, nullptr, nullptr);
    hb_draw_funcs_make_immutable(g);
    return g;
  }();
  return f;
}

}  // namespace

shapes::Path Face::outline(unsigned gid) const {
  Drawing d;
  d.scale = 1.0 / units_per_em;
  if (font) hb_font_get_glyph_shape(font, gid, path_funcs(), &d);
  return std::move(d.path);
}

namespace {

// The script of each code point: characters of no script of their own
// (blanks, digits, punctuation, marks) belong to the script they stand in,
// at the start to the script that follows.
std::vector<hb_script_t> scripts_of(const std::u32string& text) {
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> s(text.size());
  hb_script_t last = HB_SCRIPT_INVALID;
  for (std::size_t i = 0; i < text.size(); ++i) {
    hb_script_t k = hb_unicode_script(uf, text[i]);
    const bool own = k != HB_SCRIPT_COMMON && k != HB_SCRIPT_INHERITED && k != HB_SCRIPT_UNKNOWN;
    s[i] = own ? k : last;
    if (own) last = k;
  }
  hb_script_t first = HB_SCRIPT_COMMON;
  for (hb_script_t k : s)
    if (k != HB_SCRIPT_INVALID) {
      first = k;
      break;
    }
  for (hb_script_t& k : s)
    if (k == HB_SCRIPT_INVALID) k = first;
  return s;
}

// The resolved embedding level of each code point of a one-paragraph text
// (FriBidi: the paragraph's direction from its first strong character, the
// levels after rule L1), where each code point stands in the visual order,
// and the paragraph's direction.
struct Bidi {
  std::vector<FriBidiLevel> levels;
  std::vector<std::size_t> visual;
  bool rtl = false;
};

Bidi bidi_of(const std::u32string& text) {
  const auto n = static_cast<FriBidiStrIndex>(text.size());
  Bidi b;
  b.levels.assign(text.size(), 0);
  b.visual.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) b.visual[i] = i;
  std::vector<FriBidiChar> chars(text.begin(), text.end());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiStrIndex> map(text.size());
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction,
                                          b.levels.data()) == 0) {
    b.levels.assign(text.size(), 0);
    return b;
  }
  b.rtl = FRIBIDI_IS_RTL(direction);
  for (FriBidiStrIndex i = 0; i < n; ++i) map[static_cast<std::size_t>(i)] = i;
  // No mirroring and no reordering of marks: HarfBuzz shapes each run in
  // its own direction and mirrors its brackets itself.
  if (fribidi_reorder_line(0, types.data(), n, 0, direction, b.levels.data(), nullptr,
                           map.data()) == 0) {
    b.levels.assign(text.size(), 0);
    b.rtl = false;
    return b;
  }
  for (std::size_t v = 0; v < map.size(); ++v) b.visual[static_cast<std::size_t>(map[v])] = v;
  return b;
}

// The runs of one level and one script, in visual order (their glyphs and
// places not yet set), and the paragraph's direction.
std::vector<Run> runs_of(const std::u32string& text, const std::vector<hb_script_t>& script,
                         bool& rtl) {
  const Bidi b = bidi_of(text);
  rtl = b.rtl;
  std::vector<Run> runs;
  std::vector<std::size_t> first_seen;  // the visual place of each run
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool rtl = (b.levels[i] & 1) != 0;
    if (runs.empty() || b.levels[i] != b.levels[i - 1] || script[i] != script[i - 1]) {
      runs.push_back({i, i + 1, rtl});
      first_seen.push_back(b.visual[i]);
    } else {
      runs.back().to = i + 1;
      first_seen.back() = std::min(first_seen.back(), b.visual[i]);
    }
  }
  std::vector<std::size_t> order(runs.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t c) { return first_seen[a] < first_seen[c]; });
  std::vector<Run> visual;
  visual.reserve(runs.size());
  for (std::size_t k : order) visual.push_back(runs[k]);
  return visual;
}

// Ligatures left out where a script writes letters apart: each letter its
// own glyph.
const hb_feature_t apart[] = {{HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u},
                              {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u},
                              {HB_TAG('d', 'l', 'i', 'g'), 0, 0, ~0u},
                              {HB_TAG('h', 'l', 'i', 'g'), 0, 0, ~0u}};

// A code point's full canonical decomposition, appended to `out`.
void decompose_into(hb_unicode_funcs_t* uf, hb_codepoint_t c, std::u32string& out) {
  hb_codepoint_t a = 0, b = 0;
  if (hb_unicode_decompose(uf, c, &a, &b)) {
    decompose_into(uf, a, out);
    if (b) decompose_into(uf, b, out);
    return;
  }
  out.push_back(static_cast<char32_t>(c));
}

// A cluster of a shaped run: its code points text[from .. to) and its
// glyphs (indices into the layout's glyphs) in logical order.
struct Cluster {
  std::size_t from = 0, to = 0;
  std::vector<std::size_t> glyphs;
};

// The code points of a cluster shared out among its glyphs in logical
// order, one each, the last taking what remains, so that the glyphs read
// in that order give the cluster's text back once, as it was typed: what a
// reader that takes a text from its glyphs by their places reads. Where the
// cluster has more glyphs than code points, its glyphs of no advance (the
// marks its face draws over the others, as the part of Thai SARA AM above
// its consonant) stand for nothing, and its other glyphs for its text: a
// reader takes a blank where a glyph that stands for nothing takes room
// between two that stand for text, or where a mark that does stands to the
// left of the glyph after it. Where those are still more than its code
// points (a Bengali or Tamil vowel its face draws on both sides of its
// consonant), the last of them stand for nothing as well, and the files
// give the room they take to the glyph before them (Glyph::advance).
void share_out(TextLayout& t, const Cluster& c) {
  const std::size_t points = c.to - c.from;
  std::vector<std::size_t> sharing;  // the glyphs that stand for text, in logical order
  for (std::size_t i : c.glyphs)
    if (c.glyphs.size() <= points || t.glyphs[i].advance != 0) sharing.push_back(i);
  if (sharing.empty()) sharing = c.glyphs;
  if (sharing.size() > points) sharing.resize(points);
  for (std::size_t i : c.glyphs) {
    t.glyphs[i].first = c.from;
    t.glyphs[i].count = 0;
  }
  std::size_t next = c.from;
  for (std::size_t k = 0; k < sharing.size(); ++k) {
    Glyph& g = t.glyphs[sharing[k]];
    g.first = next;
    g.count = k + 1 == sharing.size() ? c.to - next : 1;
    next += g.count;
  }
}

// The clusters of a run in logical order (its glyphs from `first` on, in
// the order drawn), each taking the clusters after it that start with a
// mark where it has more glyphs than code points (a vowel whose part
// before the consonant the shaper gave the consonant's cluster), and
// their code points shared out.
void share_out_run(TextLayout& t, const Run& r, std::size_t first,
                   const std::vector<std::size_t>& cluster_of) {
  // Each cluster's code points and glyphs [i, j) in the order drawn.
  struct Span {
    std::size_t from = 0, to = 0, i = 0, j = 0;
  };
  std::vector<Span> all;
  for (std::size_t i = first; i < t.glyphs.size(); ++i) {
    if (all.empty() || cluster_of[i] != all.back().from) all.push_back({cluster_of[i], 0, i, i});
    all.back().j = i + 1;
  }
  if (r.rtl) std::reverse(all.begin(), all.end());
  for (std::size_t k = 0; k < all.size(); ++k)
    all[k].to = std::max(k + 1 < all.size() ? all[k + 1].from : r.to, all[k].from + 1);
  // A cluster's glyphs in logical order (a run set right to left holds
  // them the other way round).
  auto add = [&](Cluster& c, const Span& p) {
    for (std::size_t m = 0; m < p.j - p.i; ++m) c.glyphs.push_back(r.rtl ? p.j - 1 - m : p.i + m);
  };
  for (std::size_t k = 0; k < all.size();) {
    const Span& p = all[k++];
    if (p.j - p.i <= p.to - p.from) {
      for (std::size_t m = 0, next = p.from; m < p.j - p.i; ++m) {
        Glyph& g = t.glyphs[r.rtl ? p.j - 1 - m : p.i + m];
        g.first = next;
        g.count = m + 1 == p.j - p.i ? p.to - next : 1;
        next += g.count;
      }
      continue;
    }
    Cluster c{p.from, p.to, {}};
    add(c, p);
    while (k < all.size() && c.glyphs.size() > c.to - c.from && is_mark(t.text[all[k].from])) {
      c.to = all[k].to;
      add(c, all[k++]);
    }
    share_out(t, c);
  }
}

// Shapes each run of the text in its face: the glyphs with their origins
// (em), run by run in visual order, each cluster's code points shared out
// among its glyphs (share_out). Where `missing` is given, the code points
// of each cluster shaped as its face's missing glyph are marked in it; the
// result says whether any is.
bool shape_runs(TextLayout& t, const std::vector<hb_script_t>& script, std::vector<char>* missing) {
  t.glyphs.clear();
  t.char_x.assign(t.text.size(), 0.0);
  t.advance = 0;
  bool any_missing = false;
  hb_buffer_t* buf = hb_buffer_create();
  double pen = 0;
  std::vector<std::size_t> starts, cluster_of;
  for (std::size_t k = 0; k < t.runs.size(); ++k) {
    const Run& r = t.runs[k];
    const Face& f = *r.face;
    const double u = f.units_per_em;
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(t.text.data()),
                        static_cast<int>(t.text.size()), static_cast<unsigned>(r.from),
                        static_cast<int>(r.to - r.from));
    const hb_script_t run_script = script[r.from];
    hb_buffer_set_script(buf, run_script);
    hb_buffer_set_direction(buf, r.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    if (f.empty_glyph) hb_buffer_set_invisible_glyph(buf, f.empty_glyph);
    hb_buffer_guess_segment_properties(buf);
    const bool joined = hb_script_get_horizontal_direction(run_script) == HB_DIRECTION_RTL;
    hb_shape(f.font, buf, joined ? nullptr : apart,
             joined ? 0 : static_cast<unsigned>(std::size(apart)));
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    // Where each cluster's text ends: at the next cluster's start.
    starts.clear();
    starts.reserve(n);
    for (unsigned i = 0; i < n; ++i) starts.push_back(info[i].cluster);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    const std::size_t first = t.glyphs.size();
    for (unsigned i = 0; i < n;) {
      const std::size_t c = info[i].cluster;
      unsigned j = i + 1;
      while (j < n && info[j].cluster == c) ++j;
      const auto next = std::upper_bound(starts.begin(), starts.end(), c);
      const std::size_t end = std::max(next != starts.end() ? *next : r.to, c + 1);
      for (std::size_t at = c; at < end && at < t.char_x.size(); ++at) t.char_x[at] = pen;
      for (unsigned m = i; m < j; ++m) {
        Glyph g;
        g.gid = info[m].codepoint;
        g.x = pen + pos[m].x_offset / u;
        g.y = pos[m].y_offset / u;
        g.advance = pos[m].x_advance / u;
        g.run = k;
        if (g.gid == 0 && missing) {
          if (!any_missing) missing->assign(t.text.size(), 0);
          any_missing = true;
          for (std::size_t at = c; at < end && at < missing->size(); ++at) (*missing)[at] = 1;
        }
        t.glyphs.push_back(g);
        cluster_of.resize(t.glyphs.size(), c);
        pen += pos[m].x_advance / u;
      }
      i = j;
    }
    share_out_run(t, r, first, cluster_of);
  }
  hb_buffer_destroy(buf);
  t.advance = pen;
  return any_missing;
}

// The face of each code point of a text shaped in the chosen face, whose
// code points in clusters of a missing glyph are marked: where the chosen
// face has the glyph, that face; a mark, a selector or a joiner in the
// face of the code point before it where that face has it (a format
// character always, as a shaper makes it an empty glyph of any face); else
// the first face fontconfig offers after the chosen one with the glyph;
// else the chosen face (its missing glyph).
std::vector<const Face*> faces_for(Offered& o, const std::u32string& text,
                                   const std::vector<char>& missing) {
  const Face& f = *o.face;
  std::vector<const Face*> of(text.size(), &f);
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  Loads& all = loads();
  std::lock_guard<std::mutex> hold(all.lock);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!missing[i]) continue;
    const char32_t c = text[i];
    const bool format = hb_unicode_general_category(uf, c) == HB_UNICODE_GENERAL_CATEGORY_FORMAT;
    if (i > 0 && (format || (is_mark(c) && of[i - 1]->has_glyph(c)))) {
      of[i] = of[i - 1];
    } else if (!f.has_glyph(c)) {
      if (const Face* other = fallback_locked(all, o, c)) of[i] = other;
    }
  }
  return of;
}

// The runs cut where the face of their code points changes; a run set
// right to left has its pieces the other way round on the line.
std::vector<Run> cut_by_face(const std::vector<Run>& runs, const std::vector<const Face*>& of) {
  std::vector<Run> out;
  for (const Run& r : runs) {
    const std::size_t first = out.size();
    for (std::size_t i = r.from; i < r.to; ++i) {
      if (i == r.from || of[i] != of[i - 1])
        out.push_back({i, i + 1, r.rtl, of[i]});
      else
        out.back().to = i + 1;
    }
    if (r.rtl) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  }
  return out;
}

// Shapes the text: in runs of one level and script in the face `f`, and,
// where `o` offers faces for what `f` lacks, each code point `f` has no
// glyph for in the face it is found in, the runs cut by face as well.
void shape(const Face& f, TextLayout& t, Offered* o) {
  t.runs.clear();
  t.rtl = false;
  if (!f.font || t.text.empty()) {
    t.glyphs.clear();
    t.char_x.assign(t.text.size(), 0.0);
    t.advance = 0;
    return;
  }
  const std::vector<hb_script_t> script = scripts_of(t.text);
  t.runs = runs_of(t.text, script, t.rtl);
  for (Run& r : t.runs) r.face = &f;
  std::vector<char> missing;
  if (!shape_runs(t, script, o ? &missing : nullptr)) return;
  const std::vector<const Face*> of = faces_for(*o, t.text, missing);
  if (std::all_of(of.begin(), of.end(), [&](const Face* x) { return x == &f; })) return;
  t.runs = cut_by_face(t.runs, of);
  shape_runs(t, script, nullptr);
}

double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

bool layout(const Primitive& p, TextLayout& t) {
  if (p.text.empty() || p.pts.empty()) return false;
  Offered& o = offered(p.font_family, p.font_style);
  const Face& f = *o.face;
  t.face = &f;
  t.text = text_model::shown(p.text);
  shape(f, t, &o);
  // The screen's pixel size, and the widening that gives the face's
  // average character the kit's width.
  t.em = std::max(1.0, std::round(std::clamp(finite_or(p.char_height, 1.0), 1.0, 1e5)));
  const double cw = finite_or(p.char_width, 0.0);
  t.stretch =
      cw > 0 && f.average_width > 0 ? std::clamp(cw / (f.average_width * t.em), 0.01, 40.0) : 1.0;
  t.width = t.advance * t.em * t.stretch;
  t.align = p.align == 1 || p.align == 2 ? p.align : 0;
  t.start = t.align == 1 ? -t.width / 2 : t.align == 2 ? -t.width : 0.0;
  t.baseline = (f.ascent - f.descent) * t.em / 2;
  const double thick = std::max(1.0, f.underline_thickness * t.em);
  const double mid = f.underline_offset * t.em;
  t.underline_top = mid - thick / 2;
  t.underline_bottom = mid + thick / 2;
  t.cell_top = -f.ascent * t.em;
  t.cell_bottom = f.descent * t.em;
  t.underline = (p.font_style & 4) != 0;
  t.opaque = (p.font_style & 8) != 0;
  const double a = -finite_or(p.angle, 0.0) * M_PI / 180;
  t.ux = std::cos(a);
  t.uy = std::sin(a);
  t.dx = -t.uy;
  t.dy = t.ux;
  t.ox = p.pts[0].x + t.start * t.ux + t.baseline * t.dx;
  t.oy = p.pts[0].y + t.start * t.uy + t.baseline * t.dy;
  const double sx = t.em * t.stretch;
  t.m[0] = sx * t.ux;
  t.m[1] = sx * t.uy;
  t.m[2] = -t.em * t.dx;
  t.m[3] = -t.em * t.dy;
  t.m[4] = t.ox;
  t.m[5] = t.oy;
  return true;
}

std::u32string composed(std::u32string_view text) {
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  auto ccc = [uf](char32_t c) { return static_cast<int>(hb_unicode_combining_class(uf, c)); };
  // Decomposed, then the marks after each starter in the order of their
  // combining classes.
  std::u32string d;
  for (char32_t c : text) decompose_into(uf, c, d);
  for (std::size_t i = 0; i < d.size();) {
    if (ccc(d[i]) == 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < d.size() && ccc(d[j]) != 0) ++j;
    std::stable_sort(d.begin() + static_cast<std::ptrdiff_t>(i),
                     d.begin() + static_cast<std::ptrdiff_t>(j),
                     [&](char32_t a, char32_t b) { return ccc(a) < ccc(b); });
    i = j;
  }
  // Each mark joined to the last starter where nothing between blocks it.
  std::u32string out;
  std::size_t starter = std::u32string::npos;
  int last_class = -1;
  for (char32_t c : d) {
    const int k = ccc(c);
    hb_codepoint_t ab = 0;
    if (starter != std::u32string::npos &&
        (last_class < k || (last_class == 0 && starter + 1 == out.size())) &&
        hb_unicode_compose(uf, out[starter], c, &ab)) {
      out[starter] = static_cast<char32_t>(ab);
      continue;
    }
    if (k == 0) {
      starter = out.size();
      last_class = 0;
    } else {
      last_class = k;
    }
    out.push_back(c);
  }
  return out;
}

bool is_mark(char32_t c) {
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return c == U'\u0E33' || c == U'\u0EB3';  // Thai SARA AM, Lao AM
  }
}

bool holds_right_to_left(const TextLayout& t) {
  return std::any_of(t.runs.begin(), t.runs.end(), [](const Run& r) { return r.rtl; });
}

double pen_at(const TextLayout& t, const Glyph& g) {
  return g.first < t.char_x.size() ? t.char_x[g.first] : g.x;
}

std::u32string glyph_text(const TextLayout& t, const Glyph& g) {
  if (g.count == 0 || g.first >= t.text.size()) return {};
  return composed(std::u32string_view(t.text).substr(g.first, g.count));
}

double advance_of(const Face& f, const std::u32string& text) {
  if (!f.font || text.empty()) return 0;
  TextLayout t;
  t.text = text;
  shape(f, t, nullptr);
  return t.advance;
}

}  // namespace ui::detail::faces
