#pragma once
// Font files as the kit reads them: each face file's bytes, taken into the
// process once and shared by all that reads the face (HarfBuzz, the
// screen's raw fonts of every size and painting thread, the files'
// writers); the big-endian numbers of a font's bytes, the table directory
// of a font (TrueType or OpenType, an sfnt) and the lookup of a table in
// it, the parts of a CFF table that the files' writers need, and copies of
// a TrueType font's glyphs with advances of their own. The faces,
// the screen, the PostScript and the PDF writers read fonts through it
// alone. Private to ui/.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui::detail::font_files {

// The bytes of a font file: mapped read-only on first use (opened through
// the door for reading; read whole where the file cannot be mapped) and
// kept for the run, so that each file is taken in once however many faces,
// sizes and threads read it. Empty where the file cannot be read (a file
// that is no regular file, empty or past 1 GiB). Safe from any thread.
std::string_view bytes(const std::string& file);
// How many bytes of font files have been taken in so far, each file
// counted once, when it is first mapped or read: what the tests hold a
// face's data to.
std::uint64_t bytes_taken();

// The big-endian number of `size` bytes (1 to 4) of a font's bytes at `at`:
// 0 where they run past the end.
unsigned number(std::string_view d, std::size_t at, int size);
// Whether the `size` bytes at `at` lie within the bytes.
bool within(std::string_view d, std::size_t at, int size);

// A table of a font as its table directory lists it: its tag (four
// letters, big-endian) and where its bytes lie in the font.
struct TableEntry {
  std::uint32_t tag = 0;
  std::size_t offset = 0, length = 0;
};
// The tables a font's table directory lists, in its order (a number the
// directory's entry runs past the font's end gives is 0).
std::vector<TableEntry> tables(std::string_view font);
// The bytes of a font's table `tag` ("CFF ", "glyf"...): empty where the
// font has none or the table runs past the font's end.
std::string_view table(std::string_view font, std::string_view tag);

// A glyph of a TrueType font to copy, and the advance (in the font's units)
// its copy takes.
struct GlyphCopy {
  unsigned glyph = 0;
  unsigned advance = 0;
};
// A TrueType font's bytes (outlines in a glyf table) with copies of some of
// its glyphs after its own, numbered on from its last in the order of
// `copies`: each copy the glyph's own outline (its bytes in the glyph table)
// and left side bearing with the advance given, so that a file may show a
// glyph with another advance than its own to every reader, which takes a
// glyph's advance from the font. The tables of device metrics by glyph
// (hdmx, LTSH) are left out and a post table's glyph names with them (as
// version 3). Empty where the font cannot be read so or holds variations of
// its glyphs.
std::string with_glyph_copies(std::string_view font, const std::vector<GlyphCopy>& copies);

// The outlines of a face's subset in a CFF table (Adobe's Compact Font
// Format): the table's bytes, whether its glyphs are keyed by CID (CIDs
// where a face of many glyphs has them: the CJK faces), and the CID each
// glyph number of the subset has there (its glyph number where the glyphs
// are keyed by name).
struct Cff {
  std::string table;
  bool cid_keyed = false;
  std::vector<unsigned> cids;
};
// The CFF outlines of an OpenType font's bytes; false when it holds no CFF
// table that can be read.
bool cff_of(std::string_view font, Cff& out);

}  // namespace ui::detail::font_files
