// crystallographic_symmetry: symmetry operators, operator text, Hermann-Mauguin
// and Hall symbol parsing, closure of generators, centring, crystal system,
// Laue class and point group, orbits and Wyckoff positions, and the
// construction of a complete space-group record (set_spacegroup).
//
// Conventions
// - A rotation is an integer 3 x 3 matrix, rot[i][j] = row i, column j; it acts
//   on column vectors of fractional coordinates: x' = R.x + t.
// - Translations are single-precision fractions of the cell edges.
// - Texts are std::string, kept without trailing blanks; a text with a fixed
//   field length is cut to that length where it is stored.
// - Arrays of the records are 0-based: operator k of the International Tables'
//   numbering is ops[k-1]. Counts (num_ops, multiplicity, num_centring, ...)
//   keep their meaning.
// - Library error state: err_symm / err_symm_mess, cleared on entry by the
//   procedures that can fail and set with one message on failure.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace symmetry_tables {
struct Spgr_Info_Entry;
}

namespace crystallographic_symmetry {

using Rot = std::array<std::array<int, 3>, 3>;     // rot[i][j]: row i, column j
using RMat = std::array<std::array<float, 3>, 3>;  // real 3 x 3 matrix, same layout
using Vec3 = std::array<float, 3>;

// Tolerance for translations, operator equality and loci.
inline constexpr float symbol_eps = 0.0002f;

// Small arithmetic of the numeric utilities on the module's own types.
namespace detail {
// Each component into [0,1), as modulo_lat: (10 + u) - AINT(10 + u), on a
// fixed 3-vector (the builders reduce every translation they derive).
inline Vec3 reduce_cell(const Vec3& v) {
  Vec3 r;
  for (int i = 0; i < 3; ++i) {
    const float u = 10.0f + v[i];
    r[i] = u - std::trunc(u);
  }
  return r;
}
bool integral(const Vec3& v);  // every component within epsg of an integer
int determinant(const Rot& r);
int trace(const Rot& r);
inline Rot rot_mul(const Rot& a, const Rot& b) {
  Rot c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return c;
}
// a.v, accumulated over j = 1, 2, 3.
inline Vec3 rot_vec(const Rot& a, const Vec3& v) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i) {
    float s = 0.0f;
    for (int j = 0; j < 3; ++j) s += static_cast<float>(a[i][j]) * v[j];
    r[i] = s;
  }
  return r;
}
// Sets the error state with a message (cut to 150 characters).
void fail(std::string mess);
std::string trim(const std::string& s);  // without leading and trailing blanks
// The centring text of a record for a lattice letter P, A, B, C, I, R, F, Z
// ("?" for another).
std::string centring_text(char letter);
// get_symsymbr of the integer matrix m (the text of a position x = m.(x,y,z) + t).
void position_text(const Rot& m, const Vec3& t, std::string& text);
}  // namespace detail

struct Space_Group;
namespace detail {
// The Wyckoff sites of a built group from the representatives reps[0..num_reps)
// of row `row` (1-based) of the Wyckoff table, as wyckoff_orbit gives each of
// them; the texts already in the record are written over in place. Returns
// the number of sites written (num_reps, at most the record's room).
int wyckoff_sites(Space_Group& g, int row, const std::string* reps, int num_reps);
}  // namespace detail

// ---------------------------------------------------------------- records

struct Sym_Op {
  Rot rot{};  // rotation part
  Vec3 tr{};  // translation part, not necessarily reduced
};

struct Wyckoff_Site {
  int multiplicity = 0;                // num_positions x num_centring of the group
  std::string site;                    // site-symmetry text (never filled)
  int num_positions = 0;               // representative positions, centring excluded (0..48)
  std::string origin_text;             // never filled
  std::vector<std::string> positions;  // num_positions Jones texts ("x,1/4,z")
};

struct Wyckoff_Set {
  int num_sites = 0;  // 0..26
  std::vector<Wyckoff_Site> sites = std::vector<Wyckoff_Site>(26);
};

inline constexpr int max_ops = 192;
inline constexpr int max_centring = 12;

struct Space_Group {
  int number = 0;                          // 1..230; 0 when no table row was used
  std::string hm_symbol = "unknown";       // 20 characters
  std::string hall_symbol = "unknown";     // 16 characters
  std::string crystal_system = "unknown";  // 12 characters
  std::string laue_class = "?";            // 5
  std::string point_group = "?";           // 5
  std::string table_setting = "?";         // 5
  std::string setting_type = "?";          // 80
  bool hexagonal = false;
  std::string bravais_lattice = "?";                  // 1
  std::string lattice_symbol = "?";                   // 2
  int num_centring = 0;                               // centring vectors, the null vector included
  std::array<Vec3, max_centring> centring_vectors{};  // centring_vectors[k]: vector k+1
  std::string centring_text = "?";                    // 51
  std::string centrosymmetry = "?";                   // 80
  int centre_code = -1;  // 0 centric off origin, 1 acentric, 2 centric at origin
  Vec3 centre_at{};
  int num_ops = 0;       // reduced operators
  int multiplicity = 0;  // operators held in ops
  int num_generators = 0;
  std::vector<Sym_Op> ops = std::vector<Sym_Op>(max_ops);
  std::vector<std::string> op_symbols = std::vector<std::string>(max_ops, "?");  // 40 each
  Wyckoff_Set wyckoff;
  // asym_unit[i][0]: lower limit of coordinate i, asym_unit[i][1]: upper limit.
  std::array<std::array<float, 2>, 3> asym_unit{};
};

// ---------------------------------------------------------------- module state

inline bool err_symm = false;
inline std::string err_symm_mess;  // 150 characters

// Centring state written by latsym and copied by set_spacegroup.
inline char lat_letter = ' ';
inline int lat_code = 0;
inline int num_lat = 0;
inline std::array<Vec3, max_centring> lat_vectors{};  // lat_vectors[0] is (0,0,0)

// Whether the point-operation tables in use are the hexagonal ones (6/mmm)
// rather than the cubic ones (m-3m); no routine sets it.
bool use_hexagonal_tables();

// ---------------------------------------------------------------- operators

void init_err_symm();
inline Vec3 applyso(const Sym_Op& op, const Vec3& point) {
  Vec3 r = detail::rot_vec(op.rot, point);
  for (int i = 0; i < 3; ++i) r[i] += op.tr[i];
  return r;
}
Sym_Op product_symop(const Sym_Op& a, const Sym_Op& b);  // b first, then a
Sym_Op sym_prod(const Sym_Op& a, const Sym_Op& b, bool reduce = true);
bool equal_symop(const Sym_Op& a, const Sym_Op& b);
bool equiv_symop(const Sym_Op& a, const Sym_Op& b, const std::string& lattice);
// True when op equals none of list[0..n-1].
bool is_new_op(const Sym_Op& op, int n, const std::vector<Sym_Op>& list);
void inverse_symm(const Rot& rot, const Vec3& tr, Rot& inv_rot, Vec3& inv_tr);
// Reduces t[0..n-1] into [0,1); centre_code (when given) := 2 - centric_flag.
void mod_trans(int n, int centric_flag, std::vector<Vec3>& t, int* centre_code = nullptr);
bool lattice_trans(const Vec3& v, const std::string& lattice);
bool spgr_equal(const Space_Group& g1, const Space_Group& g2);

// ---------------------------------------------------------------- rotations

// 1, 2, 3, 4, 6 for proper rotations, -1 inversion, -2 mirror, -3, -4, -6
// rotoinversions, 0 for anything else.
int axes_rotation(const Rot& rot);
// Reference rotation search over entries first..last (1-based, 1..36):
// index = +k, -k (minus reference k) or 0 (not found, error state set).
void searchop(const Rot& rot, int first, int last, int& index);
// Reference rotation k (1..36).
const Rot& reference_rotation(int k);

// ---------------------------------------------------------------- symbol characters

bool is_axis(char c);
bool is_plane(char c);
bool is_digit(const std::string& c);
bool is_xyz(char c);
bool is_hexa(int num_gen, const std::vector<Rot>& gen_rot);
// hm_directions[i][j]: character j of symmetry direction i (blank when empty).
using HM_Directions = std::array<std::array<char, 4>, 3>;
void check_symbol_hm(const HM_Directions& hm_directions);

// ---------------------------------------------------------------- operator text

// Reads a Jones text from position istart (1-based). Fractions are read
// exactly ("1/12", "5/6"), as are decimals ("0.25").
void read_xsym(const std::string& text, int istart, Rot& rot, Vec3* tr = nullptr);
inline void read_xsym(const std::string& text, int istart, Rot& rot, Vec3& tr) {
  read_xsym(text, istart, rot, &tr);
}
void get_symsymbi(const Rot& rot, const Vec3& tr, std::string& text);
void get_symsymbr(const RMat& rot, const Vec3& tr, std::string& text);
void sym_prod_st(const std::string& first, const std::string& second, std::string& result,
                 bool reduce = true);
void read_symtrans_code(const std::string& code, int& n, Vec3& t);
void write_symtrans_code(int n, const Vec3& t, std::string& code);

// ---------------------------------------------------------------- centring

void latsym(const std::string& lattice_letter, const int* num_vec = nullptr,
            const std::vector<Vec3>* vectors = nullptr);
inline void latsym(const std::string& lattice_letter, int num_vec,
                   const std::vector<Vec3>& vectors) {
  latsym(lattice_letter, &num_vec, &vectors);
}
// Completes a list of centring vectors with their combinations; the capacity
// of the list is vectors.size().
void get_centring_vectors(int& num_vec, std::vector<Vec3>& vectors);
void get_lattice_type(int num_vec, const std::vector<Vec3>& vectors, std::string& lattice_letter);
void max_conv_lattice_type(int num_vec, const std::vector<Vec3>& vectors,
                           std::string& lattice_letter);

// ---------------------------------------------------------------- classes

void get_crystal_system_r_op(int n, const std::vector<Rot>& rot, int& system_code,
                             char& family_letter);
void get_crystal_system_r_st(int n, const std::vector<std::string>& ops, int& system_code,
                             char& family_letter);
void get_laue_pg(const Space_Group& space_group, std::string& laue_class, std::string& point_group);
void get_laue_str(int number, std::string& text);
void get_pointgroup_str(int number, std::string& text);
int get_laue_num(const std::string& text);
int get_pointgroup_num(const std::string& text);
// Crystal-system name of a system code 1..7 ("unknown" otherwise).
std::string crystal_system_name(int system_code);

// ---------------------------------------------------------------- builders
// Every builder fills gen_rot / gen_tr from slot 0 (the caller gives room for
// 48 operators) and leaves the centring in the module's centring state.
// The closure of generators holds rotations with entries within +-512: a
// generator or product past that belongs to no group a record can hold and
// fails with " Dimension of Table exceeded (II)".

void get_so_from_hms(int& system_code, int& centre_code, int& lattice_code, int& num_gen,
                     std::vector<Rot>& gen_rot, std::vector<Vec3>& gen_tr,
                     std::string& lattice_symbol, const std::string& symbol);
void get_so_from_hall(int& system_code, int& centre_code, int& lattice_code, int& num_ops,
                      std::vector<Rot>& gen_rot, std::vector<Vec3>& gen_tr,
                      std::string& lattice_symbol, Vec3& centre_at, int& num_matrix_symbols,
                      const std::string& symbol);
void get_so_from_gener(int& system_code, int& centre_code, int& lattice_code, int& num_gen,
                       std::vector<Rot>& gen_rot, std::vector<Vec3>& gen_tr,
                       std::string& lattice_symbol, Vec3& centre_at, int& num_indep_gen,
                       std::string& lattice_letter);
void get_so_from_fix(int& system_code, int& centre_code, int& lattice_code, int num_ops,
                     const std::vector<Rot>& gen_rot, const std::vector<Vec3>& gen_tr,
                     std::string& lattice_symbol, Vec3& centre_at, std::string& lattice_letter);

// ---------------------------------------------------------------- orbits

void wyckoff_orbit(const Space_Group& space_group, const std::string& position, int& num_positions,
                   std::vector<std::string>& positions);
// Orbit of x; op_ptr[m] is the operator (1-based) that gave orbit point m+1,
// stab_ops lists the operators (1-based) that keep a point modulo the lattice.
void get_orbit(const Vec3& x, const Space_Group& space_group, int& mult, std::vector<Vec3>& orbit,
               std::vector<int>* op_ptr = nullptr, std::vector<int>* stab_ops = nullptr,
               bool lattice_reduce = false);
void get_stabilizer(const Vec3& x, const Space_Group& space_group, int& order,
                    std::vector<int>& op_ptr);
void get_suborbits(const Vec3& x, const Space_Group& space_group, const std::vector<int>& op_ptr,
                   int& mult, std::vector<Vec3>& orbit, std::vector<int>& suborbit,
                   bool conventional = false);
int get_multip_pos(const Vec3& x, const Space_Group& space_group);
float get_occ_site(const Vec3& x, const Space_Group& space_group);

// ---------------------------------------------------------------- construction

// Builds group from a number, a Hermann-Mauguin or Hall symbol, or generators.
// mode: "HMS", "ITC", "HAL", "GEN" or "FIX" (first three characters, any case);
// an empty mode chooses the way from the symbol.
void set_spacegroup(const std::string& symbol, Space_Group& group,
                    const std::vector<std::string>* generators = nullptr, const int* ngen = nullptr,
                    const std::string& mode = "", bool force_hall = false);
inline void set_spacegroup(const std::string& symbol, Space_Group& group,
                           const std::vector<std::string>& generators, int ngen,
                           const std::string& mode = "", bool force_hall = false) {
  set_spacegroup(symbol, group, &generators, &ngen, mode, force_hall);
}

// The table key ("P 21/C", "F M -3 M") that a compactly written Hermann-Mauguin
// symbol ("P21/c", "Fm-3m", "P42/mnm") stands for, or a symbol that names a
// glide plane of a centred cell by its other letter ("A b a m" for
// "A C A M", "C m m n" for "C M M M"), or "" when it names no row.
std::string hm_table_key(const std::string& symbol);

// ---------------------------------------------------------------- symbol kinds

// The order of the crystal class that a Hermann-Mauguin symbol names (1 to
// 48), or 0 when the text is no Hermann-Mauguin symbol: a lattice letter and
// one to three directions that name a class in one of its orientations, with
// screw axes and glide planes the directions can hold. No setting suffix.
int hm_symbol_class_order(const std::string& symbol);

// ---------------------------------------------------------------- symmetry elements

// One point operation of the tables of m-3m (48, in the order of the general
// position of P m -3 m) and 6/mmm (24, in that of P 6/m m m).
struct Point_Op_Entry {
  std::string jones_text;     // "( x, y, z)", 10 (cubic) or 14 (hexagonal) characters
  std::string element_text;   // 14 characters: " 3+ ( x, x, x)"
  std::string kovalev_label;  // 3 characters: " h9"
  std::string moment_text;    // 19 characters: "( Mz, Mx, My)      ", det(R).R.M
};
extern const std::array<Point_Op_Entry, 48> cubic_op_table;
extern const std::array<Point_Op_Entry, 24> hexagonal_op_table;

// The symmetry element of an operator: "2 (0,0,1/2) 1/4,0,z", "n (1/2,1/2,0)
// x,y,1/4", "-3+ x,x,x; 0,0,0", "t (1/2,1/2,0)"; blank for a rotation of no
// crystallographic kind.
void symmetry_symbol_str(const Rot& rot, const Vec3& tr, std::string& text);
void symmetry_symbol_op(const Sym_Op& op, std::string& text);
void symmetry_symbol_xyz(const std::string& jones, std::string& text);
// A locus p + d.u (ix names the free parameter of each coordinate) as a
// compact triple "x,-x+1/2,1/4".
void get_string_resolv(const Vec3& p, const Vec3& d, const std::array<int, 3>& ix,
                       std::string& text);
// Table entry (1-based) of a rotation in the table in use, 0 when it is in
// neither (the error state then says so).
int point_op_entry(const Rot& rot, bool hexagonal_tables);
void get_symel(const Rot& rot, std::string& text);   // blank when not found
void get_symkov(const Rot& rot, std::string& text);  // blank when not found
// Seitz symbol "{ x, y, z|  0  1/2 1/2}" of entry n; blank for an n of no entry.
void get_seitz(int n, const Vec3& tr, std::string& text);

// ---------------------------------------------------------------- magnetic operators

// Reads "u,v,w,value" (optionally after "msym" or "dsym") into a moment
// matrix and a value.
void read_msymm(const std::string& text, Rot& mrot, float& last_value);
// The moment text "( Mz, Mx, My)      " of a rotation of the tables: the
// moment, an axial vector, carried by det(R).R (the inversion leaves it
// alone); blank (with the error state set) for a rotation of neither.
void decodmatmag(const Rot& rot, std::string& text);

// ---------------------------------------------------------------- reports
// Lines written with string_utilities::write_record to an output unit
// (6, standard output, by default).

// The record; with full, every operator with its symmetry element and the
// Wyckoff positions. A record that holds no operators gets a line saying so.
void write_spacegroup(const Space_Group& group, int iunit = 6, bool full = false);
// The special positions, site num_sites first (with sort, most positions
// first), labelled from "a" for the last printed.
void write_wyckoff(const Wyckoff_Set& wyckoff, const std::string& hm, int iunit = 6,
                   bool sort = false);
// One operator with its element, Kovalev and Seitz texts; with magnetic, its
// moment text and phase on a second line. A rotation of neither table is
// named on one line without table texts (the error state says it was not found).
void write_sym(int iunit, int num, const Rot& rot, const Vec3& tr, float phase, bool magnetic);

// ---------------------------------------------------------------- Hall symbol from generators

// Writes a Hall symbol for the group (hall_symbol, and *hall when given,
// with a blank in front of a symbol without "-") and copies the table data of
// the row whose Hall symbol it is. " Error in generators" leaves spg as it
// was. A symbol that does not give the group back (an origin shift it cannot
// write, translations its letters cannot spell) is written all the same and
// reported in the error state, and no table data are copied for it; one that
// does leaves the error state clear.
void get_hallsymb_from_gener(Space_Group& spg, std::string* hall = nullptr);

namespace detail {
// The Hall symbol of a record that must never carry another group's symbol:
// the writer's symbol when it gives the group back (with the table data of
// its row when copy_row), "unknown" otherwise, false with the writer's reason
// in the error state.
bool hall_symbol_of_group(Space_Group& g, bool copy_row);
// The table data of a row into the record: number, symbol, Laue class, point
// group, setting and asymmetric unit (the Hall symbol is left to the caller).
void copy_table_row(const symmetry_tables::Spgr_Info_Entry& row, Space_Group& group);
}  // namespace detail

// ---------------------------------------------------------------- subgroups

// The subgroups with the group's translations that one or two of its
// operators (without centring copies) generate with its centring, the
// inversion added to each new one of a centrosymmetric group; at most
// subgroups.size() records, each with its Hall symbol: one that gives the
// subgroup back, or "unknown" when the writer has none, and then the error
// state counts them and gives the last writer's reason.
void get_t_subgroups(const Space_Group& sg, std::vector<Space_Group>& subgroups,
                     int& num_subgroups);
// table[i][j] (sized here, n x n) = 1-based number of the operator equal to
// op_i.op_j modulo the lattice; n counts the operators without centring
// copies, or all of them (lattice P) with primitive.
void set_spg_mult_table(const Space_Group& sg, std::vector<std::vector<int>>& table,
                        bool primitive = false);

}  // namespace crystallographic_symmetry

// ---------------------------------------------------------------- settings and B factors
namespace crystallographic_symmetry {

// Rewrites the operators of a built group (number 1..230) from one setting
// convention to another ("IT", "ML", "KO", "BC", "ZA", any case) by the
// transformations of the setting-equivalence table; table receives the last
// table text read, inverse the operator text of the inverse of the target's
// transformation (blank when that inverse is not integral: no operator text
// holds it). setting_type becomes "Changed from XX to YY". The changes are
// exact: through a transformation that changes the cell's volume the
// operators are rebuilt in the new cell, each once modulo its centring, and
// the centring fields follow (a smaller cell drops centring vectors, a larger
// one gains them); a change whose new cell has edges that are no lattice
// translations of the group is refused, the operators left as they were.
void setting_change(const std::string& from_code, const std::string& to_code, Space_Group& group,
                    std::string& table, std::string& inverse);
// "a'=..., b'=..., c'=...  -> Origin: (...)" of a change of basis: the rows
// of mat give the new axes, its columns when form starts with "it"/"IT".
void get_setting_info(const RMat& mat, const Vec3& origin, std::string& setting,
                      const std::string* form = nullptr);
// The group in another cell and origin (W' = P^-1 W P, w' = P^-1 (w - (I - W) p)),
// P = mat with matkind "it"/"IT", its transpose otherwise; latt forces the
// centring letter of the new cell. The new group's Hall symbol is one that
// gives it back, or "unknown" with the reason in the error state. A result
// whose order does not match the volume of the new cell sets the error state
// (over the reason for an unknown symbol).
void similar_transf_sg(const RMat& mat, const Vec3& orig, const Space_Group& spg, Space_Group& spgn,
                       const std::string* matkind = nullptr, const std::string* latt = nullptr);

// Relations of the six B-factor coefficients (11, 22, 33, 12, 13, 23) that
// keep R.B.R^T = B: coefficient j equals b_mults[j] times coefficient
// b_codes[j] (1-based); b_codes[j] = j + 1 with multiplier 1 is free, with 0
// fixed at zero. From the null space of the invariance equations, the
// lowest-numbered coefficients free. A relation of no such form leaves -1
// and sets the error state.
void sym_b_relations_op(const Rot& rot, std::array<int, 6>& b_codes, std::array<float, 6>& b_mults);
void sym_b_relations_st(const std::string& text, std::array<int, 6>& b_codes,
                        std::array<float, 6>& b_mults);
// The same for all the rotations of a site's stabiliser at once.
void sym_b_relations_rots(const std::vector<Rot>& rots, std::array<int, 6>& b_codes,
                          std::array<float, 6>& b_mults);

}  // namespace crystallographic_symmetry
