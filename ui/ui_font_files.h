#pragma once
// Font files as the kit reads them: the big-endian numbers of a font's
// bytes, the table directory of a font (TrueType or OpenType, an sfnt) and
// the lookup of a table in it, and the parts of a CFF table that the files'
// writers need. The faces, the PostScript and the PDF writers read fonts
// through it alone. Private to ui/.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui::detail::font_files {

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
