// Orbits, stabilisers, multiplicities and the positions of Wyckoff sites.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "symmetry/crystallographic_symmetry.h"

namespace crystallographic_symmetry {

namespace {

// Same translation modulo whole cell edges.
bool same_mod1(const Vec3& a, const Vec3& b) {
  for (int i = 0; i < 3; ++i) {
    float d = std::fabs(a[i] - b[i]);
    d -= std::floor(d + 0.5f);
    if (std::fabs(d) > symbol_eps) return false;
  }
  return true;
}

Vec3 plus(const Vec3& a, const Vec3& b) { return Vec3{a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 minus(const Vec3& a, const Vec3& b) { return Vec3{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

int non_centring_ops(const Space_Group& g) {
  return g.num_centring > 0 ? g.multiplicity / g.num_centring : g.multiplicity;
}

using T24 = std::array<int, 3>;

// A vector in 24ths of the cell edges, reduced into 0..23; false when it is
// no such multiple (or too large to be one).
bool in24(const Vec3& v, T24& k) {
  for (int i = 0; i < 3; ++i) {
    const float x = 24.0f * v[i];
    if (!(std::fabs(x) <= 1.0e6f)) return false;
    const int r = static_cast<int>(x >= 0.0f ? x + 0.5f : x - 0.5f);
    if (!(std::fabs(x - static_cast<float>(r)) <= 1.0e-3f)) return false;
    const int m = r % 24;
    k[i] = m < 0 ? m + 24 : m;
  }
  return true;
}

// (v modulo 24) at v + 72, for v in -72..95: the range of t + R.k0 for
// translations t and k0 in 0..23 and rotation entries -1, 0, 1.
constexpr std::array<unsigned char, 168> mod24_from_minus72 = [] {
  std::array<unsigned char, 168> m{};
  for (int v = 0; v < 168; ++v) m[v] = static_cast<unsigned char>(v % 24);
  return m;
}();

// The operators of a group (centring translations left out) and its
// centring, in 24ths when every translation is such a multiple: read once for
// all the positions whose orbits are taken in the group. The translations of
// the operators are held in one list of the thread, so one frame is alive at
// a time.
// An operator with rotation entries -1, 0, 1 packed for the orbits: the
// columns of its rotation with 8 and with 5 bits for each entry, and its
// translation in 24ths, each component raised by 72, with 8 bits each. Then
// t + R.k0 for k0 in 0..23 is one sum whose bytes are its components raised
// by 72 (3..164), and R.c for a column c of small entries one sum of 5-bit
// fields.
struct Packed_Op {
  int t8;
  std::array<int, 3> c8, c5;
};

struct Orbit_Frame {
  int nops = 0;
  bool exact = false;
  int ncen = 0;
  bool plain = false;                    // the null vector is the only centring vector
  long long max_entry = 0;               // largest size of a rotation entry
  std::array<T24, max_centring> cen{};   // every centring vector, the null vector included
  const std::vector<T24>& tk;            // translation of operator k
  const std::vector<Packed_Op>& packed;  // operator k packed, when exact and max_entry <= 1

  explicit Orbit_Frame(const Space_Group& g) : tk(translations()), packed(packed_ops()) {
    nops = std::min(non_centring_ops(g), static_cast<int>(g.ops.size()));
    exact = true;
    ncen = std::clamp(g.num_centring, 0, max_centring);
    for (int c = 0; c < ncen && exact; ++c) exact = in24(g.centring_vectors[c], cen[c]);
    plain = ncen == 1 && cen[0] == T24{0, 0, 0};
    std::vector<T24>& t = translations();
    t.resize(static_cast<std::size_t>(std::max(nops, 0)));
    for (int k = 0; k < nops && exact; ++k) exact = in24(g.ops[k].tr, t[k]);
    for (int k = 0; k < nops; ++k)
      for (const auto& row : g.ops[k].rot)
        for (int e : row) max_entry = std::max(max_entry, std::llabs(e));
    if (exact && max_entry <= 1) {
      std::vector<Packed_Op>& p = packed_ops();
      p.resize(t.size());
      for (int k = 0; k < nops; ++k) {
        const Rot& r = g.ops[k].rot;
        p[k].t8 = (t[k][0] + 72) + 256 * (t[k][1] + 72) + 65536 * (t[k][2] + 72);
        for (int q = 0; q < 3; ++q) {
          p[k].c8[q] = r[0][q] + 256 * r[1][q] + 65536 * r[2][q];
          p[k].c5[q] = r[0][q] + 32 * r[1][q] + 1024 * r[2][q];
        }
      }
    }
  }

  // The smallest copy of a translation in 24ths under the centring, as one
  // number below 24^3 (all the same, 24^3, without centring vectors).
  int key(const T24& t) const {
    if (plain) return 576 * t[0] + 24 * t[1] + t[2];
    int best = 24 * 24 * 24;
    for (int c = 0; c < ncen; ++c) {
      int u[3];
      for (int i = 0; i < 3; ++i) {
        u[i] = t[i] + cen[c][i];
        if (u[i] >= 24) u[i] -= 24;
      }
      best = std::min(best, 576 * u[0] + 24 * u[1] + u[2]);
    }
    return best;
  }

 private:
  static std::vector<T24>& translations() {
    thread_local std::vector<T24> t;
    return t;
  }
  static std::vector<Packed_Op>& packed_ops() {
    thread_local std::vector<Packed_Op> p;
    return p;
  }
};

// Writes text into positions[n], reusing the room of an element already there.
void put_position(std::vector<std::string>& positions, int n, const Rot& m, const Vec3& t) {
  if (static_cast<int>(positions.size()) <= n) positions.emplace_back();
  detail::position_text(m, t, positions[n]);
}

// The operators k (1..nops-1, in order) whose images of the position
// a.(x,y,z) + k0/24 are new, written to fresh (room for nops), for operators
// packed by the frame and images narrow enough to pack (see
// orbit_positions): the translation's components from the bytes of one sum,
// each column cols[0..nc) of R.a as a 15-bit number of biased 5-bit entries
// next to the centring key. Returns their count. Kept apart from the texts,
// so that the scan runs in registers.
[[gnu::noinline]] int packed_new_images(const Orbit_Frame& f, const Rot& a, const int* cols, int nc,
                                        const T24& k0, int* fresh) {
  constexpr int bias5 = 16 + 32 * 16 + 1024 * 16;
  // The coefficients of the parameters' columns.
  std::array<std::array<int, 3>, 3> coef{};
  for (int q = 0; q < nc; ++q)
    for (int i = 0; i < 3; ++i) coef[q][i] = a[i][cols[q]];
  auto code_of = [&](const std::array<int, 3>& c5, int key) {
    std::uint64_t code = static_cast<std::uint64_t>(key);
    for (int q = 0; q < nc; ++q) {
      const int col = bias5 + coef[q][0] * c5[0] + coef[q][1] * c5[1] + coef[q][2] * c5[2];
      code = (code << 15) | static_cast<std::uint64_t>(col);
    }
    return code;
  };
  std::array<std::uint64_t, max_ops> codes;
  int ncodes = 0, nfresh = 0;
  codes[ncodes++] = code_of({1, 32, 1024}, f.key(k0));
  const Packed_Op* ops = f.packed.data();
  const int nops = f.nops;
  for (int k = 1; k < nops; ++k) {
    const Packed_Op& p = ops[k];
    const int s = p.t8 + k0[0] * p.c8[0] + k0[1] * p.c8[1] + k0[2] * p.c8[2];
    const T24 t{mod24_from_minus72[s & 255], mod24_from_minus72[(s >> 8) & 255],
                mod24_from_minus72[(s >> 16) & 255]};
    const std::uint64_t code = code_of(p.c5, f.key(t));
    bool seen = false;
    for (int c = 0; c < ncodes; ++c) seen |= codes[c] == code;
    if (seen) continue;
    codes[ncodes++] = code;
    fresh[nfresh++] = k;
  }
  return nfresh;
}

// Positions of the orbit of the position a.(x,y,z) + t0 whose own text is
// `first`: one for each operator that gives a position not yet listed. Two
// positions are the same when they are the same functions of the free
// parameters modulo the lattice. The list's elements are written over in
// place and the list is cut to the orbit at the end.
void orbit_positions(const Space_Group& g, const Orbit_Frame& f, const Rot& a, const Vec3& t0,
                     std::string_view first, int& num_positions,
                     std::vector<std::string>& positions) {
  if (positions.empty()) positions.emplace_back();
  positions[0].assign(first);
  int n = 1;
  auto linear = [&](const Sym_Op& op) {
    Rot m{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int q = 0; q < 3; ++q) m[i][j] += op.rot[i][q] * a[q][j];
    return m;
  };

  // Constants of the table's representatives and of the operators are
  // multiples of 1/24: then positions are compared exactly, in 24ths, through
  // the smallest of their copies under the centring.
  T24 k0{};
  if (f.exact && in24(t0, k0)) {
    // The free parameters' columns of a; the other columns of every image
    // are zero. An image is packed with its centring key into one number:
    // 14 bits for the key (below 24^3), 5 for each entry of those columns,
    // which the bound on the entries keeps within -15..15 ("narrow"); other
    // images are compared entry by entry as well.
    int cols[3], nc = 0;
    long long colsum = 0;
    for (int j = 0; j < 3; ++j) {
      const long long s = std::llabs(a[0][j]) + std::llabs(a[1][j]) + std::llabs(a[2][j]);
      if (s != 0) cols[nc++] = j;
      colsum = std::max(colsum, s);
    }
    const bool narrow = f.max_entry * colsum <= 15;
    struct Pos {
      std::uint64_t code;
      Rot m;
    };
    thread_local std::vector<Pos> found;
    found.clear();
    auto listed = [&](std::uint64_t code, const Rot& m, bool by_code) {
      for (const Pos& p : found)
        if (p.code == code && (by_code || p.m == m)) return true;
      return false;
    };
    if (narrow && f.max_entry <= 1 && f.nops <= max_ops) {
      std::array<int, max_ops> fresh;
      const int nfresh = packed_new_images(f, a, cols, nc, k0, fresh.data());
      for (int q = 0; q < nfresh; ++q) {
        const Sym_Op& op = g.ops[fresh[q]];
        put_position(positions, n++, detail::rot_mul(op.rot, a),
                     detail::reduce_cell(applyso(op, t0)));
      }
    } else {
      auto code_of = [&](const Rot& r, int key) {
        std::uint64_t code = static_cast<std::uint64_t>(key);
        for (int q = 0; q < nc; ++q) {
          const int j = cols[q];
          for (int i = 0; i < 3; ++i) {
            const int e = r[i][0] * a[0][j] + r[i][1] * a[1][j] + r[i][2] * a[2][j];
            code = (code << 5) | static_cast<std::uint64_t>((e + 16) & 31);
          }
        }
        return code;
      };
      const Rot identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
      found.push_back(Pos{code_of(identity, f.key(k0)), a});
      for (int k = 1; k < f.nops; ++k) {
        const Sym_Op& op = g.ops[k];
        T24 t{};
        for (int i = 0; i < 3; ++i) {
          const int w =
              (f.tk[k][i] + op.rot[i][0] * k0[0] + op.rot[i][1] * k0[1] + op.rot[i][2] * k0[2]) %
              24;
          t[i] = w < 0 ? w + 24 : w;
        }
        const std::uint64_t code = code_of(op.rot, f.key(t));
        const Rot m = linear(op);
        if (listed(code, m, narrow)) continue;
        found.push_back(Pos{code, m});
        put_position(positions, n++, m, detail::reduce_cell(applyso(op, t0)));
      }
    }
  } else {
    struct Pos {
      Rot m;
      Vec3 t;
    };
    std::vector<Pos> found{{a, detail::reduce_cell(t0)}};
    auto listed = [&](const Rot& m, const Vec3& t) {
      for (const Pos& p : found)
        if (p.m == m && same_mod1(p.t, t)) return true;
      return false;
    };
    for (int k = 1; k < f.nops; ++k) {
      const Rot m = linear(g.ops[k]);
      const Vec3 t = detail::reduce_cell(applyso(g.ops[k], t0));
      if (listed(m, t)) continue;
      bool by_centring = false;
      for (int c = 1; c < f.ncen && !by_centring; ++c)
        by_centring = listed(m, detail::reduce_cell(plus(t, g.centring_vectors[c])));
      if (by_centring) continue;
      found.push_back(Pos{m, t});
      put_position(positions, n++, m, t);
    }
  }
  positions.resize(static_cast<std::size_t>(n));
  num_positions = n;
}

std::string_view trimmed_view(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

void wyckoff_orbit(const Space_Group& g, const std::string& position, int& num_positions,
                   std::vector<std::string>& positions) {
  num_positions = 0;
  const std::string_view first = trimmed_view(position);
  if (first.empty()) {
    positions.clear();
    return;
  }
  Rot a{};
  Vec3 t0{};
  read_xsym(position, 1, a, t0);
  err_symm = false;
  orbit_positions(g, Orbit_Frame(g), a, t0, first, num_positions, positions);
}

namespace {

// A representative of the Wyckoff table as read_xsym reads it, with the
// message the reading leaves (a special position reads as a singular operator).
struct Read_Position {
  std::string text;
  Rot a{};
  Vec3 t0{};
  std::string mess;
};

}  // namespace

int detail::wyckoff_sites(Space_Group& g, int row, const std::string* reps, int num_reps) {
  // The table's representatives are read once; a text that is no longer the
  // one read is read again.
  thread_local std::vector<std::vector<Read_Position>> read;
  if (row < 1) return 0;
  if (static_cast<int>(read.size()) < row) read.resize(static_cast<std::size_t>(row));
  const int n = std::min(num_reps, static_cast<int>(g.wyckoff.sites.size()));
  auto& rr = read[static_cast<std::size_t>(row - 1)];
  if (static_cast<int>(rr.size()) < n) rr.resize(static_cast<std::size_t>(n));
  g.wyckoff.num_sites = num_reps;
  const Orbit_Frame frame(g);
  for (int j = 0; j < n; ++j) {
    Wyckoff_Site& site = g.wyckoff.sites[j];
    const std::string_view first = trimmed_view(reps[j]);
    if (first.empty()) {
      site.positions.clear();
      site.num_positions = 0;
      site.multiplicity = 0;
      continue;
    }
    Read_Position& r = rr[static_cast<std::size_t>(j)];
    if (r.text != reps[j] || r.text.empty()) {
      r.text = reps[j];
      read_xsym(r.text, 1, r.a, r.t0);
      r.mess = err_symm_mess;
    }
    err_symm = false;
    err_symm_mess = r.mess;
    orbit_positions(g, frame, r.a, r.t0, first, site.num_positions, site.positions);
    site.multiplicity = site.num_positions * g.num_centring;
  }
  return n;
}

void get_orbit(const Vec3& x, const Space_Group& g, int& mult, std::vector<Vec3>& orbit,
               std::vector<int>* op_ptr, std::vector<int>* stab_ops, bool lattice_reduce) {
  const std::string own = g.bravais_lattice;
  const std::string cmp = lattice_reduce ? own : "P";
  orbit.assign(1, x);
  mult = 1;
  if (op_ptr) op_ptr->assign(1, 1);
  if (stab_ops) stab_ops->assign(1, 1);
  const int nops = std::min(g.multiplicity, static_cast<int>(g.ops.size()));
  for (int j = 1; j < nops; ++j) {
    const Vec3 y = detail::reduce_cell(applyso(g.ops[j], x));
    bool done = false;
    for (int i = 0; i < mult && !done; ++i) {
      const Vec3 d = minus(y, orbit[i]);
      if (lattice_trans(d, own)) {
        if (stab_ops) stab_ops->push_back(j + 1);
        if (lattice_trans(d, cmp)) done = true;
      }
    }
    if (done) continue;
    orbit.push_back(y);
    ++mult;
    if (op_ptr) op_ptr->push_back(j + 1);
  }
}

void get_stabilizer(const Vec3& x, const Space_Group& g, int& order, std::vector<int>& op_ptr) {
  order = 1;
  op_ptr.assign(1, 1);
  const int n =
      std::min(g.centre_code != 1 ? 2 * g.num_ops : g.num_ops, static_cast<int>(g.ops.size()));
  for (int j = 1; j < n; ++j)
    if (lattice_trans(minus(applyso(g.ops[j], x), x), g.bravais_lattice)) {
      ++order;
      op_ptr.push_back(j + 1);
    }
}

void get_suborbits(const Vec3& x, const Space_Group& g, const std::vector<int>& op_ptr, int& mult,
                   std::vector<Vec3>& orbit, std::vector<int>& suborbit, bool conventional) {
  const std::string cmp = conventional ? "P" : g.bravais_lattice;
  orbit.assign(1, x);
  mult = 1;
  const int nops = std::min(g.multiplicity, static_cast<int>(g.ops.size()));
  for (int j = 1; j < nops; ++j) {
    const Vec3 y = detail::reduce_cell(applyso(g.ops[j], x));
    bool known = false;
    for (int i = 0; i < mult && !known; ++i) known = lattice_trans(minus(y, orbit[i]), cmp);
    if (!known) {
      orbit.push_back(y);
      ++mult;
    }
  }
  suborbit.assign(static_cast<std::size_t>(mult), 0);
  int s = 1;
  for (int i = 0; i < mult; ++i) {
    if (suborbit[i] != 0) continue;
    for (int op : op_ptr) {
      if (op == 0) break;
      if (op < 1 || op > nops) continue;
      const Vec3 y = detail::reduce_cell(applyso(g.ops[op - 1], orbit[i]));
      for (int m = 0; m < mult; ++m)
        if (suborbit[m] == 0 && lattice_trans(minus(y, orbit[m]), cmp)) {
          suborbit[m] = s;
          break;
        }
    }
    ++s;
  }
}

int get_multip_pos(const Vec3& x, const Space_Group& g) {
  std::vector<Vec3> pts{x};
  const int nops = std::min(g.multiplicity, static_cast<int>(g.ops.size()));
  for (int j = 1; j < nops; ++j) {
    const Vec3 y = detail::reduce_cell(applyso(g.ops[j], x));
    bool known = false;
    for (const Vec3& p : pts) known = known || lattice_trans(minus(y, p), g.bravais_lattice);
    if (!known) pts.push_back(y);
  }
  return static_cast<int>(pts.size()) * g.num_centring;
}

float get_occ_site(const Vec3& x, const Space_Group& g) {
  if (g.multiplicity == 0) return 0.0f;
  return static_cast<float>(get_multip_pos(x, g)) / static_cast<float>(g.multiplicity);
}

}  // namespace crystallographic_symmetry
