// The faces of the texts of a drawing (DXF) and a metafile (CGM) as the
// export command writes them: each DXF TEXT in the text style of the face
// the screen draws its characters in, one TEXT for each run of one face (so
// that a title of Latin, CJK and Devanagari is several, and a text of one
// face one), the TEXTs of a text giving it back in its order; each CGM text
// in the font of the face of its glyphs; and LibreOffice's drawing of the
// DXF placing each run of the mixed title where the screen places it. Read
// back by export_faces_oracle.py (ezdxf, the CGM reader, fontconfig,
// fontTools, LibreOffice and poppler).

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "plot/export_run.h"
#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "ui/ui_faces.h"
#include "ui/ui_script.h"
#include "utilities/text_model.h"

namespace {

namespace fs = std::filesystem;
namespace g = tvar_param_global;
namespace dlg = dialog_ids;
namespace fmt = dlg::export_format;
namespace faces = ui::detail::faces;
namespace tm = text_model;

// The title: Latin, CJK and Devanagari, with a dash between.
const std::string mixed_title =
    "Quartz \xE7\x9F\xB3\xE8\x8B\xB1 \xE2\x80\x94 "
    "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA5\x82\xE0\xA4\xA8\xE0\xA4\xBE";

std::string json_text(const std::string& utf8) {
  std::ostringstream o;
  o << std::quoted(utf8);  // the texts here hold no control character
  return o.str();
}

class ExportFaces : public export_run::ExportRun {
 protected:
  void SetUp() override {
    if (access(python, X_OK) != 0) GTEST_SKIP() << "no system Python";
    ExportRun::SetUp();
  }

  // A multi plot under the mixed title in the kit's default face for it
  // (the mono family's), its legend in the oblique sans face: a Latin file name, a CJK one and a
  // Devanagari one (texts all in one face the kit's families lack); the scales and labels in the
  // kit's defaults.
  static void show() {
    tvar_initialize::preferences_default();
    g::Prefs.TitlePos = 3;
    g::Prefs.LegendFont = 2;
    g::Prefs.LegendStyle = 3;
    g::Prefs.TitleMulti = mixed_title;
    const std::vector<std::string> names = {
        "quartz_300K.dat", "\xE7\x9F\xB3\xE8\x8B\xB1",
        "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA5\x82\xE0\xA4\xA8\xE0\xA4\xBE"};
    for (std::size_t k = 1; k <= names.size(); ++k) {
      profile_fixtures::put_data_profile(static_cast<int>(k), 40, 10.f, 2.f,
                                         0.3f * static_cast<float>(k));
      g::ProfileAdd[k].FileName = names[k - 1];
    }
    g::nperfiles = static_cast<int>(names.size());
    tvar_initialize::set_mode_multi();
    tvar_graphics::plot_remake();
  }

  void export_as(int field, const std::string& name) {
    ExportRun::export_as(field, dlg::driver_options::Ok, nullptr, [name] {
      ui_script::now::type_text(ui::dialog_current(), dlg::driver_options::FileName, name);
    });
    ASSERT_TRUE(fs::exists(dir_ / name)) << name;
  }

  // The texts of a page that draw, as the kit lays them out: each text
  // with its angle, for each code point the face of its run (file and
  // number in it) and where its cluster starts along the baseline, and
  // where the text ends (fractions of the page's width and height).
  static std::string texts_of(const ui::Picture& page) {
    std::ostringstream js;
    js << std::setprecision(9) << "[";
    bool first = true;
    for (const ui::Primitive& p : page.prims) {
      faces::TextLayout t;
      if (p.type != ui::PrimType::Text || p.xor_mode || !faces::layout(p, t)) continue;
      js << (first ? "" : ",") << "{\"text\": " << json_text(tm::to_utf8(t.text))
         << ", \"angle\": " << p.angle << ", \"faces\": [";
      first = false;
      for (std::size_t i = 0; i < t.text.size(); ++i) {
        const faces::Face* f = t.face;
        for (const faces::Run& r : t.runs)
          if (i >= r.from && i < r.to && r.face) f = r.face;
        js << (i ? "," : "") << "[" << json_text(f->file) << "," << f->index << "]";
      }
      const double scale = t.em * t.stretch, w = page.width, h = page.height;
      js << "], \"x\": [";
      for (std::size_t i = 0; i < t.text.size(); ++i)
        js << (i ? "," : "") << t.at(t.char_x[i] * scale, 0).x / w;
      const ui::GPoint end = t.at(t.width, 0);
      js << "], \"end\": " << end.x / w << ", \"baseline\": " << end.y / h << "}";
    }
    js << "]";
    return js.str();
  }

  // The page in DXF and binary CGM, and as the screen paints it (a
  // bitmap of the drawing area's 1200 by 800); the manifest; the oracle in
  // `mode`.
  void expect_oracle(const std::string& mode) {
    show();
    ui::hardcopy_options().cgm_binary = true;
    export_as(fmt::Dxf, "faces.dxf");
    const std::string dxf_texts = texts_of(ui::hardcopy_last_page());
    export_as(fmt::Cgm, "faces.cgm");
    const std::string cgm_texts = texts_of(ui::hardcopy_last_page());
    ui::HardcopyOptions& o = ui::hardcopy_options();
    o.bitmap_width = 1200;
    o.bitmap_height = 800;
    export_as(fmt::Bitmap, "screen_export.png");
    const ui::Picture& screen = ui::hardcopy_last_page();
    profile_fixtures::painted(screen, 1).save(
        QString::fromStdString((dir_ / "screen.png").string()));
    EXPECT_TRUE(ui_script::boxes().empty());
    std::ofstream(dir_ / "manifest.json")
        << "{\"title\": " << json_text(tm::to_utf8(tm::shown(mixed_title)))
        << ", \"dxf\": {\"file\": \"faces.dxf\", \"texts\": " << dxf_texts
        << "}, \"cgm\": {\"file\": \"faces.cgm\", \"texts\": " << cgm_texts
        << "}, \"screen\": {\"file\": \"screen.png\", \"texts\": " << texts_of(screen)
        << "}, \"background\": " << screen.prims.front().colour << "}";
    std::string log;
    const int rc =
        run_oracle_script("export_faces_oracle.py", dir_.string() + " " + mode, "oracle.log", log);
    if (rc == 77) GTEST_SKIP() << log;
    EXPECT_EQ(rc, 0) << log;
    std::cout << log;
  }
};

// ezdxf's reading of the DXF and the CGM reader's of the metafile, each
// text's face held to the layout's and to fontconfig's and fontTools'
// reading of the face's file.
TEST_F(ExportFaces, EachTextIsInTheFaceOfItsGlyphs) { expect_oracle("faces"); }

// LibreOffice Draw's drawing of the DXF: each run of the mixed title where
// the screen places it.
TEST_F(ExportFaces, LibreOfficePlacesEachRunOfTheTitleAsTheScreen) { expect_oracle("libreoffice"); }

}  // namespace
