#pragma once
// The OpenGL view of the 3-D scene for the Qt front. Private to ui/.

#include <string>

class QWidget;

namespace ui::detail {

// A QOpenGLWidget that shows the scene of window `handle` and reports the
// pointer and the wheel as kit messages (wheel away from the user: button 4,
// towards: button 5).
QWidget* make_gl_view(int handle);
// Schedules a frame; false when the widget has no OpenGL context.
bool gl_view_frame(QWidget* view);
// Draws a frame at once and waits for OpenGL to finish it (benchmarks).
void gl_view_frame_now(QWidget* view);
// The renderer's name ("llvmpipe (LLVM ...)"), empty before the first frame.
std::string gl_view_renderer(QWidget* view);
// Notes in the kit's GlState what a frame drew (ui_3d.cpp).
void note_gl_drawn(long grid_vertices, float grid_top, bool coarse);

}  // namespace ui::detail
