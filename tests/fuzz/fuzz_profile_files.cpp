// libFuzzer target: one reader of the file commands fed arbitrary file
// contents. FUZZ_READER names it: "prf" (profile files), "raw" (raw
// multidetector files), "settings" (the settings file), "recent" (the
// recent-files list) or "buffer" (a buffer file opened by its command, its
// lines naming the pattern fixtures beside it or anything else). Each read
// must leave a refusal with its message, or records whose arrays hold their
// points and whose numbers are all finite; a profile read is also put
// through the admission of the profile table. A settings file refused
// changes no setting, and one read gives settings that the program's save
// writes and its reader takes back unchanged; the recent-files list holds
// the lines of the file as far as its reader's bound.
//
// The buffer-file command shows dialogs and boxes: it runs on the kit's
// script front, which answers every one with its default button.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "profiles/tvar_format_files.h"
#include "profiles/tvar_io_files.h"
#include "profiles/tvar_xspace.h"
#include "state/tvar_param_global.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/preferences_fields.h"
#include "tests/support/temp_folder.h"
#include "ui/ui_script.h"
#include "utilities/string_utilities.h"

namespace g = tvar_param_global;
namespace fs = std::filesystem;

namespace {

const std::string kReader = FUZZ_READER;

// A folder of this process: the file written for each input, and for buffer
// files the pattern fixtures that relative lines name. In the user's
// temporary folder where TMPDIR names one; else in memory (/dev/shm) where
// the system has it: a file of a disk's system emptied and written again
// for every input waits for the disk at each close. It goes, with
// all it holds, when the process ends by exit (as libFuzzer ends a run and
// the replay driver its inputs): the object that names it removes it as it
// is destroyed, so that nothing at exit asks for its name once it is gone.
class Folder {
 public:
  Folder() {
    dir_ = fs::path(temp_folder::memory_base()) /
           ("tv_fuzz_" + kReader + "_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

const fs::path& folder() {
  static const Folder f;
  return f.path();
}

const std::string& input_path() {
  static const std::string path = (folder() / (kReader == "settings" ? "tvpref036.set"
                                               : kReader == "recent" ? "tessivar.mlf"
                                               : kReader == "buffer" ? "set.buf"
                                               : kReader == "raw"    ? "scan.3t2"
                                                                     : "scan.prf"))
                                      .string();
  return path;
}

void require(bool ok) {
  if (!ok) __builtin_trap();
}

bool finite_n(const std::vector<float>& v, int n) {
  if (n < 0 || v.size() < static_cast<size_t>(n)) return false;
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[static_cast<size_t>(i)])) return false;
  return true;
}

// A profile as a reader leaves it after success.
void check_profile(const g::typebas& b, const g::typeadd& a, bool ycalc) {
  require(b.npts >= 0 && finite_n(b.x, b.npts) && finite_n(b.y, b.npts));
  if (ycalc) require(finite_n(b.ycalc, b.npts));
  if (b.npts > 0)
    for (float r : {b.xmin, b.xmax, b.ymin, b.ymax}) require(std::isfinite(r));
  require(std::isfinite(b.xconv[0]) && std::isfinite(b.xconv[1]));
  require(a.NExclReg >= 0 && a.NExclReg <= g::MaxExclRegions);
  for (int r = 0; r < a.NExclReg; ++r)
    require(std::isfinite(a.ExclRegMin[static_cast<size_t>(r)]) &&
            std::isfinite(a.ExclRegMax[static_cast<size_t>(r)]));
  require(a.NRefl >= 0 && finite_n(a.ReflXpos, a.NRefl));
  if (a.NRefl > 0)
    require(a.ReflCode.size() >= static_cast<size_t>(a.NRefl) &&
            a.ReflNPhase.size() >= static_cast<size_t>(a.NRefl) &&
            a.ReflIndiceText.size() >= static_cast<size_t>(a.NRefl));
  for (const auto& phase : a.Vk)
    for (const auto& v : phase)
      for (float c : v) require(std::isfinite(c));
}

// The admission of the profile table, as every path into it applies it: a
// profile admitted is one the plot can take.
void admit(g::typebas& b, g::typeadd& a) {
  std::string message;
  if (!tvar_xspace::admission_refusal(b, a, message)) {
    require(b.npts >= 1 && b.xmin < b.xmax && b.x[0] < b.x[static_cast<size_t>(b.npts - 1)]);
  } else {
    require(!message.empty());
  }
}

void fuzz_prf() {
  static g::typebas bas;
  static g::typeadd add;
  int ierr = -1;
  std::string message;
  tvar_format_files::read_format_prf(input_path(), bas, add, ierr, message);
  if (ierr != 0) return require(ierr == 1 && !message.empty());
  check_profile(bas, add, true);
  admit(bas, add);
}

void fuzz_raw() {
  int ndet = 50, n = 0, ierr = -1;
  std::string message;
  tvar_format_files::read_format_rawdata_3t2(input_path(), ndet, n, ierr, message);
  if (ierr != 0) return require(ierr == 1 && !message.empty() && n == 0);
  require((ndet == 20 || ndet == 50) && n == ndet);
  for (int j = 1; j <= ndet; ++j) {
    check_profile(g::ProfileBas[static_cast<size_t>(j)], g::ProfileAdd[static_cast<size_t>(j)],
                  false);
    require(g::ProfileBas[static_cast<size_t>(j)].npts >= 1);
  }
  admit(g::ProfileBas[1], g::ProfileAdd[1]);
}

// What the settings file holds and what it leaves alone: every field of the
// preferences record (QvFont, which the file does not hold, among them), the
// environment settings and the two commands the file does not hold.
std::vector<std::string> held_settings() {
  std::vector<std::string> out;
  for (const auto& [name, value] : fields_of(g::Prefs)) out.push_back(name + "=" + value);
  for (const std::string* s : {&g::SuiteDir, &g::CmdEditor, &g::CmdBrowser, &g::CmdPdfReader,
                               &g::CmdCifViewer, &g::CmdPsViewer, &g::CmdConsole, &g::CmdExplorer})
    out.push_back(*s);
  out.push_back(std::to_string(g::AlwaysSaveContext) + std::to_string(g::UseInternalEditor));
  return out;
}

// The settings held before each read: those of the fixture with every digit
// and flag changed and every other line's text marked, so that a value a read
// takes from a file made from the fixture differs from the one it replaces.
struct Before {
  g::Preferences prefs;
  std::string suite, editor, browser, pdf, cif, ps;
  bool save_context = false, internal_editor = false;
};

const Before& settings_before() {
  static const Before b = [] {
    std::ifstream in(FUZZ_FIXTURES "/settings/tvpref036.set", std::ios::binary);
    std::string text, line;
    while (std::getline(in, line)) {
      const bool values = !line.empty() && line.find_first_not_of(" 0123456789-TF") == line.npos;
      if (!values) line = "before " + line;
      for (char& c : line) {
        if (values && c >= '0' && c <= '9')
          c = static_cast<char>('0' + (c - '0' + 3) % 10);
        else if (values && (c == 'T' || c == 'F'))
          c = c == 'T' ? 'F' : 'T';
      }
      text += line + "\n";
    }
    const std::string path = (folder() / "before.set").string();
    fuzz_input::write_whole(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    int ierr = -1;
    std::string message;
    tvar_io_files::open_pref_file(path, ierr, message);
    unlink(path.c_str());
    require(ierr == 0);
    g::Prefs.QvFont = 7;
    return Before{g::Prefs,       g::SuiteDir,          g::CmdEditor,
                  g::CmdBrowser,  g::CmdPdfReader,      g::CmdCifViewer,
                  g::CmdPsViewer, g::AlwaysSaveContext, g::UseInternalEditor};
  }();
  return b;
}

void put_settings(const Before& b) {
  g::Prefs = b.prefs;
  g::SuiteDir = b.suite;
  g::CmdEditor = b.editor;
  g::CmdBrowser = b.browser;
  g::CmdPdfReader = b.pdf;
  g::CmdCifViewer = b.cif;
  g::CmdPsViewer = b.ps;
  g::AlwaysSaveContext = b.save_context;
  g::UseInternalEditor = b.internal_editor;
  g::CmdConsole = "the console before";
  g::CmdExplorer = "the explorer before";
}

// A bad file changes nothing: every value keeps what it held. A file read
// changes nothing the file does not hold; the settings it gave, saved by the
// program's own save and read back over other settings, come back equal.
void fuzz_settings() {
  const Before& before = settings_before();
  put_settings(before);
  const std::vector<std::string> held = held_settings();
  int ierr = -1;
  std::string message;
  tvar_io_files::open_pref_file(input_path(), ierr, message);
  if (ierr != 0) return require(ierr == 1 && !message.empty() && held_settings() == held);
  require(message.empty());
  require(g::Prefs.QvFont == before.prefs.QvFont && g::CmdConsole == "the console before" &&
          g::CmdExplorer == "the explorer before");
  const std::vector<std::string> read = held_settings();
  // The local file is written in the current folder: this process's own,
  // for the save alone.
  const int back = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  require(back >= 0 && chdir(folder().c_str()) == 0);
  tvar_io_files::save_pref_file(ierr, message, "local");
  require(fchdir(back) == 0);
  close(back);
  require(ierr == 0);
  put_settings(before);
  const std::string saved = (folder() / g::PrefFileName).string();
  tvar_io_files::open_pref_file(saved, ierr, message);
  unlink(saved.c_str());
  require(ierr == 0 && held_settings() == read);
}

// The list's entries are the first lines of the file's first bytes, as
// many as the reader reads, whole (a line's CR taken off, and its trailing
// blanks where the name as written is no file), never cut to a width; the
// entries past its last line stay as they were.
void check_recent(std::string_view file) {
  g::RecentFiles.fill("-");
  tvar_io_files::load_menulistfile();
  std::string_view input = file.substr(0, tvar_io_files::recent_files_bound);
  for (const auto& e : g::RecentFiles) {
    std::string_view line = "-";
    if (!input.empty()) {
      const std::size_t end = std::min(input.find('\n'), input.size());
      line = input.substr(0, end);
      input.remove_prefix(std::min(end + 1, input.size()));
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    require(e == line || e == string_utilities::trim_right(line));
  }
}

// Each input is read as the list, then behind a first line so long that the
// reader's bound falls in the input's middle: a list past the bound is read
// as far as the reader reads it.
void fuzz_recent(std::string_view input) {
  check_recent(input);
  if (input.size() / 2 + 1 >= tvar_io_files::recent_files_bound) return;
  std::string past(tvar_io_files::recent_files_bound - 1 - input.size() / 2, 'r');
  past += '\n';
  past += input;
  fuzz_input::write_whole(input_path(), reinterpret_cast<const uint8_t*>(past.data()), past.size());
  check_recent(past);
}

void fuzz_buffer() {
  // The kit's model is made anew only now and then: it keeps the dialogs'
  // descriptions it has read, and what the script front records of each
  // input (boxes, dialogs shown) stays small between two resets.
  static unsigned inputs = 0;
  if (inputs++ % 512 == 0) ui_script::use();
  ui_script::clear_boxes();
  g::nperfiles = 0;
  g::XSpace = "----";
  g::PRFloaded = false;
  g::RecentFiles.fill("-");
  tvar_io_files::open_buf_file(input_path());
  require(g::nperfiles >= 0 && g::nperfiles <= g::MaxProfiles);
  for (int k = 1; k <= g::nperfiles; ++k) {
    const auto& b = g::ProfileBas[static_cast<size_t>(k)];
    require(finite_n(b.x, b.npts) && finite_n(b.y, b.npts) && b.npts >= 1 && b.xmin < b.xmax);
  }
  // The profiles go with their input: an input that frees what it took is
  // one the fuzzer does not run again to look for a leak.
  for (int k = 1; k <= g::nperfiles; ++k) {
    g::ProfileBas[static_cast<size_t>(k)] = g::typebas{};
    g::ProfileAdd[static_cast<size_t>(k)] = g::typeadd{};
  }
  g::nperfiles = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  g::PathSep = "/";
  g::StartDir = folder().string();
  g::RecentFileName = "tessivar.mlf";
  g::ProgName = "Tessivar";
  // The name of the settings file the program saves (the inputs are read
  // from another).
  g::PrefFileName = "saved.set";
  if (kReader == "buffer") {
    // The pattern fixtures beside the buffer file, for its relative lines.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(FUZZ_FIXTURES "/patterns", ec))
      fs::copy_file(e.path(), folder() / e.path().filename(), fs::copy_options::skip_existing, ec);
  }
  return 0;
}

// A buffer file of more lines only repeats the reading of one listed file:
// the first kBufferLines lines of an input make the file, so that each input
// costs a few reads of data files and not hundreds.
constexpr int kBufferLines = 16;

static size_t buffer_prefix(const uint8_t* data, size_t size) {
  int lines = 0;
  for (size_t i = 0; i < size; ++i)
    if (data[i] == '\n' && ++lines == kBufferLines) return i + 1;
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_input::write_whole(input_path(), data,
                          kReader == "buffer" ? buffer_prefix(data, size) : size);
  if (kReader == "prf")
    fuzz_prf();
  else if (kReader == "raw")
    fuzz_raw();
  else if (kReader == "settings")
    fuzz_settings();
  else if (kReader == "recent")
    fuzz_recent(std::string_view(reinterpret_cast<const char*>(data), size));
  else
    fuzz_buffer();
  unlink(input_path().c_str());
  return 0;
}
