// The vector files as people open them: a plot of texts (a data file's
// title in UTF-8 of several scripts, underlined, the program's own Latin-1
// axis title, a turned label longer than the picture) and a plot of marks
// only, each exported through the command as PostScript, EPS, PDF and SVG
// and read back by the readers at hand (vector_readers.py): ghostscript,
// pdftotext, pdffonts, qpdf, mutool, rsvg-convert, xmllint, LibreOffice
// Draw and Inkscape. Each file is held to the page as the screen paints it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
using namespace profile_fixtures;

// The data file's title: Latin, Greek, Cyrillic, symbols, what XML and
// PostScript take apart, and two CJK characters the kit's faces have no
// glyph for, drawn in the system's face for them (the screen and every file
// alike; the face's missing glyph where the system has none).
const char* const title =
    "\xC3\x85ngstr\xC3\xB6m \xC2\xB5m 90\xC2\xB0 \xCE\xB8 "
    "\xCE\xB1\xCE\xB2\xCE\xB3 \xD0\x9F\xD1\x80\xD0\xB8 (a) & <b> "
    "\xE4\xB8\xAD\xE6\x96\x87";
// The program's own axis title, in Latin-1, and as it reads.
const char* const x_title = "d-spacing (\xC5)";
const char* const x_title_read = "d-spacing (\xC3\x85)";

class VectorExport : public export_run::ExportRun {
 protected:
  void SetUp() override {
    if (access(python, X_OK) != 0) GTEST_SKIP() << "no system Python";
    ExportRun::SetUp();
  }

  // A profile file titled in UTF-8 with the title underlined, the X axis
  // titled in Latin-1 and the Y axis with a label longer than the picture.
  void texts_plot() {
    put_prf_profile(1);
    g::ProfileBas[1].title = title;
    g::Prefs.TitleStyle = 4;  // underlined
    g::XTitle = x_title;
    g::YTitle.clear();
    for (int i = 0; i < 4; ++i)
      g::YTitle +=
          "Intensit\xE4t (\xB5"
          "A) over the d-spacing (\xC5) ";
    tvar_graphics::plot_remake();
  }
  // Two data files drawn with marks only, apart on the plot.
  void marks_plot() {
    for (int k = 1; k <= 2; ++k) {
      put_data_profile(k, 61, 10.f, 1.5f, 0.f, "marks" + std::to_string(k) + ".dat");
      g::typebas& b = g::ProfileBas[static_cast<std::size_t>(k)];
      for (float& y : b.y) y += 1500.f * static_cast<float>(k - 1);
      set_limits(b);
      g::PlotStyle& st = g::Prefs.ProfStyle[static_cast<std::size_t>(k - 1)];
      st.MarkerType = 2;  // circle
      st.MarkerSize = 6;
      st.LineType = -1;
    }
    g::nperfiles = 2;
    tvar_initialize::set_mode_multi();
    tvar_graphics::plot_remake();
  }

  // Exports the plot as `name` through the command (format choice
  // `field`), keeps the page as the screen paints it and notes the file in
  // the manifest.
  void export_file(int field, const std::string& name, const char* kind) {
    export_as(field, 1, name.c_str());
    ASSERT_TRUE(fs::exists(dir_ / name)) << name;
    const ui::Picture& page = ui::hardcopy_last_page();
    painted(page, 1).save(QString::fromStdString((dir_ / (name + ".screen.png")).string()));
    const std::string ext = fs::path(name).extension().string().substr(1);
    const ui::PageMapping m = ui::hardcopy_page_mapping(ext);
    std::ostringstream js;
    js << std::setprecision(9) << "{\"file\": \"" << name << "\", \"format\": \"" << ext
       << "\", \"kind\": \"" << kind << "\", \"page\": [" << m.page_w << ", " << m.page_h
       << "], \"rect\": [" << m.x << ", " << m.y << ", " << m.w << ", " << m.h << "]";
    // Every text of the page as the screen shows it, and the title's place.
    js << ", \"page_texts\": [";
    bool first = true;
    for (const ui::Primitive& p : page.prims) {
      if (p.type != ui::PrimType::Text || p.text.empty()) continue;
      js << (first ? "" : ", ") << std::quoted(text_model::to_utf8(text_model::shown(p.text)));
      first = false;
      if (p.role == ui::Role::Title) {
        title_at_ = "{\"at\": [" + std::to_string(p.pts[0].x) + ", " + std::to_string(p.pts[0].y) +
                    "], \"height\": " + std::to_string(p.char_height) + "}";
        // The families of the faces its runs are laid out in.
        ui::detail::faces::TextLayout t;
        ui::detail::faces::layout(p, t);
        title_faces_.clear();
        for (const ui::detail::faces::Run& r : t.runs) {
          const std::string f = r.face ? r.face->family : t.face->family;
          if (title_faces_.find("\"" + f + "\"") == std::string::npos)
            title_faces_ += (title_faces_.empty() ? "\"" : ", \"") + f + "\"";
        }
      }
    }
    js << "]";
    if (std::string(kind) == "texts")
      js << ", \"texts\": [" << std::quoted(title) << ", " << std::quoted(x_title_read)
         << ", \"Tessivar 2.1\"], \"title\": " << title_at_ << ", \"title_faces\": ["
         << title_faces_ << "]";
    // The marks that lie whole inside their clip rectangle.
    js << ", \"marks\": [";
    first = true;
    for (const ui::Primitive& p : page.prims) {
      if (p.type != ui::PrimType::Marker || p.marker == 0) continue;
      const float r = p.marker_size;
      for (const ui::GPoint& q : p.pts) {
        if (p.clipped && (q.x - r < p.clip_lo.x || q.x + r > p.clip_hi.x || q.y - r < p.clip_lo.y ||
                          q.y + r > p.clip_hi.y))
          continue;
        js << (first ? "" : ", ") << "[" << q.x << ", " << q.y << ", " << (p.colour & 0xFF) << ", "
           << (p.colour >> 8 & 0xFF) << ", " << (p.colour >> 16 & 0xFF) << "]";
        first = false;
      }
    }
    js << "]}";
    entries_.push_back(js.str());
  }

  // Runs the readers on the files noted (mode "readers" or "importers");
  // their exit code, 77 when a reader is missing.
  int run_oracle(const std::string& mode, std::string& log) {
    std::ofstream man(dir_ / "manifest.json");
    man << "{\"files\": [";
    for (std::size_t i = 0; i < entries_.size(); ++i) man << (i ? ",\n" : "") << entries_[i];
    man << "]}\n";
    man.close();
    return run_oracle_script("vector_readers.py", dir_.string() + " " + mode, "readers.log", log);
  }

  std::vector<std::string> entries_;
  std::string title_at_, title_faces_;
};

// Every file parses in every reader without a word on its error output;
// the texts read back as the screen shows them (pdftotext, ghostscript's
// text device, the SVG's text elements), in fonts embedded as fonts (no
// Type 3: pdffonts, also of ghostscript's PDF of the PostScript), drawn
// where the screen draws them, as wide and underlined; nothing is drawn
// past the picture (the A4 margins stay blank, the EPS's ink lies in its
// bounding box); every mark of the marks-only plot is drawn and none reads
// as text.
TEST_F(VectorExport, TextsAndMarksShowAsOnTheScreenInEveryReader) {
  texts_plot();
  for (const char* name : {"texts.ps", "texts.eps", "texts.pdf"})
    export_file(fmt::PostScript, name, "texts");
  export_file(fmt::Svg, "texts.svg", "texts");
  marks_plot();
  for (const char* name : {"marks.ps", "marks.eps", "marks.pdf"})
    export_file(fmt::PostScript, name, "marks");
  export_file(fmt::Svg, "marks.svg", "marks");
  std::string log;
  const int rc = run_oracle("readers", log);
  if (rc == 77) GTEST_SKIP() << log;
  EXPECT_EQ(rc, 0) << log;
}

// LibreOffice Draw and Inkscape, each in one run over a PDF and an SVG of
// each plot: the PDF's texts come in as text in the screen's face, every
// mark of the marks-only plot shows, and their renders put the title where
// the screen has it, as wide.
TEST_F(VectorExport, LibreOfficeAndInkscapeTakeTheTextsAsTextAndEveryMark) {
  texts_plot();
  export_file(fmt::PostScript, "texts.pdf", "texts");
  export_file(fmt::Svg, "texts.svg", "texts");
  marks_plot();
  export_file(fmt::PostScript, "marks.pdf", "marks");
  export_file(fmt::Svg, "marks.svg", "marks");
  std::string log;
  const int rc = run_oracle("importers", log);
  if (rc == 77) GTEST_SKIP() << log;
  EXPECT_EQ(rc, 0) << log;
}

}  // namespace
