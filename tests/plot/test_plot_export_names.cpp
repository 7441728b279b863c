// Names typed into the options dialog of every export kind and of print, of
// the plot and of the 3-D model, through the script front: one table of
// rows (command, name, expected). A name is written under exactly the name
// typed, or refused before anything is written with a box that names it and
// says why; never cut into another name, never a question about a file the
// user did not name. Beside each name stands a file at the name a cut to
// the old 250 bytes would have made, and a listing of the run's folders
// before and after each row shows that nothing else was written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "plot/profile_fixtures.h"
#include "plot/tvar_3dmodel.h"
#include "plot/tvar_graphics.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "ui/ui_script.h"
#include "utilities/text_model.h"

namespace {

namespace fs = std::filesystem;
namespace g = tvar_param_global;
namespace dlg = dialog_ids;
namespace m3 = tvar_3dmodel;

// One row: the command, the name typed into its options dialog and what
// must come of it: "" for the file written under exactly that name, else
// the sentence of the one box that refuses it.
struct Row {
  std::string command;
  std::string name;
  std::string refusal;
};

// A command of the table: the options dialog the name is typed into, the
// extension its names carry (so that the file is the name typed) and how it
// is started.
struct Command {
  std::string name;
  int dialog;
  std::string extension;
  std::function<void()> start;
};

void export_plot(int format) {
  ui_script::answer_dialog(dlg::export_format::Id, dlg::export_format::Ok, [format] {
    ui_script::now::click_check(dlg::export_format::Id, format, true);
  });
  tvar_graphics::exporttofile();
}

void export_model(int format) {
  ui_script::answer_dialog(dlg::export_format::Id, dlg::export_format::Ok, [format] {
    ui_script::now::click_check(dlg::export_format::Id, format, true);
  });
  m3::m3d_saveasfile();
}

std::vector<Command> commands() {
  namespace fmt = dlg::export_format;
  struct Kind {
    const char* ext;
    int format, dialog;
  };
  const Kind kinds[] = {
      {"ps", fmt::PostScript, dlg::postscript_options::Id},
      {"eps", fmt::PostScript, dlg::postscript_options::Id},
      {"pdf", fmt::PostScript, dlg::postscript_options::Id},
      {"svg", fmt::Svg, dlg::svg_options::Id},
      {"png", fmt::Bitmap, dlg::bitmap_options::Id},
      {"bmp", fmt::Bitmap, dlg::bitmap_options::Id},
      {"pcx", fmt::Bitmap, dlg::bitmap_options::Id},
      {"dxf", fmt::Dxf, dlg::dxf_options::Id},
      {"cgm", fmt::Cgm, dlg::cgm_options::Id},
  };
  std::vector<Command> out;
  for (const Kind& k : kinds) {
    const int f = k.format;
    out.push_back({std::string("plot export ") + k.ext, k.dialog, k.ext, [f] { export_plot(f); }});
    out.push_back(
        {std::string("model export ") + k.ext, k.dialog, k.ext, [f] { export_model(f); }});
  }
  out.push_back(
      {"plot print", dlg::postscript_options::Id, "ps", [] { tvar_graphics::print_graph(); }});
  out.push_back({"model print", dlg::postscript_options::Id, "ps", [] { m3::m3d_printmodel(); }});
  return out;
}

// The characters the names are made of, 1 to 4 bytes each.
const char* const kCharacters[] = {"a", "\xC3\x85", "\xE6\xB8\xAC", "\xF0\x9F\x94\xAC"};

// `bytes` bytes of whole characters `ch`, led by as many 'a's as they leave.
std::string filled(const std::string& ch, std::size_t bytes) {
  std::string s;
  while (s.size() + ch.size() <= bytes) s += ch;
  return std::string(bytes - s.size(), 'a') + s;
}

// A relative folder path of `bytes` bytes: folders of at most 60 bytes of
// whole characters `ch`.
std::string folder_path(const std::string& ch, std::size_t bytes) {
  std::string p;
  while (p.size() < bytes) {
    if (!p.empty()) p += '/';
    p += filled(ch, std::min<std::size_t>(60, bytes - p.size()));
  }
  return p;
}

std::string with_thousands(std::size_t n) {
  std::string d = std::to_string(n);
  for (std::size_t i = d.size(); i > 3; i -= 3) d.insert(i - 3, ",");
  return d;
}

std::string name_too_long(const std::string& path, const std::string& part, bool last) {
  return "The file " + path + " cannot be used: " + (last ? "its name " : "the folder name ") +
         part + " is " + std::to_string(part.size()) + " bytes long, and a name holds 255 at most.";
}

// The rows of one command, the folders they need made in `dir` (the current
// folder of the run).
std::vector<Row> rows_of(const Command& c, const fs::path& dir) {
  std::vector<Row> rows;
  const std::string ext = "." + c.extension;
  // Names of 249 to 256 bytes; a name holds 255 at most.
  for (const std::string ch : kCharacters)
    for (std::size_t bytes = 249; bytes <= 256; ++bytes) {
      const std::string name = filled(ch, bytes - ext.size()) + ext;
      rows.push_back({c.name, name, bytes <= 255 ? "" : name_too_long(name, name, true)});
    }
  // Folder paths of 251 to 1,000 bytes, relative and absolute, of 1- and
  // 3-byte characters; among them the five folders of 60 letters.
  for (const char* ch : {"a", "\xE6\xB8\xAC"})
    for (std::size_t bytes : {251u, 256u, 304u, 500u, 1000u}) {
      const std::string rel = folder_path(ch, bytes);
      rows.push_back({c.name, rel + "/plot" + ext, ""});
      const std::string abs = dir.string() + "/" + folder_path(ch, bytes - dir.string().size() - 1);
      rows.push_back({c.name, abs + "/plot" + ext, ""});
    }
  // A folder name longer than a name can be, and a path longer than a path
  // can be: refused before any folder is looked at.
  const std::string folder = filled("\xE6\xB8\xAC", 256);
  const std::string in_long = "short/" + folder + "/plot" + ext;
  rows.push_back({c.name, in_long, name_too_long(in_long, folder, false)});
  std::string deep = folder_path("d", 4100 - 5 - ext.size()) + "/plot" + ext;
  rows.push_back({c.name, deep,
                  "The file " + deep + " cannot be used: its path is " +
                      with_thousands(deep.size()) +
                      " bytes long, and a path holds 4,095 at most."});
  return rows;
}

// The name a field of 250 bytes would have kept of `typed`, with the
// extension the driver then gives a name without its own.
std::string cut_name(const std::string& typed, const std::string& ext) {
  std::string cut = text_model::cut(typed, 250);
  if (!cut.ends_with("." + ext)) cut += "." + ext;
  return cut;
}

// Every entry under `dir` (folders too), as paths relative to it.
std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out.push_back(e.path().lexically_relative(dir).string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ExportNames : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tessivar-names-XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = fs::current_path();
    fs::current_path(dir_);
    profile_fixtures::start_program();
    g::OsCode = ui::OsUnix;
    g::ProgName = "Tessivar";
    g::Version = "2.1";
    // The plot: one short pattern; the model: a 3 x 5 series.
    profile_fixtures::put_data_profile(1, 101, 20.f, 0.5f);
    tvar_graphics::plot_remake();
    g::xdata = {20.f, 20.5f, 21.f, 21.5f, 22.f};
    g::ydata = {1.f, 2.f, 3.f};
    g::zdata = {{1.f, 2.f, 3.f, 2.f, 1.f}, {2.f, 4.f, 6.f, 4.f, 2.f}, {1.f, 3.f, 5.f, 3.f, 1.f}};
    g::ZLabel = "Pattern";
    m3::model3d_buildmodel();
    m3::state().ObsElevation = 22.5f;
    m3::state().ObsRotation = -45.f;
    m3::state().ObsDistance = 20.f;
    m3::state().LightElevation = 45.f;
    m3::state().LightRotation = 0.f;
    // Small pictures and flat facets: what is drawn does not matter here,
    // only where it goes.
    ui::hardcopy_options().bitmap_width = 80;
    ui::hardcopy_options().bitmap_height = 60;
    m3::state().RenderMethod = 3;
    m3::model3d_obscalcpos();
    m3::model3d_litcalcpos();
  }
  void TearDown() override {
    std::error_code ec;
    fs::current_path(old_, ec);
    fs::remove_all(dir_, ec);
  }
  fs::path dir_, old_;
};

// The figures of a command's rows.
struct Figures {
  int tried = 0, kept = 0, refused = 0, others = 0;
};

TEST_P(ExportNames, EachNameIsWrittenWholeOrRefusedWithItsReason) {
  const Command c = commands()[static_cast<std::size_t>(GetParam())];
  SCOPED_TRACE(c.name);
  Figures f;
  for (const Row& row : rows_of(c, dir_)) {
    SCOPED_TRACE(row.name);
    const fs::path file = fs::path(row.name).is_absolute() ? fs::path(row.name) : dir_ / row.name;
    if (row.refusal.empty()) fs::create_directories(file.parent_path());
    // The file a cut would have made stands beside it, to be neither asked
    // about nor written.
    const fs::path cut = cut_name(row.name, c.extension);
    const fs::path decoy = cut.is_absolute() ? cut : dir_ / cut;
    std::error_code ec;
    const bool decoyed = decoy != file && fs::is_directory(decoy.parent_path(), ec) &&
                         decoy.filename().string().size() <= 255;
    if (decoyed) std::ofstream(decoy) << "decoy\n";
    const std::vector<std::string> before = listing(dir_);
    ui_script::clear_boxes();
    const std::string typed = row.name;
    ui_script::answer_dialog(c.dialog, dlg::driver_options::Ok, [&c, typed] {
      ui_script::now::type_text(c.dialog, dlg::driver_options::FileName, typed);
    });
    c.start();

    std::vector<std::string> want = before;
    if (row.refusal.empty()) {
      want.push_back(file.lexically_relative(dir_).string());
      std::sort(want.begin(), want.end());
      EXPECT_TRUE(ui_script::boxes().empty()) << ui_script::boxes().front().text;
      EXPECT_GT(fs::file_size(file, ec), 0u) << "written under the name typed";
    } else {
      ASSERT_EQ(ui_script::boxes().size(), 1u);
      EXPECT_EQ(ui_script::boxes()[0].title, "Error Message");
      EXPECT_EQ(ui_script::boxes()[0].text, row.refusal);
    }
    const std::vector<std::string> after = listing(dir_);
    EXPECT_EQ(after, want) << "nothing but the file named is written";
    if (decoyed) EXPECT_EQ(read(decoy), "decoy\n");
    ++f.tried;
    if (!row.refusal.empty() && ui_script::boxes().size() == 1 &&
        ui_script::boxes()[0].text == row.refusal)
      ++f.refused;
    else if (row.refusal.empty() && fs::exists(file))
      ++f.kept;
    std::vector<std::string> others;
    std::set_difference(after.begin(), after.end(), want.begin(), want.end(),
                        std::back_inserter(others));
    f.others += static_cast<int>(others.size());
    fs::remove(file, ec);
    if (decoyed) fs::remove(decoy, ec);
  }
  std::cout << c.name << ": names tried " << f.tried << ", kept whole " << f.kept
            << ", refused with a reason " << f.refused << ", other files written " << f.others
            << "\n";
  EXPECT_EQ(f.kept + f.refused, f.tried);
  EXPECT_EQ(f.others, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ExportNames,
                         ::testing::Range(0, static_cast<int>(commands().size())),
                         [](const auto& info) {
                           std::string n = commands()[static_cast<std::size_t>(info.param)].name;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

}  // namespace
