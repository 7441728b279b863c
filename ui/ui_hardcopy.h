#pragma once
// The hardcopy side of the kit (included by ui/ui.h; namespace ui).
//
// A hardcopy is opened by igrhardcopy with a file name (or a blank) and
// closed by igrhardcopy("S"). While it is open every drawing call goes to
// the hardcopy page as well as to the target it was aimed at; copies of
// bitmaps to windows (wbitmapput) and exclusive-or marks do not, so the page
// gets each thing once, in the order it was drawn. Closing the hardcopy
// hands the page to the selected driver, which writes the file.
//
// Drivers (igrhardcopyselect(1, ui::driver::...)) and the formats they
// write, one row each in the table of ui/ui_hardcopy.cpp:
//    PostScript: ".ps", ".eps" and ".pdf", chosen by the Kind option, which
//      the name's extension follows (ours, the screen's faces embedded as
//      fonts); an A4 page in the chosen orientation (EPS: the picture)
//    Svg: SVG (ours, its texts in the screen's faces by name), of the
//      option's width and height
//    Bitmap: PNG and BMP (Qt) or PCX (ours) by extension or option
//    Dxf: DXF (ours); Cgm: CGM (ours, binary or clear text, direct colour
//      or a table of 256)
//    Printer (the system printer) and WindowsMetafile: not on this host
//
// The options dialog shows a relative name with the folder it goes to (as
// it stands where that path would be longer than the system takes), and
// keeps the name typed or chosen there whole, whatever its length: a name
// past what the file system takes is the caller's to refuse before the
// hardcopy starts (whole_files::name_refusal of hardcopy_file). Only
// the PostScript driver, whose page is a sheet of paper, offers the sheet's
// orientation; the drivers whose page is of their own size (SVG and bitmaps
// of their width and height, DXF and CGM of the drawing area's) have none.
// Where a driver writes several formats, its options dialog chooses one (the
// PostScript driver's Kind, the bitmap driver's Format) and the file name's
// extension always says the same: choosing a kind gives the name its
// extension, typing a name with one of the driver's extensions chooses that
// kind, and a name the dialog opens with or closes on gets the kind's
// extension unless it has it (a preset "filename.ps" opens as PostScript
// whatever the last export chose). A name given to igrhardcopy keeps its
// own extension when it is one of the driver's and gets the kind's
// otherwise.
//
// Page mapping: the whole target (the drawing area of the program, its
// 1200 x 800 user units) goes onto the page's picture rectangle, positions
// and text sizes scaled in x and y, line widths with the x scale. On the
// PostScript and PDF pages that rectangle keeps the 3:2 shape of the user
// units, centred inside margins of half an inch; on the EPS page it is the
// whole page (720 x 480 points in landscape, 480 x 320 in portrait); SVG
// and bitmaps fill their width and height; DXF uses the drawing units
// 0..12000 by 0..8000 and CGM integer VDC of the same range (both y up).
//
// The file is saved through the save helper (whole_files): as a rule
// beside the target and renamed over it when complete, so that a failed
// write leaves no partial file and an existing file with that name intact;
// where the target's folder takes no new file, written in place, its old
// text kept in the folder of the user's own until the new text is whole,
// put back if a write fails, and after a kill at the next read of the file
// or the next start of the program. It is saved as the plan of the
// caller's question says (hardcopy_plan), or as one made when the hardcopy
// is closed.

#include <string>

#include "ui/ui_graphics.h"
#include "utilities/whole_files.h"

namespace ui {

// Selects the driver of the next hardcopy (code 1).
void igrhardcopyselect(int code, int driver);
// The drivers (see above).
namespace driver {
inline constexpr int PostScript = 2;  // also EPS and PDF
inline constexpr int Svg = 3;
inline constexpr int Bitmap = 6;  // PNG, BMP or PCX
inline constexpr int Dxf = 8;
inline constexpr int Cgm = 9;
inline constexpr int Printer = 10;          // the system printer: not on this host
inline constexpr int WindowsMetafile = 11;  // not on this host
}  // namespace driver
// The options dialog of the selected driver with the output file name,
// which the user may edit. winfodialog(4) is 1 after OK, 0 after Cancel
// (the name then stays as it was). "Browse..." opens the file chooser.
void whardcopyoptions(int code, std::string& name);
// The same without a file name (the system printer).
void whardcopyoptions(int code);
// Any text but "S" opens a hardcopy (a non-blank text is the file name; a
// blank keeps the name of the options dialog); "S" closes it and writes
// the file. Returns false when the file could not be written;
// hardcopy_error() then says why and which file.
bool igrhardcopy(const std::string& text);
// The file igrhardcopy(text) would write with the selected driver (the name
// with the driver's extension when it has none), so that the caller can ask
// before an existing file is replaced.
std::string hardcopy_file(const std::string& text);
// The plan of the save of the next hardcopy of plan.path, as the caller
// made it for the question it asked before the file is replaced: the file
// is saved as that plan says (whole_files::save_file_by). A hardcopy of
// another file, or one without a plan, makes its own.
void hardcopy_plan(const whole_files::save_plan& plan);
std::string hardcopy_error();
// True while a hardcopy is open.
bool hardcopy_open();

// The options of the drivers, as the options dialogs set them.
struct HardcopyOptions {
  std::string name;         // the file name of the last options dialog
  bool landscape = true;    // PostScript and PDF pages
  int postscript_kind = 1;  // PostScript driver: 1 PostScript, 2 EPS, 3 PDF
  bool colour = true;       // PostScript driver: colour or grey
  int svg_width = 800, svg_height = 600;
  int bitmap_format = 3;  // 1 PCX, 2 BMP, 3 PNG
  int bitmap_width = 800, bitmap_height = 600;
  bool cgm_binary = true;       // CGM: binary or clear-text encoding
  bool cgm_true_colour = true;  // CGM: direct colour or a table of 256
};
HardcopyOptions& hardcopy_options();
int hardcopy_driver();

// The page of the last hardcopy (page units; positions y downwards) and the
// file it went to, for tests.
const Picture& hardcopy_last_page();
const std::string& hardcopy_last_file();

// The picture rectangle on a page of the given driver and format ("ps",
// "eps", "pdf", "svg", "png", "bmp", "pcx", "dxf", "cgm"): page size and the
// rectangle that the drawing area fills, in page units.
struct PageMapping {
  float page_w = 0.f, page_h = 0.f;
  float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
};
PageMapping hardcopy_page_mapping(const std::string& format);

}  // namespace ui
