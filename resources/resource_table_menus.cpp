// Menus, help prompts, accelerators, toolbars and the string table.

#include <cstring>
#include <map>
#include <string_view>

#include "resources/build_variant.h"
#include "resources/command_ids.h"
#include "resources/resource_table.h"

namespace resource_table {
namespace cmd = command_ids;

namespace {

// One entry of a menu outline: its depth, identifier (0 for a separator),
// text, whether it is created greyed, and the underlined character (0 none).
// An entry followed by a deeper one is a popup.
struct Outline {
  // Depths drive everything add_menu derives: 0 is a menu bar entry, and a child must directly
  // follow its parent at a greater depth. Moving a line or changing its depth changes the popup
  // and sibling links of its neighbours.
  int depth;
  int id;
  // May be null only where id is 0: add_menu appends the text of every other entry to a
  // std::string, which needs a valid pointer.
  const char* text;
  bool greyed;
  // Matched case-sensitively against the text, first occurrence wins: 'x' in "Exit" gives position
  // 1, 'X' in "X space" gives position 0.
  char mnemonic;
  bool only_current;  // absent from the earlier build
};

// Listed parent first, each subtree directly after its parent. Indexes, sibling links and text
// offsets are computed from this order, so a new entry needs just its line here, in the right
// place and at the right depth.
constexpr Outline kMainMenu[] = {
    {0, cmd::MenuFile, "File", false, 'F', false},
    {1, cmd::OpenPatternFile, "Open pattern file (*.dat)", false, 0, false},
    {1, cmd::OpenProfileFile, "Open Rietveld/profile file (*.prf)", false, 0, false},
    {1, cmd::OpenBufferFile, "Open Buffer file (*.buf)", false, 0, false},
    {1, cmd::OpenRawDataFile, "Open Raw Data file", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::SaveBufferFile, "Save Buffer file...", false, 0, false},
    {1, cmd::SaveGraphic, "Save graphic into file...", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::QuickViewPrf, "Quick View PRF", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::Print, "Print...", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::Reset, "Reset", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::RecentFile1, "1. <Empty>", false, 0, false},
    {1, cmd::RecentFile2, "2. <Empty>", false, 0, false},
    {1, cmd::RecentFile3, "3. <Empty>", false, 0, false},
    {1, cmd::RecentFile4, "4. <Empty>", false, 0, false},
    {1, cmd::RecentFile5, "5. <Empty>", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::Exit, "Exit", false, 'x', false},
    {0, cmd::MenuPlot, "Plot", false, 'P', false},
    {1, cmd::Focus, "Focus", false, 0, false},
    {1, cmd::ViewTarget, "View target at centre", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::Graph2D, "Graph 2D", false, 0, false},
    {1, cmd::Graph3D, "Graph 3D", false, 0, false},
    {1, cmd::Graph2DContour, "Graph 2D Contour", false, 0, false},
    {1, cmd::Graph3DSurface, "Graph 3D Surface", false, 0, false},
    {1, cmd::OpenGLModel, "OpenGL 3D model", false, 0, false},
    {0, cmd::MenuProfiles, "Profiles", false, 0, false},
    {1, cmd::Shift, "Shift", false, 0, false},
    {1, cmd::OffsetAlign, "Offset/Align", false, 0, false},
    {1, cmd::ScalingX, "Scaling X", false, 0, false},
    {1, cmd::ScalingY, "Scaling Y", false, 0, false},
    {1, cmd::Normalize, "Normalize(Monitor)", false, 0, false},
    {1, cmd::CopyProfile, "Copy profile", false, 0, true},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::ShowProfiles, "Show", false, 0, false},
    {1, cmd::SortProfiles, "Sorting", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::DeleteProfiles, "Delete", false, 0, false},
    {0, cmd::MenuOptions, "Options", false, 'O', false},
    {1, cmd::SelectExcludedRegions, "Select excluded regions", false, 0, false},
    {1, cmd::InsertExcludedRegion, "Insert excluded regions", false, 0, false},
    {1, cmd::AdminExcludedRegions, "Admin excluded regions", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::Playing, "Playing", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::Preferences, "Preferences...", false, 0, false},
    {0, cmd::MenuXSpace, "X space", false, 'X', false},
    {1, cmd::To2theta, "2theta", false, 0, false},
    {1, cmd::ToTof, "Time (TOF)", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::ToDSpace, "d-space", false, 0, false},
    {1, cmd::ToQSpace, "Q-space", false, 0, false},
    {1, cmd::ToSSpace, "s-space", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::ChangeWavelength, "Change wavelength", false, 0, false},
    {1, cmd::ChangeDtt, "Change ddt1/dtt2", false, 0, false},
    {0, cmd::MenuCalculations, "Calculations", false, 'C', false},
    {1, cmd::Summation, "Summation", false, 0, false},
    {1, cmd::Difference, "Difference", false, 0, false},
    {1, cmd::Average, "Average", false, 0, false},
    {1, cmd::MenuSmoothing, "Smoothing", false, 0, false},
    {2, cmd::FourierFiltering, "Fourier filtering", false, 0, false},
    {2, cmd::PolynomialFiltering, "Polynomial filtering", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::MenuProfileFitting, "Profile fitting", false, 0, false},
    {2, cmd::FittingEnable, "Enable", false, 0, false},
    {2, cmd::FittingDisable, "Disabled", false, 0, false},
    {2, 0, nullptr, false, 0, false},
    {2, cmd::FittingClear, "Clear all", false, 0, false},
    {2, cmd::FittingOk, "OK", false, 0, false},
    {1, cmd::MenuPeakDetection, "Peak detection", false, 0, false},
    {2, cmd::PeaksEnable, "Enable", false, 0, false},
    {2, cmd::PeaksDisable, "Disabled", false, 0, false},
    {2, 0, nullptr, false, 0, false},
    {2, cmd::PeaksAutoDetect, "Auto detection", false, 0, false},
    {2, cmd::PeaksClear, "Clear all", false, 0, false},
    {2, cmd::PeaksInsert, "Insert peak", false, 0, false},
    {2, cmd::PeaksDelete, "Delete peak", false, 0, false},
    {2, cmd::MenuSavePeaks, "Save peaks", false, 0, false},
    {3, cmd::SavePeaksFree, "Free format", false, 0, false},
    {3, cmd::SavePeaksDicvol, "Dicvol04 format", false, 0, false},
    {1, cmd::MenuBackground, "Background", false, 0, false},
    {2, cmd::BackgroundEnable, "Enable", false, 0, false},
    {2, cmd::BackgroundDisable, "Disabled", false, 0, false},
    {2, 0, nullptr, false, 0, false},
    {2, cmd::BackgroundAutoDetect, "Auto detection", false, 0, false},
    {2, cmd::BackgroundClear, "Clear all", false, 0, false},
    {2, cmd::BackgroundInsert, "Insert point", false, 0, false},
    {2, cmd::BackgroundDelete, "Delete point", false, 0, false},
    {2, cmd::SaveBackground, "Save background", false, 0, false},
    {0, cmd::MenuExtApplications, "Ext. Applications", false, 'E', false},
    {1, cmd::OpenConsole, "Open Cmd window", false, 0, false},
    {1, cmd::Explorer, "Explorer", false, 0, false},
    {1, cmd::TextEditor, "Text editor", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::RunMondrake, "Run Mondrake", false, 0, false},
    {1, cmd::RunCfgPad, "Run CfgPad", false, 0, false},
    {1, cmd::RunKnotMap, "Run KnotMap", false, 0, false},
    {1, cmd::RunOrvane, "Run Orvane", false, 0, false},
    {1, cmd::RunDensMap, "Run DensMap", false, 0, false},
    {1, cmd::RunMondrakePrism, "Run Mondrake Prism", false, 0, false},
    {1, cmd::RunDicvol, "Run Dicvol-2004", false, 0, false},
    {0, cmd::MenuTools, "Tools", false, 'T', false},
    {1, cmd::CrystallographicCalc, "Crystalographic Calc", true, 0, false},
    {1, cmd::HklGen, "HKL Gen", false, 0, true},
    {0, cmd::MenuHelp, "Help", false, 'H', false},
    {1, cmd::MenuUserGuides, "User's guides", false, 0, false},
    {2, cmd::GuideAscii, "Mondrake user's guide (ASCII)", false, 0, false},
    {2, cmd::MenuMondrakeManual, "Mondrake Manual", false, 0, false},
    {3, cmd::ManualPdf, "PDF file", false, 0, false},
    {3, cmd::ManualHtml, "HTML format", false, 0, false},
    {2, cmd::GuidePrism, "Mondrake Prism user's guide", false, 0, false},
    {1, cmd::TessivarNews, "Tessivar-2006 news?", false, 0, false},
    {1, cmd::MenuMondrakeNews, "Mondrake news?", false, 0, false},
    {2, cmd::NewsTextEditor, "VUvozo Text Editor", false, 0, false},
    {2, cmd::NewsHtml, "VUvozo HTML", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::WebSite, "Tessivar-2006/Mondrake Web Site", false, 0, false},
    {1, cmd::DownloadTessivar, "Download Tessivar-2006", false, 0, false},
    {1, cmd::DownloadMondrake, "Download Mondrake Suite", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::About, "About", false, 0, false},
};

// No entry here has a mnemonic or is limited to one build, so every record gets mnemonic -1 and
// the menu has the same records under both variants, apart from its place in the pool.
constexpr Outline kModelMenu[] = {
    {0, cmd::ModelMenuFile, "File", false, 0, false},
    {1, cmd::ModelSaveAs, "Save as...", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::ModelPrint, "Print...", false, 0, false},
    {1, cmd::ModelEmpty, "Empty", false, 0, false},
    {1, 0, nullptr, false, 0, false},
    {1, cmd::ModelExit, "Exit 3D OpenGL Model", false, 0, false},
    {0, cmd::ModelMenuRender, "Render Method", false, 0, false},
    {1, cmd::RenderWireframe, "Wireframe", false, 0, false},
    {1, cmd::RenderHiddenLines, "Wireframe / Hidden lines", false, 0, false},
    {1, cmd::RenderSolidUnlit, "Solid / unlit", false, 0, false},
    {1, cmd::RenderFlat, "Lit / Flat shading", false, 0, false},
    {1, cmd::RenderGouraud, "Lit / Gouraud shading", false, 0, false},
    {1, cmd::RenderPhong, "Lit / Phong shading", false, 0, false},
    {0, cmd::ModelMenuControls, "Controls", false, 0, false},
    {1, cmd::LightPosition, "Light position", false, 0, false},
    {1, cmd::ViewPosition, "View position", false, 0, false},
    {0, cmd::ModelMenuProcessing, "Processing", false, 0, false},
    {1, cmd::ModelScaleFactor, "Scale factor", false, 0, false},
    {1, cmd::ModelLowPass, "LowPass Filter", false, 0, false},
    {1, cmd::ModelMaterialColour, "Color of model material", false, 0, false},
    {1, cmd::ModelEdgeColour, "Color of edge lines", false, 0, false},
    {0, cmd::ModelMenuAnimate, "Animate", false, 0, false},
    {1, cmd::AnimatePlay, "Play", false, 0, false},
    {2, cmd::AnimateHigh, "High", false, 0, false},
    {2, cmd::AnimateMedium, "Medium", false, 0, false},
    {2, cmd::AnimateLow, "Low", false, 0, false},
    {1, cmd::AnimateDirection, "Direction", false, 0, false},
    {2, cmd::AnimateClockwise, "Clockwise", false, 0, false},
    {2, cmd::AnimateAntiClockwise, "Anti Clockwise", false, 0, false},
    {1, cmd::AnimateStop, "Stop", false, 0, false},
    {0, cmd::ModelMenuHelp, "Help", false, 0, false},
    {1, cmd::ModelWebSite, "Tessivar-2006 Web Site", false, 0, false},
    {1, cmd::ModelInfo, "Info model", false, 0, false},
    {1, cmd::ModelAbout, "About...", false, 0, false},
};

// Toolbars: identifier and entries (0 = separator). The second button of the
// first three is "Save Plot to File" (40044), "Copy profile" (40102) in the
// earlier build.
struct ToolbarDef {
  int id;
  // Separators take up a place in this list, so they count in the size that yyrctoolbarcheck
  // reports.
  std::vector<int> entries;
};

// The variant comes in as an argument instead of being read from build_variant, because toolbars()
// builds both versions at once, whichever one is in force.
std::vector<ToolbarDef> make_toolbars(bool earlier) {
  int second = earlier ? cmd::CopyProfile : cmd::SaveGraphic;
  return {
      {30101,
       {cmd::OpenPatternFile,
        second,
        0,
        cmd::Print,
        0,
        cmd::EditPcrFile,
        cmd::RunCfgPad,
        cmd::RunKnotMap,
        cmd::RunDensMap,
        cmd::RunOrvane,
        cmd::RunMondrake,
        cmd::OpenProfileFile,
        cmd::RunMondrakePrism,
        cmd::ToolbarUnused,
        cmd::RunSequentialRefinement,
        cmd::ViewSequentialResults,
        0,
        cmd::RunDicvol,
        0,
        cmd::CrystallographicCalc,
        cmd::OpenConsole,
        cmd::Explorer,
        cmd::TextEditor,
        0,
        cmd::WebSite,
        0,
        cmd::Reset,
        0,
        cmd::Exit}},
      {30102,
       {cmd::OpenPatternFile,
        second,
        0,
        cmd::Print,
        0,
        cmd::FittingEnable,
        cmd::FittingDisable,
        0,
        cmd::PeaksEnable,
        cmd::PeaksDisable,
        0,
        cmd::BackgroundEnable,
        cmd::BackgroundDisable,
        0,
        cmd::SelectExcludedRegions,
        0,
        cmd::EditPcrFile,
        cmd::RunCfgPad,
        cmd::RunKnotMap,
        cmd::RunDensMap,
        cmd::RunOrvane,
        cmd::RunMondrake,
        cmd::OpenProfileFile,
        cmd::RunMondrakePrism,
        cmd::ToolbarUnused,
        cmd::RunSequentialRefinement,
        cmd::ViewSequentialResults,
        0,
        cmd::RunDicvol,
        0,
        cmd::CrystallographicCalc,
        cmd::OpenConsole,
        cmd::Explorer,
        cmd::TextEditor,
        0,
        cmd::WebSite,
        0,
        cmd::Reset,
        0,
        cmd::Exit}},
      {30103,
       {cmd::OpenPatternFile,
        second,
        0,
        cmd::Print,
        0,
        cmd::Graph2D,
        cmd::Graph2DContour,
        cmd::Graph3D,
        cmd::Graph3DSurface,
        cmd::OpenGLModel,
        0,
        cmd::SelectExcludedRegions,
        0,
        cmd::EditPcrFile,
        cmd::RunCfgPad,
        cmd::RunKnotMap,
        cmd::RunDensMap,
        cmd::RunOrvane,
        cmd::RunMondrake,
        cmd::OpenProfileFile,
        cmd::RunMondrakePrism,
        cmd::ViewCifFile,
        cmd::RunSequentialRefinement,
        cmd::ViewSequentialResults,
        0,
        cmd::RunDicvol,
        0,
        cmd::RunCrystallographicCalc,
        cmd::OpenConsole,
        cmd::Explorer,
        cmd::TextEditor,
        0,
        cmd::WebSite,
        0,
        cmd::Reset,
        0,
        cmd::Exit}},
      {30104,
       {cmd::ViewAllLeft, cmd::ViewLeft, cmd::ViewRight, cmd::ViewAllRight, 0, cmd::ViewUp,
        cmd::ViewDown, 0, cmd::ViewContract, cmd::ViewExpand, 0, cmd::MoveNormal, cmd::MoveDrag, 0,
        cmd::Focus}},
      {30105,
       {cmd::QuickViewFolder, 0, cmd::QuickViewPrevious, cmd::QuickViewNext, 0,
        cmd::QuickViewToMain, 0, cmd::QuickViewClose}},
  };
}

// Tooltips in table order.
constexpr std::pair<int, const char*> kStrings[] = {
    {cmd::OpenPatternFile, "Open Data File"},
    {cmd::Exit, "Exit Program"},
    {cmd::Print, "Print Plot"},
    {cmd::WebSite, "Go Tessivar-2006 home page"},
    {cmd::Reset, "Reset program"},
    {cmd::OpenConsole, "Open a console window"},
    {cmd::Explorer, "Windows explorer"},
    {cmd::RunCfgPad, "Launch PCR editor"},
    {cmd::SelectExcludedRegions, "Set a excluded region"},
    {cmd::RunMondrakePrism, "Run Mondrake Prism"},
    {cmd::EditPcrFile, "Edit a PCR file"},
    {cmd::TextEditor, "Text editor"},
    {cmd::ViewAllLeft, "All left"},
    {cmd::ViewLeft, "Left"},
    {cmd::ViewRight, "Right"},
    {cmd::ViewAllRight, "Right"},
    {cmd::ViewUp, "Go Up"},
    {cmd::ViewDown, "Go Down"},
    {cmd::ViewContract, "Contract graph"},
    {cmd::ViewExpand, "Expand graph"},
    {cmd::RunMondrake, "Run Mondrake"},
    {cmd::OpenProfileFile, "Select a PRF file"},
    {cmd::RunOrvane, "Run  Orvane"},
    {cmd::RunDensMap, "Run DensMap"},
    {cmd::RunKnotMap, "Run Knot_Map"},
    {cmd::ViewCifFile, "View CIF file"},
    {cmd::ViewSequentialResults, "View result of sequential refinements"},
    {cmd::Focus, "Focus option"},
    {cmd::QuickViewToMain, "Set PRF file to Main Window"},
    {cmd::QuickViewClose, "Close QuickView PRF window"},
    {cmd::FittingEnable, "Profile fitting enabled"},
    {cmd::FittingDisable, "Profile fitting disabled"},
    {cmd::RunDicvol, "Run DicVol-2004"},
    {cmd::RunCrystallographicCalc, "Run Crystallographic Calculator"},
    {cmd::RunSequentialRefinement, "Run Mondrake sequential refinement"},
    {cmd::Graph3DSurface, "Graphic 3D Surface"},
    {cmd::Graph3D, "Graphic 3D"},
    {cmd::Graph2DContour, "Graphic 2D contour"},
    {cmd::Graph2D, "Graphic 2D"},
    {cmd::OpenGLModel, "OpenGL 3D model"},
    {cmd::MoveDrag, "Shift all profiles graphically"},
    {cmd::SaveGraphic, "Save Plot to File"},
};

// Help prompts of menu 30001.
constexpr std::pair<int, const char*> kPrompts[] = {
    {cmd::About, "About Tessivar-2006"},
    {cmd::Exit, "Exit Tessivox"},
};

// Text offsets in the records count from the start of the whole pool, not from the start of their
// menu. menu_text uses them as they are, while yyrcmenuload subtracts first_offset to make them
// relative to the menu.
struct MenuTables {
  // Per menu: its records (in table order) and the 1-based pool offset of
  // its first text; the pool holds all menus' texts.
  std::map<int, std::vector<MenuRecord>> records;
  // 1-based, so the first menu added starts at 1 and the matching index into pool is one less.
  std::map<int, int> first_offset;
  // Bytes the menu occupies in the pool, counting the NUL after each text and the extra NUL that
  // closes the menu.
  std::map<int, int> text_length;
  std::string pool;  // 0-based storage of the 1-based pool
};

// Turns an outline into linked records in three steps: drop the entries the variant lacks, append
// the texts to the shared pool, then compute flags, links and offsets. Each call appends to the
// pool, so it must run once per menu and table; running it again for the same id would store the
// texts twice.
void add_menu(MenuTables& t, int id, const Outline* begin, const Outline* end, bool earlier) {
  // Filtering comes first so that the indexes stored in the records are positions in the final
  // list. An entry that loses all its children this way also stops being a popup, since that is
  // decided on the filtered list.
  std::vector<const Outline*> items;
  for (const Outline* o = begin; o != end; ++o)
    if (!(earlier && o->only_current)) items.push_back(o);
  const int n = static_cast<int>(items.size());
  std::vector<MenuRecord> recs(static_cast<std::size_t>(n));
  // The +1 makes the offset 1-based: an empty pool gives 1, and a later menu starts right after
  // the closing NUL of the one before.
  int start = static_cast<int>(t.pool.size()) + 1;
  t.first_offset[id] = start;
  // Texts first, so that separators can take the offset of the next text.
  std::vector<int> offsets(static_cast<std::size_t>(n), 0);
  // Each text is stored with a NUL, and its offset is taken before it is appended. In the main
  // menu "File" is at 1 and takes 5 bytes, so the next text is at 6; that one has 25 characters
  // plus NUL, so the third is at 32. Separators keep 0 here and are resolved in the next loop.
  for (int k = 0; k < n; ++k) {
    if (items[k]->id == 0) continue;
    offsets[k] = static_cast<int>(t.pool.size()) + 1;
    t.pool += items[k]->text;
    t.pool += '\0';
  }
  // An extra NUL closes the menu's block, so a menu with texts ends in two NULs. It is part of
  // text_length, and the next menu's texts start behind it.
  t.pool += '\0';
  // The offset just past this menu's block, which is also where the next menu would start. With a
  // single entry "File" the block is 6 bytes: start is 1, after is 7 and the length is 6.
  int after = static_cast<int>(t.pool.size()) + 1;
  t.text_length[id] = after - start;
  for (int k = 0; k < n; ++k) {
    const Outline& o = *items[k];
    MenuRecord& r = recs[k];
    r.id = o.id;
    // Children directly follow their parent, so looking at the next entry is enough. The bound
    // check makes the last entry a plain item.
    bool popup = k + 1 < n && items[k + 1]->depth > o.depth;
    r.flags =
        (o.id == 0 ? MenuSeparator : 0) | (o.greyed ? MenuGreyed : 0) | (popup ? MenuPopup : 0);
    // The entry's subtree ends before the next entry at its depth or above.
    int last = k;
    while (last + 1 < n && items[last + 1]->depth > o.depth) ++last;
    // The scan stopped at the end of the list or at an entry that is not deeper. If that entry is
    // shallower, the level is finished; if it has the same depth, it is the next sibling.
    bool is_last_of_level = last + 1 >= n || items[last + 1]->depth < o.depth;
    // 0-based index of the next sibling, or -1 when there is none. In the main menu "File" is at 0
    // and its children are at 1 to 21, so its extent is 22, the index of "Plot"; "Exit" at 21 ends
    // its level and gets -1.
    r.extent = is_last_of_level ? -1 : last + 1;
    // Index of the first child, which is the very next record. A plain command or separator gets
    // -1.
    r.popup = popup ? k + 1 : -1;
    if (o.id == 0) {
      // A separator has no text, so it borrows the offset of the next entry that has one, stepping
      // over further separators. The first separator of the main menu gets 111, the offset of
      // "Save Buffer file...".
      int next = k + 1;
      while (next < n && items[next]->id == 0) ++next;
      // A separator with no text after it points just past the menu's block, so its offset still
      // does not go backwards.
      r.text_offset = next < n ? offsets[next] : after;
    } else {
      r.text_offset = offsets[k];
    }
    // 0-based position of the underlined character; -1 means none, either because the outline
    // gives no character or because the text does not contain it. Testing the character first also
    // keeps strchr away from the null text of a separator.
    r.mnemonic = -1;
    if (o.mnemonic) {
      const char* p = std::strchr(o.text, o.mnemonic);
      if (p) r.mnemonic = static_cast<int>(p - o.text);
    }
  }
  t.records[id] = std::move(recs);
}

// Holds one table per build variant and fills it on first use. The variant is read on every call,
// so a change of build_variant::earlier takes effect at the next lookup, and references handed out
// before stay valid because a table is not rebuilt.
const MenuTables& menus() {
  static MenuTables tables[2];
  static bool built[2] = {false, false};
  int v = build_variant::earlier ? 1 : 0;
  if (!built[v]) {
    MenuTables& t = tables[v];
    // The main menu goes in first, so its texts start at pool offset 1 and those of the model menu
    // follow. The two calls share one pool, and their order fixes the absolute offsets.
    add_menu(t, MainMenu, std::begin(kMainMenu), std::end(kMainMenu), v == 1);
    add_menu(t, ModelMenu, std::begin(kModelMenu), std::end(kModelMenu), v == 1);
    // Without this flag, a later call would append all texts to the pool a second time and shift
    // the offsets.
    built[v] = true;
  }
  return tables[v];
}

const std::vector<ToolbarDef>& toolbars() {
  // Both versions are built on the first call and live until the program ends, so find_toolbar can
  // hand out pointers into them.
  static std::vector<ToolbarDef> t[2] = {make_toolbars(false), make_toolbars(true)};
  return t[build_variant::earlier ? 1 : 0];
}

// Looks in the toolbars of the variant in force at the time of the call. The result is null for an
// unknown identifier, which each caller has to test before using it.
const ToolbarDef* find_toolbar(int id) {
  for (const auto& t : toolbars())
    if (t.id == id) return &t;
  return nullptr;
}

// Returns the first match, or null when the command has no tooltip. The string table does not
// depend on the build variant.
const char* find_string(int id) {
  for (const auto& [k, v] : kStrings)
    if (k == id) return v;
  return nullptr;
}

// The size of out on entry acts as a minimum width. Shorter text is filled up with blanks: 6 bytes
// copied into a string of size 10 leave 4 blanks at the end. Longer text is copied whole and out
// grows, and an empty string simply receives the text.
void copy_padded(std::string& out, std::string_view what) {
  // Must be read before the assignment, which replaces the size that the padding depends on.
  std::size_t len = out.size();
  out.assign(what.substr(0, std::max(len, what.size())));
  if (out.size() < len) out.append(len - out.size(), ' ');
}

}  // namespace

// An unknown menu yields a shared empty vector, so callers can loop over the result without a
// check. That vector is static because the function returns a reference.
const std::vector<MenuRecord>& menu_records(int menu) {
  static const std::vector<MenuRecord> none;
  const auto& t = menus();
  auto it = t.records.find(menu);
  return it == t.records.end() ? none : it->second;
}

// The record must come from the variant in force now, because its offset is looked up in that
// variant's pool.
std::string menu_text(int menu, const MenuRecord& rec) {
  const auto& t = menus();
  // Has to come before the lookup: a separator carries the offset of the following entry, whose
  // text would otherwise be returned.
  if (rec.flags & MenuSeparator) return {};
  // Converts the 1-based offset to an index. Each text in the pool ends in a NUL, so the search
  // from there stops at the end of this one text.
  std::size_t off = static_cast<std::size_t>(rec.text_offset - 1);
  std::size_t end = t.pool.find('\0', off);
  return t.pool.substr(off, end - off);
}

// Returns a copy with 0 for each separator; an unknown toolbar gives an empty list.
std::vector<int> toolbar_entries(int toolbar) {
  const ToolbarDef* t = find_toolbar(toolbar);
  return t ? t->entries : std::vector<int>{};
}

// Collects the identifiers a user can choose, in menu order and across all levels, by leaving out
// separators and popup titles. Greyed entries stay in the list.
std::vector<int> main_menu_commands() {
  std::vector<int> ids;
  for (const auto& r : menu_records(MainMenu))
    if (!(r.flags & (MenuSeparator | MenuPopup))) ids.push_back(r.id);
  return ids;
}

// Reports the sizes that yyrcmenuload will deliver. The return value is 0 even for an unknown
// menu, so callers must test for the -1 in count. Separators count as entries, and textlen
// includes all NULs.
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

// Fills the parallel lists, one element per record, so the same index refers to the same entry in
// each. For an unknown menu nothing is changed, not even cleared. The size of text on entry is the
// width its content is padded to.
int yyrcmenuload(int id, std::vector<int>& ids, std::vector<int>& flags, std::vector<int>& extents,
                 std::vector<int>& popups, std::vector<int>& offsets, std::vector<int>& mnemonics,
                 std::string& text) {
  const auto& t = menus();
  auto it = t.records.find(id);
  if (it == t.records.end()) return 0;
  const auto& recs = it->second;
  int first = t.first_offset.at(id);
  // Cleared only after the menu has been found; the lists then hold this menu alone, whatever they
  // held before.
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
    // Makes the offset relative to the text returned here and 0-based: the first entry of either
    // menu gets 0, although the model menu starts further along in the pool.
    offsets.push_back(r.text_offset - first);
    mnemonics.push_back(r.mnemonic);
  }
  std::string_view pool(t.pool);
  // Copies just this menu's part of the pool, closing NUL included, so the relative offsets fit
  // the returned text.
  copy_padded(text, pool.substr(static_cast<std::size_t>(first - 1),
                                static_cast<std::size_t>(t.text_length.at(id))));
  return 0;
}

// Prompts exist for the main menu only; any other menu gives -1 in both outputs, still with return
// value 0. For the two prompts the result is count 2 and textlen 34, that is 19 + 1 and 13 + 1.
// Unlike the menu texts, there is no extra closing NUL.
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

// Builds the text on each call, with 0-based offsets: the first prompt is at 0 and the second at
// 20. Outputs stay as they were when the menu has no prompts.
int yyrchelpload(int menu, std::vector<int>& ids, std::vector<int>& offsets, std::string& text) {
  if (menu != MainMenu) return 0;
  ids.clear();
  offsets.clear();
  std::string pool;
  for (const auto& [id, t] : kPrompts) {
    ids.push_back(id);
    // Taken before the text is appended, so it marks where this prompt starts.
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

// The count includes separators, so toolbar 30105 reports 8 for its five buttons. Width and height
// are the same for every known toolbar, and an unknown one sets all three outputs to -1.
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

// Replaces the whole list when the toolbar exists; otherwise ids keeps its old content, so an
// unknown toolbar has to be detected through yyrctoolbarcheck.
int yyrctoolbarload(int id, std::vector<int>& ids) {
  const ToolbarDef* t = find_toolbar(id);
  if (t) ids = t->entries;
  return 0;
}

// The length includes the closing NUL, so "Exit Program" gives 13. An identifier without a tooltip
// gives -1.
int yyrcstringcheck(int id, int& length) {
  const char* s = find_string(id);
  length = s ? static_cast<int>(std::strlen(s)) + 1 : -1;
  return 0;
}

// Leaves text unchanged when there is no tooltip. Any padding blanks come after the NUL, so the
// string ends at the NUL for code that reads it in C style.
int yyrcstringload(int id, std::string& text) {
  const char* s = find_string(id);
  if (!s) return 0;
  std::string v(s);
  // Added explicitly, since a std::string built from a C string leaves the NUL out; with it the
  // size agrees with yyrcstringcheck.
  v += '\0';
  copy_padded(text, v);
  return 0;
}

int resource() { return 0; }

}  // namespace resource_table
