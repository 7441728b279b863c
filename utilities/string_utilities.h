// Text-line utilities: case folding, blank removal, words and numbers of a
// line, numbers with standard deviations, file units, lines of a file,
// keyword lookups, small fractions, and the data-line format detector
// (findfmt) with its column counter.
//
// Texts are the fixed-length fields of the file layouts: a std::string's
// size is the field's declared length, blank means the space character only
// (a tab is an ordinary character), and the trimmed length is the position
// of the last non-blank character. Comparisons ignore trailing blanks.
//
// Failures are reported through err_string / err_string_mess: an operation
// that can fail clears them on entry (init_err_string) and on failure sets
// the flag and one fixed message. Nothing here shows anything or throws.
//
// Array outputs are spans: their size is the capacity the caller gives, and
// no operation writes past it (see getnum, getnum_std and getword).
// Positions the operations take or return (the `first` line of the keyword
// lookups) are 1-based, as the callers count lines: line `first` is
// lines[first - 1].
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "utilities/fortran_io.h"

namespace string_utilities {

// ------------------------------------------------------------ error state
//
// Each thread has its own error state and findfmt state, so that files can
// be read on several threads at once.

inline thread_local bool err_string = false;
inline thread_local std::string err_string_mess;  // at most 150 characters
// Result code of the last findfmt (0 no error, -1 end of file, 1..12 and
// below -1 failures; see findfmt).
inline thread_local int ierr_findfmt = 0;
// Number of the last line findfmt read, counted from init_findfmt's value.
inline thread_local int nline_findfmt = 0;
// findfmt's diagnostic text: a line count and at most 5 lines of 132 characters.
struct findfmt_message {
  int nlines = 0;
  std::array<std::string, 5> txt;
};
inline thread_local findfmt_message mess_findfmt;

void init_err_string();

// ------------------------------------------------------------ case and blanks

// The text without its trailing blanks (fixed-length texts compare and print
// this way).
inline std::string_view trim_right(std::string_view text) {
  const std::size_t n = text.find_last_not_of(' ');
  return n == std::string_view::npos ? std::string_view() : text.substr(0, n + 1);
}
// The same as a string of its own.
inline std::string rtrim(std::string_view text) { return std::string(trim_right(text)); }

// ------------------------------------------------------------- file names

// Where the extension of the file named by `path` begins: the last "." of
// the file's own name (what follows the last `separator`), npos when its
// own name has none. A point in a folder's name is never the file's.
inline std::size_t extension_point(std::string_view path, char separator = '/') {
  const std::size_t sep = path.rfind(separator);
  const std::size_t dot = path.rfind('.');
  return dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)
             ? std::string_view::npos
             : dot;
}

// Within the trimmed length a..z become A..Z (l_case: A..Z become a..z);
// every other byte is copied; the length stays.
std::string u_case(std::string_view text);
std::string l_case(std::string_view text);
void ucase(std::string& text);
void lcase(std::string& text);
// Every non-blank character in order, blank-padded to the argument's trimmed
// length («  a b  » gives «ab   »).
std::string pack_string(std::string_view text);
// count1 == count2, equal element lengths, and every text1[i] (i < count1)
// equals some text2[j] (j < count2), trailing blanks ignored. The element
// lengths are those the caller declares for its arrays (0 when it declares
// none). Counts beyond an array's size are taken as its size.
bool equal_sets_text(std::span<const std::string> text1, int count1,
                     std::span<const std::string> text2, int count2, int length1 = 0,
                     int length2 = 0);

// ------------------------------------------------------------ words

// Cuts the first blank-separated word off the line. The line keeps its
// length (shifted left, blank-padded). word_length is the word's full length;
// rest_length the trimmed length of what is left.
void cutst(std::string& line, int* rest_length = nullptr, std::string* word = nullptr,
           int* word_length = nullptr);
// The words of the line into words[0..count-1], each cut or padded to
// `word_length` when it is 0 or more. More words than words.size(): the first
// words.size() are kept, count is words.size() and err_string is set with
// "Dimension of DIRE exceeded".
void getword(std::string_view line, std::span<std::string> words, int& count, int word_length = -1);

// ------------------------------------------------------------ numbers

// Every word of the line as a real and as an integer (its integer part; an
// exponent is not applied to it: «1.5E2» gives 150.0 and 1). Integer parts
// beyond the int range are clamped to it. At most min(reals.size(),
// ints.size()) numbers are stored: a further number sets err_string with
// "Dimension of VET exceeded in GETNUM" and ends the operation.
void getnum(std::string_view line, std::span<float> reals, std::span<int> ints, int& count);
// Every word as a value with an optional deviation in parentheses
// («1.234(5)» gives 1.234 and 0.005). A further number than the arrays hold
// sets "Dimension of VET exceeded in GETNUM_STD".
void getnum_std(std::string_view line, std::span<float> values, std::span<float> deviations,
                int& count);
// The value, with the deviation in parentheses when it is not negligible
// (12.5 and 0.3 give « 12.5(3)»). A negative deviation (below -1.0E-7) sets
// err_string with "Negative standard deviation in SETNUM_STD" and writes the
// value alone, as for a negligible deviation.
void setnum_std(float value, float deviation, std::string& line);

// ------------------------------------------------------------ file units
//
// The program addresses open files by unit numbers. Every file the program
// opens goes through this registry: take the lowest free unit with
// get_logunit, open_unit the file on it at once, read or write records, and
// close_unit it before the operation returns. Units 0, 5 and 6 are
// connected from the start to standard error, input and output (library
// reports write to unit 6 by default), so get_logunit never gives 5 or 6.
// A file opened for reading is read through a buffer, never held whole;
// records are its lines ('\n', '\r\n' or a '\r' alone ends a record), and a
// UTF-8 byte-order mark at the start of the file is skipped. Only a regular
// file (a link to one included) is opened for reading: a FIFO, a device or a
// directory is refused as a file that cannot be opened, never waited on
// (the units open through whole_files::open_for_reading). A file connected
// for writing or appending is saved whole by the save helper when its unit
// is closed (close_unit is false when that fails, and nothing is changed):
// until then its records are held, and the lines of the file are those
// written so far.
// A record is at most max_record_length bytes long: a longer one, or more
// than that read beyond the length the file had when it was opened, ends
// the reading of the unit for good (past_bound tells).

enum class unit_access { read, write, append };

// 256 MB: a data file of tens of millions of values on one line is read;
// XRDML documents, whose counts stand on one line of many megabytes, are
// read in pieces (next_bytes) and not by records.
inline constexpr std::size_t max_record_length = std::size_t{1} << 28;

// The lowest unit from 1 to 499 with no file connected; -1 when all are.
void get_logunit(int& unit);
// get_logunit and open_unit in one step, so that threads opening files at
// the same time never take the same unit: false when no unit is free
// (unit -1) or the file cannot be opened.
bool open_lowest_unit(int& unit, const std::string& path, unit_access access);
// Connects the file: read (it must exist), write (created or emptied),
// append. false when the unit is below 0 or connected already, or the file
// cannot be opened.
bool open_unit(int unit, const std::string& path, unit_access access);
// Disconnects the unit (flushing a written file); false when the unit was not
// connected or the file could not be written out.
bool close_unit(int unit);
bool unit_connected(int unit);
// The unit the named file is connected to (the same file by any path), or -1.
int unit_of_file(const std::string& path);
// The next record of a unit: 0 when read, -1 at the end of the file, 1 when
// the unit is not connected for reading, 2 past the bound of the records
// (then always). The view stays valid until the unit's next read or its
// closing.
int read_record(int unit, std::string_view& line);
int read_record(int unit, std::string& line);
// Writes one record (the text and a line end); false when the unit is not
// connected for writing.
bool write_record(int unit, std::string_view line);
// Back to the first record.
void rewind_unit(int unit);

// The records of a unit connected for reading a file, read without looking
// the unit up for every record: valid until the unit is closed; null for a
// unit not connected for reading a file (standard input included).
struct unit_stream;
unit_stream* unit_input(int unit);
// The next record (as read_record gives it); false at the end of the file
// and past the bound.
bool next_record(unit_stream& in, std::string_view& line);
void rewind_records(unit_stream& in);
// The number of records from the next one to the end of the file, as
// next_record would give them, counted without handing them out (the
// stream is then at the end; rewind_records goes back).
long long count_records(unit_stream& in);
// True once the stream met a record longer than max_record_length, or read
// more than that beyond the file's length at opening: it reads nothing more
// (until rewound).
bool past_bound(const unit_stream& in);
// The file's first bytes, at most n of them (fewer in a shorter file), a
// byte-order mark included, for a stream of which nothing has been read:
// the records are not moved on.
std::string_view first_bytes(unit_stream& in, std::size_t n);
// Everything from the next record to the end of the file, as the file holds
// it (line ends unchanged), into out: its length. The unit is then at the
// end of the file.
std::size_t read_rest(unit_stream& in, std::unique_ptr<char[]>& out);
// The unread bytes of the file a piece at a time, as the file holds them
// (line ends unchanged): the next piece (at most the stream's buffer, 1 MB
// for a file of short lines) into bytes, a view of the stream's buffer valid
// until its next read; false, with bytes empty, at the end of the file. The
// pieces after read_rest or after the end are none.
bool next_bytes(unit_stream& in, std::string_view& bytes);

// Buffers and arrays of megabytes are first touched by the reads into them:
// on Linux the whole 2 MB pages inside [data, data + bytes) are asked for as
// huge pages, where the system gives them on request, so that filling them
// takes a few page faults instead of one for every 4 kB. Nothing is asked for
// below 4 MB, and nothing changes in what the memory holds.
void ask_huge_pages(void* data, std::size_t bytes);

// The processors this process may run on (its affinity mask, which a
// container or taskset narrows), at least 1: the number of threads worth
// starting for work that keeps them all busy.
int usable_processors();

// The records of a unit as a line source for fortran_io reads.
class unit_lines final : public fortran_io::line_source {
 public:
  explicit unit_lines(int unit) : unit_(unit) {}

 protected:
  bool fetch(std::string_view& line) override { return read_record(unit_, line) == 0; }

 private:
  int unit_;
};

// ------------------------------------------------------------ lines of a file

// The number of lines of the file; 0 when it does not exist.
void number_lines(const std::string& filename, int& n);
// The first nlines lines of the file into lines[0..nlines-1], each cut (by
// whole characters) or padded to `line_length` bytes when it is 0 or more.
// Reads at most lines.size() lines; lines asked for beyond the end of the
// file are set blank. A missing file sets "Not exist the file".
void reading_lines(const std::string& filename, int nlines, std::span<std::string> lines,
                   int line_length = -1);

// ------------------------------------------------------------ keyword lookups
//
// The lines first..last (1-based; last is cut to lines.size()) are searched
// for the keyword, lower-cased, anywhere in a line; the word holding it is
// cut off and what follows is the result. On success first is the line where
// it was found.

void read_key_str(std::span<const std::string> lines, int& first, int last,
                  std::string_view keyword, std::string& text);
// As read_key_str but comment lines are not passed over; with the numeric
// arguments (all three or none), the first word after the keyword's goes to
// text and the numbers after it to reals, ints and count, as getnum gives.
void read_key_strval(std::span<const std::string> lines, int& first, int last,
                     std::string_view keyword, std::string& text);
void read_key_strval(std::span<const std::string> lines, int& first, int last,
                     std::string_view keyword, std::string& text, std::span<float> reals,
                     std::span<int> ints, int& count);
void read_key_value(std::span<const std::string> lines, int& first, int last,
                    std::string_view keyword, std::span<float> reals, std::span<int> ints,
                    int& count);
void read_key_valuest(std::span<const std::string> lines, int& first, int last,
                      std::string_view keyword, std::span<float> values,
                      std::span<float> deviations, int& count);

// ------------------------------------------------------------ others

// Adds n to nline_findfmt (clamped to the int range).
void inc_linenum(int n);

// v as a signed fraction of one-digit numerator and denominator («+1/2»,
// «-3/4»), or a whole number («+2», «-2», « 0»); "**/*" when no fraction fits.
// Always 4 characters.
void get_fraction_1dig(float v, std::string& text);
// The same with up to two digits («+1/12», «+3/10», «-12»); "***/**" when
// nothing fits. Always 6 characters.
void get_fraction_2dig(float v, std::string& text);
// «( 1/2,-1/4, 1  )»: the 16-character translation of one-digit fractions.
void frac_trans_1dig(std::span<const float, 3> v, std::string& text);
// «(1/2,-1/4,1)»: two-digit fractions, blanks removed.
void frac_trans_2dig(std::span<const float, 3> v, std::string& text);

// ------------------------------------------------------------ format detection
//
// findfmt reads the next data line of a unit (unit >= 1; blank lines and
// lines beginning with "!" or "#" are passed over and counted) or analyses
// the line passed in (unit < 1), checks it against a field-code descriptor
// ("I" integer, "F" real, "1".."9" a text of at most that many characters,
// compared in upper case) and builds the FORMAT text that reads it, e.g.
// "5ffif" on «INTER 1.54 1.54 0 0.0» gives «(a5,f5.0,f5.0,i2,f4.0)». The result
// is in ierr_findfmt; a failure leaves the diagnostic text in mess_findfmt.
// A line read from a unit is cut to findfmt_text_length characters, and the
// FORMAT text holds at most that many (code 9 beyond). A unit that is not
// connected for reading gives the read status 1 (code -101).

inline constexpr int findfmt_text_length = 132;

void findfmt(int unit, std::string& line, std::string_view descriptor, std::string& format,
             int echo_unit = 0);
void init_findfmt(int count = 0);
// The number of columns a FORMAT text describes («(3F10.4,2X,I5)» gives 37);
// 0 with "Illegal format string passed to subroutine:  NumCol_from_NumFmt"
// when it describes none that can be counted.
void numcol_from_numfmt(std::string_view format, int& count);

}  // namespace string_utilities
