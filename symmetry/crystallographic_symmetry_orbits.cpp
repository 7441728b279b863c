// Orbits, stabilisers, multiplicities and the positions of Wyckoff sites.
#include <algorithm>
#include <array>
#include <cmath>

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

}  // namespace

void wyckoff_orbit(const Space_Group& g, const std::string& position, int& num_positions,
                   std::vector<std::string>& positions) {
  positions.clear();
  num_positions = 0;
  const auto b = position.find_first_not_of(' ');
  if (b == std::string::npos) return;
  std::string first = position.substr(b);
  while (!first.empty() && first.back() == ' ') first.pop_back();
  positions.push_back(first);
  num_positions = 1;

  Rot a{};
  Vec3 t0{};
  read_xsym(position, 1, a, t0);
  err_symm = false;

  // Positions found so far, as linear part and constant part, for comparison:
  // two positions are the same when they are the same functions of the free
  // parameters modulo the lattice.
  const int nops = std::min(non_centring_ops(g), static_cast<int>(g.ops.size()));
  auto linear = [&](const Sym_Op& op) {
    Rot m{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int q = 0; q < 3; ++q) m[i][j] += op.rot[i][q] * a[q][j];
    return m;
  };
  auto append = [&](const Rot& m, const Vec3& t) {
    RMat rm{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rm[i][j] = static_cast<float>(m[i][j]);
    std::string s;
    get_symsymbr(rm, t, s);
    positions.push_back(std::move(s));
    ++num_positions;
  };

  // Constants of the table's representatives and of the operators are
  // multiples of 1/24: then positions are compared exactly, in 24ths, through
  // the smallest of their copies under the centring.
  auto in24 = [](const Vec3& v, std::array<int, 3>& k) {
    for (int i = 0; i < 3; ++i) {
      const float r = std::round(24.0f * v[i]);
      if (std::fabs(24.0f * v[i] - r) > 1.0e-3f) return false;
      k[i] = ((static_cast<int>(r) % 24) + 24) % 24;
    }
    return true;
  };
  std::array<int, 3> k0{};
  bool exact = in24(t0, k0);
  std::vector<std::array<int, 3>> cen;
  for (int c = 0; c < g.num_centring && exact; ++c) {
    std::array<int, 3> kc{};
    exact = in24(g.centring_vectors[c], kc);
    cen.push_back(kc);
  }
  std::vector<std::array<int, 3>> tk(static_cast<std::size_t>(std::max(nops, 0)));
  for (int k = 0; k < nops && exact; ++k) exact = in24(g.ops[k].tr, tk[k]);
  if (exact) {
    auto key = [&](const std::array<int, 3>& t) {
      int best = 1 << 30;
      for (const auto& c : cen)
        best = std::min(best, 576 * ((t[0] + c[0]) % 24) + 24 * ((t[1] + c[1]) % 24) + (t[2] + c[2]) % 24);
      return best;
    };
    struct Pos {
      Rot m;
      int key;
    };
    std::vector<Pos> found{{a, key(k0)}};
    for (int k = 1; k < nops; ++k) {
      const Rot m = linear(g.ops[k]);
      std::array<int, 3> t{};
      for (int i = 0; i < 3; ++i) {
        int v = tk[k][i];
        for (int j = 0; j < 3; ++j) v += g.ops[k].rot[i][j] * k0[j];
        t[i] = ((v % 24) + 24) % 24;
      }
      const int kt = key(t);
      bool listed = false;
      for (const Pos& p : found)
        if (p.key == kt && p.m == m) {
          listed = true;
          break;
        }
      if (listed) continue;
      found.push_back(Pos{m, kt});
      append(m, detail::reduce_cell(applyso(g.ops[k], t0)));
    }
    return;
  }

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
  for (int k = 1; k < nops; ++k) {
    const Rot m = linear(g.ops[k]);
    const Vec3 t = detail::reduce_cell(applyso(g.ops[k], t0));
    if (listed(m, t)) continue;
    bool by_centring = false;
    for (int c = 1; c < g.num_centring && !by_centring; ++c)
      by_centring = listed(m, detail::reduce_cell(plus(t, g.centring_vectors[c])));
    if (by_centring) continue;
    found.push_back(Pos{m, t});
    append(m, t);
  }
}

void get_orbit(const Vec3& x, const Space_Group& g, int& mult, std::vector<Vec3>& orbit, std::vector<int>* op_ptr,
               std::vector<int>* stab_ops, bool lattice_reduce) {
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
  const int n = std::min(g.centre_code != 1 ? 2 * g.num_ops : g.num_ops, static_cast<int>(g.ops.size()));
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
