// Helpers shared by the sources of diffraction_patterns_mod; not part of its
// public interface.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "patterns/diffraction_patterns_mod.h"

namespace diffraction_patterns_mod::detail {

// Sets the error state with message, cut to the message length.
void set_error(std::string_view message);

// A keyword or mode as compared: upper case, trailing blanks removed.
std::string keyword(std::string_view text);

// Result of one read statement.
enum class Rd { ok, eof, error };

// The targets of one read statement, in order.
using Item = std::variant<float*, int*, std::string*>;
using Items = std::vector<Item>;

// Free-format (list-directed) read of the items, starting at the next record
// of the unit and going on over as many records as needed.
Rd list_read(Unit& unit, const Items& items);
// The same on one line of text (an internal read).
Rd list_read(std::string_view text, const Items& items);
// n reals into out[0 .. n-1], free format over records.
Rd list_read_reals(Unit& unit, float* out, int n);
// n reals from one text.
Rd list_read_reals(std::string_view text, float* out, int n);

// Formatted read with edit descriptors (fmt as "(10(I2,F6.0))"), starting
// at the next record and going on to further records by format reversion.
Rd fixed_read(Unit& unit, const fortran_io::format& fmt, const Items& items);
// The same on one line of text.
Rd fixed_read(std::string_view text, const fortran_io::format& fmt, const Items& items);

// A fixed-column layout of groups of values, so many groups a line, each
// group so many columns wide.
struct Layout { int per_group, groups, width; };
// A formatted read of the items over as many lines as they need, each line
// read apart; a line that ends before the group of its last value lacks
// data (its values would otherwise read as zeros) and ends the read as the
// end of the file does.
Rd fixed_lines(Unit& unit, const fortran_io::format& fmt, const Items& items, Layout layout);

// The text of a line as a fixed-length field: its first len characters.
std::string cut(std::string_view text, std::size_t len);
// Position (1-based) of the last non-blank character; 0 when blank.
std::size_t last_nonblank(std::string_view text);
// Columns first .. last (1-based, inclusive) of a line; empty when outside.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last);
// The line without leading blanks.
std::string_view shift_left(std::string_view line);
bool starts_with(std::string_view line, std::string_view key);

// Number of points (xmax - xmin)/step + add truncated toward zero, as the
// readers compute it in single precision; -1 for a result that is not a
// number or does not fit an int.
int point_count(float xmin, float step, float xmax, float add);

// True when the unit's file cannot hold n points when every byte holds at
// most per_byte of them: such a count is refused before anything is
// allocated for it (the read of the data would fail at the end of the file).
bool count_exceeds_file(long long n, const Unit& unit, double per_byte);

// Items of n reals, of n (int, real) pairs, of n (real, real) pairs.
Items real_items(float* v, int n);
Items pair_items(int* a, float* b, int n);
Items pair_items(float* a, float* b, int n);

// Opens the trimmed file name on the lowest free unit for the reader
// operations: false, with the error state set, when the file does not exist
// (" The file ... doesn't exist") or cannot be opened (open_head followed by
// the name). The unit is closed by close_file.
bool open_file(const std::string& name, int& unit, std::size_t& size, std::string_view open_head);
bool close_file(int unit);

// Number of points (xmax - xmin)/step + add truncated toward zero, as the
// readers compute it in single precision; -1 for a result that is not a
// number or does not fit an int.
int point_count(float xmin, float step, float xmax, float add);

// True when the unit's file cannot hold n points when every byte holds at
// most per_byte of them: such a count is refused before anything is
// allocated for it (the read of the data would fail at the end of the file).
bool count_exceeds_file(long long n, const Unit& unit, double per_byte);

// Items of n reals, of n (int, real) pairs, of n (real, real) pairs.
Items real_items(float* v, int n);
Items pair_items(int* a, float* b, int n);
Items pair_items(float* a, float* b, int n);

// The unit number for a file about to be opened (-1 when none is free), and
// its release once the file is closed.
int take_unit();
void release_unit(int unit);

// x(i) = xmin + (i - 1)*step for the first npts points.
void equal_steps(typebas& pat);
// ymin, ymax over y(1 .. npts), from the largest and most negative reals.
void y_range(typebas& pat);
// Every variance <= 1.0E-5 becomes 1.0.
void floor_variances(typebas& pat, int n);
// Counting statistics for the first n points: sigma = y, floored.
void counting_variances(typebas& pat, int n);

// Setting npts and allocating: false (with the error state set by the
// allocation) when n < 1.
bool allocate(typebas& pat, int n);

// The blank-separated words of a line (getword), at most 30 of up to 20
// characters.
std::vector<std::string> words(std::string_view line);

}  // namespace diffraction_patterns_mod::detail
