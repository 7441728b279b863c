#pragma once
// What the bytes of a text mean, decided once for the screen and for every
// file the kit writes. The program's own texts are single-byte Latin-1 (axis
// titles hold the bytes 0xB5 and 0xC5); titles and file names read from data
// files are whatever the file holds, today mostly UTF-8. A text that is valid
// UTF-8 is taken as UTF-8, any other text byte for byte as Latin-1.
//
// Control characters have no glyph: every renderer shows each of them
// (C0, DEL and C1, line ends and tabs among them) as one blank, so that no
// line end, tab or escape reaches a file's syntax and the screen and the
// files show the same text.

#include <string>
#include <string_view>

namespace ui::detail::text_model {

// Whether the bytes are valid UTF-8 (shortest forms only, no surrogates,
// nothing above U+10FFFF).
bool is_utf8(std::string_view bytes);

// The code points of a text as the screen shows them: decoded as above,
// each control character replaced by a blank.
std::u32string shown(std::string_view bytes);

// Whether a code point is a control character (U+0000..U+001F, U+007F..U+009F).
inline bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The code points as UTF-8.
std::string to_utf8(std::u32string_view text);

}  // namespace ui::detail::text_model
