// Texts no exported file may be broken by: line ends, the escapes and
// comments of each format's syntax, markup, control characters, UTF-8 in
// several scripts, Latin-1, an empty text and a very long one, as data
// files' titles and as file names in the legend, on a few pages exported
// through the export command in every vector format (PostScript, EPS, PDF,
// SVG, DXF, binary CGM) and read back by the independent readers of
// export_texts_oracle.py. Each page is also exported with a twin of every
// text (the same letters with each sign of syntax turned into a plain
// letter), so that the oracle can tell what the texts alone made of a file,
// and painted by the screen's own renderer, against which each reader's
// picture is held. Texts of the scripts the kit's families have no face for
// (Japanese, Chinese, Korean, Devanagari, Thai, Bengali, Tamil, Latin with
// CJK), of vowels a face draws in two parts (Thai, Lao, Bengali, Tamil) and
// a text of combining marks alone go on pages of their own, read where the
// system has their faces.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "plot/export_run.h"
#include "plot/profile_fixtures.h"
#include "plot/tvar_graphics.h"
#include "resources/dialog_ids.h"
#include "state/tvar_initialize.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "ui/ui_script.h"
#include "utilities/text_model.h"

namespace {

namespace fs = std::filesystem;
namespace g = tvar_param_global;
namespace dlg = dialog_ids;
namespace fmt = dlg::export_format;
namespace tm = text_model;
using namespace std::string_literals;

struct Hostile {
  const char* what;
  std::string bytes;
};

std::string ten_thousand() {
  std::string s;
  for (int i = 0; s.size() < 10000; ++i) s += "long" + std::to_string(i % 10) + " ";
  s.resize(10000);
  return s;
}

// The table: what each text stands for and its bytes.
const std::vector<Hostile>& hostile_texts() {
  static const std::vector<Hostile> t = {
      {"line feed", "before\nafter"},
      {"carriage return", "before\rafter"},
      {"CR LF", "before\r\nafter"},
      {"per cent", "100% of 5 %s %d %%"},
      {"DXF control codes", "%%d %%p %%u %%c %%%"},
      {"end of file on its own line", "stop\n%%EOF\nend"},
      {"a DXF entity and its end",
       "x\n  0\nCIRCLE\n  8\nINJECTED\n 10\n600\n 20\n400\n 40\n300\n  0\nEOF\n"},
      {"strings of PostScript and PDF",
       "( open ) ) showpage ( \\ \\\\ \\) \\n ) Tj /injected 0 0 9999 9999 re f BT ( x"},
      {"markup",
       "<injected/><g onload=\"x\"><rect/></g> \" injected=\"1 & &amp; &#0; &bogus; ' ]]> <!-- x"},
      {"tabs and control characters", "\ttab\x01\x02\x07\x08\x0b\x0c\x1b\x7f end\x00nul"s},
      {"UTF-8 in several scripts",
       "\xC3\x85ngstr\xC3\xB6m \xC2\xB5m 90\xC2\xB0 \xC2\xB1 \xCE\xB8 \xCE\xB1\xCE\xB2\xCE\xB3 "
       "\xD0\x96\xD1\x91\xD0\xBB\xD1\x82\xD1\x8B\xD0\xB9 \xE6\xBC\xA2\xE5\xAD\x97 \xE2\x9C\x93 "
       "\xF0\x9F\x98\x80"},
      {"Latin-1", "\xC5ngstr\xF6m \xB5m 90\xB0 d-spacing (\xC5) TOF (\xB5sec)"},
      // Right-to-left runs holding numbers, in a left-to-right text and alone.
      {"Arabic in a left-to-right text",
       "Sample \xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9 25 K, scan 3"},
      {"Hebrew alone",
       "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA \xD7\xA1\xD7\xA8\xD7\x99\xD7\xA7\xD7\x94 45"},
      {"combining accents", "Cafe\xCC\x81 n\xCC\x83 A\xCC\x8A"},
      {"ligatures", "multi file profile office affluent"},
      {"a ZWJ sequence",
       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 family"},
      // Marks of direction and selectors, and right-to-left paragraphs whose
      // first or last character has no direction of its own or whose end is
      // Latin.
      {"an override",
       "abc\xE2\x80\xAE"
       "fed.txt"},
      {"an isolate", "x\xE2\x81\xA7\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 12\xE2\x81\xA9y"},
      {"variation selectors", "\xE2\x98\x83\xEF\xB8\x8E \xE2\x98\x83\xEF\xB8\x8F"},
      {"Persian with a Latin end",
       "\xD9\x86\xD9\x85\xD9\x88\xD9\x86\xD9\x87 \xDB\xB2\xDB\xB5 "
       "\xDA\xA9\xD9\x84\xD9\x88\xDB\x8C\xD9\x86 at 25 K"},
      {"Hebrew ending in a full stop",
       "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA \xD7\xA1\xD7\xA8\xD7\x99\xD7\xA7\xD7\x94 45."},
      {"Arabic after a dash", "-\xD8\xB9\xD9\x8A\xD9\x86\xD8\xA9 7 (1)"},
      {"a Hebrew file name", "\xD7\xA1\xD7\xA8\xD7\x99\xD7\xA7\xD7\x94_3.dat"},
      {"empty", ""},
      {"10,000 characters", ten_thousand()},
  };
  return t;
}

// Texts of scripts that no face of the kit's families has, each with the
// Debian package of a face that has them: drawn where the system has such
// a face, each character in the first face fontconfig offers for it.
struct Script {
  const char* what;
  std::string bytes;
  const char* package;
  // Whether a reader that sets texts anew in faces of its own shows it as
  // the screen does: marks with no base it sets on a dotted circle.
  bool anew = true;
  // Whether LibreOffice's import of a PDF keeps the order of the code
  // points of each of its glyphs: a glyph that stands for several it sets
  // in another order.
  bool lo_pdf = true;
};
const std::vector<Script>& script_texts() {
  static const std::vector<Script> t = {
      {"Japanese",
       "\xE7\x9F\xB3\xE8\x8B\xB1\xE3\x81\xAE\xE6\xB8\xAC\xE5\xAE\x9A \xE8\xA9\xA6\xE6\x96\x99 12",
       "fonts-noto-cjk"},
      {"Chinese", "\xE6\xA0\xB7\xE5\x93\x81 \xE6\xB5\x8B\xE9\x87\x8F 25 K", "fonts-noto-cjk"},
      {"Korean", "\xEC\x8B\x9C\xEB\xA3\x8C \xEC\xB8\xA1\xEC\xA0\x95 3", "fonts-noto-cjk"},
      {"Devanagari",
       "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA5\x82\xE0\xA4\xA8\xE0\xA4\xBE "
       "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA5\x87\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0 25 K",
       "fonts-lohit-deva"},
      {"Thai",
       "\xE0\xB8\x95\xE0\xB8\xB1\xE0\xB8\xA7\xE0\xB8\xAD\xE0\xB8\xA2\xE0\xB9\x88\xE0\xB8\xB2\xE0"
       "\xB8\x87 "
       "\xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88 3",
       "fonts-tlwg-garuda-ttf"},
      {"Latin and CJK", "Quartz \xE7\x9F\xB3\xE8\x8B\xB1 25 K \xE6\xB8\xAC\xE5\xAE\x9A",
       "fonts-noto-cjk"},
      // Vowels a face draws in two parts, with more glyphs than code points:
      // each cluster's text once.
      {"Thai of split vowels",
       "\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3 \xE0\xB8\x84\xE0\xB9\x88\xE0\xB8\xB3 "
       "\xE0\xB8\x97\xE0\xB8\xB3 \xE0\xB8\x81\xE0\xB9\x8A\xE0\xB8\xB2\xE0\xB8\x8B 3",
       "fonts-tlwg-garuda-ttf", true, false},
      {"Lao", "\xE0\xBA\xA5\xE0\xBA\xB3 1", "fonts-lao"},
      {"Bengali", "\xE0\xA6\x95\xE0\xA7\x8B\xE0\xA6\xA8 2", "fonts-lohit-beng-bengali"},
      {"Tamil", "\xE0\xAE\x95\xE0\xAF\x8A\xE0\xAE\x9F\xE0\xAF\x81 4", "fonts-lohit-taml", true,
       false},
      // Marks with no base: every glyph of the cluster stands for its own.
      {"combining marks only", "\xCC\x81\xCC\x88\xCC\xA3\xCC\xA7\xCC\x8A\xD9\x91", "", false},
  };
  return t;
}

const Hostile& text_of(const std::string& what) {
  for (const Hostile& h : hostile_texts())
    if (what == h.what) return h;
  throw std::runtime_error("no hostile text " + what);
}

const Script& script_of(const std::string& what) {
  for (const Script& h : script_texts())
    if (what == h.what) return h;
  throw std::runtime_error("no script text " + what);
}

// Whether a code point is a right-to-left letter (Hebrew, Arabic and their
// presentation forms) or a mark of direction.
bool directional(char32_t c) {
  return (c >= 0x590 && c <= 0x8FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF) || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// A sign of no syntax of the same bidirectional class as a sign of ASCII
// (and, for a bracket, its pair): the twin of a text of right-to-left
// letters or marks of direction is laid out as the text is.
char32_t same_class(char32_t c) {
  switch (c) {
    case U'+':
      return U'\u207A';
    case U'-':
      return U'\u207B';
    case U'#':
    case U'$':
    case U'%':
      return U'\u2030';
    case U',':
    case U'.':
    case U'/':
    case U':':
      return U'\u060C';
    case U'(':
    case U'[':
    case U'{':
      return U'\u2045';
    case U')':
    case U']':
    case U'}':
      return U'\u2046';
    default:
      return U'\u2022';
  }
}

// The twin of a text: the code points the screen shows, each sign of ASCII
// that is no letter, digit or blank turned into "x" (in a text of
// right-to-left letters or marks of direction, into a sign of its class),
// as UTF-8.
std::string twin(const std::string& bytes) {
  std::u32string s = tm::shown(bytes);
  const bool bidi = std::any_of(s.begin(), s.end(), directional);
  for (char32_t& c : s)
    if (c < 0x80 && c != U' ' && !std::isalnum(static_cast<int>(c)))
      c = bidi ? same_class(c) : U'x';
  return tm::to_utf8(s);
}

// The texts of one page: the data files' titles and names, in slots 1..n.
// Titles start at the left, so that the start of a long one shows.
struct Page {
  const char* name;
  bool multi;
  bool lines;
  std::vector<std::string> titles, names;
  // The faces of the title and of the legend (font and style codes of the
  // preferences; 0 leaves the default).
  int title_font = 0, title_style = 0, legend_font = 0, legend_style = 0;
  // Whether the page shows its titles and names whole, so that every reader
  // must take each back whole.
  bool whole = false;
  // The texts of scripts it holds: the page needs their faces.
  std::vector<const Script*> scripts = {};
};

std::string joined(std::initializer_list<const char*> whats) {
  std::string s;
  for (const char* w : whats) s += (s.empty() ? "" : " | ") + text_of(w).bytes;
  return s;
}

// Seven pages of the hostile texts and two of the scripts' (below): every
// text as a file name in the legend of a multi plot
// (the first two curves white and black); the valid UTF-8 texts joined as
// one title (the scripts first, where it shows), the Latin-1 one as its
// file name; the marks-only plot titled
// in Latin-1 with the signs of syntax around, with an empty file name; an
// empty title over the 10,000 characters; the Arabic title over the Hebrew
// file name, in the sans face; the ligatures as a title in the bold serif
// face over the accents and the ZWJ sequence as a file name in the oblique
// sans face; the marks of direction, the selectors and the right-to-left
// paragraphs as the file names of a multi plot in the sans face (the last
// three pages show their texts whole). With `anew`, for a reader that sets
// the texts anew, the scripts' page without the texts it cannot show as
// the screen does.
std::vector<Page> pages(bool anew = false) {
  Page legend{"legend", true, true, {}, {}};
  for (const Hostile& h : hostile_texts()) {
    legend.titles.push_back("Scan");
    legend.names.push_back(h.bytes);
  }
  // The dash's line last: pdftotext joins a line that ends in a dash to the
  // next, as a word broken at the line's end.
  Page directions{"directions", true, true, {}, {}, 0, 0, 2, 0, true};
  for (const char* what :
       {"an override", "an isolate", "variation selectors", "Persian with a Latin end",
        "Hebrew ending in a full stop", "a Hebrew file name", "Arabic after a dash"}) {
    directions.titles.push_back("");
    directions.names.push_back(text_of(what).bytes);
  }
  const std::string utf8 =
      joined({"UTF-8 in several scripts", "line feed", "carriage return", "CR LF", "per cent",
              "DXF control codes", "end of file on its own line", "strings of PostScript and PDF",
              "markup", "tabs and control characters"});
  const std::string latin1 = text_of("Latin-1").bytes + " %%d ( ) \\ < & ]]>\r\n%%EOF\n" +
                             text_of("a DXF entity and its end").bytes;
  // The texts of scripts as the file names of a multi plot in the sans
  // face, and the Latin and CJK one as a title in the bold serif face over
  // the Devanagari one in the oblique sans face (both pages show their
  // texts whole).
  Page scripts{"scripts", true, true, {}, {}, 0, 0, 2, 0, true};
  for (const Script& t : script_texts()) {
    if (anew && !t.anew) continue;
    scripts.titles.push_back("");
    scripts.names.push_back(t.bytes);
    scripts.scripts.push_back(&t);
  }
  Page scripts_title{"scripts_title",
                     false,
                     true,
                     {script_of("Latin and CJK").bytes},
                     {script_of("Devanagari").bytes},
                     3,
                     1,
                     2,
                     2,
                     true,
                     {&script_of("Latin and CJK"), &script_of("Devanagari")}};
  return {legend,
          {"titles", false, true, {utf8}, {text_of("Latin-1").bytes}},
          {"marks", false, false, {latin1}, {""}},
          {"blank", false, true, {""}, {text_of("10,000 characters").bytes}},
          {"bidi",
           false,
           true,
           {text_of("Arabic in a left-to-right text").bytes},
           {text_of("Hebrew alone").bytes},
           2,
           1,
           2,
           1,
           true},
          {"ligatures",
           false,
           true,
           {text_of("ligatures").bytes},
           {joined({"combining accents", "a ZWJ sequence"})},
           3,
           2,
           2,
           3,
           true},
          directions,
          scripts,
          scripts_title};
}

std::string json_text(const std::string& utf8) {
  std::ostringstream o;
  o << std::quoted(utf8);  // the texts here hold no control character
  return o.str();
}

std::string rgb(std::uint32_t c) {
  return "[" + std::to_string(c & 0xFF) + "," + std::to_string(c >> 8 & 0xFF) + "," +
         std::to_string(c >> 16 & 0xFF) + "]";
}

class ExportTexts : public export_run::ExportRun {
 protected:
  void SetUp() override {
    if (access(python, X_OK) != 0) GTEST_SKIP() << "no system Python";
    ExportRun::SetUp();
  }

  // The page's profiles with its texts (or their twins), plotted.
  static void show(const Page& p, bool twins) {
    tvar_initialize::preferences_default();
    g::Prefs.TitlePos = 2;
    if (p.title_font) g::Prefs.TitleFont = p.title_font;
    if (p.title_style) g::Prefs.TitleStyle = p.title_style;
    if (p.legend_font) g::Prefs.LegendFont = p.legend_font;
    if (p.legend_style) g::Prefs.LegendStyle = p.legend_style;
    const std::size_t n = p.names.size();
    for (std::size_t k = 1; k <= n; ++k) {
      const int slot = static_cast<int>(k);
      profile_fixtures::put_data_profile(slot, 40, 10.f, 2.f, 0.3f * static_cast<float>(k));
      g::typebas& b = g::ProfileBas[k];
      for (std::size_t i = 0; i < b.y.size(); ++i)
        b.y[i] += 120.f * static_cast<float>(k) + (i % 2 ? 60.f : 0.f);
      profile_fixtures::set_limits(b);
      b.title = twins ? twin(p.titles[k - 1]) : p.titles[k - 1];
      g::ProfileAdd[k].FileName = twins ? twin(p.names[k - 1]) : p.names[k - 1];
      g::PlotStyle& st = g::Prefs.ProfStyle[(k - 1) % 12];
      st.LineType = p.lines ? 0 : -1;
      st.MarkerType = 2;
    }
    g::nperfiles = static_cast<int>(n);
    if (p.multi) {
      g::Prefs.ProfStyle[0].LineColour = g::Prefs.ProfStyle[0].MarkerColour = 0xFFFFFF;
      g::Prefs.ProfStyle[1].LineColour = g::Prefs.ProfStyle[1].MarkerColour = 0;
      tvar_initialize::set_mode_multi();
    } else {
      tvar_initialize::set_mode_single();
    }
    tvar_graphics::plot_remake();
  }

  // Exports the shown page as `name` through the command: dialog 122's
  // choice, the name typed in the options dialog (as a user types it, so
  // that the kind of file follows its extension).
  void export_as(int field, const std::string& name) {
    ExportRun::export_as(field, dlg::driver_options::Ok, nullptr, [name] {
      ui_script::now::type_text(ui::dialog_current(), dlg::driver_options::FileName, name);
    });
  }

  // What one run of the oracle reads: its mode, the formats written, the
  // pages (every page of the hostile texts, or only the legend, the
  // marks-only plot and the pages of whole texts, or the pages of the
  // scripts), with the twins or not.
  enum class Pages { Every, Few, Scripts };
  struct Reading {
    std::string mode;
    std::vector<std::string> formats;
    Pages pages;
    bool twins;
  };

  // The pages in the formats of `r` (and their twins); the screen's
  // painting of each page and where its texts lie; the manifest for the
  // oracle. Then the oracle: its exit code (77 when a reader is missing)
  // and what it said.
  int run_oracle(const Reading& r, std::string& log) {
    struct Kind {
      int field;
      const char* ext;
    };
    std::vector<Kind> kinds;
    for (const Kind& k :
         {Kind{fmt::PostScript, "ps"}, Kind{fmt::PostScript, "eps"}, Kind{fmt::PostScript, "pdf"},
          Kind{fmt::Svg, "svg"}, Kind{fmt::Dxf, "dxf"}, Kind{fmt::Cgm, "cgm"}})
      if (std::find(r.formats.begin(), r.formats.end(), k.ext) != r.formats.end())
        kinds.push_back(k);
    std::ostringstream js;
    js << std::setprecision(9) << "{\"pages\": [";
    bool first_page = true;
    for (const Page& p : pages(r.mode != "readers")) {
      const std::string name = p.name;
      if ((r.pages == Pages::Scripts) != !p.scripts.empty()) continue;
      if (r.pages == Pages::Few && name != "legend" && name != "marks" && !p.whole) continue;
      if (r.twins) {
        show(p, true);
        for (const Kind& k : kinds) export_as(k.field, name + "_twin." + k.ext);
      }
      show(p, false);
      js << (first_page ? "" : ",") << "{\"name\": \"" << name << "\", \"files\": [";
      first_page = false;
      for (const Kind& k : kinds) {
        const std::string file = name + "." + k.ext;
        export_as(k.field, file);
        EXPECT_TRUE(fs::exists(dir_ / file)) << file;
        const ui::PageMapping m = ui::hardcopy_page_mapping(k.ext);
        js << (&k == &kinds.front() ? "" : ",") << "{\"file\": \"" << file << "\", \"twin\": \""
           << name << "_twin." << k.ext << "\", \"format\": \"" << k.ext << "\", \"page\": ["
           << m.page_w << "," << m.page_h << "], \"rect\": [" << m.x << "," << m.y << "," << m.w
           << "," << m.h << "]}";
      }
      // The page as the screen's renderer paints it: a bitmap page of the
      // drawing area's own 1200 by 800, with y downwards.
      ui::HardcopyOptions& o = ui::hardcopy_options();
      const int bw = o.bitmap_width, bh = o.bitmap_height;
      o.bitmap_width = 1200;
      o.bitmap_height = 800;
      export_as(fmt::Bitmap, name + "_screen_export.png");
      o.bitmap_width = bw;
      o.bitmap_height = bh;
      const ui::Picture& page = ui::hardcopy_last_page();
      EXPECT_EQ(page.width, 1200);
      EXPECT_EQ(page.height, 800);
      profile_fixtures::painted(page, 1).save(
          QString::fromStdString((dir_ / (name + "_screen.png")).string()));
      // Where the page has texts: its texts alone, in black.
      ui::Picture texts{page.width, page.height, {}};
      for (const ui::Primitive& q : page.prims)
        if (q.type == ui::PrimType::Text) {
          texts.prims.push_back(q);
          texts.prims.back().colour = 0;
        }
      profile_fixtures::painted(texts, 1).save(
          QString::fromStdString((dir_ / (name + "_texts.png")).string()));
      js << "], \"screen\": \"" << name << "_screen.png\", \"text_places\": \"" << name
         << "_texts.png\", \"background\": " << rgb(page.prims.front().colour) << ", \"texts\": [";
      bool first = true;
      std::vector<std::uint32_t> colours;
      for (const ui::Primitive& q : page.prims) {
        if (std::find(colours.begin(), colours.end(), q.colour) == colours.end())
          colours.push_back(q.colour);
        if (q.type != ui::PrimType::Text) continue;
        js << (first ? "" : ",") << "{\"text\": " << json_text(tm::to_utf8(tm::shown(q.text)))
           << ", \"angle\": " << q.angle << "}";
        first = false;
      }
      js << "], \"whole\": [";
      bool first_whole = true;
      if (p.whole)
        for (const std::vector<std::string>* texts : {&p.titles, &p.names})
          for (const std::string& t : *texts) {
            if (t.empty()) continue;
            js << (first_whole ? "" : ",") << json_text(tm::to_utf8(tm::shown(t)));
            first_whole = false;
          }
      js << "], \"scripts\": [";
      for (const Script* t : p.scripts)
        js << (t == p.scripts.front() ? "" : ",") << "{\"what\": \"" << t->what
           << "\", \"text\": " << json_text(tm::to_utf8(tm::shown(t->bytes))) << ", \"package\": \""
           << t->package << "\", \"lo_pdf\": " << (t->lo_pdf ? "true" : "false") << "}";
      js << "], \"colours\": [";
      for (std::size_t i = 0; i < colours.size(); ++i) js << (i ? "," : "") << rgb(colours[i]);
      js << "]}";
    }
    js << "]}";
    EXPECT_TRUE(ui_script::boxes().empty());
    std::ofstream(dir_ / "manifest.json") << js.str();
    return run_oracle_script("export_texts_oracle.py", dir_.string() + " " + r.mode, "oracle.log",
                             log);
  }

  void expect_oracle(const Reading& r) {
    std::string log;
    const int rc = run_oracle(r, log);
    if (rc == 77) GTEST_SKIP() << log;
    EXPECT_EQ(rc, 0) << log;
    std::cout << log;
  }
};

// Ghostscript, pdftotext, pdffonts, qpdf, mutool, rsvg-convert, xmllint and
// ezdxf on every page, each file held against its twin.
TEST_F(ExportTexts, NoTextBreaksAFileForTheReaders) {
  expect_oracle({"readers", {"ps", "eps", "pdf", "svg", "dxf", "cgm"}, Pages::Every, true});
}

// LibreOffice Draw's import of the PDF, SVG, DXF and CGM of the legend, of
// the marks-only plot and of the pages of right-to-left texts and
// ligatures.
TEST_F(ExportTexts, NoTextBreaksAFileForLibreOffice) {
  expect_oracle({"libreoffice", {"pdf", "svg", "dxf", "cgm"}, Pages::Few, false});
}

// Inkscape's import of the PDF and SVG of the same pages.
TEST_F(ExportTexts, NoTextBreaksAFileForInkscape) {
  expect_oracle({"inkscape", {"pdf", "svg"}, Pages::Few, false});
}

// The texts of scripts the kit's families have no face for (skipped where
// the system has no face for one of them, saying which): every reader
// draws each character in a face, none as a missing glyph (mutool's trace
// of the PDF, of ghostscript's PDF of the PostScript and EPS and of rsvg's
// of the SVG), and takes the texts back whole (pdftotext, the DXF's TEXT
// values, LibreOffice, Inkscape's SVG of the SVG), the marks without a base
// each as itself (not asked of LibreOffice and Inkscape, which set them on
// a dotted circle); the SVG places no mark, nor a conjunct's letter, apart
// from the character it goes on from.
TEST_F(ExportTexts, EveryScriptIsDrawnInAFaceForTheReaders) {
  expect_oracle({"readers", {"ps", "eps", "pdf", "svg", "dxf", "cgm"}, Pages::Scripts, true});
}

TEST_F(ExportTexts, EveryScriptIsDrawnInAFaceForLibreOffice) {
  expect_oracle({"libreoffice", {"pdf", "svg", "dxf", "cgm"}, Pages::Scripts, false});
}

TEST_F(ExportTexts, EveryScriptIsDrawnInAFaceForInkscape) {
  expect_oracle({"inkscape", {"pdf", "svg"}, Pages::Scripts, false});
}

}  // namespace
