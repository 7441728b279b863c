// The standard dialogs that the GUI kit opens itself: colour, directory and
// file choosers, find and replace, printing and the option dialogs of the
// hardcopy drivers. Field 1 confirms and field 2 cancels, as in the
// program's dialogs; the other fields use 1001 and up (2001 and up in the
// save-file dialog). A field of a file or folder name has no length of its
// own: it holds the name whole, up to what the file system takes.
#include <algorithm>

#include "resources/resource_dialogs_internal.h"

namespace resource_dialogs::detail {

namespace {

using V = std::vector<DialogDef>;

// Fields 1 and 2 (the same in every dialog of the kit).
void ok_cancel(DialogMaker& d, int y, int right, const char* ok = "OK") {
  // Both buttons are 50 wide and placed back from `right`, the right edge of Cancel: with right =
  // 194, OK spans 90 to 140 and Cancel 144 to 194, a gap of 4. The ids come from `driver_options`,
  // yet they serve each dialog that calls this, so that dialog must not use them for fields of its
  // own.
  d.button(dlg::driver_options::Ok, ok, right - 104, y, 50).default_button();
  d.button(dlg::driver_options::Cancel, "Cancel", right - 50, y, 50);
}

// Both choosers keep a margin of 6 units: the `right` handed to `ok_cancel` is the dialog's width
// less 6, as in 194 for a width of 200. The other dialogs that call it do the same.
void colour_choosers(V& out) {
  {
    namespace ids = dlg::select_colour;
    DialogMaker d(out, ids::Id, "Select Colour", 200, 150);
    d.group(ids::BasicGroup, "Basic colours", 6, 4, 188, 96);
    d.list(ids::Colours, 12, 16, 176, 78);
    d.label(ids::ColourLabel, "Colour:", 6, 108, 30).shortcut('C');
    d.swatch(ids::Swatch, 40, 106, 40, 12);
    d.button(ids::Define, "Define...", 6, 128, 50).shortcut('D');
    ok_cancel(d, 128, 194);
  }
  {
    // Custom colour: one slider and one value per component.
    namespace ids = dlg::custom_colour;
    DialogMaker d(out, ids::Id, "Define Custom Colour", 220, 130);
    // These five arrays run in parallel: position k must mean the same colour component in each,
    // since the loop below pairs label, slider and value by index alone.
    const char* names[3] = {"Red", "Green", "Blue"};
    const char keys[3] = {'R', 'G', 'B'};
    const int labels[3] = {ids::RedLabel, ids::GreenLabel, ids::BlueLabel};
    const int sliders[3] = {ids::RedSlider, ids::GreenSlider, ids::BlueSlider};
    const int values[3] = {ids::Red, ids::Green, ids::Blue};
    for (int k = 0; k < 3; ++k) {
      // Rows start at y = 8, 30 and 52. The last slider is 16 high and so ends at 68, which leaves
      // the swatch at 76 clear of it; a fourth row would need the swatch and buttons moved down.
      int y = 8 + 22 * k;
      d.label(labels[k], names[k], 6, y + 3, 26).shortcut(keys[k]);
      d.trackbar(sliders[k], 34, y, 120, 16, {0, 0, 255, 32, 1, 16});
      d.integer(values[k], "0", 160, y + 2, 36).spin().range(0, 255);
    }
    d.swatch(ids::Swatch, 6, 76, 208, 20);
    ok_cancel(d, 108, 214);
  }
}

void directory_and_file_choosers(V& out) {
  {
    namespace ids = dlg::select_directory;
    DialogMaker d(out, ids::Id, "Select Directory", 220, 180);
    d.label(ids::DirectoryLabel, "Directory:", 6, 8, 40).shortcut('D');
    d.string(ids::Directory, "", 50, 6, 164).holds_name();
    d.list(ids::Folders, 6, 24, 208, 124);
    d.button(ids::NewFolder, "New...", 6, 158, 50).shortcut('N');
    ok_cancel(d, 158, 214);
  }
  {
    namespace ids = dlg::new_directory;
    DialogMaker d(out, ids::Id, "New Directory", 180, 60);
    d.label(ids::NameLabel, "Name:", 6, 10, 30).shortcut('N');
    d.string(ids::Name, "", 40, 8, 134).holds_name();
    ok_cancel(d, 38, 174);
  }
  // Open and save share a layout; the file list grows when the dialog is
  // resized, and several files may be opened at once.
  struct Chooser {
    // Open and save number their fields differently, so the ids travel in this struct and the
    // layout below never names either dialog's namespace. Members are filled by position, so a new
    // one must be added at the same place in both initialisers.
    int id;
    const char *title, *ok;
    int files, file_name_label, file_name, type_label, type, directory_label, directory;
    bool several;
  };
  namespace o = dlg::open_file;
  namespace s = dlg::save_file;
  for (const Chooser& c :
       {Chooser{o::Id, "Open File", "Open", o::Files, o::FileNameLabel, o::FileName, o::TypeLabel,
                o::Type, o::DirectoryLabel, o::Directory, true},
        Chooser{s::Id, "Save File", "Save", s::Files, s::FileNameLabel, s::FileName, s::TypeLabel,
                s::Type, s::DirectoryLabel, s::Directory, false}}) {
    DialogMaker d(out, c.id, c.title, 300, 200, style_dialog_resizable);
    // Takes the id of the list, not its position among the fields, so it can be set before the
    // list itself is written.
    d.def().resize_field = c.files;
    // A FieldRef finds its field by index on each call instead of holding a pointer, so it stays
    // usable when later fields make the vector grow.
    FieldRef files = d.list(c.files, 6, 24, 288, 110);
    if (c.several) files.extended_selection();
    d.label(c.file_name_label, "File name:", 6, 142, 50).shortcut('N');
    d.string(c.file_name, "", 60, 140, 234).holds_name();
    d.label(c.type_label, "Files of type:", 6, 158, 50).shortcut('T');
    d.combo(c.type, 60, 156, 234, 80);
    // The directory row sits at the top of the dialog but is written after the type row: the order
    // of these calls sets the order in the table, while the coordinates alone set the place on
    // screen.
    d.label(c.directory_label, "Directory:", 6, 8, 50).shortcut('D');
    d.combo(c.directory, 60, 6, 234, 80);
    ok_cancel(d, 178, 294, c.ok);
  }
}

void find_and_replace(V& out) {
  namespace f = dlg::find_text;
  namespace r = dlg::replace_text;
  // The fields of Find that Replace has too.
  static_assert(f::FindLabel == r::FindLabel && f::Find == r::Find &&
                f::MatchCase == r::MatchCase && f::WholeWords == r::WholeWords &&
                f::FindNext == r::FindNext && f::Cancel == r::Cancel);
  // One pass writes Find, the next Replace. The shared fields are written through the names of
  // Find in both passes, which the assertion above makes valid for Replace as well.
  for (bool replace : {false, true}) {
    DialogMaker d(out, replace ? r::Id : f::Id, replace ? "Replace" : "Find", 240,
                  replace ? 96 : 80);
    d.label(f::FindLabel, "Find what:", 6, 10, 44).shortcut('N');
    d.string(f::Find, "", 54, 8, 120).max(255);
    // Top of the block below the text rows. Find starts it at 26, so its check boxes land at 30
    // and 44; Replace has a second text row from 26 to 38 and starts it at 44, giving 48 and 62.
    // The extra 16 units of dialog height make room for this.
    int y = 26;
    if (replace) {
      d.label(r::ReplaceWithLabel, "Replace with:", 6, 28, 46).shortcut('P');
      d.string(r::ReplaceWith, "", 54, 26, 120).max(255);
      y = 44;
    }
    d.check(f::MatchCase, "Match case", 6, y + 4, 80).shortcut('C');
    d.check(f::WholeWords, "Whole words only", 6, y + 18, 80).shortcut('W');
    if (!replace) {
      // Up and Down are written one after the other, which makes them one radio group with Down
      // chosen at first. A field of another type put between them would split the pair.
      d.group(f::DirectionGroup, "Direction", 96, y, 80, 28);
      d.radio(f::Up, "Up", 102, y + 12, 30).shortcut('U');
      d.radio(f::Down, "Down", 136, y + 12, 36).checked().shortcut('D');
    }
    // Find Next is the default button here, so `ok_cancel` is not used: it would add an OK button
    // and a second default.
    d.button(f::FindNext, "Find Next", 182, 6, 52).default_button().shortcut('F');
    if (replace) {
      d.button(r::Replace, "Replace", 182, 24, 52).shortcut('R');
      d.button(r::ReplaceAll, "Replace All", 182, 42, 52).shortcut('A');
    }
    // Cancel closes the column of buttons, which are 18 units apart: directly below Find Next at
    // 24 in Find, below Replace All at 60 in Replace.
    d.button(f::Cancel, "Cancel", 182, replace ? 60 : 24, 52);
  }
}

void printing(V& out) {
  {
    namespace ids = dlg::print;
    DialogMaker d(out, ids::Id, "Print", 220, 120);
    d.label(ids::PrinterLabel, "Printer:", 6, 8, 40);
    d.label(ids::Printer, "", 50, 8, 164);
    d.group(ids::RangeGroup, "Print range", 6, 22, 130, 56);
    // All and Pages form one radio group, which the "from:" label ends. The number fields belong
    // to Pages only by their place on the same row; nothing here greys them while All is chosen.
    d.radio(ids::All, "All", 12, 34, 60).checked().shortcut('A');
    d.radio(ids::Pages, "Pages", 12, 48, 40).shortcut('G');
    d.label(ids::FromLabel, "from:", 54, 50, 20);
    d.integer(ids::From, "1", 76, 48, 24).range(1, 9999);
    d.label(ids::ToLabel, "to:", 102, 50, 12);
    d.integer(ids::To, "1", 114, 48, 20).range(1, 9999);
    d.label(ids::CopiesLabel, "Copies:", 142, 34, 30).shortcut('C');
    d.integer(ids::Copies, "1", 176, 32, 38).spin().range(1, 99);
    d.button(ids::Setup, "Setup...", 142, 56, 72).shortcut('S');
    ok_cancel(d, 98, 214);
  }
  {
    namespace ids = dlg::print_setup;
    DialogMaker d(out, ids::Id, "Print Setup", 220, 110);
    d.label(ids::PaperLabel, "Paper size:", 6, 10, 44).shortcut('Z');
    // No initial index is given, so the default of 0 selects "A4". Putting another size in front
    // would change the preselected paper.
    d.combo(ids::Paper, 54, 8, 100, 60).items({"A4", "A3", "Letter", "Legal"});
    d.group(ids::OrientationGroup, "Orientation", 6, 26, 100, 40);
    d.radio(ids::Portrait, "Portrait", 12, 38, 80).shortcut('O');
    d.radio(ids::Landscape, "Landscape", 12, 50, 80).checked().shortcut('L');
    d.group(ids::MarginsGroup, "Margins (mm)", 112, 26, 102, 40);
    d.integer(ids::Margin1, "10", 118, 40, 36).spin().range(0, 100);
    d.integer(ids::Margin2, "10", 170, 40, 36).spin().range(0, 100);
    ok_cancel(d, 88, 214);
  }
  namespace printer = dlg::select_printer;
  namespace plotter = dlg::select_plotter;
  // The loop below writes both dialogs with the ids of the printer one. If the two sets of ids
  // ever part, the build stops here instead of the plotter dialog getting wrong ids.
  static_assert(printer::PrintersLabel == plotter::PlottersLabel &&
                printer::Printers == plotter::Plotters);
  for (bool plotters : {false, true}) {
    DialogMaker d(out, plotters ? plotter::Id : printer::Id,
                  plotters ? "Select Plotter" : "Select Printer", 200, 130);
    d.label(printer::PrintersLabel, plotters ? "Plotters:" : "Printers:", 6, 6, 100);
    d.list(printer::Printers, 6, 16, 188, 86);
    ok_cancel(d, 108, 194);
  }
  {
    namespace ids = dlg::print_options;
    DialogMaker d(out, ids::Id, "Print Options", 240, 140);
    d.label(ids::DeviceLabel, "Device:", 6, 8, 40);
    d.combo(ids::Device, 50, 6, 184, 80);
    d.group(ids::ColourGroup, "Colour", 6, 24, 110, 40);
    d.radio(ids::Colour, "Colour", 12, 36, 90).checked().shortcut('C');
    d.radio(ids::Monochrome, "Monochrome", 12, 48, 90).shortcut('M');
    // Besides framing the next pair, this box ends the radio group of Colour and Monochrome.
    // Without a field between them the four buttons would form a single group, and two of them are
    // checked.
    d.group(ids::OrientationGroup, "Orientation", 124, 24, 110, 40);
    d.radio(ids::Portrait, "Portrait", 130, 36, 90).shortcut('P');
    d.radio(ids::Landscape, "Landscape", 130, 48, 90).checked().shortcut('L');
    d.check(ids::PrintToFile, "Print to file", 6, 72, 90).shortcut('F');
    d.label(ids::FileNameLabel, "File name:", 6, 90, 40);
    d.string(ids::FileName, "", 50, 88, 184).holds_name();
    d.button(ids::Options, "Options...", 6, 118, 60).shortcut('O');
    ok_cancel(d, 118, 234);
  }
}

// Option dialogs of the hardcopy drivers: the output file, the orientation
// of the sheet and the driver's own settings, which `extras` writes from
// y = 60 on. A driver whose page is of its own size (`sheet` false) has no
// orientation to choose: its settings move up into the room.
template <typename Extras>
void driver(V& out, int id, const char* title, int extra_height, Extras extras, bool sheet = true) {
  // 28 is the height of the Orientation box, the space that falls free when it is left out.
  // Changing the height of that box means changing this number too.
  const int room = sheet ? 0 : 28;
  DialogMaker d(out, id, title, 240, 96 + extra_height - room);
  namespace ids = dlg::driver_options;
  namespace page = dlg::page_orientation;
  d.label(ids::FileNameLabel, "File name:", 6, 10, 40).shortcut('N');
  d.string(ids::FileName, "", 50, 8, 130).holds_name();
  d.button(ids::Browse, "Browse...", 184, 7, 50).shortcut('B');
  if (sheet) {
    d.group(page::OrientationGroup, "Orientation", 6, 24, 228, 28);
    d.radio(page::Portrait, "Portrait", 12, 36, 80).shortcut('P');
    d.radio(page::Landscape, "Landscape", 120, 36, 80).checked().shortcut('L');
  }
  // The count taken here marks where the driver's own fields begin, so that the shift below leaves
  // the file name row where it is.
  const std::size_t before = d.def().fields.size();
  // Shortcuts N and B are taken by the file name row, and P and L by the orientation. The extras
  // below keep to other letters, and a new one should too.
  extras(d);
  // Extras are written as if the orientation were there, and moved afterwards: a field at y = 60
  // ends at 32 without a sheet, and stays at 60 with one, where `room` is 0.
  for (std::size_t i = before; i < d.def().fields.size(); ++i) d.def().fields[i].y -= room;
  // Written after the shift because its y already has `room` taken off; inside the loop's reach
  // the buttons would move up twice. With 16 extra units they stand at 92 in a dialog 112 high, or
  // at 64 in one of 84.
  ok_cancel(d, 76 + extra_height - room, 234);
}

// The options of a driver whose page is of its own size.
template <typename Extras>
void own_page_driver(V& out, int id, const char* title, int extra_height, Extras extras) {
  driver(out, id, title, extra_height, extras, false);
}

// For a driver with no settings of its own: `driver` calls its extras unconditionally, so it needs
// something to call, and the shift then has no fields to move.
void no_extras(DialogMaker&) {}

void hardcopy_drivers(V& out) {
  namespace hpgl = dlg::hpgl_options;
  // Lets the one `pens` lambda, written with the HP-GL ids, serve the HP-GL/2 dialog as well.
  static_assert(hpgl::PensLabel == dlg::hpgl2_options::PensLabel &&
                hpgl::Pens == dlg::hpgl2_options::Pens);
  auto pens = [](DialogMaker& d) {
    d.label(hpgl::PensLabel, "Pens:", 6, 62, 40);
    d.integer(hpgl::Pens, "8", 50, 60, 40).spin().range(1, 256);
  };
  driver(out, hpgl::Id, "HP-GL Options", 16, pens);
  driver(out, dlg::hpgl2_options::Id, "HP-GL/2 Options", 16, pens);
  // The kind of file the PostScript driver writes; the file name's
  // extension follows it.
  driver(out, dlg::postscript_options::Id, "PostScript Options", 16, [](DialogMaker& d) {
    namespace ids = dlg::postscript_options;
    d.label(ids::KindLabel, "Kind:", 6, 62, 22).shortcut('K');
    d.combo(ids::Kind, 30, 60, 136, 50)
        .items({"PostScript (PS)", "Encapsulated PostScript (EPS)", "PDF"});
    d.check(ids::Colour, "Colour", 176, 62, 58).checked().shortcut('C');
  });
  own_page_driver(out, dlg::svg_options::Id, "SVG Options", 16, [](DialogMaker& d) {
    d.label(dlg::svg_options::WidthLabel, "Width:", 6, 62, 30);
    d.integer(dlg::svg_options::Width, "800", 40, 60, 40).range(16, 10000);
    d.label(dlg::svg_options::HeightLabel, "Height:", 120, 62, 30);
    d.integer(dlg::svg_options::Height, "600", 154, 60, 40).range(16, 10000);
  });
  // Two rows of settings, hence 32 extra units where the one-row drivers ask for 16. The rows are
  // written at 60 and 76 and end up at 32 and 48, with the buttons at 80.
  own_page_driver(out, dlg::bitmap_options::Id, "Bitmap Options", 32, [](DialogMaker& d) {
    d.label(dlg::bitmap_options::FormatLabel, "Format:", 6, 62, 30).shortcut('F');
    // The second argument of `items` is a position counted from 0: 2 preselects "PNG" here, and 3
    // preselects "True colour" below. Inserting or reordering entries means adjusting it.
    d.combo(dlg::bitmap_options::Format, 40, 60, 60, 60).items({"PCX", "BMP", "PNG"}, 2);
    d.label(dlg::bitmap_options::ColoursLabel, "Colours:", 120, 62, 34);
    d.combo(dlg::bitmap_options::Colours, 158, 60, 76, 60)
        .items({"Monochrome", "16", "256", "True colour"}, 3);
    d.label(dlg::bitmap_options::WidthLabel, "Width:", 6, 78, 30);
    d.integer(dlg::bitmap_options::Width, "800", 40, 76, 40).range(16, 10000);
    d.label(dlg::bitmap_options::HeightLabel, "Height:", 120, 78, 30);
    d.integer(dlg::bitmap_options::Height, "600", 158, 76, 40).range(16, 10000);
  });
  own_page_driver(out, dlg::dxf_options::Id, "DXF Options", 0, no_extras);
  own_page_driver(out, dlg::cgm_options::Id, "CGM Options", 16, [](DialogMaker& d) {
    d.label(dlg::cgm_options::EncodingLabel, "Encoding:", 6, 62, 40);
    d.combo(dlg::cgm_options::Encoding, 50, 60, 70, 50).items({"Binary", "Clear text"});
    d.label(dlg::cgm_options::ColoursLabel, "Colours:", 124, 62, 34);
    d.combo(dlg::cgm_options::Colours, 158, 60, 76, 50).items({"256", "True colour"}, 1);
  });
  driver(out, dlg::metafile_options::Id, "Windows Metafile Options", 16, [](DialogMaker& d) {
    d.check(dlg::metafile_options::Enhanced, "Enhanced metafile (EMF)", 6, 62, 120)
        .checked()
        .shortcut('E');
  });
  // Printers and image dumps: resolution; the printers also a colour mode.
  // The fields are the same in all six.
  struct Printer {
    int id;
    const char* title;
    bool dump;
  };
  const Printer printers[] = {
      {dlg::pcl_printer_options::Id, "HP PCL Printer Options", false},
      {dlg::pcl_dump_options::Id, "HP PCL Image Dump Options", true},
      {dlg::epson9_options::Id, "Epson 9-pin Printer Options", false},
      {dlg::epson24_options::Id, "Epson 24-pin Printer Options", false},
      {dlg::epson9_dump_options::Id, "Epson 9-pin Image Dump Options", true},
      {dlg::epson24_dump_options::Id, "Epson 24-pin Image Dump Options", true}};
  namespace pcl = dlg::pcl_printer_options;
  // The loop writes all the dialogs in the table with the ids of `pcl_printer_options`, so those
  // ids must hold for the others; a mismatch in the pairs compared here stops the build.
  static_assert(pcl::ResolutionLabel == dlg::epson9_dump_options::ResolutionLabel &&
                pcl::Resolution == dlg::epson9_dump_options::Resolution &&
                pcl::Colour == dlg::epson24_options::Colour);
  for (const Printer& p : printers) {
    // True for both the printer and the image dump of the 9-pin kind, which share a list of
    // resolutions. The 24-pin dialogs take the other list, together with PCL.
    bool epson9 = p.id == dlg::epson9_options::Id || p.id == dlg::epson9_dump_options::Id;
    // Capturing by reference is enough, since `driver` runs the lambda before it returns and does
    // not keep it; `p` and `epson9` outlive the call.
    driver(out, p.id, p.title, 16, [&](DialogMaker& d) {
      d.label(pcl::ResolutionLabel, "Resolution:", 6, 62, 40).shortcut('R');
      if (epson9) {
        // Preselects "120", position 1; the longer list below preselects "300", position 2.
        d.combo(pcl::Resolution, 50, 60, 60, 60).items({"60", "120", "240"}, 1);
      } else {
        d.combo(pcl::Resolution, 50, 60, 60, 60).items({"75", "150", "300", "600"}, 2);
      }
      if (!p.dump) d.check(pcl::Colour, "Colour", 120, 62, 80).shortcut('C');
    });
  }
  driver(out, dlg::text_hardcopy_options::Id, "Text File Hardcopy Options", 16, [](DialogMaker& d) {
    d.label(dlg::text_hardcopy_options::ColumnsLabel, "Columns:", 6, 62, 36);
    d.integer(dlg::text_hardcopy_options::Columns, "132", 44, 60, 40).spin().range(20, 512);
    d.label(dlg::text_hardcopy_options::LinesLabel, "Lines:", 120, 62, 30);
    d.integer(dlg::text_hardcopy_options::Lines, "66", 154, 60, 40).spin().range(10, 512);
  });
}

}  // namespace

void add_kit_dialogs(std::vector<DialogDef>& out) {
  // Built in a vector of its own so that the sort covers the kit's dialogs alone and leaves what
  // `out` already holds in its place.
  std::vector<DialogDef> kit;
  colour_choosers(kit);
  directory_and_file_choosers(kit);
  find_and_replace(kit);
  printing(kit);
  hardcopy_drivers(kit);
  // The functions above write by topic, not by id; this sort produces the table order that the
  // header promises, so they may be called in any order as long as ids are unique. Dialogs with
  // equal ids would keep the order in which they were written.
  std::stable_sort(kit.begin(), kit.end(),
                   [](const DialogDef& a, const DialogDef& b) { return a.id < b.id; });
  // Moving hands over each dialog's strings and fields without copying them. It leaves the
  // elements of `kit` unspecified, so nothing may read them after this loop.
  for (DialogDef& d : kit) out.push_back(std::move(d));
}

}  // namespace resource_dialogs::detail
