// The settings file: the environment settings and the preferences record,
// one value group per line in a fixed order.
//
// Reading and writing walk one description of the file (settings_layout), so
// the two can never disagree about a line.

#include <variant>
#include <vector>

#include "profiles/tvar_io_files.h"
#include "profiles/tvar_io_files_internal.h"
#include "resources/build_variant.h"
#include "state/tvar_param_global.h"
#include "ui/ui.h"
#include "utilities/fortran_io.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"
#include "utilities/whole_files.h"

namespace tvar_io_files {

namespace g = tvar_param_global;

namespace {

// A text value: its variable, its length, whether it is written at its
// full length (blank-padded) or without its trailing blanks, and whether it
// names a file or a folder (the suite folder, the programs' commands),
// which is written and read whole whatever its length: a name cut to the
// field would be another file.
struct Text {
  std::string* var;
  std::size_t length;
  bool full;
  bool name = false;
};
using Value = std::variant<int*, bool*, Text>;

struct Line {
  const char* format;         // edit descriptors of the line's values
  std::vector<Value> values;  // none: a header or section-title line
  std::string fixed;          // the text of a header or section-title line
  const char* error;          // what a failed read of this line reports
};

const char* const kEnvError = "Error reading enviroment preferences values";
const char* const kProfError = "Error reading setting of profiles data";
const char* const kG2dError = "Error reading graphic 2D preferences values";
const char* const kPrfError = "Error reading PRF preferences values";
const char* const kContError = "Error reading graphic 2D contour preferences values";
const char* const kG3dError = "Error reading graphic 3D preferences values";
const char* const kSurfError = "Error reading graphic 3D Surface preferences values";
const char* const kQvError = "Error reading QuickView preferences values";

Line title(std::string text, const char* error) { return Line{"(A)", {}, std::move(text), error}; }

// The file's lines in order, bound to the variables they hold. A read error
// on any line is reported with the message of the group the line belongs
// to.
std::vector<Line> settings_layout() {
  g::Preferences& p = g::Prefs;
  std::vector<Line> l;
  l.push_back(title("<<<<< Preferences setting file >>>>>", "Error reading line 1 of header"));
  l.push_back(title(string_utilities::rtrim(g::ProgName) + " " +
                        string_utilities::rtrim(g::Version) + " " +
                        string_utilities::rtrim(g::VersionDate),
                    "Error reading line 2 of header"));
  l.push_back(title("<-- Environment Preferences -->", "Error reading title section enviroment"));
  l.push_back({"(2L3)", {&g::AlwaysSaveContext, &g::UseInternalEditor}, "", kEnvError});
  // The earlier build writes the suite directory at its full length.
  l.push_back({"(A)", {Text{&g::SuiteDir, 512, build_variant::earlier, true}}, "", kEnvError});
  for (std::string* cmd :
       {&g::CmdEditor, &g::CmdBrowser, &g::CmdPdfReader, &g::CmdCifViewer, &g::CmdPsViewer})
    l.push_back({"(A)", {Text{cmd, 200, true, true}}, "", kEnvError});
  l.push_back(
      title("<-- Profile Data Preferences -->", "Error reading title section profiles data"));
  for (g::PlotStyle& s : p.ProfStyle)
    l.push_back({"(6I10,L3)",
                 {&s.LineColour, &s.LineType, &s.LineWidth, &s.MarkerColour, &s.MarkerType,
                  &s.MarkerSize, &s.MarkerMatch},
                 "",
                 kProfError});
  l.push_back(title("<-- Graph 2D Preferences -->", "Error reading title section graphic 2D"));
  l.push_back({"(A)", {Text{&p.TitleSingle, 50, true}}, "", kG2dError});
  l.push_back({"(A)", {Text{&p.TitleMulti, 50, true}}, "", kG2dError});
  l.push_back({"(3I10,L3)",
               {&p.G2dBackColour, &p.G2dForeColour, &p.ExclRegColour, &p.ShowExclReg},
               "",
               kG2dError});
  l.push_back({"(5I10)",
               {&p.TitleColour, &p.TitlePos, &p.TitleFont, &p.TitleStyle, &p.TitleSize},
               "",
               kG2dError});
  l.push_back({"(5I10)",
               {&p.XLabelColour, &p.XLabelPos, &p.XLabelFont, &p.XLabelStyle, &p.XLabelSize},
               "",
               kG2dError});
  l.push_back({"(5I10)",
               {&p.YLabelColour, &p.YLabelPos, &p.YLabelFont, &p.YLabelStyle, &p.YLabelSize},
               "",
               kG2dError});
  l.push_back(
      {"(4I10)", {&p.LegendPos, &p.LegendFont, &p.LegendStyle, &p.LegendSize}, "", kG2dError});
  l.push_back({"(5I10)",
               {&p.XScaleColour, &p.XScaleFormat, &p.XScaleFont, &p.XScaleStyle, &p.XScaleSize},
               "",
               kG2dError});
  l.push_back({"(5I10)",
               {&p.YScaleColour, &p.YScaleFormat, &p.YScaleFont, &p.YScaleStyle, &p.YScaleSize},
               "",
               kG2dError});
  l.push_back(title("<-- Preferences Profile PRF-->", kPrfError));
  l.push_back({"(5I10)",
               {&p.YcalcColour, &p.YcalcLine, &p.YcalcWidth, &p.YcalcMarker, &p.YcalcMarkerSize},
               "",
               kPrfError});
  l.push_back({"(5I10)",
               {&p.YdifColour, &p.YdifLine, &p.YdifWidth, &p.YdifMarker, &p.YdifMarkerSize},
               "",
               kPrfError});
  l.push_back({"(2I10,L3)", {&p.ReflColour, &p.ReflWidth, &p.LiveRefl}, "", kPrfError});
  // ExclRegColour and ShowExclReg stand on line 27 as well; this line's
  // values are the ones that stay.
  l.push_back(
      {"(I10,4L3)",
       {&p.ExclRegColour, &p.ShowExclReg, &p.IgnoreExclSides, &p.ExclMatchFore, &p.HideNegative},
       "",
       kPrfError});
  l.push_back(title("<-- Graph 2D Contour Preferences -->", kContError));
  l.push_back({"(A)", {Text{&p.ContTitle, 50, true}}, "", kContError});
  l.push_back({"(4I10)",
               {&p.ContBackColour, &p.ContForeColour, &p.ContMinZColour, &p.ContMaxZColour},
               "",
               kContError});
  if (build_variant::earlier) {
    l.push_back({"(I10)", {&p.ContType}, "", kContError});
  } else {
    l.push_back({"(3I10)", {&p.ContType, &p.ContLevels, &p.ContGranularity}, "", kContError});
    Line levels{"(20I10)", {}, "", kContError};
    for (int& c : p.ContLevelColour) levels.values.push_back(&c);
    l.push_back(std::move(levels));
  }
  l.push_back(title("<-- Graph 3D Preferences -->", kG3dError));
  l.push_back({"(A)", {Text{&p.G3dTitle, 50, true}}, "", kG3dError});
  l.push_back({"(I10)", {&p.G3dBackColour}, "", kG3dError});
  l.push_back(title("<-- Graph 3D Surface Preferences -->", kSurfError));
  l.push_back({"(A)", {Text{&p.SurfTitle, 50, true}}, "", kSurfError});
  l.push_back({"(4I10)",
               {&p.SurfBackColour, &p.SurfLatticeColour, &p.SurfMinZColour, &p.SurfMaxZColour},
               "",
               kSurfError});
  l.push_back({"(I10)", {&p.SurfType}, "", kSurfError});
  l.push_back(title("<-- QuickView PRF Preferences -->", kQvError));
  l.push_back({"(2I10)", {&p.QvBackColour, &p.QvForeColour}, "", kQvError});
  l.push_back({"(L3)", {&p.QvHideExcl}, "", kQvError});
  l.push_back({"(I10)", {&p.QvExclFillColour}, "", kQvError});
  return l;
}

// The file's 54 lines hold some 3 kB; a file is read no further than this,
// whatever its length.
constexpr std::size_t kSettingsBound = 1 << 20;

// The text at its full length: cut to it by whole characters and padded
// with blanks, a name padded only.
std::string padded(const Text& t) {
  std::string r = t.name ? *t.var : text_model::cut(*t.var, t.length);
  if (r.size() < t.length) r.resize(t.length, ' ');
  return r;
}

std::string line_text(const Line& line) {
  if (line.values.empty()) return line.fixed;
  const fortran_io::format fmt(line.format);
  fortran_io::fixed_writer w(fmt);
  for (const Value& v : line.values) {
    if (auto* i = std::get_if<int*>(&v)) w.put(**i);
    if (auto* b = std::get_if<bool*>(&v)) w.put(**b);
    if (auto* t = std::get_if<Text>(&v))
      w.put(t->full ? padded(*t) : string_utilities::rtrim(*t->var));
  }
  std::vector<std::string> out = w.finish();
  return out.empty() ? std::string() : out.front();
}

// Reads one line into its variables; false when the line is missing or a
// value cannot be read.
bool read_line(fortran_io::line_source& src, const Line& line) {
  const fortran_io::format fmt(line.format);
  fortran_io::fixed_reader r(fmt, src);
  if (line.values.empty()) {
    std::string ignored;
    r.get(ignored);
  }
  for (const Value& v : line.values) {
    bool ok = true;
    if (auto* i = std::get_if<int*>(&v)) ok = r.get(**i);
    if (auto* b = std::get_if<bool*>(&v)) ok = r.get(**b);
    if (auto* t = std::get_if<Text>(&v)) {
      std::string s;
      ok = r.get(s);
      if (ok) *t->var = string_utilities::rtrim(t->name ? s : text_model::cut(s, t->length));
    }
    if (!ok) break;
  }
  r.finish();
  return r.result().ok();
}

// A bound variable's value before a read, to put back when the read fails.
struct Saved {
  Value where;
  std::variant<int, bool, std::string> value;
};

Saved save_value(const Value& v) {
  if (auto* i = std::get_if<int*>(&v)) return {v, **i};
  if (auto* b = std::get_if<bool*>(&v)) return {v, **b};
  return {v, *std::get<Text>(v).var};
}

void restore_value(const Saved& s) {
  if (auto* i = std::get_if<int*>(&s.where))
    **i = std::get<int>(s.value);
  else if (auto* b = std::get_if<bool*>(&s.where))
    **b = std::get<bool>(s.value);
  else
    *std::get<Text>(s.where).var = std::get<std::string>(s.value);
}

}  // namespace

std::string pref_file_path(const std::string& where, std::string* why) {
  std::string dir;
  if (why) why->clear();
  if (string_utilities::rtrim(where) == "local") {
    ui::iosdirname(g::WorkDir, why);
    dir = string_utilities::rtrim(g::WorkDir);
  } else if (!string_utilities::rtrim(g::SuiteDir).empty()) {
    dir = string_utilities::rtrim(g::SuiteDir);
  } else {
    dir = string_utilities::rtrim(g::StartDir);
    if (dir.empty() && why) *why = g::StartDirWhy;
  }
  // A folder without a path names no file: joined with the name it would be
  // a file of the root folder.
  if (dir.empty()) return {};
  return dir + g::PathSep + string_utilities::rtrim(g::PrefFileName);
}

std::string pref_file_refusal(const std::string& where, const std::string& done) {
  std::string why;
  const std::string path = pref_file_path(where, &why);
  const bool local = string_utilities::rtrim(where) == "local";
  if (path.empty())
    return std::string(local ? "The local preferences file" : "The preferences file") +
           " cannot be " + done + ": " + why + ".";
  return whole_files::name_refusal(path, "preferences file");
}

void save_pref_file(int& ierr, std::string& message, const std::string& where) {
  ierr = 1;
  message = pref_file_refusal(where, "saved");
  if (!message.empty()) return;
  const std::string path = pref_file_path(where);
  std::string text;
  for (const Line& line : settings_layout()) text += line_text(line) + '\n';
  // The old file stays whole until the new one is safely written: a full disk
  // or a lost device never leaves a cut settings file.
  // The user asked for this save: where the folder takes no new file, the
  // file is written in place, its old text kept aside until the new one is
  // whole. The message says why a save failed, under its first line.
  std::string why;
  switch (whole_files::save_file(string_utilities::rtrim(path), text, &why)) {
    case whole_files::save_status::done:
      ierr = 0;
      return;
    case whole_files::save_status::not_created:
    case whole_files::save_status::folder_closed:
      message = "Unable to write setting file";
      break;
    default:
      message = "Error writing setting file";
      break;
  }
  if (!why.empty()) message += "\r" + why;
}

bool pref_file_present(const std::string& path, std::string* why) {
  if (why) why->clear();
  if (string_utilities::trim_right(path).empty()) return false;
  switch (whole_files::what_stands(path)) {
    case whole_files::standing::something:
      return true;
    case whole_files::standing::link_to_nothing:
      if (why) *why = whole_files::reading_refusal(path);
      return false;
    default:
      return false;
  }
}

void open_pref_file(const std::string& path, int& ierr, std::string& message) {
  ierr = 1;
  message.clear();
  // Only a regular file is read (a pipe, a device or a directory named as the
  // settings file is one that cannot be read), and only its beginning.
  std::string text, why;
  const auto status =
      whole_files::read_file(string_utilities::rtrim(path), kSettingsBound, text, &why);
  if (status != whole_files::read_status::done && status != whole_files::read_status::too_large) {
    message = "Unable to read setting file" + (why.empty() ? std::string() : "\r" + why);
    return;
  }
  fortran_io::text_lines src(text);
  // Every line is checked: a value that cannot be read stops the reading
  // with the message of its group, and every value read before it is put
  // back as it was, so that a failed file changes nothing.
  const std::vector<Line> layout = settings_layout();
  std::vector<Saved> before;
  for (const Line& line : layout)
    for (const Value& v : line.values) before.push_back(save_value(v));
  for (const Line& line : layout) {
    if (!read_line(src, line)) {
      message = line.error;
      for (const Saved& s : before) restore_value(s);
      return;
    }
  }
  ierr = 0;
}

}  // namespace tvar_io_files
