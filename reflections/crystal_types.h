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

}  // namespace crystal_types
