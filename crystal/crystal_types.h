// crystal_types: the unit-cell record and its construction from the six cell
// parameters: reciprocal cell, volumes, direct and reciprocal metric tensors
// and the matrices between crystal and Cartesian coordinates.
//
// Conventions
// - Reals are single precision; angles are in degrees at the interface.
// - Matrices are m[i][j] = row i, column j (0-based).
// - Library error state: err_crys / err_crys_mess, cleared by every call of
//   set_crystal_cell and set with one message when the cell is rejected.
#pragma once

#include <array>
#include <string>

#include "utilities/math_3d.h"

namespace crystal_types {

using Vec3 = math_3d::Vec3f;
using Mat3 = math_3d::Mat3f;

struct Cryst_Cell {
  Vec3 cell{};         // a, b, c
  Vec3 ang{};          // alpha, beta, gamma (degrees)
  Vec3 cell_std{};     // standard deviations of a, b, c
  Vec3 ang_std{};      // standard deviations of the angles
  Vec3 rcell{};        // a*, b*, c*
  Vec3 rang{};         // alpha*, beta*, gamma* (degrees)
  Mat3 GD{};           // direct metric tensor
  Mat3 GR{};           // reciprocal metric tensor
  Mat3 Cr_Orth_cel{};  // columns: a, b, c in the Cartesian frame
  Mat3 Orth_Cr_cel{};  // inverse of Cr_Orth_cel
  float cell_volume = 0.0f;
  float rcell_volume = 0.0f;
  std::string cart_type = "C";  // 1 character: "A" x along a, anything else z along c
};

inline bool err_crys = false;
inline std::string err_crys_mess;  // 150 characters

void init_err_crys();

// Reciprocal lengths and angles and the two volumes of a cell.
void recip(const Vec3& lengths, const Vec3& angles, Vec3& rlengths, Vec3& rangles, float& V,
           float& Vr);
// The metric tensor of the given lengths and angles.
Mat3 metrics(const Vec3& lengths, const Vec3& angles);
// Crystal-to-Cartesian matrix; a frame whose first character is 'A' or 'a'
// puts x along a, any other frame (or none) z along c.
void get_cryst_orthog_matrix(const Vec3& lengths, const Vec3& angles, Mat3& M,
                             const std::string* frame = nullptr);

// Fills the record. Standard deviations are stored only when both are given.
// Fails with " Bad cell parameters" when an angle lies outside (0, 180)
// degrees, the three angles close no cell (1 - ca^2 - cb^2 - cg^2 +
// 2 ca cb cg, the squared volume of the unit-edge cell, is not positive), or
// the crystal-to-Cartesian matrix is singular, and with " Bad cell
// parameters: a cell edge is not a positive finite length" for such an
// edge; the record is filled up to the
// two crystal/Cartesian matrices all the same, GD and GR keep what they held.
void set_crystal_cell(const Vec3& lengths, const Vec3& angles, Cryst_Cell& cell,
                      const std::string* frame = nullptr, const Vec3* sig_lengths = nullptr,
                      const Vec3* sig_angles = nullptr);

// ---------------------------------------------------------------- conversions
//
// Displacement tensors have six components (11, 22, 33, 12, 13, 23). B and U
// are related by B = 8 pi^2 U, beta(ij) = 2 pi^2 U(ij) a*(i) a*(j).

using Tensor6 = std::array<float, 6>;
// d[i][j][k]: derivative of Cr_Orth_cel[i][j] by parameter k (a, b, c,
// alpha, beta, gamma; angles in radians).
using Deriv_Orth = std::array<std::array<std::array<float, 6>, 3>, 3>;

// Cartesian components of a crystal vector: code "d"/"D" direct-space
// components (Cr_Orth_cel.v), "r"/"R" reciprocal ones (Cr_Orth_cel.GR.v);
// any other code gives (0, 0, 0).
Vec3 cart_vector(const std::string& code, const Vec3& v, const Cryst_Cell& cell);
// The same scaled to unit length (a zero vector stays zero).
Vec3 cart_u_vector(const std::string& code, const Vec3& v, const Cryst_Cell& cell);
Tensor6 convert_b_u(const Tensor6& b);
Tensor6 convert_u_b(const Tensor6& u);
Tensor6 convert_b_betas(const Tensor6& b, const Cryst_Cell& cell);
Tensor6 convert_betas_b(const Tensor6& beta, const Cryst_Cell& cell);
Tensor6 convert_u_betas(const Tensor6& u, const Cryst_Cell& cell);
Tensor6 convert_betas_u(const Tensor6& beta, const Cryst_Cell& cell);
// Equivalent isotropic U of an anisotropic U.
float u_equiv(const Cryst_Cell& cell, const Tensor6& u);
// The rotation by angle (degrees) about an axis: Cartesian components, or
// crystal components with the cell. A zero axis rotates about z.
Mat3 rot_matrix(const Vec3& axis, float angle, const Cryst_Cell* cell = nullptr);
// The cell on new axes: the rows of m give them in terms of the old ones,
// or its columns when kind starts with "it"/"IT". Errors of set_crystal_cell.
void change_setting_cell(const Cryst_Cell& cell, const Mat3& m, Cryst_Cell& new_cell,
                         const std::string* kind = nullptr);
// Crystal family ("Triclinic" .. "Cubic"), its letter and the crystal system
// of the cell's metric, equal values within 1e-4; a metric of no family sets
// err_crys with " Error obtaining Crystal Familiy" (not cleared on entry).
void get_cryst_family(const Cryst_Cell& cell, std::string& family, std::string& symbol,
                      std::string& system);
// Exact derivatives of the crystal-to-Cartesian matrix of the frame ("A":
// x along a, anything else z along c).
void get_deriv_orth_cell(const Cryst_Cell& cell, Deriv_Orth& d, const std::string* frame = nullptr);
// The cell report on a unit (6: standard output).
void write_crystal_cell(const Cryst_Cell& cell, int iunit = 6);

}  // namespace crystal_types
