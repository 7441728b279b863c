#pragma once
// The GUI and graphics kit of tessivar.
//
// The program talks to its windows only through the operations below, under
// the names the program's code uses (wmessage, windowopen2, igrselect, ...).
// The kit keeps a model of everything it shows (windows, menus, toolbars,
// status bars, the message queue, drawing surfaces) and hands it to one
// front: the Qt front shows real windows (ui_qt.h); the script front plays a
// run from a script for tests (ui_script.h). Both run the same program code.
//
// Conventions of this interface:
// - Window handles: 0 is the root window; child windows get handles 1, 2, ...
//   that are never reused during a run. Dialog messages carry the dialog
//   identifier in KitMessage::win.
// - Colours are 24-bit values r + 256*g + 65536*b (see wrgb).
// - Texts passed in have their trailing blanks removed by the kit.
// - Graphics positions are in the user units set with igrunits inside the
//   graphics area set with igrarea (fractions of the target; values outside
//   0..1 are allowed). y grows upwards.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// ---------------------------------------------------------------------------
// Messages

// The kit's message record. The program reads win, value1, value2, gx, gy.
struct KitMessage {
  int win = 0;     // window handle or dialog identifier
  int value1 = 0;  // command, button or field identifier, mouse button
  int value2 = 0;  // second value (field entered, for field-changed messages)
  int x = 0;       // pointer position in pixels (mouse messages)
  int y = 0;
  int width = 0;  // new client size (resize messages)
  int height = 0;
  int extra1 = 0;  // timer identifier (timer messages)
  int extra2 = 0;
  float gx = 0.f;  // pointer position in graphics user units
  float gy = 0.f;
  int extra3 = 0;  // the buttons held during a pointer move (1 left, 2 middle, 4 right)
  // The pointer moves this message stands for: more than one when moves
  // that piled up while the program was busy were merged into the latest.
  int moves = 1;
};

// Message types.
enum MessageType : int {
  NoMessage = 0,
  CommandMsg = 2,     // menu item or toolbar button: value1 = command identifier
  PushButtonMsg = 3,  // dialog push button: value1 = field identifier
  MouseButDown = 4,   // value1 = button (1 left, 2 middle, 3 right)
  MouseButUp = 5,
  MouseMove = 6,
  Expose = 7,
  Resize = 8,
  CloseRequest = 9,
  FieldChanged = 10,  // value1 = field left, value2 = field entered
  TimerExpired = 13,  // extra1 = timer identifier
};

// Initialises the kit and the front chosen before (Qt by default).
void winitialise();

// Blocks until a message is available and returns it. Re-entrant: nested
// wait loops of the program call it while an outer call is not waiting.
// Messages come in the order the user made them; pointer moves that pile up
// while the program is busy come as the last of them (moves of one window
// and held buttons with nothing else between them).
void wmessage(int& type, KitMessage& msg);

// Enables (1) or disables (0) the delivery of a message type. All types
// start enabled except the mouse types 4, 5, 6 and field-changed messages (10).
// A message is delivered when its type is enabled at its turn, however it was
// when the user made it: a press's handler may switch on its release after
// the release was queued.
void wmessageenable(int type, int onoff);

// Starts (ms > 0) or stops (ms = 0) timer `id`; a repeating timer fires
// every ms milliseconds until stopped, a single one once.
void wmessagetimer(int ms, int id = 1, int repeat = 0);

// Ends the program: every front unwinds to the program's main, which
// returns `code`. Never returns.
[[noreturn]] void program_stop(int code = 0);

// Thrown by program_stop; the program's main catches it.
struct ProgramStop {
  int code = 0;
};

// ---------------------------------------------------------------------------
// Operating-system services

// item 1: operating-system code (4 Unix, 6 Windows).
int infoopsystem(int item);
enum OsCode : int {
  OsUnix = 4,
  OsWindows = 6,
};
// The current directory; false, with `dir` blank, where the system gives no
// path for it (one longer than 4,095 bytes, or a folder that is gone), and
// `why` then says so as the end of a sentence about `folder`: "the current
// folder's path is longer than 4,095 bytes". Nothing is to be read or
// written under a blank folder: it would be the root.
bool iosdirname(std::string& dir, std::string* why = nullptr,
                const std::string& folder = "the current folder");
// True when `dir` names an existing directory; a blank name does not.
bool iosdirexists(const std::string& dir);
// Changes the current directory; true when done.
bool iosdirchange(const std::string& dir);
// The number of the names in directory `dir` that match the pattern
// (wildcards * and ?; files only), and the first `max` of them in name
// order (without the directory); `count` is how many were listed.
int iosdircount(const std::string& dir, const std::string& pattern);
void iosdirlist(const std::string& dir, const std::string& pattern, std::vector<std::string>& names,
                int max, int& count);
// True when `path` names an existing file (not a directory).
bool iosfileexists(const std::string& path);

// Copies the regular file `from` (at most kCopyBound bytes) to `to`,
// replacing it through the save helper: a link in its place is replaced,
// and a copy that fails leaves `to` as it was. True when done; otherwise
// `why` names the file and says why.
inline constexpr std::size_t kCopyBound = std::size_t{1} << 30;
bool ioscopyfile(const std::string& from, const std::string& to, std::string* why = nullptr);

// Starts a program without a shell: argv[0] is looked up on PATH and the
// other elements are passed unchanged, so no character of an argument can
// change what runs. flags 2: wait for it to end. `workdir` (non-blank) is the
// directory it starts in. No exit status is read.
void ioscommand(const std::vector<std::string>& argv, int flags = 0,
                const std::string& workdir = "");
// 0 when the last ioscommand started its program, else 1 (what = 1).
int infoerror(int what);

// ---------------------------------------------------------------------------
// Windows

inline constexpr int DefaultPosition = -1;

// Opens the root window (handle 0): flags (bit 32: status bar), position,
// client width and height in pixels, menu identifier (0 none), up to four
// toolbars (0 none) and title.
void windowopen2(int flags, int x, int y, int width, int height, int menu,
                 const std::array<int, 4>& toolbars, const std::string& title);
// Opens a child window; its new handle goes into `handle`.
void windowopenchild2(int& handle, int flags, int x, int y, int width, int height, int menu,
                      const std::array<int, 4>& toolbars, const std::string& title);
// Makes a window the current one for window operations and drawing.
void windowselect(int handle);
// Closes a child window.
void windowclosechild(int handle);
// Closes the root window (and with it every child window).
void windowclose();
// Divides the status bar of the current window into parts; a width of -1
// takes the rest of the bar. Widths are in the kit's units (1/100 mm).
void windowstatusbarparts(const std::vector<int>& widths);
// Writes a text into part `part` (1-based) of the current window's status bar.
void windowoutstatusbar(int part, const std::string& text);
// Information on the current window: 1 client width, 2 client height (pixels).
int winfowindow(int item);
enum WindowInfoItem : int {
  ClientWidth = 1,
  ClientHeight = 2,
};
// Screen information: 1 width, 2 height (pixels).
int winfoscreen(int item);
enum ScreenInfoItem : int {
  ScreenWidth = 1,
  ScreenHeight = 2,
};
// Pointer shape of the current window: 0 normal, 3 cross-hair, 6 four-way move,
// 1 busy.
void wcursorshape(int shape);
enum CursorShape : int {
  CursorNormal = 0,
  CursorBusy = 1,
  CursorCrossHair = 3,
  CursorMove = 6,
};

// The text editor of a child window.
// Opens an editor in the current child window on `file` (blank: empty).
void weditfile(const std::string& file, int flags = 0, int id = 0, int options = 0, int font = 1);
// Editor information of window `handle`: item 2 = length of the text.
int winfoeditor(int handle, int item);
// Inserts `text` at 1-based `position` of the current window's editor.
void weditputtextpart(const std::string& text, int position);
// The whole text of window `handle`'s editor.
std::string editor_text(int handle);

// ---------------------------------------------------------------------------
// Menus and toolbars (built from the resource table)

// what 1: enable (value 1) or grey (0); what 2: check (1) or uncheck (0).
// The toolbar button of the same identifier shares the state, also when its
// toolbar is loaded later.
void wmenusetstate(int id, int what, int value);
enum MenuStateWhat : int {
  ItemEnabled = 1,
  ItemChecked = 2,
};
// Replaces the text of a menu item.
void wmenusetstring(int id, const std::string& text);
// Loads toolbar `toolbar` into position 1..4 of the current window; 0 removes.
void wmenutoolbar(int toolbar, int position);
// Replaces the menu of the current window.
void wmenu(int menu);
// True when window `handle` offers command `id` to its user: an enabled item
// of its menu under enabled popups only, or an enabled button of one of its
// toolbars. A command message of anything else did not come from an item
// the user could choose (a script, a click queued before the item was
// greyed), and its window's handler may drop it.
bool command_offered(int handle, int id);

// ---------------------------------------------------------------------------
// Boxes

// Button sets: 0 OK, 1 OK and Cancel, 3 Yes and No, 4 Yes, No and Cancel. Icons: 1 stop sign,
// 2 question, 3 exclamation, 4 information. defbutton: 1-based default.
void wmessagebox(int buttons, int icon, int defbutton, const std::string& text,
                 const std::string& title);
namespace box {
inline constexpr int Ok = 0;
inline constexpr int OkCancel = 1;
inline constexpr int YesNo = 3;
inline constexpr int YesNoCancel = 4;
}  // namespace box
namespace icon {
inline constexpr int Stop = 1;
inline constexpr int Question = 2;
inline constexpr int Exclamation = 3;
inline constexpr int Information = 4;
}  // namespace icon
// item 1: the push button that ended the last modal dialog;
// item 4: exit button of the last box, dialog or chooser
// (1 OK or Yes, 2 Cancel or No, 0 a file dialog cancelled).
int winfodialog(int item);
enum DialogInfoItem : int {
  EndButton = 1,   // the push button (a field identifier) that ended the last modal dialog
  ExitButton = 4,  // how the last box, dialog or chooser ended: an ExitButtonValue
};
enum ExitButtonValue : int {
  ExitNone = 0,  // a file or directory chooser, or a hardcopy options dialog, cancelled
  ExitOk = 1,
  ExitYes = 1,
  ExitCancel = 2,
  ExitNo = 2,
};

// ---------------------------------------------------------------------------
// Colours

// r + 256*g + 65536*b, each component clamped to 0..255.
int wrgb(int r, int g, int b);

// ---------------------------------------------------------------------------
// Inspection (tests and tools): what the kit shows now.

struct MenuItemInfo {
  bool enabled = true;
  bool checked = false;
  std::string text;  // the replaced text, empty when never replaced
};
MenuItemInfo menu_item(int id);
// Title, menu, toolbars (positions 1..4), status-bar texts and pointer shape
// of an open window; empty values for a window that is not open.
bool window_open(int handle);
std::string window_title(int handle);
int window_menu(int handle);
std::array<int, 4> window_toolbars(int handle);
std::vector<std::string> window_status(int handle);
int window_cursor(int handle);
// True when messages of `type` are delivered.
bool message_enabled(int type);
// True while timer `id` runs.
bool timer_running(int id);

}  // namespace ui

// The drawing side and the dialog side of the kit.
#include "ui/ui_3d.h"
#include "ui/ui_dialogs.h"
#include "ui/ui_graphics.h"
#include "ui/ui_hardcopy.h"

// ---------------------------------------------------------------------------
// Contours and 3-D presentation graphics (ui_contour*.cpp, ui_pg3d*.cpp)
//
// Grids: a grid of nx x ny values is passed as one array, row after row:
// z[i + nx * j] is the value at column i (0..nx-1) of row j (0..ny-1). The
// grid is spread evenly over the presentation-graphics units (column 0 at
// the left edge of the units, column nx-1 at the right; row 0 at the bottom,
// row ny-1 at the top).
//
// Contours are drawn by marching squares with linear interpolation along the
// cell edges. Saddle cells (the two diagonals on opposite sides of a level)
// are decided by the cell's mean (the average of its four corners): when the
// mean is at or above the level the high corners are joined, otherwise the
// low corners. A corner at or above the level counts as high. Filled bands
// are painted from these lines: the area in the lowest band, then the inside
// of each closed line (lines reaching the edge close along it) in the band on
// its inner side, the larger insides first, so that a band's connected
// region is one polygon. contour_bands below gives the same bands as a tiling
// of the grid, a saddle cell as four triangles around its centre, which
// takes the mean. A grid with more columns (rows) than twice the
// pixel columns (rows) of the presentation area is drawn from two columns
// (rows) per pixel: the smallest and the largest value under that pixel, in
// the order in which they come, so that no peak or dip is lost
// (contour_segments and contour_bands below always work on the whole grid).
namespace ui {

// The smallest and the largest of the nx * ny values.
void irealmaxmin2(std::span<const float> z, int nx, int ny, float& zmin, float& zmax);

// Starts a new grid plot: type 8 (contours, surfaces); `nsets` data sets on
// a grid of nx x ny; `code` chooses the drawing of the next contour or
// surface call:
// - ipgcontour2: 16 fine (ten levels, thin lines), 2064 gross (five
//   levels, lines of width 2); levels evenly spaced strictly inside the Z
//   units, coloured from set 1's primary colour (lowest) to set 2's (highest).
// - ipgcongrad2: 16 granulated (ten bands), 2064 smooth (forty bands) of a
//   colour gradient from set 1's colour (lowest Z) to set 2's (highest).
// - ipgsurf3data: 2065 graduated contouring with smooth shading, 513 one
//   uniform colour with the lattice, 33 graduated colour with the lattice,
//   17 variable: the lattice alone, each line in the colour of its height,
//   hidden by the background; 5 and any other code draw as 33. Palette entry
//   0 (at ipgnewplot2) is the lattice colour.
void ipgnewplot2(int type, int nsets, int nx, int ny, int code);
// Where the X ticks stand (1: on the bottom edge, the only choice).
void ipgxtickpos2(int where);

// Line contours of the grid.
void ipgcontour2(std::span<const float> z, int nx, int ny);
// A colour gradient from the lowest to the highest Z as filled bands.
void ipgcongrad2(std::span<const float> z, int nx, int ny);
// Granularity (3..50) of ipgconfill2: across each grid cell a band's edge
// follows the curve of the bilinear surface with up to that many segments
// (never shorter than a pixel).
void ipgconfill2granul(int granularity);
// Bands between levels: band k (k = 1..n) runs from level k-1 (the lowest Z
// for k = 1) to level k, filled in data set k's primary colour.
void ipgconfill2(std::span<const float> z, int nx, int ny, std::span<const float> levels);
// The key area, two corners as fractions of the space right of the
// presentation area (1, 1, 0, 0: all of it, from the top).
void ipgkeyarea(float x1, float y1, float x2, float y2);
// One key entry per text, the last at the top: a box in set k's primary
// colour and text k in the current colour and font ("U": upwards).
void ipgkeyall(const std::vector<std::string>& texts, const std::string& options);

// The geometry behind the contours, on grid coordinates (column, row as
// reals), in double precision.
struct ContourSegment {
  double x0, y0, x1, y1;
};
// Segments of one level; `saddles` (when given) counts the saddle cells.
std::vector<ContourSegment> contour_segments(std::span<const float> z, int nx, int ny, double level,
                                             int* saddles = nullptr);
// Filled bands between ascending thresholds t1..tm: band 0 holds the values
// below t1, band k those from tk below t(k+1), band m those from tm up.
// Polygons in grid coordinates, counter-clockwise; along each row of cells
// the parts of one band that meet across whole cell edges are one polygon.
struct BandPolygons {
  std::vector<double> xy;          // x, y of every vertex
  std::vector<std::size_t> start;  // first vertex of each polygon, and one past the last
  std::vector<int> band;           // band of each polygon
};
// With a granularity g > 1 the crossed cells are cut into g slabs side by
// side, along whose sides the bilinear values are exact, so that the edges
// of the bands follow the curves of the bilinear surface within 1/g of a
// cell; the cost grows with g, not g squared.
BandPolygons contour_bands(std::span<const float> z, int nx, int ny,
                           std::span<const double> thresholds, int granularity = 1);

// 3-D presentation graphics. A plot becomes three-dimensional with
// ipgrotation or ipgelevation and stays so until the next ipgnewplot1; the
// scales and labels of the X and Y axes are then drawn along the box edges.
// Projection: each axis is mapped to -0.5..0.5 (u, v from the X and Y units,
// w from the Z units); with rotation r and elevation e,
//   sx = u cos r + v sin r,  d = -u sin r + v cos r  (d grows away)
//   sy = w cos e + d sin e,  depth = d cos e - w sin e
// and (sx, sy) is scaled so that the eight corners of the box just fill the
// presentation area (each direction on its own). Surfaces are painted from
// the farthest facet to the nearest.
void ipgrotation(float degrees);
void ipgelevation(float degrees);
// Axis-box style: 4 fills the floor and the two back walls with the three
// colours; any other style draws the box edges only.
void ipgstyle3daxes(int style, int c1, int c2, int c3);
void ipgaxes();
// Scales, labels and label positions (0..1 along the axis) of the 3-D box.
void ipgzscale(const std::string& options);
void ipgzlabelleft(const std::string& text, const std::string& code = "C");
// Labels of the X and Y axes are written along their edge, those of the Z
// axis upwards, beyond the scale numbers; ipgnewplot1 sets the positions
// back to the middle (0.5) and the axis box back to plain edges.
void ipgxlabelpos(float pos);
void ipgylabelpos(float pos);
void ipgzlabelpos(float pos);
// The line of data set `set` through the 3-D points (data units).
void ipgxyztriplets(int set, std::span<const float> x, std::span<const float> y,
                    std::span<const float> z);
// The surface of the grid (nx x ny values, Z in the Z units). A grid with
// more columns or rows than a picture of facets some pixels wide shows is
// drawn from two per bin of them, the smallest and the largest value, so that
// every peak keeps its height. A draft (for the frames drawn while the
// pointer turns the picture) takes bins twice as wide each way, a quarter of
// the facets, every peak still at its height.
void ipgsurf3data(std::span<const float> z, int nx, int ny, bool draft = false);
// Device position of a point of the current 3-D plot.
GPoint pg3d_project(float x, float y, float z);

}  // namespace ui
