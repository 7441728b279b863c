#pragma once
// The 3-D side of the kit (included by ui/ui.h; namespace ui).
//
// One scene at a time: w3dnew starts it with its capacities; vertices,
// facets, bodies of revolution and texts are added in the frame of the
// modelling transform. The transform starts afresh with w3dmatrix; each
// rotation, scale and translation after it is composed in the frame set by
// the calls before it (the new operation applies first to what is placed),
// and a body or text is placed at the origin of that frame.
//
// Scene axes: X to the right, Y up, Z towards the front. The eye looks at
// the origin with Y up, through a perspective of 15 degrees vertical field;
// one light lights the scene from its position (directional, from there
// towards the origin), with a small ambient part.
//
// Render methods (wglshow, w3dshow): 0 wireframe, 1 wireframe with hidden
// lines removed, 2 solid unlit (the material colour with the edge lines),
// 3 lit with flat shading (the light taken once a facet), 4 lit with Gouraud
// shading (taken at the vertices, the colours blended over the facets), 5
// lit with Phong shading (the vertex normals blended over the facets and the
// light taken at each point). Edge lines take the drawing colour
// (igrcolourn) in force at the time of the show.
//
// Showing: wglselect(1) makes the root window the scene's target; wglshow
// draws the scene there: by OpenGL in the Qt front, by the software path
// below into the window's picture where no OpenGL is available (the script
// front). w3dshow draws the scene by the software path into the selected
// graphics target, over its graphics area, and into an open hardcopy: the
// facets are projected, sorted from the farthest to the nearest and drawn
// as 2-D polygons, the texts as text primitives, so that every vector and
// bitmap driver can write them. Flat shading gives one polygon a facet; the
// smooth methods cut each facet into cells of about a 300th of the drawing's
// larger side, each filled with the colour of its centre.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ui/ui_graphics.h"

namespace ui {

// A new, empty scene with room for `max_vertices` vertices and `max_facets`
// facets (what goes beyond is dropped); `max_texts` is accepted and ignored.
// The transform is reset, material 1 is current.
void w3dnew(int max_vertices, int max_facets, int max_texts);
// Appends the first n vertices (x, y, z), placed by the current transform.
// Facets index them from 1 in the order given, across calls.
void w3dvertices(std::span<const float> x, std::span<const float> y, std::span<const float> z,
                 int n);
// A facet through the 1-based vertex indices idx[0..count-1] (at most 8
// corners are kept); a last index equal to the first closes the outline and
// is not repeated. Option 1: the
// facet is lit on both sides (the only kind drawn). Takes the current
// material.
void w3dfacet(std::span<const int> idx, int count, int option = 1);
// The facets of a grid in one call: over the nx x ny vertices that begin at
// the 1-based index `first` (row after row of nx), one four-sided facet per
// cell, k, k + 1, k + 1 + nx, k + nx, as w3dfacet would add them one by one.
void w3dfacetgrid(int first, int nx, int ny, int option = 1);
// The current material (1..64) for what follows, and a material's colour.
void w3dmaterialn(int material);
void w3dmaterial(int material, int rgb);
// The transform starts afresh; rotation (degrees; axis 1 X, 2 Y, 3 Z),
// scale and translation in the current frame.
void w3dmatrix();
void w3drotate1(float degrees, int axis);
void w3dscale(float x, float y, float z);
void w3dtranslate(float x, float y, float z);
// A body of revolution about the frame's Y axis: the profile of n points
// (radius, position along Y) turned in `segments` steps.
void w3drevolve(std::span<const float> radius, std::span<const float> position, int n,
                int segments);
// Text: font family code (101..104), justification (0 starts at the frame's
// origin, 1 centred on it, 2 ends at it), and the text, lying in the frame's
// X-Y plane and reading along its X axis, one unit high and one unit a
// character.
void w3dtextfont(int family);
void w3dtextorientation(int justification);
void w3dtextstring(const std::string& text);
// The light and the eye positions.
void w3dlight1(float x, float y, float z);
void w3deye(float x, float y, float z);
// Draws the scene into the selected graphics target (and an open hardcopy).
void w3dshow(int method);

// Scene counts: 1 vertices, 2 facets, 3 vertex capacity, 4 facet capacity.
int winfo3dinteger(int item);

// OpenGL target: 1 the root window (handle and option accepted), 0 none.
void wglselect(int target, int handle = 0, int option = 0);
// Draws the scene in the OpenGL target with a render method; the frame
// appears on wglswapbuffers.
void wglshow(int method);
void wglswapbuffers();

// ---------------------------------------------------------------------------
// Inspection (tests, the fronts)

struct Scene3DText {
  std::string text;
  int font = 102;
  int justification = 0;
  int material = 1;
  std::array<float, 16> frame{};  // column-major: frame to scene
  // The scene point at the frame's origin.
  std::array<float, 3> origin() const { return {frame[12], frame[13], frame[14]}; }
};

struct Scene3D {
  int max_vertices = 0;
  int max_facets = 0;
  std::vector<float> xyz;  // 3 per vertex, scene units
  // The facets, held flat: the corners of all facets in one array (0-based
  // vertex indices, the outline without the repeat, at most MaxCorners a
  // facet), where each facet starts, and its material. A mesh of a million
  // facets is three allocations, kept from one scene to the next.
  static constexpr int MaxCorners = 8;
  struct Corners {
    const int* p = nullptr;
    int n = 0;
    std::size_t size() const { return static_cast<std::size_t>(n); }
    const int* begin() const { return p; }
    const int* end() const { return p + n; }
    int operator[](std::size_t k) const { return p[k]; }
  };
  struct Facet {
    Corners idx;
    int material = 1;
  };
  struct Facets {
    std::vector<int> corners;
    std::vector<std::uint32_t> first{0u};  // facet k: corners[first[k] .. first[k+1])
    std::vector<std::uint8_t> material;
    std::size_t size() const { return material.size(); }
    bool empty() const { return material.empty(); }
    Facet operator[](std::size_t k) const {
      return {{corners.data() + first[k], static_cast<int>(first[k + 1] - first[k])}, material[k]};
    }
    void clear() {
      corners.clear();
      first.assign(1, 0u);
      material.clear();
    }
  };
  Facets facets;
  std::vector<Scene3DText> texts;
  std::array<std::uint32_t, 65> materials{};
  std::array<float, 3> eye{0.f, 0.f, 20.f};
  std::array<float, 3> light{0.f, 10.f, 10.f};
  // Bumped on every change of the geometry or the materials.
  unsigned version = 0;
  // The current transform (column-major) and settings.
  std::array<float, 16> matrix{};
  int material = 1;
  int font = 102;
  int justification = 0;
  int mesh_vertices = 0;  // vertices given by w3dvertices
  // The last grid of w3dfacetgrid: its first vertex (0-based), its size and
  // its first facet; grid_nx is 0 when the scene has none.
  int grid_first = 0, grid_nx = 0, grid_ny = 0;
  std::size_t grid_facet = 0;
};
const Scene3D& scene3d();

// A coarser copy of a scene whose grid exceeds max_nx x max_ny vertices, to
// draw while the model is being turned: the grid keeps at most that many
// columns and rows, each coarse vertex at the place of one vertex of the
// grid and as high (Y) as the highest of the vertices nearest to it, so that
// no peak is lost; the other facets and vertices stay. Empty (no vertices)
// when the grid is no larger or the scene has none.
Scene3D scene3d_coarse(const Scene3D& s, int max_nx, int max_ny);

// The last show in the OpenGL target: render method, edge colour, frames
// swapped so far, whether the target is selected, and the background: the
// colour the root window was last cleared with when it was selected.
struct GlState {
  bool selected = false;
  int method = 4;
  std::uint32_t edge = 0;
  long frames = 0;
  std::uint32_t background = 0xC0C0C0u;
  // What the OpenGL view drew: the frames it drew the scene in, and in the
  // last one the vertices of its grid, the grid's highest point (Y) and
  // whether that was the coarse grid of a drag.
  long drawn_frames = 0;
  long drawn_grid_vertices = 0;
  float drawn_grid_top = 0.f;
  bool drawn_coarse = false;
};
const GlState& gl_state();

// The perspective of the software path and of OpenGL: the view matrix
// (column-major) for the eye, and a scene point to device pixels of a
// w x h rectangle at (left, top); depth grows away from the eye.
std::array<float, 16> scene3d_view(const std::array<float, 3>& eye);
struct Projected {
  float x, y, depth;
};
Projected scene3d_project(const std::array<float, 16>& view, float left, float top, float w,
                          float h, float x, float y, float z);
inline constexpr float Scene3DFovDegrees = 15.f;

// The light of the lit methods, the same in OpenGL and in the software path:
// the side of a facet that faces the eye is lit; colour x (ambient + diffuse
// |n.l|) plus a white highlight specular (n.h)^shininess where the light
// falls on that side (h the half vector of the light and the eye direction),
// clamped to full intensity. l points from the origin to the light.
struct Scene3DLight {
  float ambient = 0.25f;
  float diffuse = 0.75f;
  float specular = 0.45f;
  float shininess = 24.f;
};
std::array<float, 3> scene3d_light_direction(const std::array<float, 3>& light);
// The lit colour at scene point p with normal n (any length) for the eye and
// the light direction l; colours are r + 256 g + 65536 b.
std::uint32_t scene3d_lit(std::uint32_t rgb, const std::array<float, 3>& n,
                          const std::array<float, 3>& p, const std::array<float, 3>& eye,
                          const std::array<float, 3>& l);

// The picture shown by a picture field of a dialog: the last bitmap put
// there with igrselect(3, field) and wbitmapput (empty when none), and its
// image.
const Picture& dialog_field_picture(int dialog, int field);
const QImage& dialog_field_image(int dialog, int field);

}  // namespace ui
