// Menus, help prompts, accelerators, toolbars and the string table.

#include <cstring>
#include <map>
#include <string_view>

#include "resources/build_variant.h"
#include "resources/resource_table.h"

namespace resource_table {

namespace {

// One entry of a menu outline: its depth, identifier (0 for a separator),
// text, whether it is created greyed, and the underlined character (0 none).
// An entry followed by a deeper one is a popup.
struct Outline {
  int depth;
  int id;
  const char* text;
  bool greyed;
  char mnemonic;
  bool only_current;  // absent from the earlier build
};

constexpr Outline kMainMenu[] = {
    {0, 40001, "File", false, 'F', false},
    {1, 40014, "Open pattern file (*.dat)", false, 0, false},
    {1, 40016, "Open Rietveld/profile file (*.prf)", false, 0, false},
    {1, 40015, "Open Buffer file (*.buf)", false, 0, false},
    {1, 40157, "Open Raw Data file", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40009, "Save Buffer file...", false, 0, false},
    {1, 40044, "Save graphic into file...", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40030, "Quick View PRF", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40122, "Print...", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40019, "Reset", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40038, "1. <Empty>", false, 0, false},
    {1, 40067, "2. <Empty>", false, 0, false},
    {1, 40068, "3. <Empty>", false, 0, false},
    {1, 40069, "4. <Empty>", false, 0, false},
    {1, 40070, "5. <Empty>", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40005, "Exit", false, 'x', false},
    {0, 40004, "Plot", false, 'P', false},
    {1, 40021, "Focus", false, 0, false},
    {1, 40111, "View target at centre", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40027, "Graph 2D", false, 0, false},
    {1, 40028, "Graph 3D", false, 0, false},
    {1, 40031, "Graph 2D Contour", false, 0, false},
    {1, 40125, "Graph 3D Surface", false, 0, false},
    {1, 40022, "OpenGL 3D model", false, 0, false},
    {0, 40152, "Profiles", false, 0, false},
    {1, 40141, "Shift", false, 0, false},
    {1, 40149, "Offset/Align", false, 0, false},
    {1, 40124, "Scaling X", false, 0, false},
    {1, 40115, "Scaling Y", false, 0, false},
    {1, 40026, "Normalize(Monitor)", false, 0, false},
    {1, 40102, "Copy profile", false, 0, true},
    {1, 0, nullptr, false, 0, false},
    {1, 40023, "Show", false, 0, false},
    {1, 40025, "Sorting", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40037, "Delete", false, 0, false},
    {0, 40003, "Options", false, 'O', false},
    {1, 40110, "Select excluded regions", false, 0, false},
    {1, 40151, "Insert excluded regions", false, 0, false},
    {1, 40034, "Admin excluded regions", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40158, "Playing", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40033, "Preferences...", false, 0, false},
    {0, 40006, "X space", false, 'X', false},
    {1, 40042, "2theta", false, 0, false},
    {1, 40043, "Time (TOF)", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40017, "d-space", false, 0, false},
    {1, 40089, "Q-space", false, 0, false},
    {1, 40081, "s-space", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40087, "Change wavelength", false, 0, false},
    {1, 40088, "Change ddt1/dtt2", false, 0, false},
    {0, 40007, "Calculations", false, 'C', false},
    {1, 40100, "Summation", false, 0, false},
    {1, 40101, "Difference", false, 0, false},
    {1, 40123, "Average", false, 0, false},
    {1, 40035, "Smoothing", false, 0, false},
    {2, 40020, "Fourier filtering", false, 0, false},
    {2, 40090, "Polynomial filtering", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40024, "Profile fitting", false, 0, false},
    {2, 40095, "Enable", false, 0, false},
    {2, 40099, "Disabled", false, 0, false},
    {2, 0, nullptr, false, 0, false},
    {2, 40146, "Clear all", false, 0, false},
    {2, 40150, "OK", false, 0, false},
    {1, 40091, "Peak detection", false, 0, false},
    {2, 40096, "Enable", false, 0, false},
    {2, 40097, "Disabled", false, 0, false},
    {2, 0, nullptr, false, 0, false},
    {2, 40092, "Auto detection", false, 0, false},
    {2, 40147, "Clear all", false, 0, false},
    {2, 40093, "Insert peak", false, 0, false},
    {2, 40094, "Delete peak", false, 0, false},
    {2, 40008, "Save peaks", false, 0, false},
    {3, 40010, "Free format", false, 0, false},
    {3, 40098, "Dicvol04 format", false, 0, false},
    {1, 40120, "Background", false, 0, false},
    {2, 40138, "Enable", false, 0, false},
    {2, 40139, "Disabled", false, 0, false},
    {2, 0, nullptr, false, 0, false},
    {2, 40159, "Auto detection", false, 0, false},
    {2, 40148, "Clear all", false, 0, false},
    {2, 40144, "Insert point", false, 0, false},
    {2, 40145, "Delete point", false, 0, false},
    {2, 40002, "Save background", false, 0, false},
    {0, 40011, "Ext. Applications", false, 'E', false},
    {1, 40128, "Open Cmd window", false, 0, false},
    {1, 40132, "Explorer", false, 0, false},
    {1, 40107, "Text editor", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40135, "Run Mondrake", false, 0, false},
    {1, 40117, "Run CfgPad", false, 0, false},
    {1, 40129, "Run KnotMap", false, 0, false},
    {1, 40142, "Run Orvane", false, 0, false},
    {1, 40134, "Run DensMap", false, 0, false},
    {1, 40108, "Run Mondrake Prism", false, 0, false},
    {1, 40160, "Run Dicvol-2004", false, 0, false},
    {0, 40012, "Tools", false, 'T', false},
    {1, 40140, "Crystalographic Calc", true, 0, false},
    {1, 40154, "HKL Gen", false, 0, true},
    {0, 40013, "Help", false, 'H', false},
    {1, 40075, "User's guides", false, 0, false},
    {2, 40082, "Mondrake user's guide (ASCII)", false, 0, false},
    {2, 40083, "Mondrake Manual", false, 0, false},
    {3, 40085, "PDF file", false, 0, false},
    {3, 40084, "HTML format", false, 0, false},
    {2, 40086, "Mondrake Prism user's guide", false, 0, false},
    {1, 40076, "Tessivar-2006 news?", false, 0, false},
    {1, 40077, "Mondrake news?", false, 0, false},
    {2, 40121, "VUvozo Text Editor", false, 0, false},
    {2, 40156, "VUvozo HTML", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40130, "Tessivar-2006/Mondrake Web Site", false, 0, false},
    {1, 40080, "Download Tessivar-2006", false, 0, false},
    {1, 40079, "Download Mondrake Suite", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40018, "About", false, 0, false},
};

constexpr Outline kModelMenu[] = {
    {0, 40029, "File", false, 0, false},
    {1, 40032, "Save as...", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40039, "Print...", false, 0, false},
    {1, 40036, "Empty", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, 40041, "Exit 3D OpenGL Model", false, 0, false},
    {0, 40049, "Render Method", false, 0, false},
    {1, 40050, "Wireframe", false, 0, false},
    {1, 40051, "Wireframe / Hidden lines", false, 0, false},
    {1, 40052, "Solid / unlit", false, 0, false},
    {1, 40053, "Lit / Flat shading", false, 0, false},
    {1, 40054, "Lit / Gouraud shading", false, 0, false},
    {1, 40055, "Lit / Phong shading", false, 0, false},
    {0, 40045, "Controls", false, 0, false},
    {1, 40046, "Light position", false, 0, false},
    {1, 40047, "View position", false, 0, false},
    {0, 40056, "Processing", false, 0, false},
    {1, 40062, "Scale factor", false, 0, false},
    {1, 40061, "LowPass Filter", false, 0, false},
    {1, 40063, "Color of model material", false, 0, false},
    {1, 40048, "Color of edge lines", false, 0, false},
    {0, 40057, "Animate", false, 0, false},
    {1, 40058, "Play", false, 0, false},
    {2, 40040, "High", false, 0, false},
    {2, 40060, "Medium", false, 0, false},
    {2, 40071, "Low", false, 0, false},
    {1, 40072, "Direction", false, 0, false},
    {2, 40073, "Clockwise", false, 0, false},
    {2, 40074, "Anti Clockwise", false, 0, false},
    {1, 40059, "Stop", false, 0, false},
    {0, 40064, "Help", false, 0, false},
    {1, 40065, "Tessivar-2006 Web Site", false, 0, false},
    {1, 40078, "Info model", false, 0, false},
    {1, 40066, "About...", false, 0, false},
};

// Toolbars: identifier and entries (0 = separator). The second button of the
// first three is "Save Plot to File" (40044), "Copy profile" (40102) in the
// earlier build.
struct ToolbarDef {
  int id;
  std::vector<int> entries;
};

std::vector<ToolbarDef> make_toolbars(bool earlier) {
  int second = earlier ? 40102 : 40044;
  return {
      {30101, {40014, second, 0,     40122, 0,     40104, 40117, 40129, 40134, 40142,
               40135, 40016,  40108, 40112, 40161, 40155, 0,     40160, 0,     40140,
               40128, 40132,  40107, 0,     40130, 0,     40019, 0,     40005}},
      {30102, {40014, second, 0,     40122, 0,     40095, 40099, 0,     40096, 40097,
               0,     40138,  40139, 0,     40110, 0,     40104, 40117, 40129, 40134,
               40142, 40135,  40016, 40108, 40112, 40161, 40155, 0,     40160, 0,
               40140, 40128,  40132, 40107, 0,     40130, 0,     40019, 0,     40005}},
      {30103,
       {40014, second, 0,     40122, 0,     40027, 40031, 40028, 40125, 40022, 0,     40110, 0,
        40104, 40117,  40129, 40134, 40142, 40135, 40016, 40108, 40153, 40161, 40155, 0,     40160,
        0,     40143,  40128, 40132, 40107, 0,     40130, 0,     40019, 0,     40005}},
      {30104,
       {40133, 40106, 40109, 40116, 0, 40118, 40119, 0, 40136, 40137, 0, 40113, 40105, 0, 40021}},
      {30105, {40127, 0, 40103, 40131, 0, 40126, 0, 40114}},
  };
}

// Tooltips in table order.
constexpr std::pair<int, const char*> kStrings[] = {
    {40014, "Open Data File"},
    {40005, "Exit Program"},
    {40122, "Print Plot"},
    {40130, "Go Tessivar-2006 home page"},
    {40019, "Reset program"},
    {40128, "Open a console window"},
    {40132, "Windows explorer"},
    {40117, "Launch PCR editor"},
    {40110, "Set a excluded region"},
    {40108, "Run Mondrake Prism"},
    {40104, "Edit a PCR file"},
    {40107, "Text editor"},
    {40133, "All left"},
    {40106, "Left"},
    {40109, "Right"},
    {40116, "Right"},
    {40118, "Go Up"},
    {40119, "Go Down"},
    {40136, "Contract graph"},
    {40137, "Expand graph"},
    {40135, "Run Mondrake"},
    {40016, "Select a PRF file"},
    {40142, "Run  Orvane"},
    {40134, "Run DensMap"},
    {40129, "Run Knot_Map"},
    {40153, "View CIF file"},
    {40155, "View result of sequential refinements"},
    {40021, "Focus option"},
    {40126, "Set PRF file to Main Window"},
    {40114, "Close QuickView PRF window"},
    {40095, "Profile fitting enabled"},
    {40099, "Profile fitting disabled"},
    {40160, "Run DicVol-2004"},
    {40143, "Run Crystallographic Calculator"},
    {40161, "Run Mondrake sequential refinement"},
    {40125, "Graphic 3D Surface"},
    {40028, "Graphic 3D"},
    {40031, "Graphic 2D contour"},
    {40027, "Graphic 2D"},
    {40022, "OpenGL 3D model"},
    {40105, "Shift all profiles graphically"},
    {40044, "Save Plot to File"},
};

// Help prompts of menu 30001.
constexpr std::pair<int, const char*> kPrompts[] = {
    {40018, "About Tessivar-2006"},
    {40005, "Exit Tessivox"},
};

struct MenuTables {
  // Per menu: its records (in table order) and the 1-based pool offset of
  // its first text; the pool holds all menus' texts.
  std::map<int, std::vector<MenuRecord>> records;
  std::map<int, int> first_offset;
  std::map<int, int> text_length;
  std::string pool;  // 0-based storage of the 1-based pool
};

void add_menu(MenuTables& t, int id, const Outline* begin, const Outline* end, bool earlier) {
  std::vector<const Outline*> items;
  for (const Outline* o = begin; o != end; ++o)
    if (!(earlier && o->only_current)) items.push_back(o);
  const int n = static_cast<int>(items.size());
  std::vector<MenuRecord> recs(static_cast<std::size_t>(n));
  int start = static_cast<int>(t.pool.size()) + 1;
  t.first_offset[id] = start;
  // Texts first, so that separators can take the offset of the next text.
  std::vector<int> offsets(static_cast<std::size_t>(n), 0);
  for (int k = 0; k < n; ++k) {
    if (items[k]->id == 0) continue;
    offsets[k] = static_cast<int>(t.pool.size()) + 1;
    t.pool += items[k]->text;
    t.pool += '\0';
  }
  t.pool += '\0';
  int after = static_cast<int>(t.pool.size()) + 1;
  t.text_length[id] = after - start;
  for (int k = 0; k < n; ++k) {
    const Outline& o = *items[k];
    MenuRecord& r = recs[k];
    r.id = o.id;
    bool popup = k + 1 < n && items[k + 1]->depth > o.depth;
    r.flags =
        (o.id == 0 ? MenuSeparator : 0) | (o.greyed ? MenuGreyed : 0) | (popup ? MenuPopup : 0);
    // The entry's subtree ends before the next entry at its depth or above.
    int last = k;
    while (last + 1 < n && items[last + 1]->depth > o.depth) ++last;
    bool is_last_of_level = last + 1 >= n || items[last + 1]->depth < o.depth;
    r.extent = is_last_of_level ? -1 : last + 1;
    r.popup = popup ? k + 1 : -1;
    if (o.id == 0) {
      int next = k + 1;
      while (next < n && items[next]->id == 0) ++next;
      r.text_offset = next < n ? offsets[next] : after;
    } else {
      r.text_offset = offsets[k];
    }
    r.mnemonic = -1;
    if (o.mnemonic) {
      const char* p = std::strchr(o.text, o.mnemonic);
      if (p) r.mnemonic = static_cast<int>(p - o.text);
    }
  }
  t.records[id] = std::move(recs);
}

const MenuTables& menus() {
  static MenuTables tables[2];
  static bool built[2] = {false, false};
  int v = build_variant::earlier ? 1 : 0;
  if (!built[v]) {
    MenuTables& t = tables[v];
    add_menu(t, MainMenu, std::begin(kMainMenu), std::end(kMainMenu), v == 1);
    add_menu(t, ModelMenu, std::begin(kModelMenu), std::end(kModelMenu), v == 1);
    built[v] = true;
  }
  return tables[v];
}

const std::vector<ToolbarDef>& toolbars() {
  static std::vector<ToolbarDef> t[2] = {make_toolbars(false), make_toolbars(true)};
  return t[build_variant::earlier ? 1 : 0];
}

const ToolbarDef* find_toolbar(int id) {
  for (const auto& t : toolbars())
    if (t.id == id) return &t;
  return nullptr;
}

const char* find_string(int id) {
  for (const auto& [k, v] : kStrings)
    if (k == id) return v;
  return nullptr;
}

void copy_padded(std::string& out, std::string_view what) {
  std::size_t len = out.size();
  out.assign(what.substr(0, std::max(len, what.size())));
  if (out.size() < len) out.append(len - out.size(), ' ');
}

}  // namespace

const std::vector<MenuRecord>& menu_records(int menu) {
  static const std::vector<MenuRecord> none;
  const auto& t = menus();
  auto it = t.records.find(menu);
  return it == t.records.end() ? none : it->second;
}

std::string menu_text(int menu, const MenuRecord& rec) {
  const auto& t = menus();
  if (rec.flags & MenuSeparator) return {};
  std::size_t off = static_cast<std::size_t>(rec.text_offset - 1);
  std::size_t end = t.pool.find('\0', off);
  return t.pool.substr(off, end - off);
}

std::vector<int> toolbar_entries(int toolbar) {
  const ToolbarDef* t = find_toolbar(toolbar);
  return t ? t->entries : std::vector<int>{};
}

std::vector<int> main_menu_commands() {
  std::vector<int> ids;
  for (const auto& r : menu_records(MainMenu))
    if (!(r.flags & (MenuSeparator | MenuPopup))) ids.push_back(r.id);
  return ids;
}

int yyrcmenucheck(int id, int& count, int& textlen) {
  const auto& t = menus();
  auto it = t.records.find(id);
  if (it == t.records.end()) {
    count = -1;
    textlen = -1;
    return 0;
  }
  count = static_cast<int>(it->second.size());
  textlen = t.text_length.at(id);
  return 0;
}

int yyrcmenuload(int id, std::vector<int>& ids, std::vector<int>& flags, std::vector<int>& extents,
                 std::vector<int>& popups, std::vector<int>& offsets, std::vector<int>& mnemonics,
                 std::string& text) {
  const auto& t = menus();
  auto it = t.records.find(id);
  if (it == t.records.end()) return 0;
  const auto& recs = it->second;
  int first = t.first_offset.at(id);
  ids.clear();
  flags.clear();
  extents.clear();
  popups.clear();
  offsets.clear();
  mnemonics.clear();
  for (const auto& r : recs) {
    ids.push_back(r.id);
    flags.push_back(r.flags);
    extents.push_back(r.extent);
    popups.push_back(r.popup);
    offsets.push_back(r.text_offset - first);
    mnemonics.push_back(r.mnemonic);
  }
  std::string_view pool(t.pool);
  copy_padded(text, pool.substr(static_cast<std::size_t>(first - 1),
                                static_cast<std::size_t>(t.text_length.at(id))));
  return 0;
}

int yyrchelpcheck(int menu, int& count, int& textlen) {
  if (menu != MainMenu) {
    count = -1;
    textlen = -1;
    return 0;
  }
  count = 0;
  textlen = 0;
  for (const auto& [id, text] : kPrompts) {
    ++count;
    textlen += static_cast<int>(std::strlen(text)) + 1;
  }
  return 0;
}

int yyrchelpload(int menu, std::vector<int>& ids, std::vector<int>& offsets, std::string& text) {
  if (menu != MainMenu) return 0;
  ids.clear();
  offsets.clear();
  std::string pool;
  for (const auto& [id, t] : kPrompts) {
    ids.push_back(id);
    offsets.push_back(static_cast<int>(pool.size()));
    pool += t;
    pool += '\0';
  }
  copy_padded(text, pool);
  return 0;
}

int yyrcaccelcheck(int, int& count) {
  count = -1;  // the table has no accelerators
  return 0;
}

int yyrcaccelload(int id, int& w1, int& w2, int& w3) {
  w1 = w2 = w3 = id;
  return 0;
}

int yyrctoolbarcheck(int id, int& count, int& width, int& height) {
  const ToolbarDef* t = find_toolbar(id);
  if (!t) {
    count = width = height = -1;
    return 0;
  }
  count = static_cast<int>(t->entries.size());
  width = 16;
  height = 16;
  return 0;
}

int yyrctoolbarload(int id, std::vector<int>& ids) {
  const ToolbarDef* t = find_toolbar(id);
  if (t) ids = t->entries;
  return 0;
}

int yyrcstringcheck(int id, int& length) {
  const char* s = find_string(id);
  length = s ? static_cast<int>(std::strlen(s)) + 1 : -1;
  return 0;
}

int yyrcstringload(int id, std::string& text) {
  const char* s = find_string(id);
  if (!s) return 0;
  std::string v(s);
  v += '\0';
  copy_padded(text, v);
  return 0;
}

int resource() { return 0; }

}  // namespace resource_table
