// Closure of generators into the reduced operator list of a group, and the two
// builders that rest on it: operators from generators and from a Hall symbol.
//
// The closure works on operators with translations in twelfths of a cell edge,
// reduced into 0..11, modulo the centring translations. It closes the group
// exactly: pure translations that the generators imply become centring
// vectors, and the reduced list holds one operator of each coset of the
// centring translations and of the inversion, so that expanding it again by the
// inversion and the centring vectors gives every operator of the group once.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "symmetry/crystallographic_symmetry.h"
#include "utilities/string_utilities.h"

namespace crystallographic_symmetry {

namespace {

using detail::fail;

using T12 = std::array<int, 3>;

struct Op12 {
  Rot r{};
  T12 t{};
};

constexpr Rot identity_rot = Rot{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Rot inversion_rot = Rot{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
constexpr int max_table = 48;  // operators modulo the centring translations

bool same(const T12& a, const T12& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// v modulo 12 into 0..11; the values of the closure mostly lie in -36..47,
// which a table gives.
constexpr std::array<signed char, 84> mod12_from_minus36 = [] {
  std::array<signed char, 84> m{};
  for (int v = 0; v < 84; ++v) m[v] = static_cast<signed char>(v % 12);
  return m;
}();
int mod12(int v) {
  if (v >= -36 && v < 48) return mod12_from_minus36[static_cast<std::size_t>(v + 36)];
  v %= 12;
  return v < 0 ? v + 12 : v;
}
T12 mod12(const T12& t) { return {mod12(t[0]), mod12(t[1]), mod12(t[2])}; }

int nearest(float v) { return static_cast<int>(std::lround(v)); }
T12 tau(const Vec3& t) {
  return {nearest(12.0f * t[0]), nearest(12.0f * t[1]), nearest(12.0f * t[2])};
}
bool twelfths_exact(const Vec3& t) {
  for (float c : t)
    if (std::fabs(12.0f * c - std::round(12.0f * c)) > 12.0f * symbol_eps) return false;
  return true;
}

T12 rot_t(const Rot& r, const T12& t) {
  T12 o{};
  for (int i = 0; i < 3; ++i) o[i] = r[i][0] * t[0] + r[i][1] * t[1] + r[i][2] * t[2];
  return o;
}

// Order of a rotation for its powers: 2 for -1 and 6 for -3; 0 when the
// matrix is no crystallographic rotation.
int power_order(const Rot& r) {
  const int k = axes_rotation(r);
  if (k == -1) return 2;
  if (k == -3) return 6;
  return std::abs(k);
}

// Moves a translation by a centring vector where that keeps it small, as the
// conventional reading of the operators writes them (x+1/2 rather than x+1).
T12 centring_reduce(T12 t, int lattice_code) {
  switch (lattice_code) {
    case 2:
      if (t[1] >= 6 && t[2] >= 6) t[1] -= 6, t[2] -= 6;
      break;
    case 3:
      if (t[0] >= 6 && t[2] >= 6) t[0] -= 6, t[2] -= 6;
      break;
    case 4:
      if (t[0] >= 6 && t[1] >= 6) t[0] -= 6, t[1] -= 6;
      break;
    case 5:
      if (t[0] >= 6 && t[1] >= 6 && t[2] >= 6) t[0] -= 6, t[1] -= 6, t[2] -= 6;
      break;
    case 6:
      if (t[0] >= 8 && t[1] >= 4 && t[2] >= 4)
        t[0] -= 8, t[1] -= 4, t[2] -= 4;
      else if (t[0] >= 4 && t[1] >= 8 && t[2] >= 8)
        t[0] -= 4, t[1] -= 8, t[2] -= 8;
      break;
    case 7:
      if (t[1] >= 6 && t[2] >= 6)
        t[1] -= 6, t[2] -= 6;
      else if (t[0] >= 6 && t[2] >= 6)
        t[0] -= 6, t[2] -= 6;
      else if (t[0] >= 6 && t[1] >= 6)
        t[0] -= 6, t[1] -= 6;
      break;
    default:
      break;
  }
  return t;
}

// A power that the centring rule reduces to a rotation without translation is
// left to the closure, which finds it again with its reduced translation.
bool centring_drops(const T12& t, int lattice_code) {
  const T12 r = centring_reduce(t, lattice_code);
  return r != t && r == T12{0, 0, 0};
}

// Conventional centrings in twelfths, code order P A B C I R F.
const std::vector<T12>& conventional_centring(int lattice_code) {
  static const std::vector<T12> sets[8] = {
      {},
      {},
      {{0, 6, 6}},
      {{6, 0, 6}},
      {{6, 6, 0}},
      {{6, 6, 6}},
      {{8, 4, 4}, {4, 8, 8}},
      {{6, 6, 0}, {6, 0, 6}, {0, 6, 6}},
  };
  return sets[(lattice_code >= 1 && lattice_code <= 7) ? lattice_code : 0];
}

// Centring vectors other than the null vector, in twelfths. A record holds at
// most 11 of them; the list has room for a few more, so that a centring that
// grows past the record is seen to overflow (the closure then fails).
class Centring_List {
 public:
  static constexpr int room = 16;
  int size() const { return n_; }
  const T12* begin() const { return v_.data(); }
  const T12* end() const { return v_.data() + n_; }
  const T12& operator[](int k) const { return v_[k]; }
  bool contains(const T12& t) const { return std::find(begin(), end(), t) != end(); }
  void push(const T12& t) {
    if (n_ < room) v_[n_++] = t;
  }
  void clear() { n_ = 0; }

 private:
  std::array<T12, room> v_{};
  int n_ = 0;
};

// Lattice code (1..8, "PABCIRFZ") of a complete set of centring vectors.
int lattice_code_of(const T12* cen, int n) {
  auto same = [&](const std::vector<T12>& conv) {
    if (static_cast<int>(conv.size()) != n) return false;
    for (const T12& c : conv)
      if (std::find(cen, cen + n, c) == cen + n) return false;
    return true;
  };
  for (int code = 1; code <= 7; ++code)
    if (same(conventional_centring(code))) return code;
  return 8;
}
int lattice_code_of(const Centring_List& cen) { return lattice_code_of(cen.begin(), cen.size()); }

// Rotations in the closure's table are held as their three columns, each
// packed into one 64-bit number with 21 bits for each entry (c0 + c1 2^21 +
// c2 2^42, a signed sum). The product A.B is then a column at a time
// sum_q B[q][j] A_q, three multiplications for a column, and A.t likewise;
// the packed columns are compared and hashed in place of the matrices. A
// packed column stands for one column while its entries lie within +-2^20:
// the table's rotations and the generators keep theirs within
// +-max_entry, so that every product's stay within 3 max_entry^2 < 2^20.
constexpr int max_entry = 512;
constexpr int field_bits = 21;
using Cols = std::array<long long, 3>;

long long pack(int a, int b, int c) {
  return static_cast<long long>(a) + static_cast<long long>(b) * (1LL << field_bits) +
         static_cast<long long>(c) * (1LL << (2 * field_bits));
}
Cols pack(const Rot& r) {
  return {pack(r[0][0], r[1][0], r[2][0]), pack(r[0][1], r[1][1], r[2][1]),
          pack(r[0][2], r[1][2], r[2][2])};
}
std::array<int, 3> unpack(long long p) {
  constexpr long long mask = (1LL << field_bits) - 1, sign = 1LL << (field_bits - 1);
  std::array<int, 3> e{};
  for (int i = 0; i < 3; ++i) {
    const long long f = ((p & mask) ^ sign) - sign;
    e[i] = static_cast<int>(f);
    p = (p - f) >> field_bits;  // exact: p - f is a multiple of 2^21
  }
  return e;
}
Rot unpack(const Cols& c) {
  Rot r{};
  for (int j = 0; j < 3; ++j) {
    const auto e = unpack(c[j]);
    for (int i = 0; i < 3; ++i) r[i][j] = e[i];
  }
  return r;
}
bool within_bound(const Rot& r) {
  for (const auto& row : r)
    for (int e : row)
      if (e < -max_entry || e > max_entry) return false;
  return true;
}
unsigned cols_hash(const Cols& c) {
  const unsigned long long h = static_cast<unsigned long long>(c[0]) * 0x9E3779B97F4A7C15ull ^
                               static_cast<unsigned long long>(c[1]) * 0xC2B2AE3D27D4EB4Full ^
                               static_cast<unsigned long long>(c[2]) * 0x165667B19E3779F9ull;
  return static_cast<unsigned>(h >> 40);
}

// An operator of the table: its rotation both ways.
struct Entry {
  Rot r{};
  Cols p{};
  T12 t{};
  unsigned h = 0;  // hash of p
  int key = 0;     // translation key modulo the centring
};

// The reduced operator list of a closed group.
struct Reduced {
  std::array<Op12, max_table> ops;
  int n = 0;
  int centre_code = 1;  // as the record's centre_code
  T12 inv_t{};          // translation of the inversion, in twelfths
};

// The closure keeps its lists in fixed arrays and in vectors that keep their
// room: one closure serves each thread (Closure::fresh), so that building a
// group allocates nothing once the first groups are built.
class Closure {
 public:
  static Closure& fresh(int lattice_code) {
    thread_local Closure c;
    c.lattice_code_ = lattice_code;
    c.gens_.clear();
    c.inversions_.clear();
    c.centring_.clear();
    c.oversize_ = false;
    for (const T12& t : conventional_centring(lattice_code)) c.add_centring(t);
    return c;
  }

  // Generators other than pure translations and inversions. A generator
  // with an entry past +-max_entry belongs to no group the closure can hold
  // (run fails).
  void add_generator(const Op12& g) {
    oversize_ = oversize_ || !within_bound(g.r);
    gens_.push_back(g);
  }
  void add_inversion(const Op12& g) { inversions_.push_back(g); }
  void add_centring(const T12& c) {
    const T12 m = mod12(c);
    if (m == T12{0, 0, 0} || centring_.contains(m)) return;
    centring_.push(m);
    // Keep the centring a group: all sums of its vectors (a record holds at
    // most 12 centring vectors, the null vector included).
    for (int i = 0; i < centring_.size() && centring_.size() < max_centring; ++i)
      for (int j = 0; j <= i && centring_.size() < max_centring; ++j) {
        const T12 s =
            mod12(T12{centring_[i][0] + centring_[j][0], centring_[i][1] + centring_[j][1],
                      centring_[i][2] + centring_[j][2]});
        if (s != T12{0, 0, 0} && !centring_.contains(s)) centring_.push(s);
      }
  }

  // Closes the group; false (with the error state set) when it does not close.
  bool run() {
    if (oversize_) {
      fail(" Dimension of Table exceeded (II)");
      return false;
    }
    for (int attempt = 0; attempt < 64; ++attempt) {
      if (centring_.size() + 1 > max_centring || !centring_closed()) {
        fail(" Dimension of Table exceeded (II)");
        return false;
      }
      lattice_code_ = lattice_code_of(centring_);
      const Step s = close_once();
      if (s == Step::failed) return false;
      if (s == Step::restart) continue;
      if (!centring_grew()) return true;
    }
    fail(" Dimension of Table exceeded (II)");
    return false;
  }

  // Reduced list: one operator per coset of the centring and the inversion.
  // The table holds each rotation once, so the inversion is one entry and
  // the partner of an operator under it is the entry of the opposite rotation.
  void reduce(Reduced& out) const {
    out.centre_code = 1;
    out.inv_t = T12{0, 0, 0};
    const int inv = index_of(pack(inversion_rot));
    if (inv >= 0) {
      out.inv_t = (table_[inv].key == key(T12{0, 0, 0})) ? T12{0, 0, 0} : table_[inv].t;
      out.centre_code = (out.inv_t == T12{0, 0, 0}) ? 2 : 0;
    }
    out.n = 0;
    std::array<bool, max_table> chosen{};
    for (int k = 0; k < n_; ++k) {
      if (inv >= 0) {
        const Cols& p = table_[k].p;
        const int partner = index_of(Cols{-p[0], -p[1], -p[2]});
        if (partner >= 0 && chosen[partner]) continue;
      }
      chosen[k] = true;
      out.ops[out.n++] = Op12{table_[k].r, table_[k].t};
    }
  }

  const Centring_List& centring() const { return centring_; }

 private:
  enum class Step { closed, restart, failed };

  // Entry of a rotation in the table (-1 when absent), through a small
  // open-addressed index on the hash of its packed columns.
  int index_of(const Cols& p) const { return index_of(p, cols_hash(p)); }
  int index_of(const Cols& p, unsigned h) const {
    for (unsigned s = h & slot_mask;; s = (s + 1) & slot_mask) {
      const int k = slots_[s];
      if (k < 0) return -1;
      const Entry& e = table_[k];
      if (e.h == h && e.p[0] == p[0] && e.p[1] == p[1] && e.p[2] == p[2]) return k;
    }
  }

  // The centring vectors form a group of translations (every sum is one of them).
  bool centring_closed() const {
    for (const T12& a : centring_)
      for (const T12& b : centring_) {
        const T12 s = mod12(T12{a[0] + b[0], a[1] + b[1], a[2] + b[2]});
        if (s != T12{0, 0, 0} && !centring_.contains(s)) return false;
      }
    return true;
  }

  // The smallest of the translation's copies under the centring, as one
  // number (the centring vectors lie in 0..11, as do the translations but for
  // the rare ones that are reduced in full).
  int key(const T12& t) const {
    auto sum12 = [](int a, int b) {
      const int s = a + b;
      return (s >= 0 && s < 24) ? (s >= 12 ? s - 12 : s) : mod12(s);
    };
    int best = 144 * t[0] + 12 * t[1] + t[2];
    for (const T12& c : centring_) {
      const int k = 144 * sum12(t[0], c[0]) + 12 * sum12(t[1], c[1]) + sum12(t[2], c[2]);
      best = std::min(best, k);
    }
    return best;
  }
  // The product a.b of a table entry and a generator: its packed rotation
  // and its translation.
  static void product(const Entry& a, const Op12& b, Cols& p, T12& t) {
    for (int j = 0; j < 3; ++j) p[j] = b.r[0][j] * a.p[0] + b.r[1][j] * a.p[1] + b.r[2][j] * a.p[2];
    const auto at = unpack(b.t[0] * a.p[0] + b.t[1] * a.p[1] + b.t[2] * a.p[2]);
    t = mod12(T12{at[0] + a.t[0], at[1] + a.t[1], at[2] + a.t[2]});
  }

  // The table holds each rotation once (append sees to it): an operator is
  // known when the entry of its rotation has its translation modulo the
  // centring. k: that entry, or -1.
  bool known(const Cols& p, unsigned h, const T12& t, int& k) const {
    k = index_of(p, h);
    return k >= 0 && (same(table_[k].t, t) || table_[k].key == key(t));
  }

  void put(const Rot& r, const Cols& p, unsigned h, const T12& t) {
    Entry& e = table_[n_];
    e.r = r;
    e.p = p;
    e.t = t;
    e.h = h;
    e.key = key(t);
    unsigned s = h & slot_mask;
    while (slots_[s] >= 0) s = (s + 1) & slot_mask;
    slots_[s] = static_cast<signed char>(n_);
    ++n_;
  }

  // Appends a new operator whose rotation has entry k of the table (-1 for
  // none). Two operators with one rotation imply the pure translation
  // between them: it joins the centring and the closure starts again, so
  // that the table never holds a rotation twice.
  Step append(const Cols& p, unsigned h, int k, const T12& t, const char* overflow) {
    if (k >= 0) {
      const T12& x = table_[k].t;
      add_centring(T12{t[0] - x[0], t[1] - x[1], t[2] - x[2]});
      return Step::restart;
    }
    if (n_ >= max_table) {
      fail(overflow);
      return Step::failed;
    }
    const Rot r = unpack(p);
    if (!within_bound(r)) {
      fail(" Dimension of Table exceeded (II)");
      return Step::failed;
    }
    put(r, p, h, t);
    return Step::closed;
  }

  // Identity, the generators, their powers, then products until closed; the
  // inversions join as generators once the others are closed, so that the
  // operators of the proper part come first.
  Step close_once() {
    n_ = 0;
    slots_.fill(-1);
    const Cols ip = pack(identity_rot);
    put(identity_rot, ip, cols_hash(ip), T12{0, 0, 0});
    work_.clear();
    for (const Op12& g : gens_) {
      const Cols p = pack(g.r);
      const unsigned h = cols_hash(p);
      int k = -1;
      if (known(p, h, g.t, k)) continue;
      if (const Step s = append(p, h, k, g.t, " Dimension of Table exceeded (I)");
          s != Step::closed)
        return s;
      work_.push_back(g);
    }
    for (std::size_t w = 0; w < work_.size(); ++w) {
      const Op12 g = work_[w];
      const int n = power_order(g.r);
      Entry p;
      p.r = identity_rot;
      p.p = ip;
      for (int k = 1; k < n; ++k) {
        product(Entry(p), g, p.p, p.t);
        p.h = cols_hash(p.p);
        int e = -1;
        if (known(p.p, p.h, p.t, e)) continue;
        if (centring_drops(p.t, lattice_code_)) continue;
        p.t = centring_reduce(p.t, lattice_code_);
        if (const Step s = append(p.p, p.h, e, p.t, " Dimension of Table exceeded (I)");
            s != Step::closed)
          return s;
      }
    }
    if (const Step s = products(0, 0); s != Step::closed) return s;
    if (!inversions_.empty()) {
      const std::size_t first_new = work_.size();
      const int closed = n_;
      for (const Op12& g : inversions_) work_.push_back(g);
      if (const Step s = products(first_new, closed); s != Step::closed) return s;
    }
    return Step::closed;
  }

  // Products of the table's operators with the generators work_; the first
  // `closed` operators are already closed under work_[0 .. first_new).
  Step products(std::size_t first_new, int closed) {
    for (int i = 0; i < n_; ++i)
      for (std::size_t k = (i < closed ? first_new : 0); k < work_.size(); ++k) {
        Cols p;
        T12 t;
        product(table_[i], work_[k], p, t);
        const unsigned h = cols_hash(p);
        int e = -1;
        if (known(p, h, t, e)) continue;
        t = centring_reduce(t, lattice_code_);
        if (const Step s = append(p, h, e, t, " Dimension of Table exceeded (II)");
            s != Step::closed)
          return s;
      }
    return Step::closed;
  }

  // Images of centring vectors under the rotations that are not yet centring
  // vectors join the centring. (Pure translations in the table need no look:
  // the table holds each rotation once, the identity first with no
  // translation.) The rotations of the table are products of those of the
  // generators, so a centring that the generators keep is kept by all.
  bool centring_grew() {
    bool kept = true;
    for (const Op12& g : work_)
      for (const T12& c : centring_) {
        const T12 m = mod12(rot_t(g.r, c));
        kept = kept && (m == T12{0, 0, 0} || centring_.contains(m));
      }
    if (kept) return false;
    const int before = centring_.size();
    for (int c = 0; c < centring_.size(); ++c)
      for (int k = 0; k < n_; ++k) add_centring(rot_t(table_[k].r, centring_[c]));
    return centring_.size() != before;
  }

  int lattice_code_ = 1;
  std::vector<Op12> gens_, inversions_, work_;
  Centring_List centring_;
  bool oversize_ = false;  // a generator past max_entry
  int n_ = 0;              // operators in the table
  std::array<Entry, max_table> table_;
  static constexpr unsigned slot_mask = 127;  // 128 slots for at most 48 entries
  std::array<signed char, slot_mask + 1> slots_;
};

constexpr char lattice_letters[] = "PABCIRFZ";

Vec3 from12(const T12& t) {
  return Vec3{static_cast<float>(t[0]) / 12.0f, static_cast<float>(t[1]) / 12.0f,
              static_cast<float>(t[2]) / 12.0f};
}

// Sets the centring state for a closed group: latsym with the letter, and for
// an unconventional centring with its vectors.
void set_centring(int lattice_code, const Centring_List& cen) {
  const std::string letter(1, lattice_letters[lattice_code - 1]);
  if (lattice_code == 8) {
    std::vector<Vec3> v;
    for (const T12& c : cen) v.push_back(from12(c));
    latsym(letter, static_cast<int>(v.size()), v);
  } else {
    latsym(letter);
  }
}

// Writes the reduced list into the builder's arrays and classifies it.
void output(const Reduced& reps, int lattice_code, int& num, std::vector<Rot>& gen_rot,
            std::vector<Vec3>& gen_tr, int& system_code, std::string& lattice_symbol) {
  const std::size_t n = static_cast<std::size_t>(reps.n);
  if (gen_rot.size() < n) gen_rot.resize(n);
  if (gen_tr.size() < n) gen_tr.resize(n);
  num = reps.n;
  for (std::size_t k = 0; k < n; ++k) {
    gen_rot[k] = reps.ops[k].r;
    gen_tr[k] = from12(reps.ops[k].t);
  }
  char family = ' ';
  get_crystal_system_r_op(num, gen_rot, system_code, family);
  lattice_symbol.assign(1, family);
  lattice_symbol += lattice_letters[lattice_code - 1];
}

bool fits_record(std::size_t reps, int centre_code, std::size_t centring) {
  const std::size_t total = reps * (centre_code == 1 ? 1 : 2) * (centring + 1);
  if (total > static_cast<std::size_t>(max_ops)) {
    fail(" Dimension of Table exceeded (II)");
    return false;
  }
  return true;
}

// Closes the group and takes its reduced list, failing when the record
// cannot hold the whole group.
bool close_and_reduce(Closure& closure, Reduced& reps) {
  if (!closure.run()) return false;
  closure.reduce(reps);
  return fits_record(static_cast<std::size_t>(reps.n), reps.centre_code,
                     static_cast<std::size_t>(closure.centring().size()));
}

}  // namespace

// ---------------------------------------------------------------- generators

namespace {

void start_values(int& system_code, int& centre_code, int& lattice_code, Vec3& centre_at,
                  std::string& lattice_symbol, std::string& lattice_letter) {
  system_code = 0;
  centre_code = 1;
  lattice_code = 0;
  centre_at = Vec3{};
  lattice_symbol.clear();
  lattice_letter.clear();
}

}  // namespace

void get_so_from_gener(int& system_code, int& centre_code, int& lattice_code, int& num_gen,
                       std::vector<Rot>& gen_rot, std::vector<Vec3>& gen_tr,
                       std::string& lattice_symbol, Vec3& centre_at, int& num_indep_gen,
                       std::string& lattice_letter) {
  start_values(system_code, centre_code, lattice_code, centre_at, lattice_symbol, lattice_letter);
  num_indep_gen = 0;
  const int n =
      std::min({num_gen, static_cast<int>(gen_rot.size()), static_cast<int>(gen_tr.size())});

  Closure& closure = Closure::fresh(1);
  std::vector<Rot> counted;
  for (int k = 0; k < n; ++k) {
    if (!twelfths_exact(gen_tr[k])) {
      fail(" Translations of generators must be multiples of 1/12");
      return;
    }
    const Op12 g{gen_rot[k], mod12(tau(gen_tr[k]))};
    if (g.r == identity_rot) {
      closure.add_centring(g.t);
    } else if (g.r == inversion_rot) {
      closure.add_inversion(g);
    } else {
      closure.add_generator(g);
      // Independent generators: neither the same rotation as an earlier one
      // nor its opposite (which would only add a translation or the inversion).
      Rot m;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = -g.r[i][j];
      bool seen = false;
      for (const Rot& c : counted) seen = seen || c == g.r || c == m;
      if (!seen) counted.push_back(g.r);
    }
  }
  num_indep_gen = static_cast<int>(counted.size());

  Reduced reps;
  if (!close_and_reduce(closure, reps)) return;

  lattice_code = lattice_code_of(closure.centring());
  lattice_letter = std::string(1, lattice_letters[lattice_code - 1]);
  set_centring(lattice_code, closure.centring());
  if (err_symm) return;
  centre_code = reps.centre_code;
  if (reps.centre_code == 0)
    centre_at = Vec3{reps.inv_t[0] / 24.0f, reps.inv_t[1] / 24.0f, reps.inv_t[2] / 24.0f};
  output(reps, lattice_code, num_gen, gen_rot, gen_tr, system_code, lattice_symbol);
}

void get_so_from_fix(int& system_code, int& centre_code, int& lattice_code, int num_ops,
                     const std::vector<Rot>& gen_rot, const std::vector<Vec3>& gen_tr,
                     std::string& lattice_symbol, Vec3& centre_at, std::string& lattice_letter) {
  start_values(system_code, centre_code, lattice_code, centre_at, lattice_symbol, lattice_letter);
  const int n =
      std::min({num_ops, static_cast<int>(gen_rot.size()), static_cast<int>(gen_tr.size())});
  std::vector<T12> cen;
  std::vector<Vec3> raw;
  for (int k = 0; k < n; ++k) {
    if (gen_rot[k] == identity_rot) {
      const T12 t = tau(gen_tr[k]);
      if (t != T12{0, 0, 0}) {
        cen.push_back(mod12(t));
        raw.push_back(gen_tr[k]);
      }
    } else if (gen_rot[k] == inversion_rot) {
      if (tau(gen_tr[k]) == T12{0, 0, 0}) {
        centre_code = 2;
        centre_at = Vec3{};
      } else {
        centre_code = 0;
        centre_at = Vec3{gen_tr[k][0] / 2.0f, gen_tr[k][1] / 2.0f, gen_tr[k][2] / 2.0f};
      }
    }
  }
  lattice_code = lattice_code_of(cen.data(), static_cast<int>(cen.size()));
  lattice_letter = std::string(1, lattice_letters[lattice_code - 1]);
  if (lattice_code == 8)
    latsym(lattice_letter, static_cast<int>(raw.size()), raw);
  else
    latsym(lattice_letter);
  if (err_symm) return;
  char family = ' ';
  get_crystal_system_r_op(n, gen_rot, system_code, family);
  lattice_symbol = std::string(1, family) + lattice_letters[lattice_code - 1];
}

// ---------------------------------------------------------------- Hall symbols

namespace {

constexpr Rot rot9(int a, int b, int c, int d, int e, int f, int g, int h, int i) {
  return Rot{{{a, b, c}, {d, e, f}, {g, h, i}}};
}

// Rotation of Hall's notation for an order (2, 3, 4, 6) about x, y or z (axis 0..2).
Rot principal_rotation(int order, int axis) {
  static const Rot m[4][3] = {
      {rot9(1, 0, 0, 0, -1, 0, 0, 0, -1), rot9(-1, 0, 0, 0, 1, 0, 0, 0, -1),
       rot9(-1, 0, 0, 0, -1, 0, 0, 0, 1)},
      {rot9(1, 0, 0, 0, 0, -1, 0, 1, -1), rot9(-1, 0, 1, 0, 1, 0, -1, 0, 0),
       rot9(0, -1, 0, 1, -1, 0, 0, 0, 1)},
      {rot9(1, 0, 0, 0, 0, -1, 0, 1, 0), rot9(0, 0, 1, 0, 1, 0, -1, 0, 0),
       rot9(0, -1, 0, 1, 0, 0, 0, 0, 1)},
      {rot9(1, 0, 0, 0, 1, -1, 0, 1, 0), rot9(0, 0, 1, 0, 1, 0, -1, 0, 1),
       rot9(1, -1, 0, 1, 0, 0, 0, 0, 1)},
  };
  const int row = order == 2 ? 0 : order == 3 ? 1 : order == 4 ? 2 : 3;
  return m[row][axis];
}

// Two-fold rotations about the face diagonals belonging to x, y or z.
Rot face_diagonal(bool double_prime, int axis) {
  static const Rot prime[3] = {rot9(-1, 0, 0, 0, 0, -1, 0, -1, 0),
                               rot9(0, 0, -1, 0, -1, 0, -1, 0, 0),
                               rot9(0, -1, 0, -1, 0, 0, 0, 0, -1)};
  static const Rot dprime[3] = {rot9(-1, 0, 0, 0, 0, 1, 0, 1, 0), rot9(0, 0, 1, 0, -1, 0, 1, 0, 0),
                                rot9(0, 1, 0, 1, 0, 0, 0, 0, -1)};
  return double_prime ? dprime[axis] : prime[axis];
}

constexpr Rot body_diagonal = rot9(0, 0, 1, 1, 0, 0, 0, 1, 0);

T12 translation_letter(char c) {
  switch (c) {
    case 'A':
      return {6, 0, 0};
    case 'B':
      return {0, 6, 0};
    case 'C':
      return {0, 0, 6};
    case 'N':
      return {6, 6, 6};
    case 'U':
      return {3, 0, 0};
    case 'V':
      return {0, 3, 0};
    case 'W':
      return {0, 0, 3};
    case 'D':
      return {3, 3, 3};
    default:
      return {-1, -1, -1};
  }
}

enum Axis { none = -1, ax_x = 0, ax_y = 1, ax_z = 2, ax_prime = 3, ax_dprime = 4, ax_body = 5 };

int axis_of(char c) {
  switch (c) {
    case 'X':
      return ax_x;
    case 'Y':
      return ax_y;
    case 'Z':
      return ax_z;
    case '\'':
      return ax_prime;
    case '"':
      return ax_dprime;
    case '*':
      return ax_body;
    default:
      return none;
  }
}

// The blank-separated words of a text, one after the other.
class Words {
 public:
  explicit Words(std::string_view s) : s_(s) {}
  bool next(std::string_view& w) {
    while (p_ < s_.size() && s_[p_] == ' ') ++p_;
    if (p_ >= s_.size()) return false;
    const std::size_t b = p_;
    while (p_ < s_.size() && s_[p_] != ' ') ++p_;
    w = s_.substr(b, p_ - b);
    return true;
  }

 private:
  std::string_view s_;
  std::size_t p_ = 0;
};

// Reads the origin shift "(a b c)" (blanks or commas between the three signed
// integers, in twelfths).
bool read_origin_shift(std::string_view text, T12& v) {
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
  std::string inner(text.substr(1, text.size() - 2));
  std::replace(inner.begin(), inner.end(), ',', ' ');
  Words words(inner);
  std::string_view p;
  for (int i = 0; i < 3; ++i) {
    if (!words.next(p)) return false;
    std::size_t k = (p[0] == '-' || p[0] == '+') ? 1 : 0;
    if (k >= p.size() || p.size() - k > 3) return false;
    int value = 0;
    for (std::size_t q = k; q < p.size(); ++q) {
      if (p[q] < '0' || p[q] > '9') return false;
      value = 10 * value + (p[q] - '0');
    }
    v[i] = p[0] == '-' ? -value : value;
  }
  return !words.next(p);
}

char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A matrix symbol as written: its sign, order digit, axis symbol, screw
// digit and the sum of its translation letters.
struct Matrix_Symbol {
  bool improper = false;
  int order = 0;
  int axis = none;
  int screw = 0;
  T12 t{0, 0, 0};
};

// The parts of one matrix symbol; the reason in parentheses when a part is
// wrong.
std::optional<Matrix_Symbol> read_matrix_symbol(std::string_view s, std::string& why) {
  Matrix_Symbol m;
  std::size_t p = 0;
  m.improper = s[0] == '-';
  if (m.improper) ++p;
  if (p >= s.size() || std::string_view("12346").find(s[p]) == std::string_view::npos) {
    why = " (order of a rotation)";
    return std::nullopt;
  }
  m.order = s[p++] - '0';
  for (; p < s.size(); ++p) {
    const char c = s[p];
    const int a = axis_of(c);
    if (a != none) {
      if (m.axis != none) {
        why = " (two axes in one matrix symbol)";
        return std::nullopt;
      }
      m.axis = a;
    } else if (c >= '1' && c <= '5') {
      if (m.screw != 0 || m.order < 3 || c - '0' >= m.order) {
        why = " (screw translation)";
        return std::nullopt;
      }
      m.screw = c - '0';
    } else {
      const T12 v = translation_letter(c);
      if (v[0] < 0) {
        why = " (character " + std::string(1, c) + ")";
        return std::nullopt;
      }
      for (int i = 0; i < 3; ++i) m.t[i] += v[i];
    }
  }
  return m;
}

// The axis of a matrix symbol that writes none: z for the first; x for the
// second, or the face diagonal ' after a 3- or 6-fold; the body diagonal
// for a third 3-fold, x for a third 1-fold; x for the fourth. A third 2-,
// 4- or 6-fold has no default: none.
int default_axis(int count, int order, int first_order) {
  if (count == 1) return ax_z;
  if (count == 2) return (order == 2 && (first_order == 3 || first_order == 6)) ? ax_prime : ax_x;
  if (count == 3 && order == 3) return ax_body;
  if (count == 3 && order != 1) return none;
  return ax_x;
}

// The rotation of a matrix symbol (the face diagonals chosen by the axis of
// the first symbol); nothing, with the reason, for an order and axis that
// Hall's notation does not pair.
std::optional<Rot> rotation_of(const Matrix_Symbol& m, int first_axis, std::string& why) {
  Rot r;
  if (m.order == 1) {
    if (m.axis > ax_z || m.screw != 0) {
      why = " (axis of a 1-fold symbol)";
      return std::nullopt;
    }
    r = identity_rot;
  } else if (m.axis <= ax_z) {
    r = principal_rotation(m.order, m.axis);
  } else if (m.axis == ax_body) {
    if (m.order != 3) {
      why = " (body diagonal)";
      return std::nullopt;
    }
    r = body_diagonal;
  } else {
    if (m.order != 2 || (first_axis == ax_body && m.axis == ax_dprime) ||
        (first_axis > ax_z && first_axis != ax_body)) {
      why = " (face diagonal)";
      return std::nullopt;
    }
    r = face_diagonal(m.axis == ax_dprime, first_axis == ax_body ? ax_z : first_axis);
  }
  if (m.improper)
    for (auto& row : r)
      for (int& e : row) e = -e;
  return r;
}

// The translation of a matrix symbol: a screw digit gives d/N of the axis
// (the translation letters after it still add), else the letters alone.
std::optional<T12> translation_of(const Matrix_Symbol& m, std::string_view s, std::string& why) {
  if (m.screw == 0) return m.t;
  if (m.axis > ax_z) {
    why = " (screw translation)";
    return std::nullopt;
  }
  T12 t{0, 0, 0};
  t[m.axis] = 12 * m.screw / m.order;
  for (std::size_t q = s.find(static_cast<char>('0' + m.screw)) + 1; q < s.size(); ++q) {
    const T12 v = translation_letter(s[q]);
    if (v[0] >= 0)
      for (int i = 0; i < 3; ++i) t[i] += v[i];
  }
  return t;
}

// What a Hall symbol gives the closure: its lattice, the inversions as they
// are read (the "-" of the lattice part, an explicit -1) and at most four
// other matrix symbols, all after the change of origin.
struct Hall_Reading {
  int lattice_code = 0;
  std::vector<Op12> inversions;
  std::array<Op12, 4> gens;
  int count = 0;  // matrix symbols other than the inversions
};

// The origin shift "(a b c)" that closes a symbol, taken off the text;
// false when it cannot be read.
bool take_origin_shift(std::string_view& text, T12& shift, bool& shifted) {
  shift = T12{0, 0, 0};
  shifted = false;
  const auto paren = text.find('(');
  if (paren == std::string_view::npos) return true;
  std::string_view tail = text.substr(paren);
  while (!tail.empty() && tail.back() == ' ') tail.remove_suffix(1);
  if (!read_origin_shift(tail, shift)) return false;
  shifted = true;
  text = text.substr(0, paren);
  return true;
}

// The lattice part: an optional "-" for the centre at the origin, and the
// letter; its lattice code, 0 for a letter that is none.
int lattice_part(std::string_view lat, bool& centric_prefix) {
  centric_prefix = lat.size() == 2 && lat[0] == '-';
  const char letter = centric_prefix ? lat[1] : lat.size() == 1 ? lat[0] : ' ';
  constexpr std::string_view letters = "PABCIRF";
  const auto li = letters.find(letter);
  return (letter == ' ' || li == std::string_view::npos) ? 0 : static_cast<int>(li) + 1;
}

// The symbol read, upper case; nothing (error state set) when it is wrong.
// lattice_code is set as soon as its letter is read.
std::optional<Hall_Reading> read_hall(std::string_view text, const std::string& symbol,
                                      int& lattice_code) {
  auto wrong = [&] { return " Wrong Hall symbol: " + detail::trim(symbol); };
  Hall_Reading h;
  T12 shift;
  bool shifted;
  if (!take_origin_shift(text, shift, shifted)) {
    fail(wrong() + " (origin shift)");
    return std::nullopt;
  }
  Words words(text);
  std::string_view lat;
  if (!words.next(lat)) {
    fail(wrong());
    return std::nullopt;
  }
  bool centric_prefix = false;
  h.lattice_code = lattice_part(lat, centric_prefix);
  if (h.lattice_code == 0) {
    fail(" IBRAVL is Equal Zero");
    return std::nullopt;
  }
  lattice_code = h.lattice_code;
  std::string_view s;
  if (!words.next(s)) {
    fail(wrong() + " (no matrix symbol)");
    return std::nullopt;
  }
  // Change of origin: (R|t) becomes (R | t + v - R.v).
  auto moved = [&](Op12 g) {
    if (shifted) {
      const T12 rv = rot_t(g.r, shift);
      g.t = mod12(
          T12{g.t[0] + shift[0] - rv[0], g.t[1] + shift[1] - rv[1], g.t[2] + shift[2] - rv[2]});
    }
    return g;
  };
  // Every generator the symbol gives, to refuse one given twice ("P -1 -1",
  // "-P -1"): such a text names its group by a generator it repeats, which
  // no Hall symbol does.
  std::vector<Op12> given;
  auto given_once = [&](const Op12& g) {
    for (const Op12& e : given)
      if (e.r == g.r && same(e.t, g.t)) {
        fail(wrong() + " (a generator given twice)");
        return false;
      }
    given.push_back(g);
    return true;
  };
  if (centric_prefix) {
    const Op12 g = moved(Op12{inversion_rot, T12{0, 0, 0}});
    given_once(g);
    h.inversions.push_back(g);
  }
  int first_order = 0, first_axis = ax_z;
  std::string why;
  do {
    std::optional<Matrix_Symbol> m = read_matrix_symbol(s, why);
    if (!m) {
      fail(wrong() + why);
      return std::nullopt;
    }
    if (m->improper && m->order == 1) {  // an explicit inversion
      if (m->axis != none || m->screw != 0) {
        fail(wrong());
        return std::nullopt;
      }
      const Op12 g = moved(Op12{inversion_rot, mod12(m->t)});
      if (!given_once(g)) return std::nullopt;
      h.inversions.push_back(g);
      continue;
    }
    if (++h.count > 4) {
      fail(wrong() + " (more than four matrix symbols)");
      return std::nullopt;
    }
    if (m->axis == none) m->axis = default_axis(h.count, m->order, first_order);
    if (m->axis == none) {
      // Hall's notation gives a third 2-, 4- or 6-fold no default axis.
      fail(wrong() + " (missing axis)");
      return std::nullopt;
    }
    if (h.count == 1) first_order = m->order, first_axis = m->axis;
    const std::optional<Rot> r = rotation_of(*m, first_axis, why);
    const std::optional<T12> t = r ? translation_of(*m, s, why) : std::nullopt;
    if (!t) {
      fail(wrong() + why);
      return std::nullopt;
    }
    h.gens[h.count - 1] = moved(Op12{*r, mod12(*t)});
    if (!given_once(h.gens[h.count - 1])) return std::nullopt;
  } while (words.next(s));
  return h;
}

// The outputs of get_so_from_hall but its operators, which go to the
// caller's arrays.
struct Hall_Group {
  int system_code = 0, centre_code = 1, lattice_code = 0, num_ops = 0;
  std::string lattice_symbol = "  ";
  Vec3 centre_at{};
  int num_matrix_symbols = 1;
};

// The group of a Hall symbol: the symbol read, its generators closed with
// the centring of its lattice, the reduced list into gen_rot and gen_tr.
// On a failure the record holds what was found before it.
Hall_Group group_of_hall_symbol(const std::string& symbol, std::vector<Rot>& gen_rot,
                                std::vector<Vec3>& gen_tr) {
  Hall_Group out;
  if (gen_rot.size() < 48) gen_rot.resize(48);
  if (gen_tr.size() < 48) gen_tr.resize(48);
  std::fill(gen_rot.begin(), gen_rot.end(), Rot{});
  std::fill(gen_tr.begin(), gen_tr.end(), Vec3{});
  init_err_symm();

  // The symbol upper-cased, on the stack for the symbols of the tables.
  char stack_text[64];
  std::string long_text;
  std::string_view text;
  if (symbol.size() <= sizeof stack_text) {
    for (std::size_t i = 0; i < symbol.size(); ++i) stack_text[i] = upper_char(symbol[i]);
    text = std::string_view(stack_text, symbol.size());
  } else {
    long_text = symbol;
    for (char& c : long_text) c = upper_char(c);
    text = long_text;
  }
  const std::optional<Hall_Reading> h = read_hall(text, symbol, out.lattice_code);
  if (!h) return out;
  out.num_matrix_symbols = std::max(h->count, 1);

  Closure& closure = Closure::fresh(h->lattice_code);
  for (const Op12& g : h->inversions) closure.add_inversion(g);
  for (int k = 0; k < h->count; ++k) closure.add_generator(h->gens[k]);
  Reduced reps;
  if (!close_and_reduce(closure, reps)) return out;
  const int lc = lattice_code_of(closure.centring());
  int n = 0;
  output(reps, lc, n, gen_rot, gen_tr, out.system_code, out.lattice_symbol);
  if (err_symm) return out;
  out.num_ops = n;
  out.lattice_code = lc;
  out.centre_code = reps.centre_code;
  if (reps.centre_code == 0)
    out.centre_at = Vec3{reps.inv_t[0] / 24.0f, reps.inv_t[1] / 24.0f, reps.inv_t[2] / 24.0f};
  set_centring(lc, closure.centring());
  return out;
}

}  // namespace

void get_so_from_hall(int& system_code, int& centre_code, int& lattice_code, int& num_ops,
                      std::vector<Rot>& gen_rot, std::vector<Vec3>& gen_tr,
                      std::string& lattice_symbol, Vec3& centre_at, int& num_matrix_symbols,
                      const std::string& symbol) {
  const Hall_Group g = group_of_hall_symbol(symbol, gen_rot, gen_tr);
  system_code = g.system_code;
  centre_code = g.centre_code;
  lattice_code = g.lattice_code;
  num_ops = g.num_ops;
  lattice_symbol = g.lattice_symbol;
  centre_at = g.centre_at;
  num_matrix_symbols = g.num_matrix_symbols;
}

}  // namespace crystallographic_symmetry
