// Space-group tables: the settings of the 230 space groups with their
// Hermann-Mauguin and Hall symbols, Laue classes, point groups and
// asymmetric units (`Spgr_Info`), the International Tables generators
// (`It_Gen_Table`), the Schoenflies symbols with the transformations to other
// setting conventions (`System_Equiv`) and the special Wyckoff positions
// (`Wyckoff_Info`).
//
// Every table is constant data written into memory at run time by its fill
// operation; nothing is read from a file. A growable table is "unallocated"
// while its vector is empty; its fill operation allocates it when needed and
// rewrites every row on every call, so the content never changes after the
// first call. The `remove_*` operations free a table; the next fill allocates
// it again.
//
// Positions and numbering: the tables keep their 1-based positions as a
// public number (the space-group library picks some `Spgr_Info` rows by their
// position). The vectors are 0-based: the row at position p is
// `Spgr_Info[p - 1]`, the row of space group n in `System_Equiv` is
// `System_Equiv[n - 1]` and in `It_Gen_Table` `It_Gen_Table[n - 1]`. The
// lookups below return positions, 0 when nothing matches.
//
// Texts are stored without trailing blanks and never longer than their field
// (`hm` 12, `hall` 16, `setting` 5, ...); compare them as they are.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace symmetry_tables {

// Error state: set only by get_generators.
inline bool err_symtab = false;
inline std::string err_symtab_mess;  // at most 150 characters

inline constexpr int num_spgr_info = 612;
inline constexpr int num_space_groups = 230;
inline constexpr int num_wyckoff_info = 273;
inline constexpr int max_wyckoff_orbits = 26;

// One tabulated setting of a space group.
struct Spgr_Info_Entry {
  int number = 0;            // space-group number 1..230
  std::string hm;            // Hermann-Mauguin symbol, upper case, 12 characters at most
  std::string hall;          // Hall symbol, 16 characters at most
  int laue_index = 0;        // 1-based index into laue_class_list
  int pg_index = 0;          // 1-based index into point_group_list
  std::array<int, 6> asu{};  // asymmetric-unit box in 1/24: lower x, y, z, upper x, y, z
  std::string setting;       // setting code, 5 characters at most, empty for many rows
};

// Schoenflies symbol and the transformations from the International Tables
// setting to the settings "ML", "KO", "BC" and "ZA".
struct System_Equiv_Entry {
  std::string schoenflies;  // 6 characters at most, e.g. "C2_2h", "O10_h"
  std::string ml;           // 17 characters at most, starts in column 1
  std::string ko;           // 18; column 1 holds the sign of the first coordinate or a blank
  std::string bc;           // 32; likewise
  std::string za;           // 18; likewise
};

// Special Wyckoff positions of one setting, one representative per position
// in the order of the Wyckoff letters (letter a first).
struct Wyckoff_Info_Entry {
  std::string hm;  // key: short Hermann-Mauguin symbol, with ":1", ":2" or ":R" where needed
  int num_orbits = 0;
  std::array<std::string, max_wyckoff_orbits> orbit{};  // representatives, 15 characters at most
};

// The Laue classes (1..16) and point groups (1..39) that the indices of
// `Spgr_Info` name; position i of a list is index i + 1.
inline constexpr std::array<std::string_view, 16> laue_class_list = {
    "-1",   "2/m",  "mmm", "4/m",   "4/mmm", "-3 R", "-3m R", "-3",
    "-3m1", "-31m", "6/m", "6/mmm", "m-3",   "m-3m", "m3",    "m3m"};
inline constexpr std::array<std::string_view, 39> point_group_list = {
    "1",   "-1",   "2",    "m",     "2/m", "222",  "mm2",  "m2m",   "2mm", "mmm",
    "4",   "-4",   "4/m",  "422",   "4mm", "-42m", "-4m2", "4/mmm", "3",   "-3",
    "32",  "3m",   "-3m",  "312",   "31m", "-31m", "6",    "-6",    "6/m", "622",
    "6mm", "-62m", "-6m2", "6/mmm", "23",  "m-3",  "432",  "-43m",  "m-3m"};

inline std::vector<Spgr_Info_Entry> Spgr_Info;        // 612 rows once filled
inline std::vector<System_Equiv_Entry> System_Equiv;  // 230 rows once filled
inline std::vector<Wyckoff_Info_Entry> Wyckoff_Info;  // 273 rows once filled
// Row n - 1 for space group n: columns 1-10 the short Hermann-Mauguin symbol
// (mixed case, blank-padded), column 11 ":", column 12 a blank, then the
// generators in Jones form separated by "; ". Empty before set_it_gen.
inline std::array<std::string, num_space_groups> It_Gen_Table;

// Settings table.
void set_spgr_info();
void remove_spgr_info();

// Generator table and its lookup.
void set_it_gen();
// The generators of a space group given by number (a text that reads as one
// integer, 1..230) or by its symbol as written in columns 1-10 of the
// generator table (any case; compared at the length of `symbol`, trailing
// blanks ignored). On success `generators` is columns 12 to 120 of the row
// without trailing blanks: a blank, then the generators. On failure
// err_symtab is set with " Error in the symbol or number of the space group"
// and `generators` holds the text of row 1 for a number out of range, nothing
// otherwise.
void get_generators(std::string_view symbol, std::string& generators);

// Setting-equivalence table.
void set_system_equiv();
void remove_system_equiv();

// Wyckoff-position table.
void set_wyckoff_info();
void remove_wyckoff_info();

// Lookups in table order, first match; each fills its table when needed.
// Position of the first `Spgr_Info` row of space group `number`.
int spgr_info_by_number(int number);
// Position of the first row whose `hm` equals the first 12 characters of
// `symbol` upper-cased (blanks inside count; trailing blanks do not).
int spgr_info_by_hm(std::string_view symbol);
// Position of the first row whose upper-cased `hall` equals the first 16
// characters of `symbol` upper-cased (trailing blanks ignored).
int spgr_info_by_hall(std::string_view symbol);
// Position of the `Wyckoff_Info` row of a group whose Hermann-Mauguin symbol
// is `hm_symbol` (as a group built from a `Spgr_Info` row carries it). A row
// whose key equals the first 12 characters exactly is taken first. Otherwise,
// when the symbol is the `hm` of a `Spgr_Info` row, the entry of that row's
// setting is found under the Wyckoff table's name for it: another row with
// the same Hall symbol ("P 1 21/C 1" finds "P 21/C",
// "P M 3 M" finds "P M -3 M"), with ":2" for origin choice 2 ("P N N N"
// finds "P N N N:2"). 0 when the setting has no entry.
int wyckoff_info_by_hm(std::string_view hm_symbol);

}  // namespace symmetry_tables
