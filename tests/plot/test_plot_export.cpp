// Print and export of the plot: the commands with their dialogs answered
// through the script front, the page each driver gets, and every written
// format opened by an independent reader (ghostscript, rsvg-convert,
// Pillow, ezdxf, LibreOffice and a reader of both CGM encodings) in
// export_oracle.py.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QImage>

#include <array>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "patterns/diffraction_patterns_mod.h"
#include "plot/export_run.h"
#include "plot/profile_fixtures.h"
#include "plot/series_fixture.h"
#include "plot/tvar_graphics.h"
#include "profiles/tvar_io_files.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "support/cairo_replay.h"
#include "support/hostile_files.h"
#include "support/program_run.h"
#include "ui/ui.h"
#include "ui/ui_script.h"
#include "utilities/text_model.h"
#include "utilities/whole_files.h"

namespace {

namespace fs = std::filesystem;
namespace g = tvar_param_global;
namespace dlg = dialog_ids;
namespace fmt = dlg::export_format;
using namespace profile_fixtures;

class Export : public export_run::ExportRun {
 protected:
  void SetUp() override {
    ExportRun::SetUp();
    put_prf_profile(1);
    tvar_graphics::plot_remake();
  }
};

TEST_F(Export, EachChoiceGoesToItsDriverWithTheDefaultName) {
  struct Case {
    int field, driver, dialog;
    const char* file;
  };
  const Case cases[] = {
      {fmt::PostScript, ui::driver::PostScript, dlg::postscript_options::Id, "filename.ps"},
      {fmt::Svg, ui::driver::Svg, dlg::svg_options::Id, "filename.svg"},
      {fmt::Bitmap, ui::driver::Bitmap, dlg::bitmap_options::Id, "filename.png"},
      {fmt::Dxf, ui::driver::Dxf, dlg::dxf_options::Id, "filename.dxf"},
      {fmt::Cgm, ui::driver::Cgm, dlg::cgm_options::Id, "filename.cgm"}};
  for (const Case& c : cases) {
    std::size_t before = ui_script::dialogs().size();
    export_as(c.field);
    EXPECT_EQ(ui::hardcopy_driver(), c.driver) << c.file;
    ASSERT_GE(ui_script::dialogs().size(), before + 2);
    EXPECT_EQ(ui_script::dialogs()[before + 1].dialog, c.dialog) << c.file;
    EXPECT_TRUE(fs::exists(dir_ / c.file)) << c.file;
    EXPECT_TRUE(ui_script::boxes().empty());
  }
  EXPECT_EQ(files().size(), 5u) << "no temporary file is left beside them";
}

TEST_F(Export, PrintOnUnixWritesFilenamePsAndTheStampComesLast) {
  ui_script::answer_dialog(dlg::postscript_options::Id, dlg::postscript_options::Ok);
  tvar_graphics::print_graph();
  ASSERT_EQ(files(), std::vector<std::string>{"filename.ps"});
  std::ifstream f(dir_ / "filename.ps");
  std::string head;
  std::getline(f, head);
  EXPECT_EQ(head.rfind("%!PS", 0), 0u);
  // The page holds the screen's picture, then the stamp.
  const ui::Picture& page = ui::hardcopy_last_page();
  const ui::Picture& screen = ui::bitmap_picture(g::PlotBitmap);
  ASSERT_EQ(page.prims.size(), screen.prims.size() + 1);
  for (std::size_t i = 0; i < screen.prims.size(); ++i) {
    EXPECT_EQ(page.prims[i].type, screen.prims[i].type) << i;
    EXPECT_EQ(page.prims[i].role, screen.prims[i].role) << i;
    EXPECT_EQ(page.prims[i].pts.size(), screen.prims[i].pts.size()) << i;
    EXPECT_EQ(page.prims[i].text, screen.prims[i].text) << i;
  }
  EXPECT_EQ(page.prims.back().text, "Tessivar 2.1");
  EXPECT_EQ(page.prims.back().colour, 0xFF0000u) << "blue";
}

TEST_F(Export, ThePageIsTheWindowsPictureWithItsOverlaysThenTheStamp) {
  // The peak bars of the calculation mode are drawn on the window over the
  // copied bitmap: the page has them, mapped onto the page, before the stamp.
  tvar_initialize::set_mode_calculation(2);
  g::NPeaks = 2;
  g::Peaks[0] = {28.4f, 3000.f, 180.f};
  g::Peaks[1] = {47.3f, 1800.f, 170.f};
  tvar_graphics::plot_redraw();
  const ui::Picture window = ui::window_picture(0);
  const std::size_t bitmap = ui::bitmap_picture(g::PlotBitmap).prims.size();
  ASSERT_EQ(window.prims.size(), bitmap + 2) << "the two bars over the bitmap's picture";
  ui_script::answer_dialog(dlg::postscript_options::Id, dlg::postscript_options::Ok);
  tvar_graphics::print_graph();
  const ui::Picture& page = ui::hardcopy_last_page();
  ASSERT_EQ(page.prims.size(), window.prims.size() + 1);
  ui::PageMapping m = ui::hardcopy_page_mapping("ps");
  float sx = m.w / static_cast<float>(window.width), sy = m.h / static_cast<float>(window.height);
  for (std::size_t i = 0; i < window.prims.size(); ++i) {
    const ui::Primitive &w = window.prims[i], &p = page.prims[i];
    ASSERT_EQ(p.type, w.type) << i;
    EXPECT_EQ(p.role, w.role) << i;
    EXPECT_EQ(p.colour, w.colour) << i;
    EXPECT_EQ(p.text, w.text) << i;
    ASSERT_EQ(p.pts.size(), w.pts.size()) << i;
    for (std::size_t k = 0; k < w.pts.size(); k += std::max<std::size_t>(1, w.pts.size() / 7)) {
      EXPECT_NEAR(p.pts[k].x, m.x + w.pts[k].x * sx, 1e-2f) << i;
      EXPECT_NEAR(p.pts[k].y, m.y + w.pts[k].y * sy, 1e-2f) << i;
    }
    EXPECT_NEAR(p.line_width, w.line_width * sx, 1e-4f) << i;
  }
  EXPECT_EQ(page.prims.back().text, "Tessivar 2.1");
  EXPECT_EQ(page.prims.back().type, ui::PrimType::Text);
}

TEST_F(Export, BlankNamesCancelsAndUnwritablePlacesWriteNothing) {
  // Field 1285 is greyed on Unix.
  int state = -1;
  ui_script::answer_dialog(dlg::export_format::Id, dlg::export_format::Cancel, [&] {
    state = ui::dialog_field_state(dlg::export_format::WindowsMetafile);
  });
  tvar_graphics::exporttofile();
  EXPECT_EQ(state, 0);
  EXPECT_TRUE(ui_script::boxes().empty());
  // Cancel in the options dialog stops too.
  export_as(fmt::PostScript, 2);
  ui_script::answer_dialog(dlg::postscript_options::Id, dlg::postscript_options::Cancel);
  tvar_graphics::print_graph();
  EXPECT_TRUE(ui_script::boxes().empty());
  // A blank name.
  export_as(fmt::Svg, 1, "   ");
  EXPECT_TRUE(error_box("Incorrect Filename"));
  ui_script::clear_boxes();
  ui_script::answer_dialog(dlg::postscript_options::Id, dlg::postscript_options::Ok,
                           [] { ui::wdialogputstring(dlg::postscript_options::FileName, ""); });
  tvar_graphics::print_graph();
  EXPECT_TRUE(error_box("Incorrect Filename"));
  EXPECT_TRUE(files().empty());
  // A folder that does not exist: the box names the file.
  ui_script::clear_boxes();
  std::string bad = (dir_ / "missing" / "plot.svg").string();
  export_as(fmt::Svg, 1, bad.c_str());
  EXPECT_TRUE(error_box(bad));
  // A place where the file cannot go, for root as for anyone: a folder of
  // that name. The box names the file, the folder keeps what it holds and no
  // temporary file is left beside it.
  ui_script::clear_boxes();
  const fs::path taken = dir_ / "taken.dxf";
  fs::create_directory(taken);
  std::ofstream(taken / "inside") << "old";
  export_as(fmt::Dxf, 1, taken.string().c_str());
  EXPECT_TRUE(error_box(taken.string()));
  EXPECT_EQ(files(), std::vector<std::string>{"taken.dxf"});
  std::ifstream in(taken / "inside");
  std::string s;
  in >> s;
  EXPECT_EQ(s, "old");
}

// A file of the name the print or export goes to is replaced only after
// Yes in the question box (default No); No writes nothing and says nothing
// more. The options dialog shows the preset names with the folder they go
// to.
TEST_F(Export, AnExistingFileIsReplacedOnlyAfterYesAndTheNameShowsItsFolder) {
  std::string shown;
  auto read_name = [&shown] { ui::wdialoggetstring(dlg::driver_options::FileName, shown); };
  ui_script::answer_dialog(dlg::postscript_options::Id, dlg::postscript_options::Ok, read_name);
  tvar_graphics::print_graph();
  EXPECT_EQ(shown, (dir_ / "filename.ps").string());
  EXPECT_TRUE(ui_script::boxes().empty()) << "nothing there to replace";
  export_as(dlg::export_format::Svg, 1, nullptr, read_name);
  EXPECT_EQ(shown, (dir_ / "filename").string());
  ASSERT_EQ(files(), (std::vector<std::string>{"filename.ps", "filename.svg"}));

  auto contents = [this](const char* name) {
    std::ifstream in(dir_ / name);
    std::string s;
    std::getline(in, s);
    return s;
  };
  std::ofstream(dir_ / "filename.svg") << "old";
  std::ofstream(dir_ / "filename.ps") << "old";
  fs::create_symlink(dir_ / "nowhere", dir_ / "filename.dxf");
  struct Case {
    std::function<void()> run;
    const char* file;
  };
  const Case cases[] = {{[&] { export_as(dlg::export_format::Svg); }, "filename.svg"},
                        {[&] {
                           ui_script::answer_dialog(dlg::postscript_options::Id,
                                                    dlg::postscript_options::Ok);
                           tvar_graphics::print_graph();
                         },
                         "filename.ps"},
                        {[&] { export_as(dlg::export_format::Dxf); }, "filename.dxf"}};
  for (const Case& c : cases) {
    const std::string path = (dir_ / c.file).string();
    for (int answer : {0, 2, 1}) {  // the default, No, Yes
      ui_script::clear_boxes();
      if (answer) ui_script::answer_box(answer);
      c.run();
      ASSERT_EQ(ui_script::boxes().size(), 1u) << c.file << " " << answer;
      const ui_script::BoxRecord& b = ui_script::boxes()[0];
      EXPECT_EQ(b.buttons, ui::box::YesNo);
      EXPECT_EQ(b.defbutton, 2) << "No";
      EXPECT_NE(b.text.find(path), std::string::npos) << b.text;
      if (answer != 1) {
        if (fs::is_symlink(path)) {
          EXPECT_FALSE(fs::exists(path)) << "the link is left as it was";
        } else {
          EXPECT_EQ(contents(c.file), "old") << c.file << " " << answer;
        }
      } else {
        EXPECT_FALSE(fs::is_symlink(path));
        EXPECT_NE(contents(c.file), "old") << c.file;
      }
    }
  }
  EXPECT_FALSE(fs::exists(dir_ / "nowhere")) << "the link is replaced, not followed";
}

// The file-name field holds a name of any length whole: in a folder deeper
// than 250 bytes the preset name is shown with that folder, and a name chosen
// with Browse, inside the current folder or elsewhere, is shown and written
// under the whole name chosen.
TEST_F(Export, TheFileNameFieldHoldsWholeNamesOfAnyLength) {
  namespace opt = dlg::driver_options;
  const fs::path deep = dir_ / std::string(120, 'a') / std::string(120, 'b');
  const fs::path elsewhere = dir_ / std::string(120, 'x') / std::string(120, 'y');
  const fs::path inside = deep / std::string(20, 'c') / "plot.svg";
  fs::create_directories(inside.parent_path());
  fs::create_directories(elsewhere);
  fs::current_path(deep);
  ASSERT_GT((deep / "filename.ps").string().size(), 250u);
  std::string shown;
  auto read_name = [&shown] { ui::wdialoggetstring(opt::FileName, shown); };
  // Export as SVG; Browse first picks `chosen`.
  auto export_svg = [&](const fs::path& chosen) {
    ui_script::answer_dialog(fmt::Id, fmt::Ok,
                             [] { ui_script::now::click_check(fmt::Id, fmt::Svg, true); });
    ui_script::answer_dialog(dlg::svg_options::Id, opt::Browse);
    ui_script::answer_file(chosen.string());
    ui_script::answer_dialog(dlg::svg_options::Id, opt::Ok, read_name);
    tvar_graphics::exporttofile();
  };
  struct Case {
    const char* what;
    std::function<void()> run;
    fs::path written;  // the one file the run's folders then hold, also as shown
  };
  const Case cases[] = {
      {"print with the preset name",
       [&] {
         ui_script::answer_dialog(dlg::postscript_options::Id, opt::Ok, read_name);
         tvar_graphics::print_graph();
       },
       deep / "filename.ps"},
      {"a chosen name inside the current folder", [&] { export_svg(inside); }, inside},
      {"a chosen name elsewhere", [&] { export_svg(elsewhere / "plot.svg"); },
       elsewhere / "plot.svg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_script::clear_boxes();
    shown.clear();
    c.run();
    EXPECT_EQ(shown, c.written.string());
    std::vector<fs::path> all;
    for (const auto& e : fs::recursive_directory_iterator(dir_))
      if (e.is_regular_file()) all.push_back(e.path());
    EXPECT_EQ(all, std::vector<fs::path>{c.written}) << "the whole name, not a cut one";
    EXPECT_TRUE(ui_script::boxes().empty()) << ui_script::boxes()[0].text;
    fs::remove(c.written);
  }
}

// The PostScript options offer the kind of file (PostScript, EPS, PDF) and
// the name's extension always says the same, in the dialog as the user sees
// it: choosing a kind renames, typing a name with one of the kinds'
// extensions chooses that kind, a name without one gets the kind's. What
// the dialog shows when it closes is the file written and its kind.
TEST_F(Export, ThePostScriptKindAndTheNamesExtensionAgree) {
  namespace ps = dlg::postscript_options;
  struct Act {
    const char* type = nullptr;  // a name typed
    int kind = 0;                // a kind chosen, 1 PS, 2 EPS, 3 PDF
  };
  struct Case {
    const char* what;
    std::vector<Act> acts;
    const char* shown;    // the name the dialog shows at the end
    int kind;             // and the kind
    const char* written;  // the file written
    const char* head;     // how it begins
  };
  const char* const ps_head = "%!PS-Adobe-3.0\n";
  const char* const eps_head = "%!PS-Adobe-3.0 EPSF-3.0";
  const Case cases[] = {
      {"a name, then EPS", {{"s4.ps"}, {nullptr, 2}}, "s4.eps", 2, "s4.eps", eps_head},
      {"EPS, then a PostScript name", {{nullptr, 2}, {"s4.ps"}}, "s4.ps", 1, "s4.ps", ps_head},
      {"PDF for the preset name", {{nullptr, 3}}, "filename.pdf", 3, "filename.pdf", "%PDF-"},
      {"a PDF name", {{"fig.pdf"}}, "fig.pdf", 3, "fig.pdf", "%PDF-"},
      {"an upper-case extension", {{"FIG.EPS"}}, "FIG.EPS", 2, "FIG.EPS", eps_head},
      {"EPS, then a name without an extension",
       {{nullptr, 2}, {"fig"}},
       "fig",
       2,
       "fig.eps",
       eps_head},
      {"a name of another format",
       {{nullptr, 1}, {"fig.svg"}},
       "fig.svg",
       1,
       "fig.svg.ps",
       ps_head},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string shown;
    int kind = 0;
    export_as(fmt::PostScript, 1, nullptr, [&] {
      for (const Act& a : c.acts) {
        if (a.type) ui_script::now::type_text(ps::Id, ps::FileName, a.type);
        if (a.kind) ui_script::now::choose_item(ps::Id, ps::Kind, a.kind);
      }
      ui::wdialoggetstring(ps::FileName, shown);
      ui::wdialoggetmenu1(ps::Kind, kind);
    });
    EXPECT_EQ(fs::path(shown).filename(), c.shown);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(fs::path(ui::hardcopy_last_file()).filename(), c.written);
    std::ifstream in(dir_ / c.written, std::ios::binary);
    std::string head(std::strlen(c.head), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, c.head);
    EXPECT_TRUE(ui_script::boxes().empty());
  }
  EXPECT_EQ(files().size(), std::size(cases)) << "one file each, no other";
}

// Each way and from every kind to every kind, in the PostScript driver's
// options and the bitmap driver's: choosing a kind gives the name that
// kind's extension in place of another kind's, and typing a name with a
// kind's extension chooses that kind.
TEST_F(Export, EveryChangeOfTheKindOrTheNameKeepsTheOtherInStep) {
  struct Driver {
    int choice, dialog, field;
    std::array<const char*, 3> exts;
  };
  const Driver drivers[] = {
      {fmt::PostScript,
       dlg::postscript_options::Id,
       dlg::postscript_options::Kind,
       {"ps", "eps", "pdf"}},
      {fmt::Bitmap, dlg::bitmap_options::Id, dlg::bitmap_options::Format, {"pcx", "bmp", "png"}}};
  for (const Driver& d : drivers) {
    std::vector<std::string> wrong;
    export_as(d.choice, dlg::driver_options::Cancel, nullptr, [&] {
      auto shown = [&] {
        std::string name;
        int kind = 0;
        ui::wdialoggetstring(dlg::driver_options::FileName, name);
        ui::wdialoggetmenu1(d.field, kind);
        return name + " as " + std::to_string(kind);
      };
      for (int from = 1; from <= 3; ++from)
        for (int to = 1; to <= 3; ++to) {
          const std::string ext_from = d.exts[from - 1], ext_to = d.exts[to - 1];
          // The kind chosen after a name of another kind's extension.
          ui_script::now::type_text(d.dialog, dlg::driver_options::FileName, "x." + ext_from);
          ui_script::now::choose_item(d.dialog, d.field, to);
          const std::string want = "x." + ext_to + " as " + std::to_string(to);
          if (shown() != want)
            wrong.push_back("choose " + ext_to + " for x." + ext_from + ": " + shown());
          // A name typed after the kind of another extension was chosen.
          ui_script::now::choose_item(d.dialog, d.field, from);
          ui_script::now::type_text(d.dialog, dlg::driver_options::FileName, "y." + ext_to);
          if (shown() != "y." + ext_to + " as " + std::to_string(to))
            wrong.push_back("type y." + ext_to + " as " + ext_from + ": " + shown());
        }
    });
    EXPECT_EQ(wrong, std::vector<std::string>{}) << d.exts[0];
  }
  EXPECT_TRUE(files().empty());
}

// The orientation of the sheet is offered only where the page is a sheet
// of paper, and there it turns the page: each kind of the PostScript
// driver writes another page for Portrait than for Landscape, PostScript
// and PDF an upright A4 sheet. The drivers whose page is of its own size
// (SVG and bitmaps of their width and height, DXF, CGM) offer none.
TEST_F(Export, TheOrientationIsOfferedOnlyWhereItTurnsThePage) {
  namespace ps = dlg::postscript_options;
  namespace sheet = dlg::page_orientation;
  struct Case {
    int choice, kind;
    const char* ext;
    bool offered;
    int portrait_w, portrait_h;  // the page chosen upright
  };
  const Case cases[] = {{fmt::PostScript, 1, "ps", true, 595, 842},
                        {fmt::PostScript, 2, "eps", true, 480, 320},
                        {fmt::PostScript, 3, "pdf", true, 595, 842},
                        {fmt::Svg, 0, "svg", false, 0, 0},
                        {fmt::Bitmap, 0, "png", false, 0, 0},
                        {fmt::Dxf, 0, "dxf", false, 0, 0},
                        {fmt::Cgm, 0, "cgm", false, 0, 0}};
  auto bytes = [this](const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext);
    std::string written[2];
    bool offered = false;
    for (int upright : {1, 0}) {
      const std::string name = std::string(upright ? "portrait." : "landscape.") + c.ext;
      int state = -2;
      export_as(c.choice, 1, name.c_str(), [&] {
        if (c.kind) ui_script::now::choose_item(ps::Id, ps::Kind, c.kind);
        state = ui::dialog_field_state(sheet::Portrait);
        if (state >= 0)
          ui_script::now::click_check(ui::dialog_current(),
                                      upright ? sheet::Portrait : sheet::Landscape, true);
      });
      offered = state >= 0;
      EXPECT_EQ(offered, c.offered);
      written[upright] = bytes(name);
      ASSERT_FALSE(written[upright].empty()) << name;
      if (c.offered && upright) {
        EXPECT_EQ(ui::hardcopy_last_page().width, c.portrait_w);
        EXPECT_EQ(ui::hardcopy_last_page().height, c.portrait_h);
      }
    }
    if (offered) EXPECT_NE(written[0], written[1]) << "the choice offered changes the page";
  }
  EXPECT_TRUE(ui_script::boxes().empty());
}

// The dialog opens agreeing with its preset name: an export's name gets the
// kind last chosen, while Print's "filename.ps" opens as PostScript after
// an EPS or PDF export and writes PostScript. The bitmap driver's format
// and its name agree in the same way.
TEST_F(Export, PrintDoesNotTakeTheKindOfTheLastExport) {
  namespace ps = dlg::postscript_options;
  namespace bmp = dlg::bitmap_options;
  struct Seen {
    std::string name;
    int kind = 0;
  };
  auto seen_in = [](int kind_field, Seen& s) {
    return [kind_field, &s] {
      ui::wdialoggetstring(dlg::driver_options::FileName, s.name);
      ui::wdialoggetmenu1(kind_field, s.kind);
    };
  };
  for (int exported : {2, 3}) {
    SCOPED_TRACE(exported);
    export_as(fmt::PostScript, 1, nullptr,
              [exported] { ui_script::now::choose_item(ps::Id, ps::Kind, exported); });
    Seen again, print;
    export_as(fmt::PostScript, 2, nullptr, seen_in(ps::Kind, again));
    EXPECT_EQ(again.kind, exported) << "an export keeps the kind last chosen";
    EXPECT_EQ(again.name, (dir_ / (exported == 2 ? "filename.eps" : "filename.pdf")).string());
    ui_script::answer_dialog(ps::Id, ps::Ok, seen_in(ps::Kind, print));
    tvar_graphics::print_graph();
    EXPECT_EQ(print.kind, 1);
    EXPECT_EQ(print.name, (dir_ / "filename.ps").string());
    std::ifstream in(dir_ / "filename.ps");
    std::string head;
    std::getline(in, head);
    EXPECT_EQ(head, "%!PS-Adobe-3.0");
    fs::remove(dir_ / "filename.ps");
  }
  Seen bitmap;
  export_as(fmt::Bitmap, 1, nullptr, [&] {
    ui_script::now::type_text(bmp::Id, bmp::FileName, "shot.png");
    ui_script::now::choose_item(bmp::Id, bmp::Format, 2);
    seen_in(bmp::Format, bitmap)();
  });
  EXPECT_EQ(bitmap.name, "shot.bmp");
  EXPECT_EQ(bitmap.kind, 2);
  EXPECT_TRUE(fs::exists(dir_ / "shot.bmp"));
  EXPECT_EQ(QImage(QString::fromStdString((dir_ / "shot.bmp").string()), "BMP").isNull(), false);
  EXPECT_TRUE(ui_script::boxes().empty());
}

// The busy pointer is up from the start of the hardcopy until its file is
// written: not yet there when it goes up, whole when it goes away, and a
// failed write takes it away before its box; a cancelled export never
// puts it up.
TEST_F(Export, TheBusyPointerIsUpUntilTheFileIsWritten) {
  struct Change {
    bool on;
    std::uintmax_t bytes;  // of the file then, 0 when there is none
    std::size_t boxes;
  };
  std::vector<Change> changes;
  fs::path file;
  ui_script::watch_busy([&](bool on) {
    std::error_code ec;
    const auto n = fs::file_size(file, ec);
    changes.push_back({on, ec ? 0 : n, ui_script::boxes().size()});
  });
  const std::pair<int, const char*> outs[] = {
      {fmt::Dxf, "plot.dxf"}, {fmt::Svg, "plot.svg"}, {fmt::PostScript, "plot.eps"}};
  for (const auto& [field, name] : outs) {
    SCOPED_TRACE(name);
    changes.clear();
    file = dir_ / name;
    export_as(field, 1, name);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes[0].on);
    EXPECT_EQ(changes[0].bytes, 0u) << "up before the file is begun";
    EXPECT_FALSE(changes[1].on);
    EXPECT_EQ(changes[1].bytes, fs::file_size(file)) << "down once it is written whole";
    EXPECT_GT(changes[1].bytes, 0u);
  }
  changes.clear();
  file = dir_ / "missing" / "plot.svg";
  export_as(fmt::Svg, 1, file.string().c_str());
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_FALSE(changes[1].on);
  EXPECT_EQ(changes[1].boxes, 0u) << "down before the box says the file was not written";
  EXPECT_TRUE(error_box(file.string()));
  changes.clear();
  export_as(fmt::Svg, 2);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(ui_script::busy_changes().size(), 8u);
  ui_script::watch_busy({});
}

// On a page of another shape than the drawing area's (the SVG's 800 by 600)
// each text keeps its place among the rest: an upright text takes the
// page's x scale along its line and its y scale across, the turned Y label
// the other way round, so that it spans on the page what it spans on the
// screen.
TEST_F(Export, TurnedTextsSpanOnAPageOfAnotherShapeWhatTheySpanOnScreen) {
  export_as(fmt::Svg, 1, "plot.svg");
  const ui::Picture& screen = ui::bitmap_picture(g::PlotBitmap);
  const ui::Picture& page = ui::hardcopy_last_page();
  const float sx = 800.f / static_cast<float>(screen.width);
  const float sy = 600.f / static_cast<float>(screen.height);
  ASSERT_NE(sx, sy);
  int turned = 0, upright = 0;
  for (std::size_t i = 0; i < screen.prims.size(); ++i) {
    const ui::Primitive &s = screen.prims[i], &p = page.prims[i];
    if (s.type != ui::PrimType::Text) continue;
    const bool up = std::fmod(s.angle, 180.f) != 0.f;
    (up ? turned : upright)++;
    EXPECT_FLOAT_EQ(p.char_width, s.char_width * (up ? sy : sx)) << s.text;
    EXPECT_FLOAT_EQ(p.char_height, s.char_height * (up ? sx : sy)) << s.text;
    EXPECT_FLOAT_EQ(p.angle, s.angle) << s.text;
  }
  EXPECT_EQ(turned, 1) << "the Y label";
  EXPECT_GT(upright, 5);
}

// The other hosts: on Windows the print goes to the system printer (options
// without a file name) and the sixth export choice is offered; neither
// device is on this host, which the box says, and no file is written. An
// unknown host prints nothing and shows no dialog.
TEST_F(Export, WindowsAndUnknownHosts) {
  g::OsCode = 6;
  std::size_t before = ui_script::dialogs().size();
  ui_script::answer_dialog(dlg::print_options::Id, dlg::print_options::Ok);
  tvar_graphics::print_graph();
  EXPECT_EQ(ui::hardcopy_driver(), ui::driver::Printer);
  ASSERT_EQ(ui_script::dialogs().size(), before + 1);
  EXPECT_EQ(ui_script::dialogs()[before].dialog, dlg::print_options::Id);
  EXPECT_TRUE(error_box("not available on this system"));
  int state = -1;
  ui_script::clear_boxes();
  ui_script::answer_dialog(dlg::export_format::Id, dlg::export_format::Ok, [&] {
    state = ui::dialog_field_state(dlg::export_format::WindowsMetafile);
    ui_script::now::click_check(dlg::export_format::Id, dlg::export_format::WindowsMetafile, true);
  });
  ui_script::answer_dialog(dlg::metafile_options::Id, dlg::metafile_options::Ok);
  tvar_graphics::exporttofile();
  EXPECT_EQ(state, 1) << "offered on Windows";
  EXPECT_EQ(ui::hardcopy_driver(), ui::driver::WindowsMetafile);
  EXPECT_TRUE(error_box("not available on this system"));
  EXPECT_TRUE(files().empty());

  g::OsCode = 5;
  ui_script::clear_boxes();
  before = ui_script::dialogs().size();
  tvar_graphics::print_graph();
  EXPECT_EQ(ui_script::dialogs().size(), before);
  EXPECT_TRUE(error_box("Error detecting the Operating System"));
  EXPECT_TRUE(files().empty());
}

// The file of one export: the format field, the name, the options chosen
// in the format's own dialog, and for the independent readers of
// export_oracle.py the CGM encoding and colours asked.
struct Out {
  int field;
  const char* name;
  std::function<void()> options;
  const char* cgm = "";
};

// One file of every format but CGM, whose encodings the tests choose apart.
std::vector<Out> every_format_but_cgm() {
  return {
      {fmt::PostScript, "plot.ps", {}},
      {fmt::PostScript, "plot.eps", {}},
      {fmt::PostScript, "plot.pdf", {}},
      {fmt::Svg, "plot.svg", {}},
      {fmt::Bitmap, "plot.png", {}},
      {fmt::Bitmap, "plot.bmp", {}},
      {fmt::Bitmap, "plot",
       [] {
         ui_script::now::choose_item(dlg::bitmap_options::Id, dlg::bitmap_options::Format, 1);
       }},  // PCX
      {fmt::Dxf, "plot.dxf", {}},
  };
}

// The longest names a folder takes are written by every driver (given to
// the hardcopy as the plot's export hands it on), and an export over a file
// in a folder that takes no new file, after the usual question, writes that
// file in place.
TEST_F(Export, TheLongestNamesAndFoldersThatTakeNoNewFileAreWritten) {
  const std::pair<int, const char*> drivers[] = {
      {ui::driver::PostScript, ".ps"},  {ui::driver::PostScript, ".eps"},
      {ui::driver::PostScript, ".pdf"}, {ui::driver::Svg, ".svg"},
      {ui::driver::Bitmap, ".png"},     {ui::driver::Bitmap, ".bmp"},
      {ui::driver::Bitmap, ".pcx"},     {ui::driver::Dxf, ".dxf"},
      {ui::driver::Cgm, ".cgm"}};
  for (const auto& [driver, ext] : drivers) {
    ui_script::clear_boxes();
    const std::string name = std::string(255 - std::string(ext).size(), 'e') + ext;
    ui::igrhardcopyselect(1, driver);
    ui::igrhardcopy((dir_ / name).string());
    tvar_graphics::plot_redraw();
    EXPECT_TRUE(ui::igrhardcopy("S")) << ext << ": " << ui::hardcopy_error();
    EXPECT_EQ(files(), std::vector<std::string>{name});
    fs::remove(dir_ / name);
  }

  hostile_files::ClosedFolder folder;
  folder.put("plot.ps", "old");
  folder.put("plot.svg", "old");
  const auto out = folder.run(30, [&] {
    std::string r;
    for (const char* name : {"plot.ps", "plot.svg"}) {
      ui_script::clear_boxes();
      ui_script::answer_box(1);  // replace it
      export_as(std::string(name).ends_with(".ps") ? fmt::PostScript : fmt::Svg, 1,
                folder.at(name).c_str());
      std::ifstream in(folder.at(name));
      std::string head;
      std::getline(in, head);
      r += std::string(name) + ": " + std::to_string(ui_script::boxes().size()) + " box, " +
           head.substr(0, 4) + "\n";
      if (!ui_script::boxes().empty()) r += ui_script::boxes()[0].text + "\n";
    }
    return r;
  });
  ASSERT_TRUE(out.has_value());
  // The question says that the file is written in place.
  const auto asked = [&](const char* name) {
    return "The file " + folder.at(name).string() + " exists.\rIts folder " +
           folder.dir().string() +
           " takes no new file (permission denied): the file will be written in place, its old "
           "text kept in " +
           whole_files::kept_folder() +
           " until the new text is whole.\rDo you want to replace it?\n";
  };
  EXPECT_EQ(*out, "plot.ps: 1 box, %!PS\n" + asked("plot.ps") + "plot.svg: 1 box, <?xm\n" +
                      asked("plot.svg"));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder.dir())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"plot.ps", "plot.svg"}));
}

// A disc that fills up while a driver writes (a file size limit stands in
// for it, so that it holds for root too, its signal left at the default,
// which would end the program): each driver reports the error naming the
// file and the reason and leaves neither a partial file nor a temporary
// one, a file already there keeps its contents, and the program goes on.
TEST_F(Export, AWriteThatFailsHalfwayLeavesNoFileAndNamesIt) {
  std::ofstream(dir_ / "plot.svg") << "old";
  std::vector<Out> cases = every_format_but_cgm();
  cases.push_back({fmt::Cgm, "plot.cgm", {}});
  cases.push_back(
      {fmt::Cgm, "plot_text.cgm",
       [] { ui_script::now::choose_item(dlg::cgm_options::Id, dlg::cgm_options::Encoding, 2); }});
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  ASSERT_EQ(std::signal(SIGXFSZ, SIG_DFL), SIG_DFL) << "the signal stands at its default";
  for (const Out& c : cases) {
    ui_script::clear_boxes();
    struct rlimit small = old;
    small.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    if (fs::exists(dir_ / c.name)) ui_script::answer_box(1);  // replace it
    export_as(c.field, 1, c.name, c.options);
    setrlimit(RLIMIT_FSIZE, &old);
    const std::string file = ui::hardcopy_last_file();
    EXPECT_TRUE(error_box(file + " could not be written (file too large)")) << file;
    EXPECT_EQ(files(), std::vector<std::string>{"plot.svg"}) << file;
  }
  std::ifstream in(dir_ / "plot.svg");
  std::string s;
  in >> s;
  EXPECT_EQ(s, "old");
}

const char* const cgm_binary_direct = "\"encoding\": \"binary\", \"colours\": \"true colour\"";
const char* const cgm_binary_indexed = "\"encoding\": \"binary\", \"colours\": \"256\"";

void cgm_options(int encoding, int colours) {
  ui_script::now::choose_item(dlg::cgm_options::Id, dlg::cgm_options::Encoding, encoding);
  ui_script::now::choose_item(dlg::cgm_options::Id, dlg::cgm_options::Colours, colours);
}
const char* const clear_direct = "\"encoding\": \"clear text\", \"colours\": \"true colour\"";

class ExportOracle : public Export {
 protected:
  void SetUp() override {
    Export::SetUp();
    if (access(python, X_OK) != 0) GTEST_SKIP() << "no system Python";
    // A zigzag on the curves: no three points in a line, which a vector
    // writer could merge into one segment, so every point must be there.
    for (auto* v : {&g::ProfileBas[1].y, &g::ProfileBas[1].ycalc})
      for (std::size_t i = 1; i < v->size(); i += 2) (*v)[i] += 40.f;
    tvar_graphics::plot_remake();
    ui::bitmap_image(g::PlotBitmap).save(QString::fromStdString((dir_ / "screen.png").string()));
  }
  // Exports each file, writes the manifest that tells the oracle the page
  // of each, then runs the oracle (with `mode`); its exit code, 77 when a
  // reader is missing.
  int run_oracle(const std::vector<Out>& outs, const std::string& mode, std::string& log) {
    std::ostringstream js;
    // Page positions in full: six digits would round x of 1000 and more
    // to hundredths.
    js << std::setprecision(9);
    js << "{\"screen\": \"screen.png\", \"width\": 1200, \"height\": 800, \"files\": [";
    bool first = true;
    for (const Out& o : outs) {
      export_as(o.field, 1, o.name, o.options);
      const std::string& file = ui::hardcopy_last_file();
      std::string ext = fs::path(file).extension().string().substr(1);
      ui::PageMapping m = ui::hardcopy_page_mapping(ext);
      js << (first ? "" : ",") << "{\"file\": \"" << fs::path(file).filename().string()
         << "\", \"format\": \"" << ext << "\", \"page\": [" << m.page_w << "," << m.page_h
         << "], \"rect\": [" << m.x << "," << m.y << "," << m.w << "," << m.h << "]";
      // The longest curve of the page, point by point.
      const ui::Primitive* curve = nullptr;
      for (const auto& p : ui::hardcopy_last_page().prims)
        if (p.role == ui::Role::Curve && (!curve || p.pts.size() > curve->pts.size())) curve = &p;
      if (!curve && !no_curve_) ADD_FAILURE() << "no curve on the page of " << file;
      if (!curve && !no_curve_) return 1;
      js << ", \"curve\": [";
      for (std::size_t i = 0; curve && i < curve->pts.size(); ++i)
        js << (i ? "," : "") << "[" << curve->pts[i].x << "," << curve->pts[i].y << "]";
      // The texts, and where each turned one lies: its anchor, angle,
      // alignment, length and height on the page.
      int texts = 0, turned = 0;
      js << "], \"turned\": [";
      for (const auto& p : ui::hardcopy_last_page().prims) {
        if (p.type != ui::PrimType::Text || p.text.empty()) continue;
        if (std::fmod(p.angle, 360.f) != 0.f)
          js << (turned++ ? "," : "") << "{\"at\": [" << p.pts[0].x << "," << p.pts[0].y
             << "], \"angle\": " << p.angle << ", \"align\": " << p.align
             << ", \"length\": " << p.char_width * static_cast<float>(p.text.size())
             << ", \"height\": " << p.char_height << ", \"colour\": " << rgb(p.colour) << "}";
        ++texts;
      }
      js << "], \"curve_colour\": " << rgb(curve ? curve->colour : 0) << ", \"texts\": " << texts;
      if (*o.cgm) js << ", " << o.cgm;
      if (no_ezdxf_draw_) js << ", \"ezdxf_draw\": false";
      if (check_marks_) js << ", \"check_marks\": true";
      if (palette_exact_) js << ", \"palette_exact\": true";
      if (ext == "dxf" || ext == "cgm")
        js << ", \"prims\": " << prims_json(ui::hardcopy_last_page());
      js << "}";
      first = false;
    }
    EXPECT_TRUE(ui_script::boxes().empty());
    // Places to compare: the frame's fill, the top of the highest peak of
    // the curve, the stamp's end.
    const ui::Primitive* curve = nullptr;
    for (const auto& p : ui::bitmap_picture(g::PlotBitmap).prims)
      if (p.role == ui::Role::Curve && (!curve || p.pts.size() > curve->pts.size())) curve = &p;
    js << "], \"fill\": [200, 140], \"peak\": ";
    if (curve) {
      ui::GPoint peak = curve->pts[0];
      for (const auto& q : curve->pts)
        if (q.y < peak.y) peak = q;
      js << "[" << peak.x << "," << peak.y << "]";
    } else {
      js << "null";
    }
    js << ", \"stamp\": [1188, 784], \"stamp_text\": \"Tessivar 2.1\"}";
    std::ofstream(dir_ / "manifest.json") << js.str();
    return run_oracle_script("export_oracle.py", dir_.string() + " " + mode, "oracle.log", log);
  }
  // The page as `stem`.dxf and `stem`.cgm (binary, direct colour), with
  // `stem`_text.cgm (clear text) beside them when `clear`, read by the
  // readers of export_oracle.py; then written again and imported by
  // LibreOffice.
  void dxf_and_cgm_in_readers(const std::string& stem, bool clear = true) {
    const std::string dxf = stem + ".dxf", cgm = stem + ".cgm", text = stem + "_text.cgm",
                      lo_dxf = "lo_" + dxf, lo_cgm = "lo_" + cgm;
    auto binary = [] { cgm_options(1, 2); };
    std::vector<Out> files = {{fmt::Dxf, dxf.c_str(), {}},
                              {fmt::Cgm, cgm.c_str(), binary, cgm_binary_direct}};
    if (clear) files.push_back({fmt::Cgm, text.c_str(), [] { cgm_options(2, 2); }, clear_direct});
    const std::vector<Out> lo = {{fmt::Dxf, lo_dxf.c_str(), {}},
                                 {fmt::Cgm, lo_cgm.c_str(), binary, cgm_binary_direct}};
    for (const auto& [outs, mode] : {std::pair{files, ""}, std::pair{lo, "libreoffice"}}) {
      std::string log;
      const int rc = run_oracle(outs, mode, log);
      if (rc == 77) GTEST_SKIP() << log;
      EXPECT_EQ(rc, 0) << log;
      std::cout << log;
    }
  }
  bool no_ezdxf_draw_ = false;
  bool no_curve_ = false;       // a page without curves (a surface)
  bool check_marks_ = false;    // the readers' renders are checked mark by mark
  bool palette_exact_ = false;  // a page of the DXF palette's colours: their exact indices

 private:
  // Every primitive of the page: its type and role (by name), colour,
  // points and, for a text, what it says and how it lies.
  static std::string prims_json(const ui::Picture& page) {
    static const char* const types[] = {"clear", "polyline", "polygon", "rect",  "ellipse",
                                        "arc",   "arrow",    "text",    "marker"};
    static const char* const roles[] = {"none",   "curve",   "marks",  "title", "xlabel",  "ylabel",
                                        "xscale", "yscale",  "border", "key",   "contour", "band",
                                        "axes3d", "surface", "zscale", "zlabel"};
    std::ostringstream js;
    js << std::setprecision(9) << "[";
    bool first = true;
    for (const auto& p : page.prims) {
      if (p.xor_mode) continue;
      js << (first ? "" : ",") << "{\"type\": \"" << types[static_cast<int>(p.type)]
         << "\", \"role\": \"" << roles[static_cast<int>(p.role)]
         << "\", \"colour\": " << rgb(p.colour) << ", \"fill\": " << (p.fill == ui::FillSolid)
         << ", \"pts\": [";
      for (std::size_t i = 0; i < p.pts.size(); ++i)
        js << (i ? "," : "") << "[" << p.pts[i].x << "," << p.pts[i].y << "]";
      js << "], \"width\": " << p.line_width;
      if (p.type == ui::PrimType::Text)
        js << ", \"text\": " << json_string(text_model::shown(p.text)) << ", \"align\": " << p.align
           << ", \"angle\": " << p.angle << ", \"char_width\": " << p.char_width
           << ", \"height\": " << p.char_height;
      if (p.type == ui::PrimType::Marker)
        js << ", \"marker\": " << p.marker << ", \"size\": " << p.marker_size;
      if (p.clipped)
        js << ", \"clip\": [" << p.clip_lo.x << "," << p.clip_lo.y << "," << p.clip_hi.x << ","
           << p.clip_hi.y << "]";
      js << "}";
      first = false;
    }
    return js.str() + "]";
  }
  // A text as a JSON string, every character beyond ASCII escaped.
  static std::string json_string(const std::u32string& t) {
    std::string out = "\"";
    char b[16];
    auto unit = [&](unsigned u) {
      std::snprintf(b, sizeof b, "\\u%04x", u);
      out += b;
    };
    for (char32_t c : t) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else if (c < 0x10000) {
        unit(c);
      } else {
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
      }
    }
    return out + "\"";
  }
  static std::string rgb(std::uint32_t c) {
    return "[" + std::to_string(c & 0xFF) + "," + std::to_string(c >> 8 & 0xFF) + "," +
           std::to_string(c >> 16 & 0xFF) + "]";
  }
};

// Every format written from a profile file's plot, read back by the
// independent readers and compared with the screen bitmap at known places.
TEST_F(ExportOracle, EveryFormatOpensInAnIndependentReader) {
  std::vector<Out> outs = every_format_but_cgm();
  outs.insert(outs.end(),
              {
                  {fmt::Cgm, "plot.cgm", {}, cgm_binary_direct},
                  {fmt::Cgm, "plot_text.cgm", [] { cgm_options(2, 1); },
                   "\"encoding\": \"clear text\", \"colours\": \"256\""},
                  {fmt::Cgm, "plot_index.cgm", [] { cgm_options(1, 1); }, cgm_binary_indexed},
                  {fmt::Cgm, "plot_text_direct.cgm", [] { cgm_options(2, 2); }, clear_direct},
              });
  std::string log;
  int rc = run_oracle(outs, "", log);
  if (rc == 77) GTEST_SKIP() << log;
  EXPECT_EQ(rc, 0) << log;
  std::cout << log;
  // Keep the ghostscript rendering of the PostScript beside the screenshots.
  const char* out = TESSIVAR_SHOTS_DIR;
  if (fs::exists(dir_ / "ps_rendered.png")) {
    std::error_code ec;
    fs::copy_file(dir_ / "ps_rendered.png", fs::path(out) / "export_ps_rendered.png",
                  fs::copy_options::overwrite_existing, ec);
    fs::copy_file(dir_ / "screen.png", fs::path(out) / "export_screen.png",
                  fs::copy_options::overwrite_existing, ec);
  }
}

// A DXF and the CGM of the default preferences, with the Y label turned,
// imported by LibreOffice (headless, in one run) into PDFs that ghostscript
// renders: the whole page, its colours, the frame, the ticks and the curve,
// each text on its row and the turned label where the screen has them.
TEST_F(ExportOracle, DxfAndCgmOpenInLibreOffice) {
  int turned = 0;
  for (const auto& p : ui::bitmap_picture(g::PlotBitmap).prims) turned += p.angle != 0.f;
  ASSERT_EQ(turned, 1) << "the Y label";
  const std::vector<Out> outs = {
      {fmt::Dxf, "plot.dxf", {}},
      {fmt::Cgm, "plot.cgm", [] { cgm_options(1, 2); }, cgm_binary_direct},
      {fmt::Cgm, "plot_index.cgm", [] { cgm_options(1, 1); }, cgm_binary_indexed},
  };
  std::string log;
  int rc = run_oracle(outs, "libreoffice", log);
  if (rc == 77) GTEST_SKIP() << log;
  EXPECT_EQ(rc, 0) << log;
  std::cout << log;
  const char* out = TESSIVAR_SHOTS_DIR;
  std::error_code ec;
  for (const char* f : {"cgm", "dxf"})
    fs::copy_file(dir_ / ("plot." + std::string(f) + "_libreoffice.png"),
                  fs::path(out) / ("export_" + std::string(f) + "_libreoffice.png"),
                  fs::copy_options::overwrite_existing, ec);
}

// Texts that a DXF or a CGM written as they stand would break, or that a
// reader would take for its own codes: line ends that end a group value
// (one of them with the groups of an entity of its own, one with the end of
// the file), the percent codes of DXF readers, a caret (an escape to
// ezdxf), LibreOffice's \U+ escape, Latin-1 bytes that are no UTF-8, UTF-8
// in several scripts, quotes, a text just longer than LibreOffice's
// longest CGM string and one of 10,000 characters. They go into the
// legend as the names of a multi plot's files, and one is its title.
std::vector<std::string> hostile_texts() {
  std::string long_text;
  for (int i = 0; long_text.size() < 10000; ++i) long_text += "word" + std::to_string(i) + " ";
  long_text.resize(10000);
  std::string l130;
  for (int i = 0; l130.size() < 130; ++i) l130 += static_cast<char>('a' + i % 26);
  return {
      "line\nfeed",
      "carriage\rreturn",
      "cr\r\nlf",
      "name\n  0\nTEXT\n  8\n0\n 10\n100.0\n 20\n100.0\n 40\n20.0\n  1\nINJECTED",
      "eof\n  0\nEOF",
      "%%d %%p %%u %%c %%% %%o %%k %%065 % 50% ends%%",
      "d-spacing (\xC5) TOF (\xB5sec)",
      "\xC3\x85ngstr\xC3\xB6m \xCE\xB8 \xCE\xB1\xCE\xB2\xCE\xB3 \xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD"
      "\xD1\x8C \xE6\x97\xA5\xE6\x9C\xAC",
      "x^2 \\U+0041 caret^",
      "it's \"quoted\"",
      l130,
      long_text,
  };
}

class ExportHostileTexts : public ExportOracle {
 protected:
  void SetUp() override {
    ExportOracle::SetUp();
    if (IsSkipped()) return;
    const std::vector<std::string> texts = hostile_texts();
    for (std::size_t k = 0; k < texts.size(); ++k) {
      const int slot = static_cast<int>(k) + 1;
      put_data_profile(slot, 300, 10.f, 0.3f, 0.f, texts[k]);
      // Apart, so that each curve shows.
      g::typebas& b = g::ProfileBas[static_cast<std::size_t>(slot)];
      for (float& y : b.y) y += 400.f * static_cast<float>(k);
      set_limits(b);
      // Lines of three widths.
      g::Prefs.ProfStyle[k % 12].LineWidth = 1 + static_cast<int>(k % 3);
    }
    g::Prefs.TitleMulti = texts[texts.size() - 2];  // of 130 characters, centred
    g::Prefs.LegendPos = 2;
    tvar_initialize::set_mode_multi();
    tvar_graphics::plot_remake();
    ui::bitmap_image(g::PlotBitmap).save(QString::fromStdString((dir_ / "screen.png").string()));
  }
};

// Each file is read by ezdxf (its audit clean, its drawing without a
// warning), by the CGM readers of both encodings and by LibreOffice, with
// no entity and no element the page has not, and every text shows as the
// screen shows it.
TEST_F(ExportHostileTexts, NoTextBreaksADxfOrACgmAndEachReadsAsOnTheScreen) {
  // ezdxf's drawing of a text of 10,000 characters takes half a minute;
  // it draws the texts it reads, which are checked, and the other tests
  // have it draw their files.
  no_ezdxf_draw_ = true;
  dxf_and_cgm_in_readers("texts");
}

// The marks of every symbol the plot offers ("circle", "custom1" ...
// "custom6"), at three sizes, with and without the line, from a multi plot
// exported through the command in each vector format: the renders of each
// file (ghostscript, pdftoppm, rsvg-convert) agree with those of the same
// page as cairo's own surfaces draw it, mark by mark.
void put_mark_profiles() {
  for (int k = 1; k <= 7; ++k) {
    put_data_profile(k, 15, 10.f, 7.f, 0.f, "marks" + std::to_string(k) + ".dat");
    g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < b.y.size(); ++i)
      b.y[i] = 400.f * static_cast<float>(k) + (i % 2 ? 150.f : 0.f);
    set_limits(b);
    g::PlotStyle& st = g::Prefs.ProfStyle[static_cast<std::size_t>(k - 1)];
    st.MarkerType = k + 1;
    st.MarkerSize = 4 + 2 * (k % 3);
    st.LineType = k % 2 ? 0 : -1;
  }
  g::nperfiles = 7;
  tvar_initialize::set_mode_multi();
  tvar_graphics::plot_remake();
}

class ExportMarks : public Export {
 protected:
  void SetUp() override {
    Export::SetUp();
    put_mark_profiles();
  }
};

TEST_F(ExportMarks, EverySymbolOfThePlotRendersAsCairoDrawsIt) {
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no system Python";
  std::string args;
  for (const char* name : {"marks.ps", "marks.eps", "marks.svg", "marks.pdf"}) {
    const std::string ext = fs::path(name).extension().string().substr(1);
    export_as(ext == "svg" ? fmt::Svg : fmt::PostScript, 1, name);
    ASSERT_TRUE(fs::exists(dir_ / name)) << name;
    std::size_t marks = 0;
    for (const auto& p : ui::hardcopy_last_page().prims) marks += p.type == ui::PrimType::Marker;
    EXPECT_EQ(marks, 7u) << name;
    const fs::path ref = dir_ / ("marks_cairo." + ext);
    std::ofstream out(ref, std::ios::binary);
    ASSERT_TRUE(cairo_replay::replay(ui::hardcopy_last_page(), out, ext)) << name;
    args += " " + ref.string() + " " + (dir_ / name).string();
  }
  const fs::path script = fs::path(TESSIVAR_TESTS_DIR) / "ui" / "vector_oracle.py";
  const std::string cmd = "/usr/bin/python3 " + script.string() + " 144" + args + " > " +
                          (dir_ / "oracle.log").string() + " 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream in(dir_ / "oracle.log");
  std::stringstream log;
  log << in.rdbuf();
  if (WIFEXITED(rc) && WEXITSTATUS(rc) == 77) GTEST_SKIP() << log.str();
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << log.str();
}

// A multi plot in the colours of the DXF palette only: white behind it,
// black, the primaries and their mixtures, and the greys of indices 8 and
// 9, in its curves and marks, frame, texts and key. Read by ezdxf, each
// entity's index is that of its colour in ezdxf's own palette (white 255,
// not the foreground 7), besides the checks of every DXF.
class ExportPalette : public ExportOracle {
 protected:
  void SetUp() override {
    ExportOracle::SetUp();
    if (IsSkipped()) return;
    const int curves[] = {ui::wrgb(255, 0, 0),   ui::wrgb(255, 255, 0),   ui::wrgb(0, 255, 0),
                          ui::wrgb(0, 255, 255), ui::wrgb(0, 0, 255),     ui::wrgb(255, 0, 255),
                          ui::wrgb(0, 0, 0),     ui::wrgb(128, 128, 128), ui::wrgb(255, 255, 255)};
    for (int k = 1; k <= 9; ++k) {
      put_data_profile(k, 200, 10.f, 0.5f, 0.f, "colour" + std::to_string(k) + ".dat");
      g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
      for (float& y : b.y) y += 300.f * static_cast<float>(k);
      set_limits(b);
      g::PlotStyle& st = g::Prefs.ProfStyle[static_cast<std::size_t>(k - 1)];
      st.LineColour = st.MarkerColour = curves[k - 1];
      st.MarkerType = 2;
    }
    g::nperfiles = 9;
    g::Prefs.G2dBackColour = ui::wrgb(255, 255, 255);
    g::Prefs.G2dForeColour = ui::wrgb(192, 192, 192);
    g::Prefs.TitleColour = ui::wrgb(255, 0, 0);
    g::Prefs.XLabelColour = g::Prefs.YLabelColour = ui::wrgb(0, 0, 255);
    g::Prefs.XScaleColour = g::Prefs.YScaleColour = ui::wrgb(0, 0, 0);
    tvar_initialize::set_mode_multi();
    tvar_graphics::plot_remake();
    ui::bitmap_image(g::PlotBitmap).save(QString::fromStdString((dir_ / "screen.png").string()));
    palette_exact_ = true;
    no_ezdxf_draw_ = true;
  }
};

TEST_F(ExportPalette, EachDxfEntityHasItsColoursIndexInThePalette) {
  std::string log;
  const int rc = run_oracle({{fmt::Dxf, "palette.dxf", {}}}, "", log);
  if (rc == 77) GTEST_SKIP() << log;
  EXPECT_EQ(rc, 0) << log;
  std::cout << log;
}

// A multi plot zoomed into the middle of five profiles with lines and
// marks, each in a colour of its own: one runs out of the plot past its
// left side only, one past the right, one past the top, one past the
// bottom, and the fifth (in plus marks, strokes rather than areas) past
// all four. No key, whose samples of the colours stand outside the plot.
class ExportZoomed : public ExportOracle {
 protected:
  void SetUp() override {
    ExportOracle::SetUp();
    if (IsSkipped()) return;
    struct Profile {
      float x0, x1;
      float (*y)(float);
    };
    const Profile profiles[] = {
        {0.f, 50.f, [](float x) { return 500.f + 200.f * std::sin(x); }},
        {50.f, 100.f, [](float x) { return 500.f + 200.f * std::sin(x); }},
        {30.f, 70.f,
         [](float x) { return 500.f + 800.f * std::exp(-0.02f * (x - 50) * (x - 50)); }},
        {30.f, 70.f,
         [](float x) { return 500.f - 800.f * std::exp(-0.02f * (x - 50) * (x - 50)); }},
        {0.f, 100.f, [](float x) { return 500.f + 900.f * std::sin(x / 3); }},
    };
    const int colours[] = {ui::wrgb(200, 30, 30), ui::wrgb(30, 150, 30), ui::wrgb(30, 30, 200),
                           ui::wrgb(160, 30, 160), ui::wrgb(30, 150, 150)};
    for (int k = 1; k <= 5; ++k) {
      const Profile& p = profiles[k - 1];
      const int n = static_cast<int>((p.x1 - p.x0) / 0.1f) + 1;
      put_data_profile(k, n, p.x0, 0.1f);
      g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
      for (std::size_t i = 0; i < b.y.size(); ++i) b.y[i] = p.y(b.x[i]);
      set_limits(b);
      g::PlotStyle& st = g::Prefs.ProfStyle[static_cast<std::size_t>(k - 1)];
      st.LineColour = st.MarkerColour = colours[k - 1];
      st.LineType = 0;
      st.MarkerType = k == 5 ? 6 : 2;
      st.MarkerSize = 6;
    }
    g::nperfiles = 5;
    g::Prefs.LegendPos = 1;
    tvar_initialize::set_mode_multi();
    tvar_graphics::plot_remake();
    g::ViewXmin = 20.f;
    g::ViewXmax = 80.f;
    g::ViewYmin = 0.f;
    g::ViewYmax = 1000.f;
    tvar_graphics::plot_redraw();
    ui::bitmap_image(g::PlotBitmap).save(QString::fromStdString((dir_ / "screen.png").string()));
  }
};

// Read by ezdxf and by the CGM reader in both encodings, the DXF and the
// CGMs of the zoomed plot hold no point of a line and no mark outside the
// plot, which the screen clips them to, and the lines are cut at all four
// sides of it.
TEST_F(ExportZoomed, DxfAndCgmHoldNothingOutsideTheClip) {
  const std::vector<Out> outs = {
      {fmt::Dxf, "zoomed.dxf", {}},
      {fmt::Cgm, "zoomed.cgm", [] { cgm_options(1, 2); }, cgm_binary_direct},
      {fmt::Cgm, "zoomed_text.cgm", [] { cgm_options(2, 2); }, clear_direct}};
  std::string log;
  const int rc = run_oracle(outs, "clip", log);
  if (rc == 77) GTEST_SKIP() << log;
  EXPECT_EQ(rc, 0) << log;
  std::cout << log;
}

// A surface turned on its axis, as a DXF and a CGM: every facet is filled,
// so that those in front hide those behind, and the readers draw each
// facet that shows on the screen in its colour where the screen has it.
class ExportSurface : public ExportOracle {
 protected:
  void SetUp() override {
    ExportOracle::SetUp();
    if (IsSkipped()) return;
    series_fixture::put_series(8, 120);
    int status = 1;
    std::string message;
    tvar_graphics::prep_zmatrix(0.f, 100.f, 1, 8, status, message);
    ASSERT_EQ(status, 0) << message;
    tvar_initialize::set_mode_graph3dsurf();
    g::Prefs.SurfType = 3;
    g::ViewRotation = 35.f;
    g::ViewElevation = 30.f;
    tvar_graphics::plot_redraw();
    ui::bitmap_image(g::PlotBitmap).save(QString::fromStdString((dir_ / "screen.png").string()));
    no_curve_ = true;
  }
};

TEST_F(ExportSurface, ATurnedSurfaceHidesWhatLiesBehindIt) {
  std::size_t filled = 0;
  for (const auto& p : ui::bitmap_picture(g::PlotBitmap).prims)
    filled += p.role == ui::Role::Surface && p.fill == ui::FillSolid;
  ASSERT_GE(filled, 100u) << "a surface of filled facets";
  dxf_and_cgm_in_readers("surface", false);
}

// The same plot as a DXF and a CGM: each mark is where the page has it,
// one block inserted at each point, one polygon of a polygon set (or the
// strokes of a disjoint polyline), and the readers draw every mark filled
// in its colour where the screen has it.
class ExportMarksOracle : public ExportOracle {
 protected:
  void SetUp() override {
    ExportOracle::SetUp();
    if (IsSkipped()) return;
    put_mark_profiles();
    ui::bitmap_image(g::PlotBitmap).save(QString::fromStdString((dir_ / "screen.png").string()));
    check_marks_ = true;
  }
};

TEST_F(ExportMarksOracle, EverySymbolOfThePlotIsDrawnFilledInDxfAndCgm) {
  dxf_and_cgm_in_readers("marks");
}

}  // namespace

namespace {

const char* const real_uxd = TESSIVAR_REAL_DATA "/BT86.UXD";

// A profile file of the refinement program over the real scan: its counts
// as the observed curve, a seven-point running mean as the calculated one,
// the reflections of two phases at peaks of the scan and one excluded
// region at the low-angle end. Empty when the scan is not here.
std::string write_real_prf(const fs::path& dir) {
  if (!fs::exists(real_uxd)) return {};
  g::typebas pat;
  diffraction_patterns_mod::read_pattern_one(real_uxd, pat, "SOCABIM");
  if (diffraction_patterns_mod::err_diffpatt || pat.npts < 1000) return {};
  const auto n = static_cast<std::size_t>(pat.npts);
  std::vector<float> calc(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t lo = i < 3 ? 0 : i - 3, hi = std::min(n - 1, i + 3);
    float s = 0.f;
    for (std::size_t k = lo; k <= hi; ++k) s += pat.y[k];
    calc[i] = std::round(s / static_cast<float>(hi - lo + 1));
  }
  float ymax = 0.f;
  for (std::size_t i = 0; i < n; ++i) ymax = std::max({ymax, pat.y[i], calc[i]});
  const int row = static_cast<int>(std::trunc(ymax * 0.0625f));
  const float phase1[] = {9.0586f, 19.6043f, 20.2284f, 26.7617f, 27.2953f, 29.9257f, 34.1983f};
  const float phase2[] = {10.3371f, 18.1193f, 23.3771f, 26.2751f, 31.2453f};
  std::ostringstream f;
  char b[200];
  f << "BT86 with two phases\n";
  std::snprintf(b, sizeof b, "%3d%7zu%12.5f%12.5f%12.5f%12.5f%12.5f  CW\n", 2, n, 1.5406, 1.54439,
                0.0, 0.0, 0.0);
  f << b << "  7  5   0  0   1\n";
  std::snprintf(b, sizeof b, "%14.5f%14.5f\n", 0.0, 4.0);
  f << b << "     2Theta\tYobs\tYcalc\tYobs-Ycalc\tBackg\tPosr\tx\n";
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%12.4f\t%8.1f\t%8.1f\t%8.1f\t%8.1f\n", pat.x[i], pat.y[i], calc[i],
                  pat.y[i] - calc[i], 200.0);
    f << b;
  }
  for (float x : phase1) {
    std::snprintf(b, sizeof b, "%12.4f%37s%8d\t\t%3d%3d%3d\t\t%3d\n", x, "", 0, 1, 1, 0, 0);
    f << b;
  }
  for (float x : phase2) {
    std::snprintf(b, sizeof b, "%12.4f%37s%8d\t\t%3d%3d%3d\t\t%3d\n", x, "", -row, 2, 0, 0, 0);
    f << b;
  }
  fs::path out = dir / "bt86.prf";
  std::ofstream(out) << f.str();
  return out.string();
}

// The real scan as a profile file's plot: observed, calculated and
// difference curves, two rows of ticks, an excluded region.
class ExportRealOracle : public ExportOracle {
 protected:
  void SetUp() override {
    ExportOracle::SetUp();
    if (IsSkipped()) return;
    std::string prf = write_real_prf(dir_);
    if (prf.empty()) GTEST_SKIP() << "no " << real_uxd;
    fs::path prf_dir = dir_.parent_path() / (dir_.filename().string() + "-prf");
    fs::create_directory(prf_dir);
    fs::rename(prf, prf_dir / "bt86.prf");
    prf_dir_ = prf_dir;
    g::nperfiles = 0;
    g::PRFloaded = false;
    g::ProfilePRFactive = 0;
    g::PathSep = "/";  // as the start-up sets it on this host
    tvar_io_files::open_prf_file((prf_dir / "bt86.prf").string());
    ASSERT_TRUE(ui_script::boxes().empty());
    ASSERT_EQ(g::nperfiles, 1);
    tvar_graphics::plot_remake();
    ui::bitmap_image(g::PlotBitmap).save(QString::fromStdString((dir_ / "screen.png").string()));
  }
  void TearDown() override {
    std::error_code ec;
    if (!prf_dir_.empty()) fs::remove_all(prf_dir_, ec);
    ExportOracle::TearDown();
  }
  fs::path prf_dir_;
};

TEST_F(ExportRealOracle, EveryFormatOfARealScanOpensInAnIndependentReader) {
  const auto& add = g::ProfileAdd[1];
  EXPECT_EQ(add.ProfKind, "PRF");
  EXPECT_EQ(add.FileName, "bt86.prf");
  EXPECT_EQ(add.NRefl, 12);
  EXPECT_EQ(add.NExclReg, 1);
  const std::vector<Out> outs = {
      {fmt::PostScript, "plot.ps", {}},
      {fmt::PostScript, "plot.eps", {}},
      {fmt::PostScript, "plot.pdf", {}},
      {fmt::Svg, "plot.svg", {}},
      {fmt::Bitmap, "plot.png", {}},
      {fmt::Bitmap, "plot.bmp", {}},
      {fmt::Bitmap, "plot",
       [] {
         ui_script::now::choose_item(dlg::bitmap_options::Id, dlg::bitmap_options::Format, 1);
       }},  // PCX
      {fmt::Dxf, "plot.dxf", {}},
      {fmt::Cgm, "plot.cgm", {}, cgm_binary_direct},
      {fmt::Cgm, "plot_text.cgm", [] { cgm_options(2, 1); },
       "\"encoding\": \"clear text\", \"colours\": \"256\""},
  };
  std::string log;
  int rc = run_oracle(outs, "", log);
  if (rc == 77) GTEST_SKIP() << log;
  EXPECT_EQ(rc, 0) << log;
  std::cout << log;
  std::error_code ec;
  if (fs::exists(dir_ / "ps_rendered.png"))
    fs::copy_file(dir_ / "ps_rendered.png",
                  fs::path(TESSIVAR_SHOTS_DIR) / "export_real_ps_rendered.png",
                  fs::copy_options::overwrite_existing, ec);
}

TEST_F(ExportRealOracle, CgmOfARealScanOpensInLibreOffice) {
  const std::vector<Out> outs = {
      {fmt::Cgm, "plot.cgm", [] { cgm_options(1, 2); }, cgm_binary_direct}};
  std::string log;
  int rc = run_oracle(outs, "libreoffice", log);
  if (rc == 77) GTEST_SKIP() << log;
  EXPECT_EQ(rc, 0) << log;
  std::cout << log;
}

}  // namespace

namespace {

namespace cmd = command_ids;

// Both programs, through the root window's commands: print with the preset
// name, export to SVG, both cancels, the greyed sixth choice; the stamp is
// each program's own name and version.
TEST(ExportBothPrograms, PrintAndExportThroughTheRootWindow) {
  for (bool earlier : {false, true}) {
    ProgramRun run(earlier);
    const std::string stamp =
        std::string("Tessivar-2006 Version: ") + (earlier ? "0.35b" : "0.36b");
    const fs::path dir = run.dir();
    auto listing = [dir] {
      std::vector<std::string> out;
      for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".ps" || e.path().extension() == ".svg")
          out.push_back(e.path().filename().string());
      std::sort(out.begin(), out.end());
      return out;
    };
    int state = -1;
    ui_script::step([&] {
      ui_script::clear_boxes();  // the start-up's notes
      put_prf_profile(1);
      tvar_graphics::plot_remake();
      // Both cancels first: dialog 122, then the options dialog.
      ui_script::answer_dialog(dlg::export_format::Id, dlg::export_format::Cancel, [&] {
        state = ui::dialog_field_state(dlg::export_format::WindowsMetafile);
      });
      ui_script::command(cmd::SaveGraphic);
      ui_script::answer_dialog(dlg::export_format::Id, dlg::export_format::Ok, [] {
        ui_script::now::click_check(dlg::export_format::Id, dlg::export_format::Svg, true);
      });
      ui_script::answer_dialog(dlg::svg_options::Id, dlg::svg_options::Cancel);
      ui_script::command(cmd::SaveGraphic);
      ui_script::answer_dialog(dlg::postscript_options::Id, dlg::postscript_options::Cancel);
      ui_script::command(cmd::Print);
    });
    ui_script::step([&] {
      EXPECT_EQ(state, 0) << "the Windows metafile choice is greyed";
      EXPECT_TRUE(listing().empty()) << earlier;
      for (const auto& b : ui_script::boxes()) ADD_FAILURE() << b.title << ": " << b.text;
      ui_script::answer_dialog(dlg::postscript_options::Id, dlg::postscript_options::Ok);
      ui_script::command(cmd::Print);
    });
    ui_script::step([&] {
      EXPECT_EQ(listing(), std::vector<std::string>{"filename.ps"}) << earlier;
      EXPECT_EQ(ui::hardcopy_last_page().prims.back().text, stamp);
      ui_script::answer_dialog(dlg::export_format::Id, dlg::export_format::Ok, [] {
        ui_script::now::click_check(dlg::export_format::Id, dlg::export_format::Svg, true);
      });
      ui_script::answer_dialog(dlg::svg_options::Id, dlg::svg_options::Ok);
      ui_script::command(cmd::SaveGraphic);
    });
    ui_script::step([&] {
      EXPECT_EQ(listing(), (std::vector<std::string>{"filename.ps", "filename.svg"})) << earlier;
      EXPECT_EQ(ui::hardcopy_driver(), ui::driver::Svg);
      EXPECT_EQ(ui::hardcopy_last_page().prims.back().text, stamp);
      EXPECT_TRUE(ui_script::boxes().empty());
    });
    run.run();
  }
}

}  // namespace
