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
// A field of a text, taken by its columns or cut to a width, keeps whole
// characters at both ends: neither its start nor its end falls inside a
// UTF-8 sequence, so that a field of a UTF-8 text stays UTF-8 and shows the
// characters that lie wholly inside it.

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

// The field of columns `first` to `last` (1-based and inclusive, a column a
// byte) of a line, by whole characters at both ends: a character that begins
// before the field and ends in it, or begins in it and ends past it, is left
// out. The field is taken as UTF-8 when its bytes, with the whole characters
// that straddle its ends, are valid UTF-8; otherwise byte for byte as
// Latin-1, each byte a character. Columns past the line's end hold nothing.
std::string field(std::string_view line, std::size_t first, std::size_t last);

// The text cut to at most `max_bytes` bytes by whole characters: its field of
// columns 1 to `max_bytes`.
std::string cut(std::string_view bytes, std::size_t max_bytes);

// Where `cut` would end the text: the length of the cut text.
std::size_t cut_length(std::string_view bytes, std::size_t max_bytes);

// The text cut as by `cut`, then padded with blanks to exactly `width` bytes:
// a text field of a fixed-format line.
std::string cut_padded(std::string_view bytes, std::size_t width);

// The text's bytes with each control character (see is_control) written as
// one blank: in a UTF-8 text each control code point (C1 controls are the two
// bytes of U+0080..U+009F), in any other text each byte 0x00..0x1F and
// 0x7F..0x9F. A line written with it shows what the screen shows and holds
// no line end, tab or escape of its text. A Latin-1 text stays a Latin-1 text
// of the same characters: where blanks alone would make it valid UTF-8 of
// other characters, the first of them is the no-break space (0xA0).
std::string blanked(std::string_view bytes);

}  // namespace text_model
