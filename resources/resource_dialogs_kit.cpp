// The standard dialogs that the GUI kit opens itself: colour, directory and
// file choosers, find and replace, printing and the option dialogs of the
// hardcopy drivers. Field 1 confirms and field 2 cancels, as in the
// program's dialogs; the other fields use 1001 and up (2001 and up in the
// save-file dialog).
#include <algorithm>

#include "resources/resource_dialogs_internal.h"

namespace resource_dialogs::detail {

namespace {

using V = std::vector<DialogDef>;

void ok_cancel(DialogMaker& d, int y, int right, const char* ok = "OK") {
  d.button(1, ok, right - 104, y, 50).default_button();
  d.button(2, "Cancel", right - 50, y, 50);
}

void colour_choosers(V& out) {
  {
    DialogMaker d(out, 32001, "Select Colour", 200, 150);
    d.group(1001, "Basic colours", 6, 4, 188, 96);
    d.list(1002, 12, 16, 176, 78);
    d.label(1003, "Colour:", 6, 108, 30).shortcut('C');
    d.swatch(1004, 40, 106, 40, 12);
    d.button(1005, "Define...", 6, 128, 50).shortcut('D');
    ok_cancel(d, 128, 194);
  }
  {
    // Custom colour: one slider and one value per component.
    DialogMaker d(out, 32002, "Define Custom Colour", 220, 130);
    const char* names[3] = {"Red", "Green", "Blue"};
    const char keys[3] = {'R', 'G', 'B'};
    for (int k = 0; k < 3; ++k) {
      int y = 8 + 22 * k;
      d.label(1001 + k, names[k], 6, y + 3, 26).shortcut(keys[k]);
      d.trackbar(1004 + k, 34, y, 120, 16, {0, 0, 255, 32, 1, 16});
      d.integer(1007 + k, "0", 160, y + 2, 36).spin().range(0, 255);
    }
    d.swatch(1010, 6, 76, 208, 20);
    ok_cancel(d, 108, 214);
  }
}

void directory_and_file_choosers(V& out) {
  {
    DialogMaker d(out, 32003, "Select Directory", 220, 180);
    d.label(1001, "Directory:", 6, 8, 40).shortcut('D');
    d.string(1002, "", 50, 6, 164);
    d.list(1003, 6, 24, 208, 124);
    d.button(1004, "New...", 6, 158, 50).shortcut('N');
    ok_cancel(d, 158, 214);
  }
  {
    DialogMaker d(out, 32004, "New Directory", 180, 60);
    d.label(1001, "Name:", 6, 10, 30).shortcut('N');
    d.string(1002, "", 40, 8, 134).max(255);
    ok_cancel(d, 38, 174);
  }
  // Open (field ids from 1001) and save (from 2001); the file list grows
  // when the dialog is resized.
  struct Chooser {
    int id;
    const char *title, *ok;
    int base;
  };
  for (const Chooser& c :
       {Chooser{32110, "Open File", "Open", 1000}, Chooser{32111, "Save File", "Save", 2000}}) {
    DialogMaker d(out, c.id, c.title, 300, 200, style_dialog_resizable);
    d.def().resize_field = c.base + 1;
    FieldRef files = d.list(c.base + 1, 6, 24, 288, 110);
    if (c.base == 1000) files.extended_selection();  // several files may be opened at once
    d.label(c.base + 2, "File name:", 6, 142, 50).shortcut('N');
    d.string(c.base + 3, "", 60, 140, 234).max(255);
    d.label(c.base + 4, "Files of type:", 6, 158, 50).shortcut('T');
    d.combo(c.base + 5, 60, 156, 234, 80);
    d.label(c.base + 6, "Directory:", 6, 8, 50).shortcut('D');
    d.combo(c.base + 7, 60, 6, 234, 80);
    ok_cancel(d, 178, 294, c.ok);
  }
}

void find_and_replace(V& out) {
  for (bool replace : {false, true}) {
    DialogMaker d(out, replace ? 32006 : 32005, replace ? "Replace" : "Find", 240,
                  replace ? 96 : 80);
    d.label(1001, "Find what:", 6, 10, 44).shortcut('N');
    d.string(1002, "", 54, 8, 120).max(255);
    int y = 26;
    if (replace) {
      d.label(1003, "Replace with:", 6, 28, 46).shortcut('P');
      d.string(1004, "", 54, 26, 120).max(255);
      y = 44;
    }
    d.check(1005, "Match case", 6, y + 4, 80).shortcut('C');
    d.check(1006, "Whole words only", 6, y + 18, 80).shortcut('W');
    if (!replace) {
      d.group(1007, "Direction", 96, y, 80, 28);
      d.radio(1008, "Up", 102, y + 12, 30).shortcut('U');
      d.radio(1009, "Down", 136, y + 12, 36).checked().shortcut('D');
    }
    d.button(1, "Find Next", 182, 6, 52).default_button().shortcut('F');
    if (replace) {
      d.button(1010, "Replace", 182, 24, 52).shortcut('R');
      d.button(1011, "Replace All", 182, 42, 52).shortcut('A');
    }
    d.button(2, "Cancel", 182, replace ? 60 : 24, 52);
  }
}

void printing(V& out) {
  {
    DialogMaker d(out, 32007, "Print", 220, 120);
    d.label(1001, "Printer:", 6, 8, 40);
    d.label(1002, "", 50, 8, 164);
    d.group(1003, "Print range", 6, 22, 130, 56);
    d.radio(1004, "All", 12, 34, 60).checked().shortcut('A');
    d.radio(1005, "Pages", 12, 48, 40).shortcut('G');
    d.label(1006, "from:", 54, 50, 20);
    d.integer(1007, "1", 76, 48, 24).range(1, 9999);
    d.label(1008, "to:", 102, 50, 12);
    d.integer(1009, "1", 114, 48, 20).range(1, 9999);
    d.label(1010, "Copies:", 142, 34, 30).shortcut('C');
    d.integer(1011, "1", 176, 32, 38).spin().range(1, 99);
    d.button(1012, "Setup...", 142, 56, 72).shortcut('S');
    ok_cancel(d, 98, 214);
  }
  {
    DialogMaker d(out, 32008, "Print Setup", 220, 110);
    d.label(1001, "Paper size:", 6, 10, 44).shortcut('Z');
    d.combo(1002, 54, 8, 100, 60).items({"A4", "A3", "Letter", "Legal"});
    d.group(1003, "Orientation", 6, 26, 100, 40);
    d.radio(1004, "Portrait", 12, 38, 80).shortcut('O');
    d.radio(1005, "Landscape", 12, 50, 80).checked().shortcut('L');
    d.group(1006, "Margins (mm)", 112, 26, 102, 40);
    d.integer(1007, "10", 118, 40, 36).spin().range(0, 100);
    d.integer(1008, "10", 170, 40, 36).spin().range(0, 100);
    ok_cancel(d, 88, 214);
  }
  for (bool plotter : {false, true}) {
    DialogMaker d(out, plotter ? 32010 : 32009, plotter ? "Select Plotter" : "Select Printer", 200,
                  130);
    d.label(1001, plotter ? "Plotters:" : "Printers:", 6, 6, 100);
    d.list(1002, 6, 16, 188, 86);
    ok_cancel(d, 108, 194);
  }
  {
    DialogMaker d(out, 32011, "Print Options", 240, 140);
    d.label(1001, "Device:", 6, 8, 40);
    d.combo(1002, 50, 6, 184, 80);
    d.group(1003, "Colour", 6, 24, 110, 40);
    d.radio(1004, "Colour", 12, 36, 90).checked().shortcut('C');
    d.radio(1005, "Monochrome", 12, 48, 90).shortcut('M');
    d.group(1006, "Orientation", 124, 24, 110, 40);
    d.radio(1007, "Portrait", 130, 36, 90).shortcut('P');
    d.radio(1008, "Landscape", 130, 48, 90).checked().shortcut('L');
    d.check(1009, "Print to file", 6, 72, 90).shortcut('F');
    d.label(1010, "File name:", 6, 90, 40);
    d.string(1011, "", 50, 88, 184).max(250);
    d.button(1012, "Options...", 6, 118, 60).shortcut('O');
    ok_cancel(d, 118, 234);
  }
}

// Option dialogs of the hardcopy drivers: the output file, the orientation
// and the driver's own settings, which `extras` writes from y = 60 on.
template <typename Extras>
void driver(V& out, int id, const char* title, int extra_height, Extras extras) {
  DialogMaker d(out, id, title, 240, 96 + extra_height);
  d.label(1001, "File name:", 6, 10, 40).shortcut('N');
  d.string(1002, "", 50, 8, 130).max(250);
  d.button(1003, "Browse...", 184, 7, 50).shortcut('B');
  d.group(1004, "Orientation", 6, 24, 228, 28);
  d.radio(1005, "Portrait", 12, 36, 80).shortcut('P');
  d.radio(1006, "Landscape", 120, 36, 80).checked().shortcut('L');
  extras(d);
  ok_cancel(d, 76 + extra_height, 234);
}

void no_extras(DialogMaker&) {}

void hardcopy_drivers(V& out) {
  auto pens = [](DialogMaker& d) {
    d.label(1007, "Pens:", 6, 62, 40);
    d.integer(1008, "8", 50, 60, 40).spin().range(1, 256);
  };
  driver(out, 32012, "HP-GL Options", 16, pens);
  driver(out, 32013, "HP-GL/2 Options", 16, pens);
  driver(out, 32014, "PostScript Options", 16, [](DialogMaker& d) {
    d.check(1007, "Encapsulated (EPS)", 6, 62, 100).shortcut('E');
    d.check(1008, "Colour", 120, 62, 80).checked().shortcut('C');
  });
  driver(out, 32015, "SVG Options", 16, [](DialogMaker& d) {
    d.label(1007, "Width:", 6, 62, 30);
    d.integer(1008, "800", 40, 60, 40).range(16, 10000);
    d.label(1009, "Height:", 120, 62, 30);
    d.integer(1010, "600", 154, 60, 40).range(16, 10000);
  });
  driver(out, 32016, "Bitmap Options", 32, [](DialogMaker& d) {
    d.label(1007, "Format:", 6, 62, 30).shortcut('F');
    d.combo(1008, 40, 60, 60, 60).items({"PCX", "BMP", "PNG"}, 2);
    d.label(1009, "Colours:", 120, 62, 34);
    d.combo(1010, 158, 60, 76, 60).items({"Monochrome", "16", "256", "True colour"}, 3);
    d.label(1011, "Width:", 6, 78, 30);
    d.integer(1012, "800", 40, 76, 40).range(16, 10000);
    d.label(1013, "Height:", 120, 78, 30);
    d.integer(1014, "600", 158, 76, 40).range(16, 10000);
  });
  driver(out, 32017, "DXF Options", 0, no_extras);
  driver(out, 32018, "CGM Options", 16, [](DialogMaker& d) {
    d.label(1007, "Encoding:", 6, 62, 40);
    d.combo(1008, 50, 60, 70, 50).items({"Binary", "Clear text"});
    d.label(1009, "Colours:", 124, 62, 34);
    d.combo(1010, 158, 60, 76, 50).items({"256", "True colour"}, 1);
  });
  driver(out, 32019, "Windows Metafile Options", 16, [](DialogMaker& d) {
    d.check(1007, "Enhanced metafile (EMF)", 6, 62, 120).checked().shortcut('E');
  });
  // Printers and image dumps: resolution; the printers also a colour mode.
  struct Printer {
    int id;
    const char* title;
    bool dump;
  };
  const Printer printers[] = {{32020, "HP PCL Printer Options", false},
                              {32021, "HP PCL Image Dump Options", true},
                              {32022, "Epson 9-pin Printer Options", false},
                              {32023, "Epson 24-pin Printer Options", false},
                              {32024, "Epson 9-pin Image Dump Options", true},
                              {32025, "Epson 24-pin Image Dump Options", true}};
  for (const Printer& p : printers) {
    bool epson9 = p.id == 32022 || p.id == 32024;
    driver(out, p.id, p.title, 16, [&](DialogMaker& d) {
      d.label(1007, "Resolution:", 6, 62, 40).shortcut('R');
      if (epson9) {
        d.combo(1008, 50, 60, 60, 60).items({"60", "120", "240"}, 1);
      } else {
        d.combo(1008, 50, 60, 60, 60).items({"75", "150", "300", "600"}, 2);
      }
      if (!p.dump) d.check(1009, "Colour", 120, 62, 80).shortcut('C');
    });
  }
  driver(out, 32026, "Text File Hardcopy Options", 16, [](DialogMaker& d) {
    d.label(1007, "Columns:", 6, 62, 36);
    d.integer(1008, "132", 44, 60, 40).spin().range(20, 512);
    d.label(1009, "Lines:", 120, 62, 30);
    d.integer(1010, "66", 154, 60, 40).spin().range(10, 512);
  });
}

}  // namespace

void add_kit_dialogs(std::vector<DialogDef>& out) {
  std::vector<DialogDef> kit;
  colour_choosers(kit);
  directory_and_file_choosers(kit);
  find_and_replace(kit);
  printing(kit);
  hardcopy_drivers(kit);
  std::stable_sort(kit.begin(), kit.end(),
                   [](const DialogDef& a, const DialogDef& b) { return a.id < b.id; });
  for (DialogDef& d : kit) out.push_back(std::move(d));
}

}  // namespace resource_dialogs::detail
