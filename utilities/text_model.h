#pragma once
// The one text model: what the bytes of a text mean, decided once for the
// whole program, as whole_files is the one door for files. The program's own
// texts are single-byte Latin-1 (axis titles hold the bytes 0xB5 and 0xC5);
// titles and file names read from data files, and texts typed by the user,
// are whatever they hold, today mostly UTF-8. A text that is valid UTF-8 is
// taken as UTF-8, any other text byte for byte as Latin-1.
//
// Control characters have no glyph: the screen and every file show each of
// them (C0, DEL and C1, line ends and tabs among them) as one blank, so that
// no line end, tab or escape reaches a file's syntax and the screen and the
// files show the same text.
//
// A text cut to a field's width keeps whole characters: the cut never falls
// inside a UTF-8 sequence, so that a cut UTF-8 text stays UTF-8 and shows its
// first characters.

#include <cstddef>
#include <string>
#include <string_view>

namespace text_model {

// Whether the bytes are valid UTF-8 (shortest forms only, no surrogates,
// nothing above U+10FFFF).
bool is_utf8(std::string_view bytes);

// The code points of a text: valid UTF-8 decoded, anything else taken byte
// for byte as Latin-1. Control characters are kept.
std::u32string decoded(std::string_view bytes);

// The code points of a text as the screen shows them: decoded as above,
// each control character replaced by a blank.
std::u32string shown(std::string_view bytes);

// Whether a code point is a control character (U+0000..U+001F, U+007F..U+009F).
inline bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The code points as UTF-8 (a code point that UTF-8 cannot hold, a surrogate
// or one past U+10FFFF, as U+FFFD).
std::string to_utf8(std::u32string_view text);

// The text cut to at most `max_bytes` bytes, by whole characters: when the
// bytes before the cut, with the whole UTF-8 sequence the cut would fall
// into, are valid UTF-8, the cut goes before that sequence; a text taken as
// Latin-1 is cut at `max_bytes`, each byte a character.
std::string cut(std::string_view bytes, std::size_t max_bytes);

// Where `cut` would end the text: the length of the cut text.
std::size_t cut_length(std::string_view bytes, std::size_t max_bytes);

}  // namespace text_model
