// Small linear systems with integer coefficients (math_3d): the returned
// parametric solution is substituted back into every equation, its number
// of free parameters is the number of variables minus the rank, and an
// inconsistent system is reported as such (ranks from Eigen).
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "utilities/math_3d.h"

using namespace math_3d;

namespace {

using A2i = std::array<int, 2>;
using A2f = std::array<float, 2>;

// --- Cases with known outputs ------------------------------------------------------

TEST(Math3dSystems, OneEquation) {
  A2f ts, x;
  A2i ix;
  resolv_sist_1x2({2, 4}, 1.0f, ts, x, ix);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix, (A2i{1, 1}));
  EXPECT_EQ(ts, (A2f{0, 0.25f}));
  EXPECT_EQ(x, (A2f{1, -0.5f}));
  resolv_sist_1x2({0, 0}, 0.0f, ts, x, ix);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix, (A2i{1, 2}));
  resolv_sist_1x2({0, 0}, 0.5f, ts, x, ix);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(err_math3d_mess, "Inconsistent solution (1x2)");
  resolv_sist_1x2({0, 3}, 1.5f, ts, x, ix);
  EXPECT_EQ(ix, (A2i{1, 0}));
  EXPECT_EQ(ts, (A2f{0, 0.5f}));
  EXPECT_EQ(x, (A2f{1, 0}));

  Vec3f ts3, x3;
  Vec3i ix3;
  resolv_sist_1x3({0, 0, 2}, 1.0f, ts3, x3, ix3);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix3, (Vec3i{1, 2, 0}));
  EXPECT_EQ(ts3[2], 0.5f);
  EXPECT_EQ(x3[2], 0.0f);
  // One zero coefficient: that variable is free with its own parameter,
  // the line of the other two takes the first one's number.
  resolv_sist_1x3({1, 0, -2}, 1.0f, ts3, x3, ix3);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix3, (Vec3i{1, 2, 1}));
  EXPECT_EQ(ts3, (Vec3f{0, 0, -0.5f}));
  EXPECT_EQ(x3, (Vec3f{1, 1, 0.5f}));
  resolv_sist_1x3({0, 0, 0}, 0.25f, ts3, x3, ix3);
  EXPECT_EQ(err_math3d_mess, "Inconsistent solution (1 x 3)");
  resolv_sist_1x3({0, 0, 0}, 0.0f, ts3, x3, ix3);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix3, (Vec3i{1, 2, 3}));
}

TEST(Math3dSystems, SquareSystems) {
  A2f ts, x;
  A2i ix;
  resolv_sist_2x2({A2i{1, 0}, A2i{0, 2}}, {0.5f, 1.0f}, ts, x, ix);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ts, (A2f{0.5f, 0.5f}));
  EXPECT_EQ(x, (A2f{0, 0}));
  EXPECT_EQ(ix, (A2i{0, 0}));

  Vec3f ts3, x3;
  Vec3i ix3;
  const Mat3i id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  resolv_sist_3x3(id, {0.25f, 0.5f, 0.75f}, ts3, x3, ix3);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ts3, (Vec3f{0.25f, 0.5f, 0.75f}));
  EXPECT_EQ(x3, (Vec3f{0, 0, 0}));
  EXPECT_EQ(ix3, (Vec3i{0, 0, 0}));
  resolv_sist_3x3(Mat3i{}, {0, 0, 0}, ts3, x3, ix3);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix3, (Vec3i{1, 2, 3}));
  resolv_sist_3x3(Mat3i{}, {0, 0, 0.5f}, ts3, x3, ix3);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(err_math3d_mess, "Inconsistent system (3 x 3)");
  // A repeated equation: u1 = 0.5, u2 = 0.25, u3 free.
  resolv_sist_3x3({{{1, 0, 0}, {2, 0, 0}, {0, 1, 0}}}, {0.5f, 1.0f, 0.25f}, ts3, x3, ix3);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix3, (Vec3i{0, 0, 3}));
  EXPECT_EQ(ts3[0], 0.5f);
  EXPECT_EQ(ts3[1], 0.25f);
  // Fixed points of a two-fold axis along z, (-x, -y, z) - identity: a line.
  resolv_sist_3x3({{{-2, 0, 0}, {0, -2, 0}, {0, 0, 0}}}, {0.5f, 0.0f, 0.0f}, ts3, x3, ix3);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix3, (Vec3i{0, 0, 3}));
  EXPECT_EQ(ts3, (Vec3f{-0.25f, 0, 0}));
}

// Systems that dropping a dependent equation used to answer wrongly.
TEST(Math3dSystems, DroppedEquationsAreTested) {
  A2f ts, x;
  A2i ix;
  struct Case2 {
    std::array<A2i, 2> w;
    A2f t;
    bool ok;
  } c2[] = {
      {{A2i{1, 1}, A2i{2, 2}}, {1.0f, 3.0f}, false},  // parallel lines
      {{A2i{1, 1}, A2i{2, 2}}, {1.0f, 2.0f}, true},
      {{A2i{1, 0}, A2i{0, 0}}, {1.0f, 0.5f}, false},  // 0 = 0.5
      {{A2i{3, 0}, A2i{-6, 0}}, {1.5f, -2.0f}, false},
      {{A2i{3, 0}, A2i{-6, 0}}, {1.5f, -3.0f}, true},
  };
  for (const auto& c : c2) {
    resolv_sist_2x2(c.w, c.t, ts, x, ix);
    EXPECT_EQ(err_math3d, !c.ok) << c.w[0][0] << c.w[0][1] << " " << c.t[0] << "," << c.t[1];
    if (!c.ok) {
      EXPECT_EQ(err_math3d_mess, "Inconsistent solution (2x2)");
    }
  }
  Vec3f ts3, x3;
  Vec3i ix3;
  struct Case3 {
    Mat3i w;
    Vec3f t;
    const char* mess;  // null: solvable
  } c3[] = {
      {{{{1, 0, 0}, {2, 0, 0}, {0, 1, 0}}}, {0.5f, 0.7f, 0.25f}, "Inconsistent system (3 x 3)"},
      {{{{1, 1, 0}, {0, 0, 0}, {0, 0, 0}}}, {0.5f, 0.0f, 0.1f}, "Inconsistent system (3 x 3)"},
      {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}, {0.5f, 0.5f, 0.3f}, "Inconsistent system (3 x 3)"},
      {{{{1, 0, 1}, {0, 1, 1}, {1, 1, 2}}}, {0.5f, 0.25f, 1.0f}, "Inconsistent system (3 x 3)"},
      {{{{1, 0, 1}, {0, 1, 1}, {1, 1, 2}}}, {0.5f, 0.25f, 0.75f}, nullptr},
      // Multiples by a non-integer factor (3/2).
      {{{{2, 0, 0}, {3, 0, 0}, {0, 1, 0}}}, {1.0f, 1.5f, 0.25f}, nullptr},
      {{{{2, 0, 0}, {3, 0, 0}, {0, 1, 0}}}, {1.0f, 1.0f, 0.25f}, "Inconsistent system (3 x 3)"},
      {{{{2, 2, 0}, {3, 3, 0}, {1, 1, 0}}}, {1.0f, 1.5f, 0.5f}, nullptr},
      {{{{2, 2, 0}, {3, 3, 0}, {1, 1, 0}}}, {1.0f, 1.5f, 0.4f}, "Inconsistent system (3 x 3)"},
  };
  for (const auto& c : c3) {
    resolv_sist_3x3(c.w, c.t, ts3, x3, ix3);
    EXPECT_EQ(err_math3d, c.mess != nullptr) << err_math3d_mess;
    if (c.mess) {
      EXPECT_EQ(err_math3d_mess, c.mess);
    }
  }
  // A solver that hands a subsystem on reports with the message of the
  // solver that found the inconsistency.
  const std::array<Vec3i, 2> twice{Vec3i{1, -1, 0}, Vec3i{2, -2, 0}};
  resolv_sist_2x3(twice, {0.5f, 0.0f}, ts3, x3, ix3);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(err_math3d_mess, "Inconsistent solution (2x2)");
  resolv_sist_2x3({Vec3i{1, -1, 2}, Vec3i{2, -2, 4}}, {0.5f, 0.0f}, ts3, x3, ix3);
  EXPECT_EQ(err_math3d_mess, "Inconsistent solution in (2x3)");
  resolv_sist_2x3({Vec3i{0, 0, 0}, Vec3i{1, 2, 0}}, {0.5f, 0.0f}, ts3, x3, ix3);
  EXPECT_EQ(err_math3d_mess, "Inconsistent solution (2x2)");
  resolv_sist_2x3({Vec3i{0, 0, 0}, Vec3i{1, 2, 3}}, {0.5f, 0.0f}, ts3, x3, ix3);
  EXPECT_EQ(err_math3d_mess, "Inconsistent solution in (2x3)");
}

// A plane with all three coefficients non-zero is solvable but has no form
// with one parameter per variable; it is never called inconsistent. Two
// independent equations with all coefficients non-zero are a line.
TEST(Math3dSystems, GeneralPlanesAndLines) {
  Vec3f ts, x;
  Vec3i ix;
  resolv_sist_1x3({1, 1, 1}, 0.0f, ts, x, ix);
  EXPECT_TRUE(err_math3d);
  EXPECT_EQ(err_math3d_mess, general_plane_mess);
  resolv_sist_3x3({{{1, 2, 3}, {2, 4, 6}, {-1, -2, -3}}}, {1.0f, 2.0f, -1.0f}, ts, x, ix);
  EXPECT_EQ(err_math3d_mess, general_plane_mess);
  resolv_sist_3x3({{{1, 2, 3}, {2, 4, 6}, {-1, -2, -3}}}, {1.0f, 2.5f, -1.0f}, ts, x, ix);
  EXPECT_EQ(err_math3d_mess, "Inconsistent system (3 x 3)");

  resolv_sist_2x3({Vec3i{1, 1, 1}, Vec3i{1, 2, 3}}, {1.0f, 0.0f}, ts, x, ix);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(ix, (Vec3i{1, 1, 1}));  // a line in parameter 1, u1 itself
  EXPECT_EQ(ts[0], 0.0f);
  EXPECT_EQ(x[0], 1.0f);
  for (float p : {-1.0f, 0.0f, 0.75f}) {
    const float u[3] = {ts[0] + x[0] * p, ts[1] + x[1] * p, ts[2] + x[2] * p};
    EXPECT_NEAR(u[0] + u[1] + u[2], 1.0f, 1e-5f);
    EXPECT_NEAR(u[0] + 2 * u[1] + 3 * u[2], 0.0f, 1e-5f);
  }
}

// --- Substitution and rank on random systems ---------------------------------------

struct Solution {
  std::vector<float> ts, x;
  std::vector<int> ix;
};

template <std::size_t M, std::size_t K>
Solution solve(const std::array<std::array<int, K>, M>& w, const std::array<float, M>& t) {
  Solution s;
  auto keep = [&](const auto& ts, const auto& x, const auto& ix) {
    s.ts.assign(ts.begin(), ts.end());
    s.x.assign(x.begin(), x.end());
    s.ix.assign(ix.begin(), ix.end());
  };
  if constexpr (K == 2) {
    A2f ts, x;
    A2i ix;
    if constexpr (M == 1)
      resolv_sist_1x2(w[0], t[0], ts, x, ix);
    else
      resolv_sist_2x2(w, t, ts, x, ix);
    keep(ts, x, ix);
  } else {
    Vec3f ts, x;
    Vec3i ix;
    if constexpr (M == 1)
      resolv_sist_1x3(w[0], t[0], ts, x, ix);
    else if constexpr (M == 2)
      resolv_sist_2x3(w, t, ts, x, ix);
    else
      resolv_sist_3x3(w, t, ts, x, ix);
    keep(ts, x, ix);
  }
  return s;
}

template <std::size_t M, std::size_t K>
void check_random_systems(unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> coef(-2, 2), quarter(-4, 4), pick(0, 5);
  int solved = 0, inconsistent = 0, planes = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::array<std::array<int, K>, M> w{};
    // Rows drawn freely, or as multiples and sums of earlier rows.
    for (std::size_t i = 0; i < M; ++i) {
      const int mode = i == 0 ? 0 : pick(gen);
      for (std::size_t j = 0; j < K; ++j) {
        if (mode <= 2)
          w[i][j] = coef(gen);
        else if (mode == 3)
          w[i][j] = -2 * w[0][j];
        else if (mode == 4)
          w[i][j] = 0;
        else
          w[i][j] = w[0][j] + w[i - 1][j];
      }
      if (mode > 2 && trial % 2 == 0 && i == M - 1 && M > 1) std::swap(w[0], w[i]);
    }
    constexpr int m = int(M), k = int(K);
    Eigen::MatrixXd W(m, k);
    Eigen::VectorXd u0(k), T(m);
    for (std::size_t j = 0; j < K; ++j) u0(int(j)) = quarter(gen) / 4.0;
    for (std::size_t i = 0; i < M; ++i)
      for (std::size_t j = 0; j < K; ++j) W(int(i), int(j)) = w[i][j];
    T = W * u0;
    if (trial % 3 == 0) T(int(gen() % M)) += 0.5;
    std::array<float, M> t;
    for (std::size_t i = 0; i < M; ++i) t[i] = float(T(int(i)));
    Eigen::MatrixXd aug(m, k + 1);
    aug << W, T;
    const int rank = int(Eigen::FullPivLU<Eigen::MatrixXd>(W).rank());
    const bool consistent = Eigen::FullPivLU<Eigen::MatrixXd>(aug).rank() == rank;
    // A plane with no coordinate axis in it: rank 1 in three variables
    // with a row space vector that has no zero component.
    bool general_plane = false;
    if (K == 3 && rank == 1) {
      for (std::size_t i = 0; i < M; ++i)
        if (w[i][0] != 0 || w[i][1] != 0 || w[i][2] != 0)
          general_plane = w[i][0] != 0 && w[i][1] != 0 && w[i][2] != 0;
    }

    const Solution s = solve(w, t);
    std::string where = "w =";
    for (const auto& row : w) {
      where += " (";
      for (int v : row) where += std::to_string(v) + " ";
      where += ")";
    }
    where += " t =";
    for (float v : t) where += " " + std::to_string(v);
    if (!consistent) {
      ++inconsistent;
      ASSERT_TRUE(err_math3d) << where;
      ASSERT_NE(err_math3d_mess.find("Inconsistent"), std::string::npos)
          << where << ": " << err_math3d_mess;
      continue;
    }
    if (general_plane) {
      ++planes;
      ASSERT_TRUE(err_math3d) << where;
      ASSERT_EQ(err_math3d_mess, general_plane_mess) << where;
      continue;
    }
    ++solved;
    ASSERT_FALSE(err_math3d) << where << ": " << err_math3d_mess;
    std::set<int> params;
    for (std::size_t j = 0; j < K; ++j) {
      ASSERT_GE(s.ix[j], 0);
      ASSERT_LE(s.ix[j], 3);
      if (s.ix[j] != 0) {
        ASSERT_NE(s.x[j], 0.0f) << where;
        params.insert(s.ix[j]);
      }
    }
    ASSERT_EQ(int(params.size()), int(K) - rank) << where;
    const double values[2][4] = {{0, 0.3, -0.7, 1.1}, {0, -2.5, 0.4, 3.0}};
    for (const auto& P : values) {
      for (std::size_t i = 0; i < M; ++i) {
        double lhs = 0;
        for (std::size_t j = 0; j < K; ++j) {
          const double u = s.ts[j] + (s.ix[j] ? s.x[j] * P[s.ix[j]] : 0.0);
          lhs += w[i][j] * u;
        }
        ASSERT_NEAR(lhs, t[i], 1e-5 * (1 + std::abs(P[1]) + std::abs(P[3])))
            << where << " equation " << i;
      }
    }
  }
  // The mix covers every outcome.
  EXPECT_GT(solved, 300);
  EXPECT_GT(inconsistent, 0);
  if (K == 3) {
    EXPECT_GT(planes, 10);
  }
}

TEST(Math3dSystems, RandomOneByTwo) { check_random_systems<1, 2>(31); }
TEST(Math3dSystems, RandomOneByThree) { check_random_systems<1, 3>(32); }
TEST(Math3dSystems, RandomTwoByTwo) { check_random_systems<2, 2>(33); }
TEST(Math3dSystems, RandomTwoByThree) { check_random_systems<2, 3>(34); }
TEST(Math3dSystems, RandomThreeByThree) { check_random_systems<3, 3>(35); }

// The rotation parts of the symmetry operators of the cubic groups, minus
// the identity, with translations: every consistent system of fixed points
// is solved and satisfies its equations.
TEST(Math3dSystems, FixedPointsOfCubicOperators) {
  std::vector<Mat3i> rotations;
  const int perms[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {1, 0, 2}, {0, 2, 1}, {2, 1, 0}};
  for (const auto& p : perms)
    for (int signs = 0; signs < 8; ++signs) {
      Mat3i r{};
      for (int i = 0; i < 3; ++i) r[i][p[i]] = (signs >> i & 1) ? -1 : 1;
      rotations.push_back(r);
    }
  int solved = 0;
  for (const auto& r : rotations)
    for (const Vec3f& t : {Vec3f{0, 0, 0}, Vec3f{0.5f, 0, 0.5f}, Vec3f{0.25f, 0.25f, 0.25f}}) {
      Mat3i w = r;
      for (int i = 0; i < 3; ++i) w[i][i] -= 1;
      Vec3f ts, x;
      Vec3i ix;
      resolv_sist_3x3(w, t, ts, x, ix);
      if (err_math3d) {
        EXPECT_NE(err_math3d_mess.find("Inconsistent"), std::string::npos) << err_math3d_mess;
        continue;
      }
      ++solved;
      for (double p : {0.0, 0.37, -1.2}) {
        for (int i = 0; i < 3; ++i) {
          double lhs = 0;
          for (int j = 0; j < 3; ++j) lhs += w[i][j] * (ts[j] + (ix[j] ? x[j] * p : 0.0));
          EXPECT_NEAR(lhs, t[i], 1e-5);
        }
      }
    }
  EXPECT_GT(solved, 48);
}

}  // namespace
