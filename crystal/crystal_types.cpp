// The unit-cell record: reciprocal cell, metrics and Cartesian frames.

#include "crystal/crystal_types.h"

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

// The cosines and sines of three angles, computed once for all the
// quantities of a cell.
struct Trig {
  explicit Trig(const Vec3& angles)
      : ca(cosd_sp(angles[0])),
        cb(cosd_sp(angles[1])),
        cg(cosd_sp(angles[2])),
        sa(sind_sp(angles[0])),
        sb(sind_sp(angles[1])),
        sg(sind_sp(angles[2])) {}
  float ca, cb, cg, sa, sb, sg;
  // 1 - ca^2 - cb^2 - cg^2 + 2 ca cb cg.
  float unit_volume2() const { return 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg; }
};

bool angles_close_a_cell(const Vec3& angles, const Trig& t) {
  for (float a : angles)
    if (!(a > 0.0f && a < 180.0f)) return false;  // NaN fails too
  return t.unit_volume2() > min_unit_volume2;
}

void recip(const Vec3& lengths, const Trig& t, Vec3& rlengths, Vec3& rangles, float& V, float& Vr) {
  const float root = std::sqrt(std::fabs(t.unit_volume2()));
  V = lengths[0] * root * lengths[1] * lengths[2];
  Vr = 1.0f / V;
  rlengths = {lengths[1] * lengths[2] * t.sa / V, lengths[0] * lengths[2] * t.sb / V,
              lengths[0] * lengths[1] * t.sg / V};
  rangles = {acosd_sp((t.cb * t.cg - t.ca) / (t.sb * t.sg)),
             acosd_sp((t.ca * t.cg - t.cb) / (t.sa * t.sg)),
             acosd_sp((t.ca * t.cb - t.cg) / (t.sa * t.sb))};
}

Mat3 metrics(const Vec3& lengths, const Trig& t) {
  const float a = lengths[0], b = lengths[1], c = lengths[2];
  Mat3 g{};
  g[0][0] = a * a;
  g[1][1] = b * b;
  g[2][2] = c * c;
  g[0][1] = g[1][0] = a * b * t.cg;
  g[0][2] = g[2][0] = a * c * t.cb;
  g[1][2] = g[2][1] = b * c * t.ca;
  return g;
}

void orthog_matrix(const Vec3& lengths, const Trig& t, Mat3& M, const std::string* frame) {
  const float a = lengths[0], b = lengths[1], c = lengths[2];
  M = Mat3{};
  if (frame && !frame->empty() && ((*frame)[0] == 'A' || (*frame)[0] == 'a')) {
    // x along a, y in the ab-plane, z = x ^ y.
    const float c1 = (t.cg * t.cb - t.ca) / (t.sg * t.sb);  // cos(alpha*)
    M[0][0] = a;
    M[0][1] = b * t.cg;
    M[0][2] = c * t.cb;
    M[1][1] = b * t.sg;
    M[1][2] = -c * t.sb * c1;
    M[2][2] = c * t.sb * std::sqrt(1.0f - c1 * c1);
  } else {
    // z along c, y in the bc-plane, x = y ^ z.
    const float c3 = (t.ca * t.cb - t.cg) / (t.sa * t.sb);  // cos(gamma*)
    M[0][0] = a * t.sb * std::sqrt(1.0f - c3 * c3);
    M[1][0] = -a * t.sb * c3;
    M[1][1] = b * t.sa;
    M[2][0] = a * t.cb;
    M[2][1] = b * t.ca;
    M[2][2] = c;
  }
}

}  // namespace

void init_err_crys() {
  err_crys = false;
  err_crys_mess.clear();
}

void recip(const Vec3& lengths, const Vec3& angles, Vec3& rlengths, Vec3& rangles, float& V,
           float& Vr) {
  recip(lengths, Trig(angles), rlengths, rangles, V, Vr);
}

Mat3 metrics(const Vec3& lengths, const Vec3& angles) { return metrics(lengths, Trig(angles)); }

void get_cryst_orthog_matrix(const Vec3& lengths, const Vec3& angles, Mat3& M,
                             const std::string* frame) {
  orthog_matrix(lengths, Trig(angles), M, frame);
}

void set_crystal_cell(const Vec3& lengths, const Vec3& angles, Cryst_Cell& cell,
                      const std::string* frame, const Vec3* sig_lengths, const Vec3* sig_angles) {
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
  const Trig t(angles);
  recip(lengths, t, cell.rcell, cell.rang, cell.cell_volume, cell.rcell_volume);
  orthog_matrix(lengths, t, cell.Cr_Orth_cel, frame);
  cell.cart_type = frame && !frame->empty() ? frame->substr(0, 1) : "C";
  int status = 0;
  math_3d::matrix_inverse(cell.Cr_Orth_cel, cell.Orth_Cr_cel, status);
  // An angle of 180 degrees, or three angles that close no cell, leave a
  // matrix that is singular only up to rounding: reject them by the angles.
  if (status != 0 || !angles_close_a_cell(angles, t)) {
    err_crys = true;
    err_crys_mess = " Bad cell parameters";
    return;
  }
  // A negative, zero or non-finite edge gives a cell of no volume or of
  // NaN metrics: refuse it by name.
  for (float v : lengths)
    if (!(std::isfinite(v) && v > 0.0f)) {
      err_crys = true;
      err_crys_mess = " Bad cell parameters: a cell edge is not a positive finite length";
      return;
    }
  cell.GD = metrics(lengths, t);
  cell.GR = metrics(cell.rcell, Trig(cell.rang));
}

}  // namespace crystal_types
