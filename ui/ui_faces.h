#pragma once
// The faces of the kit's font families and the layout of a text in them,
// decided once for the screen and for every file the kit writes.
//
// Each family code and style has one face of the DejaVu families, the
// chosen face (found through fontconfig, read and shaped by HarfBuzz). A
// text is laid out the screen's way: its code points as the text model
// shows them, each in the chosen face where that face has its glyph, else
// in the first face fontconfig's sorted list for the family and style
// offers with the glyph (as the desktop's other programs draw it;
// TrueType and CFF outlines, faces of font collections too, no face of
// bitmaps only), else as the chosen face's missing glyph; shaped in runs
// of one embedding level, script and face; the face at the character
// height rounded to whole pixels (the screen's pixel size), widened or
// narrowed as a whole so that the chosen face's average character takes
// the kit's character width; its anchor the middle of the chosen face's
// character cell. The screen's renderer draws each glyph from its face,
// the 3-D labels too, and the vector files embed the faces of the layouts
// they take. Private to ui/.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ui_graphics.h"
#include "ui/ui_shapes.h"

struct hb_font_t;

namespace ui::detail::faces {

// The face of a family code (101 Courier, 102 Helvetica, 103 Times, 104
// Symbol) and style code (bit 1 bold, bit 2 italic).
struct Choice {
  const char* family;  // "DejaVu Sans Mono", "DejaVu Sans" or "DejaVu Serif"
  bool bold = false;
  bool italic = false;
};
Choice choice(int family_code, int style);

// A face as the files need it, its metrics in units of the em.
// Faces are loaded once per file and face number, and kept for the run.
struct Face {
  int id = 0;                   // the face's number in this run of the program
  Choice chosen;                // what was asked for ("" for a face only ever asked for by file)
  std::string file;             // the font file ("" when none could be read)
  int index = 0;                // the face's number in its file (font collections)
  bool cff = false;             // outlines in a CFF table (else TrueType's glyf)
  std::string postscript_name;  // e.g. "DejaVuSansMono-Bold"
  // How every file names the face: its family and its style in it as its
  // name table gives them (e.g. "DejaVu Sans Mono" and "Bold Oblique"),
  // and whether it is bold and italic (or oblique) as its OS/2 table says.
  // The family is the one that holds at most four faces, which bold and
  // italic tell apart, so that a reader finds the face by the three
  // (fontconfig lists it among the face's families); a face of a
  // collection has names of its own. Read when the face is loaded; a face
  // of no file has those of its choice.
  std::string family, style;
  bool bold = false, italic = false;
  int units_per_em = 1000;
  unsigned glyph_count = 0;
  unsigned empty_glyph = 0;            // a glyph of no outline and no advance (0: none)
  double ascent = 0.8, descent = 0.2;  // above and below the baseline
  double average_width = 0.5;          // of a character (OS/2 xAvgCharWidth)
  double underline_offset = 0.1;       // of the underline's middle below the baseline
  double underline_thickness = 0.05;
  double cap_height = 0.7, italic_angle = 0;
  double bbox[4] = {0, -0.2, 1, 0.8};  // the face's box: left, bottom, right, top
  int weight = 400;
  bool fixed_pitch = false;
  hb_font_t* font = nullptr;  // HarfBuzz's font at units_per_em (nullptr without a file)

  // The bytes of a subset of the face that holds the glyphs `gids` (the
  // missing glyph always among them, with its outline): a TrueType font
  // without layout tables, made by HarfBuzz's subsetter, and the glyph
  // number in it of each of `gids`. Where `advances` gives one of them
  // another advance (em) than the face's, in a face of TrueType outlines
  // that one is a copy of the glyph with that advance (one for each glyph
  // and advance; font_files::with_glyph_copies), so that every reader
  // takes that advance from the font; a face of CFF outlines keeps its
  // glyph's. Empty when it cannot be made.
  struct Subset {
    std::string data;
    std::vector<unsigned> new_gids;
  };
  Subset subset(const std::vector<unsigned>& gids, const std::vector<double>& advances = {}) const;
  // Whether the face has a glyph for the code point (its character map
  // names one).
  bool has_glyph(char32_t c) const;
  // The box of a glyph's outline (em, y upwards): false for a glyph
  // without one.
  bool glyph_box(unsigned gid, double box[4]) const;
  // A glyph's advance (em) as the face gives it.
  double advance(unsigned gid) const;
  // A glyph's outline in units of the em (y upwards), its quadratic
  // pieces as cubic ones: for files that draw a glyph as a shape (the
  // missing glyph in SVG, the turned texts of a CGM). Empty for a glyph
  // without one.
  shapes::Path outline(unsigned gid) const;
  // The face as a font file of its own: its tables taken out of the file
  // (a face of a collection alone), for a reader that takes a collection's
  // first face only. Empty without a file.
  std::string standalone() const;
};
// The chosen face of a family code and style (loaded on first use, kept
// for the run). Fontconfig's sorted list of the faces that follow it is
// asked for once, when a text first holds a code point the face lacks, and
// the face found for each such code point is kept.
const Face& face(int family_code, int style);

// The loaded face of face number `index` of a font file (loaded on first
// use, kept for the run; its `file` is "" when the file cannot be read).
const Face& face_of_file(const std::string& file, int index);

// The advance of a text shaped in a face, in units of the em, unstretched:
// what a reader that sets a text in a face of its own makes of its length.
double advance_of(const Face& f, const std::u32string& text);

// One glyph of a laid-out text: its number in its run's face, its origin
// (em, from the text's start, y upwards), the code points it stands for
// (text[first .. first + count)), the run it belongs to and its advance as
// the shaper gives it (em). The glyphs of a cluster share its code points
// out in their logical order, one each, the last taking what remains, so
// that, read in logical order, they give each cluster's text back once,
// whole, in order and as it was typed. A cluster of more glyphs than code
// points (a vowel its face draws in two parts, as Thai SARA AM or the
// Bengali O) has its glyphs of no advance, the marks drawn over the
// others, stand for nothing (count 0, first the cluster's start); where
// its other glyphs are still more than its code points, the last of them
// stand for nothing as well: a file that takes texts from glyphs gives the
// room such a glyph takes to the glyph before it that stands for text, so
// that no reader finds a gap there. A joiner or other format character
// that is never drawn has its face's empty glyph of no advance, so that
// each code point keeps a glyph of its own to stand for it and no reader
// takes it for a blank.
struct Glyph {
  unsigned gid = 0;
  double x = 0, y = 0;
  std::size_t first = 0, count = 0;
  std::size_t run = 0;
  double advance = 0;
};

// A run of a laid-out text: code points text[from .. to) of one embedding
// level, script and face, shaped together in one direction. Runs are kept in
// their visual order, left to right; a run's code points follow each other
// in the text.
struct Run {
  std::size_t from = 0, to = 0;
  bool rtl = false;
  const Face* face = nullptr;  // the face the run is shaped in
};

// Whether a code point is a mark: what goes on the character before it in
// one grapheme cluster, as Unicode's cluster rules take it (a combining,
// spacing or enclosing mark, as the vowel signs of the Indic scripts, and
// the vowels Thai SARA AM and Lao AM, letters by their category that are
// spacing marks by those rules). A mark is drawn in the face of the
// character before it where that face has it, and a writer keeps it with
// that character for a reader that shapes the text again.
bool is_mark(char32_t c);

// The code points in their composed form (Unicode's canonical composition,
// NFC): a base with combining marks as the precomposed character where one
// exists.
std::u32string composed(std::u32string_view text);

// A text primitive as every renderer draws it.
struct TextLayout {
  const Face* face = nullptr;  // the chosen face, whose metrics the line keeps
  std::u32string text;         // as the screen shows it
  std::vector<Glyph> glyphs;   // in the order drawn, left to right
  std::vector<Run> runs;       // in visual order
  bool rtl = false;            // the paragraph's direction: right to left
  std::vector<double> char_x;  // for each code point the x of its glyph (em)
  double advance = 0;          // of the whole text (em)
  double em = 1;               // the size: pixels to the em (the screen's pixel size)
  double stretch = 1;          // the widening of the whole text
  // Along the text from the anchor (page units): where it starts and how
  // long it is; the baseline lies `baseline` below the anchor.
  double start = 0, width = 0, baseline = 0;
  // Across the text (page units, downwards from the baseline): the
  // underline's top and bottom, and the cell that an opaque style fills
  // white.
  double underline_top = 0, underline_bottom = 0;
  double cell_top = 0, cell_bottom = 0;
  bool underline = false, opaque = false;
  int align = 0;  // the kit's alignment: 0 left, 1 centre, 2 right of the anchor
  // The matrix (a b c d e f) from the em space of the glyphs (y upwards,
  // the origin at the baseline's start) to the page (y downwards).
  double m[6] = {1, 0, 0, -1, 0, 0};
  // The baseline's start on the page, and the unit steps along the text
  // and down across it.
  double ox = 0, oy = 0, ux = 1, uy = 0, dx = 0, dy = 1;
  // The point `along` page units along the text from its start and `down`
  // page units below its baseline.
  GPoint at(double along, double down) const {
    return {static_cast<float>(ox + along * ux + down * dx),
            static_cast<float>(oy + along * uy + down * dy)};
  }
};
// The layout of a text primitive; false when it draws nothing (no text or
// no anchor).
bool layout(const Primitive& p, TextLayout& out);

// Whether a laid-out text holds a run set right to left.
bool holds_right_to_left(const TextLayout& t);

// Where the pen stands at a glyph, along the text (em): at its cluster's
// start, before the glyph's own offset.
double pen_at(const TextLayout& t, const Glyph& g);

// The face a glyph is drawn from: its run's.
inline const Face& glyph_face(const TextLayout& t, const Glyph& g) {
  return g.run < t.runs.size() && t.runs[g.run].face ? *t.runs[g.run].face : *t.face;
}

// The text a glyph stands for, composed: what a reader of a file takes
// back for it.
std::u32string glyph_text(const TextLayout& t, const Glyph& g);

}  // namespace ui::detail::faces
