// Text reports of a space-group record, its special Wyckoff positions and one
// operator with its symmetry-element texts, in fixed column layouts.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "symmetry/crystallographic_symmetry.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"

namespace crystallographic_symmetry {

namespace {

using fortran_io::edit_f;
using fortran_io::edit_i;
using string_utilities::write_record;

// Gives text an exact width in both directions: short text gains trailing blanks, and text longer
// than n loses its end.
std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// Places text at column col (1-based) of line, over whatever stands there.
void put(std::string& line, std::size_t col, const std::string& text) {
  // Columns count from 1, so col must be at least 1: col - 1 is unsigned and would wrap at 0. The
  // line grows only when the text reaches past its end; text to the right of the replaced stretch
  // stays.
  if (line.size() < col - 1 + text.size()) line.resize(col - 1 + text.size(), ' ');
  line.replace(col - 1, text.size(), text);
}

// Entries two to a line of 100 characters (the first from column 1, the
// second from column 51, each cut to its 50 characters); the count of lines
// starts at one and grows after each second entry, so that an even number of
// entries ends with a blank line.
void two_columns(int unit, const std::vector<std::string>& entries, int max_lines) {
  // Three entries give 1 + 3/2 = 2 lines, four give 3 with the last blank, and an empty list still
  // gives one blank line. Entries past 2 * max_lines are not written.
  const int lines = 1 + static_cast<int>(entries.size()) / 2;
  for (int l = 0; l < std::min(lines, max_lines); ++l) {
    std::string line(100, ' ');
    for (int h = 0; h < 2; ++h) {
      const std::size_t k = 2 * static_cast<std::size_t>(l) + h;
      // The replacement is exactly as long as the 50 characters it replaces, which keeps the line
      // at 100 and the second entry at column 51.
      if (k < entries.size()) line.replace(50 * h, 50, pad(entries[k], 50));
    }
    write_record(unit, line);
  }
}

std::string vector_text(const Vec3& v) {
  std::string s;
  string_utilities::frac_trans_1dig(std::span<const float, 3>(v.data(), 3), s);
  return detail::trim(s);
}

}  // namespace

// Writes one block per site, last in the order first, each followed by a blank record. Without any
// site nothing is written, not even the heading.
void write_wyckoff(const Wyckoff_Set& wyckoff, const std::string& hm, int iunit, bool sort) {
  const int n = std::min(wyckoff.num_sites, static_cast<int>(wyckoff.sites.size()));
  if (n <= 0) return;
  // Sorting moves indices only, so the const record keeps its own order. The sort is stable: sites
  // with equally many positions stay in record order.
  std::vector<int> order(n);
  for (int k = 0; k < n; ++k) order[k] = k;
  if (sort)
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return wyckoff.sites[a].num_positions < wyckoff.sites[b].num_positions;
    });
  write_record(iunit, "");
  write_record(iunit, " => Special Wyckoff Positions for " + detail::trim(hm));
  write_record(iunit, " ");
  write_record(iunit,
               "    Multp     Site        Representative Coordinates (centring translations "
               "excluded)");
  // Counting down puts the site with the most positions first when sorted.
  for (int k = n - 1; k >= 0; --k) {
    const Wyckoff_Site& s = wyckoff.sites[order[k]];
    const int np = std::min(s.num_positions, static_cast<int>(s.positions.size()));
    // Three positions to a row, rounded up: seven positions take (7 + 2) / 3 = 3 rows, the last
    // with one. A site without positions gets no row, only the blank record.
    for (int l = 0; l < (np + 2) / 3; ++l) {
      std::string line = "    " + (l == 0 ? edit_i(s.multiplicity, 3) : std::string(3, ' '));
      // The letter comes from the rank k in the order, not from the site: three sites are printed
      // as c, b, a, and sorting can change which site gets which letter.
      if (l == 0) put(line, 15, std::string(1, static_cast<char>('a' + k)));
      // Texts start at columns 30, 50 and 70 but are padded to 40, so each overwrites the tail of
      // the one before. A text followed by another therefore shows 20 characters, while the last
      // in a row shows up to 40. This depends on j rising.
      for (int j = 0; j < 3 && 3 * l + j < np; ++j)
        put(line, 30 + 20 * static_cast<std::size_t>(j), pad(s.positions[3 * l + j], 40));
      write_record(iunit, line);
    }
    write_record(iunit, " ");
  }
}

// Writes the header fields first, then one of two operator lists: with full, all operators with
// their symbols and the Wyckoff sites; otherwise only the first num_ops operators, in two columns.
void write_spacegroup(const Space_Group& g, int iunit, bool full) {
  write_record(iunit, "");
  write_record(iunit, "");
  write_record(iunit, "        Information on Space Group: ");
  write_record(iunit, "        --------------------------- ");
  write_record(iunit, "");
  if (g.multiplicity <= 0) {
    // A record that no construction completed holds no operators to report.
    write_record(iunit, " => The space group has not been built: no operators to report");
    return;
  }
  write_record(iunit, " =>  Number of Space group: " + edit_i(g.number, 3));
  write_record(iunit, " => Hermann-Mauguin Symbol: " + pad(g.hm_symbol, 20));
  write_record(iunit, " =>            Hall Symbol: " + pad(g.hall_symbol, 16));
  write_record(iunit, " =>   Table Setting Choice: " + pad(g.table_setting, 5));
  write_record(iunit, " =>           Setting Type: " + pad(g.setting_type, 80));
  write_record(iunit, " =>         Crystal System: " + pad(g.crystal_system, 12));
  write_record(iunit, " =>             Laue Class: " + pad(g.laue_class, 5));
  write_record(iunit, " =>            Point Group: " + pad(g.point_group, 5));
  write_record(iunit, " =>        Bravais Lattice: " + pad(g.bravais_lattice, 1));
  write_record(iunit, " =>         Lattice Symbol: " + pad(g.lattice_symbol, 2));
  write_record(iunit, " => Reduced Number of S.O.: " + edit_i(g.num_ops, 3));
  write_record(iunit, " =>   General multiplicity: " + edit_i(g.multiplicity, 3));
  write_record(iunit, " =>         Centrosymmetry: " + pad(g.centrosymmetry, 80));
  write_record(iunit, " => Generators (exc. -1&L): " + edit_i(g.num_generators, 3));
  const char* const names = "xyz";
  // Only the first axis carries the label; the 28 blanks match its length and keep the limits of y
  // and z aligned under those of x.
  for (int i = 0; i < 3; ++i)
    write_record(iunit,
                 (i == 0 ? std::string(" =>        Asymmetric unit: ") : std::string(28, ' ')) +
                     edit_f(g.asym_unit[i][0], 6, 3) + " <= " + names[i] +
                     " <= " + edit_f(g.asym_unit[i][1], 6, 3));
  if (g.centre_code == 0)
    write_record(iunit, " =>              Centre at: " + vector_text(g.centre_at));
  const bool z = g.bravais_lattice == "Z";
  if (z || full) {
    if (z)
      write_record(iunit, " => Non-conventional Centring vectors:" + edit_i(g.num_centring, 3));
    else
      write_record(iunit, " => Centring vectors:" + edit_i(g.num_centring - 1, 3));
    std::vector<std::string> entries;
    // Starts after the null translation and stops at max_centring, so a larger count does not read
    // past the array.
    for (int k = 1; k < std::min(g.num_centring, max_centring); ++k)
      entries.push_back(" => Latt(" + edit_i(k, 2) + "): " + vector_text(g.centring_vectors[k]));
    two_columns(iunit, entries, 24);
  }
  if (full) {
    write_record(iunit, "");
    write_record(iunit, " => List of all Symmetry Operators and Symmetry Symbols");
    write_record(iunit, "");
    for (int i = 0; i < g.multiplicity; ++i) {
      std::string sym;
      symmetry_symbol_op(g.ops[i], sym);
      std::string line = " => SYMM(" + edit_i(i + 1, 3) + "): " + detail::trim(g.op_symbols[i]);
      // Fixes the operator part at 49 characters so that "Symbol: " starts at column 50. The
      // prefix takes 15, which leaves 34 for the operator text before it is cut.
      line.resize(49, ' ');
      write_record(iunit, line + "Symbol: " + detail::trim(sym));
    }
    // Passing false keeps the sites in record order, so their letters follow that order too.
    write_wyckoff(g.wyckoff, g.hm_symbol, iunit, false);
  } else {
    write_record(iunit, " => List of S.O. without inversion and lattice centring translations");
    std::vector<std::string> entries;
    for (int i = 0; i < g.num_ops; ++i)
      entries.push_back(" => SYMM(" + edit_i(i + 1, 2) + "): " + detail::trim(g.op_symbols[i]));
    two_columns(iunit, entries, 24);
  }
}

// Describes one operator by looking its rotation up in the point-operation table; the translation
// enters only the operator text and the Seitz symbol.
void write_sym(int iunit, int num, const Rot& rot, const Vec3& tr, float phase, bool magnetic) {
  std::string jones;
  get_symsymbi(rot, tr, jones);
  // The padding is trimmed off again before output, so its lasting effect is to cut the text to 35
  // characters.
  jones = pad(jones, 35);
  const int entry = point_op_entry(rot, use_hexagonal_tables());
  const Point_Op_Entry* e = nullptr;
  // Entry numbers start at 1, hence entry - 1; zero or less leaves e null. The table must be the
  // one point_op_entry searched, so both depend on the same use_hexagonal_tables() setting.
  if (entry > 0)
    e = use_hexagonal_tables() ? &hexagonal_op_table[entry - 1] : &cubic_op_table[entry - 1];
  if (!e) {
    // No table entry: the operator is named and nothing of a table is read.
    write_record(iunit, edit_i(num, 4) + " :: " + detail::trim(jones) +
                            " :: not an operation of the point-operation tables in use");
    return;
  }
  std::string seitz;
  // Needs a valid entry number, so it has to stay after the early return above.
  get_seitz(entry, tr, seitz);
  write_record(iunit, edit_i(num, 4) + " :: " + detail::trim(e->element_text) +
                          " :: " + detail::trim(e->kovalev_label) + " :: " + detail::trim(jones) +
                          " :: " + detail::trim(pad(seitz, 40)));
  if (magnetic)
    write_record(iunit, "      (" + edit_i(num, 2) +
                            "): " + e->moment_text.substr(0, use_hexagonal_tables() ? 19 : 13) +
                            " MPhas: " + edit_f(phase, 12, 4));
}

}  // namespace crystallographic_symmetry
