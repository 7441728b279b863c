// The unit-cell record: reciprocal cell, metrics and Cartesian frames.

#include "reflections/crystal_types.h"

#include <cmath>

#include "utilities/math_gen.h"

namespace crystal_types {

using math_gen::acosd_sp;
using math_gen::cosd_sp;
using math_gen::sind_sp;

namespace {

// Below this the three angles span no volume worth the name: the squared
// volume of the cell with unit edges, 1 at right angles.
constexpr float min_unit_volume2 = 1.0e-6f;

// 1 - ca^2 - cb^2 - cg^2 + 2 ca cb cg of three angles.
float unit_volume2(const Vec3& angles) {
  const float ca = cosd_sp(angles[0]), cb = cosd_sp(angles[1]), cg = cosd_sp(angles[2]);
  return 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
}

bool angles_close_a_cell(const Vec3& angles) {
  for (float a : angles)
    if (!(a > 0.0f && a < 180.0f)) return false;  // NaN fails too
  return unit_volume2(angles) > min_unit_volume2;
}

}  // namespace

void init_err_crys() {
  err_crys = false;
  err_crys_mess.clear();
}

void recip(const Vec3& lengths, const Vec3& angles, Vec3& rlengths, Vec3& rangles, float& V, float& Vr) {
  const float ca = cosd_sp(angles[0]), cb = cosd_sp(angles[1]), cg = cosd_sp(angles[2]);
  const float sa = sind_sp(angles[0]), sb = sind_sp(angles[1]), sg = sind_sp(angles[2]);
  const float root = std::sqrt(std::fabs(unit_volume2(angles)));
  V = lengths[0] * root * lengths[1] * lengths[2];
  Vr = 1.0f / V;
  rlengths = {lengths[1] * lengths[2] * sa / V, lengths[0] * lengths[2] * sb / V, lengths[0] * lengths[1] * sg / V};
  rangles = {acosd_sp((cb * cg - ca) / (sb * sg)), acosd_sp((ca * cg - cb) / (sa * sg)),
             acosd_sp((ca * cb - cg) / (sa * sb))};
}

Mat3 metrics(const Vec3& lengths, const Vec3& angles) {
  const float a = lengths[0], b = lengths[1], c = lengths[2];
  const float ca = cosd_sp(angles[0]), cb = cosd_sp(angles[1]), cg = cosd_sp(angles[2]);
  Mat3 g{};
  g[0][0] = a * a;
  g[1][1] = b * b;
  g[2][2] = c * c;
  g[0][1] = g[1][0] = a * b * cg;
  g[0][2] = g[2][0] = a * c * cb;
  g[1][2] = g[2][1] = b * c * ca;
  return g;
}

void get_cryst_orthog_matrix(const Vec3& lengths, const Vec3& angles, Mat3& M, const std::string* frame) {
  const float a = lengths[0], b = lengths[1], c = lengths[2];
  const float ca = cosd_sp(angles[0]), cb = cosd_sp(angles[1]), cg = cosd_sp(angles[2]);
  const float sa = sind_sp(angles[0]), sb = sind_sp(angles[1]), sg = sind_sp(angles[2]);
  M = Mat3{};
  if (frame && !frame->empty() && ((*frame)[0] == 'A' || (*frame)[0] == 'a')) {
    // x along a, y in the ab-plane, z = x ^ y.
    const float c1 = (cg * cb - ca) / (sg * sb);  // cos(alpha*)
    M[0][0] = a;
    M[0][1] = b * cg;
    M[0][2] = c * cb;
    M[1][1] = b * sg;
    M[1][2] = -c * sb * c1;
    M[2][2] = c * sb * std::sqrt(1.0f - c1 * c1);
  } else {
    // z along c, y in the bc-plane, x = y ^ z.
    const float c3 = (ca * cb - cg) / (sa * sb);  // cos(gamma*)
    M[0][0] = a * sb * std::sqrt(1.0f - c3 * c3);
    M[1][0] = -a * sb * c3;
    M[1][1] = b * sa;
    M[2][0] = a * cb;
    M[2][1] = b * ca;
    M[2][2] = c;
  }
}

void set_crystal_cell(const Vec3& lengths, const Vec3& angles, Cryst_Cell& cell, const std::string* frame,
                      const Vec3* sig_lengths, const Vec3* sig_angles) {
  init_err_crys();
  if (sig_lengths && sig_angles) {
    cell.cell_std = *sig_lengths;
    cell.ang_std = *sig_angles;
  } else {
    cell.cell_std = {};
    cell.ang_std = {};
  }
  cell.cell = lengths;
  for (int i = 0; i < 3; ++i) cell.ang[i] = angles[i] < 1.0e-5f ? 90.0f : angles[i];
  recip(lengths, angles, cell.rcell, cell.rang, cell.cell_volume, cell.rcell_volume);
  get_cryst_orthog_matrix(lengths, angles, cell.Cr_Orth_cel, frame);
  cell.cart_type = frame && !frame->empty() ? frame->substr(0, 1) : "C";
  int status = 0;
  math_3d::matrix_inverse(cell.Cr_Orth_cel, cell.Orth_Cr_cel, status);
  // An angle of 180 degrees, or three angles that close no cell, leave a
  // matrix that is singular only up to rounding: reject them by the angles.
  if (status != 0 || !angles_close_a_cell(angles)) {
    err_crys = true;
    err_crys_mess = " Bad cell parameters";
    return;
  }
  cell.GD = metrics(lengths, angles);
  cell.GR = metrics(cell.rcell, cell.rang);
}

}  // namespace crystal_types
