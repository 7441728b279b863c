#pragma once
// The whole state of the application for the whole run: the profile table,
// the plot mode and view, the picked peaks and background points, the
// generated reflections, the identity and configuration texts, the helper
// programs, the last GUI message and the preferences. Every application
// module reads and writes these variables directly; the module has no
// operations.
//
// Numbering: profile slots keep their numbers 1..2001 (slot 2001 is the quick
// view's scratch profile), so the per-slot arrays have one element more and
// element 0 is never used. Other fixed-size lists (peaks, background points,
// fit picks, excluded regions, tick rows) are 0-based: entry k is [k-1].
// Texts are std::string; where a length is given, the code that stores a
// text cuts it to that length.

#include <array>
#include <string>
#include <vector>

#include "patterns/diffraction_patterns_mod.h"
#include "ui/ui.h"

namespace tvar_param_global {

using diffraction_patterns_mod::typebas;

inline constexpr int MaxProfiles = 2000;    // loaded profiles
inline constexpr int QuickViewSlot = 2001;  // scratch profile of the quick view
inline constexpr int MaxExclRegions = 10;
inline constexpr int MaxPhases = 16;
inline constexpr int MaxPeaks = 200;
inline constexpr int MaxBackground = 300;
inline constexpr int MaxFitPeaks = 20;

// ---------------------------------------------------------------------------
// Records

// What the application keeps per profile beside the pattern record.
struct typeadd {
  std::string FileName;  // 250: file the profile came from, without directory
  std::string DirName;   // 250: directory of that file
  std::string ProfKind;  // 10: "DATA", "PRF", "MONO", "RAW", "COPY", "SMOO", "SUMM", "AVER", "DIFF"
  std::string FormatKey;  // 30: data-format keyword of a data file
  int NPhases = 0;        // phases of a profile-file profile
  int NRefl = 0;          // reflections of all phases
  std::vector<int> Nvk;   // propagation vectors of each phase (NPhases entries)
  // Propagation vectors: Vk[phase][vector] holds the three components.
  std::vector<std::vector<std::array<float, 3>>> Vk;
  std::vector<int> ReflCode;                // packed code of each reflection
  std::vector<int> ReflPropagV;             // propagation-vector index, 0 for none
  std::vector<int> ReflNPhase;              // phase number of each reflection
  std::vector<float> ReflXpos;              // position, in the profile's x-space
  std::vector<std::string> ReflIndiceText;  // 60: printable indices
  // Allocation flags of the arrays above (an allocated array may be empty).
  bool has_Nvk = false, has_Vk = false, has_ReflCode = false, has_ReflPropagV = false,
       has_ReflNPhase = false, has_ReflXpos = false, has_ReflIndiceText = false;
  int NExclReg = 0;  // 0..10
  std::array<float, MaxExclRegions> ExclRegMin{};
  std::array<float, MaxExclRegions> ExclRegMax{};
};

struct PeakEntry {
  float x = 0.f;    // position, plot x-space
  float y = 0.f;    // intensity at the peak
  float bkg = 0.f;  // background under the peak
};

struct BkgPoint {
  float x = 0.f;
  float y = 0.f;
};

struct FitPoint {
  float x = 0.f;
  float y = 0.f;
  bool set = false;
};

struct FitPeak {
  std::string label;  // 10
  float x = 0.f;
  float y = 0.f;
  bool set = false;
  float xhalf = 0.f;
  float yhalf = 0.f;
  float fwhm = 0.f;
  bool sethalf = false;
};

struct GenRefl {
  float x = 0.f;       // position in the plot's x-space
  float height = 0.f;  // y of profile 1 there: the top of the mark
  std::string label;   // 30: index text
};

// The style of one curve.
struct PlotStyle {
  int LineColour = 0;
  int LineType = 0;   // 0 solid, -1 no line, other codes of the line-style list
  int LineWidth = 1;  // 1..5
  int MarkerColour = 0;
  int MarkerType = 1;  // 1 "-none-", 2 "circle", 3..8 "custom1".."custom6"
  int MarkerSize = 0;
  bool MarkerMatch = false;
};

// Every visual setting of the program (fields in the settings file's order).
struct Preferences {
  std::array<PlotStyle, 12> ProfStyle{};  // profile j drawn with style ((j-1) mod 12)+1
  std::string TitleSingle;                // 50
  std::string TitleMulti;                 // 50
  int G2dBackColour = 0;
  int G2dForeColour = 0;
  int TitlePos = 0;
  int XLabelPos = 0;
  int YLabelPos = 0;
  int TitleColour = 0;
  int XLabelColour = 0;
  int YLabelColour = 0;
  int TitleFont = 0;
  int XLabelFont = 0;
  int YLabelFont = 0;
  int TitleStyle = 0;
  int XLabelStyle = 0;
  int YLabelStyle = 0;
  int TitleSize = 0;
  int XLabelSize = 0;
  int YLabelSize = 0;
  int XScaleFormat = 0;
  int YScaleFormat = 0;
  int XScaleColour = 0;
  int YScaleColour = 0;
  int XScaleFont = 0;
  int YScaleFont = 0;
  int XScaleStyle = 0;
  int YScaleStyle = 0;
  int XScaleSize = 0;
  int YScaleSize = 0;
  int LegendPos = 0;
  int LegendFont = 0;
  int LegendStyle = 0;
  int LegendSize = 0;
  int YcalcColour = 0;
  int YdifColour = 0;
  int ReflColour = 0;
  int YcalcLine = 0;
  int YdifLine = 0;
  int YcalcWidth = 0;
  int YdifWidth = 0;
  int ReflWidth = 0;
  int YcalcMarker = 0;
  int YdifMarker = 0;
  int YcalcMarkerSize = 0;
  int YdifMarkerSize = 0;
  bool LiveRefl = false;
  bool ShowExclReg = false;
  int ExclRegColour = 0;
  bool ExclMatchFore = false;
  bool IgnoreExclSides = false;
  bool HideNegative = false;
  std::string ContTitle;  // 50
  int ContBackColour = 0;
  int ContForeColour = 0;
  int ContMinZColour = 0;
  int ContMaxZColour = 0;
  int ContType = 0;
  // The earlier build's record has neither ContLevels, ContGranularity nor
  // ContLevelColour; its settings file and dialog skip them.
  int ContLevels = 0;
  int ContGranularity = 0;
  std::array<int, 20> ContLevelColour{};
  std::string G3dTitle;  // 50
  int G3dBackColour = 0;
  std::string SurfTitle;  // 50
  int SurfBackColour = 0;
  int SurfLatticeColour = 0;
  int SurfMinZColour = 0;
  int SurfMaxZColour = 0;
  int SurfType = 0;
  int QvBackColour = 0;
  int QvForeColour = 0;
  int QvExclFillColour = 0;
  bool QvHideExcl = false;
  int QvFont = 0;
};

// ---------------------------------------------------------------------------
// 1. Variables with initial values

inline std::string PlotMode = "none";  // 20; set only by the mode switches
inline bool UniformSet = false;
inline std::string XSpace = "----";  // 20
inline int MsgWindow = 20;
inline float ViewRotation = 0.0f;
inline float ViewElevation = 22.0f;
inline int QvWindow = 40;
inline bool QvOpen = false;
inline int EditorWindow = 41;
inline std::vector<std::vector<float>> zdata;  // zdata[j][i]: y of x point i of pattern j
inline std::vector<float> xdata;
inline std::vector<float> ydata;
inline int Colour3D = 1;
inline const std::array<float, 4> PlotFrame{0.15f, 0.15f, 0.85f, 0.85f};
inline const std::array<float, 4> DrawArea{0.0f, 0.0f, 1200.0f, 800.0f};
inline bool BkgDelete = false;
inline bool BkgInsert = false;
inline bool PeakDelete = false;
inline bool PeakInsert = false;
inline std::string SpgSymbol = "P b m n";  // 30
inline std::string CrystalSystem;          // 30
inline std::vector<GenRefl> hkl_refl;

// 2. Identity texts, set once by init_configure
inline std::string ProgName;        // 30
inline std::string Version;         // 30
inline std::string VersionDate;     // 30
inline std::string Slogan1;         // 100
inline std::string Slogan2;         // 100
inline std::string WebSiteURL;      // 100
inline std::string DownloadURL;     // 100
inline std::string PrefFileName;    // 20
inline std::string RecentFileName;  // 20
inline int OsCode = 0;

// 3. Paths and separators
inline std::string StartDir;                    // 250
inline std::string WorkDir;                     // 250
inline std::array<std::string, 5> RecentFiles;  // 200 each; "-" marks an empty entry
inline std::string PathSep;                     // 1
inline std::string LineEnd;                     // 2
// Why StartDir is blank (the system gave no path for the folder the program
// started in), as the end of a sentence; blank when StartDir is known.
inline std::string StartDirWhy;

// 4. Helper programs, the suite directory and the refinement files
inline std::string CmdEditor;     // 200
inline std::string CmdExplorer;   // 200
inline std::string CmdBrowser;    // 200
inline std::string CmdPdfReader;  // 200
inline std::string CmdCifViewer;  // 200
inline std::string CmdPsViewer;   // 200
inline std::string CmdConsole;    // 200
inline bool UseInternalEditor = false;
inline bool AlwaysSaveContext = false;
inline std::string PcrFile;   // 512
inline std::string DataFile;  // 512
inline std::string SuiteDir;  // 512

// 5. Executables of the suite's programs (30 each)
inline std::string ExeRefine;
inline std::string ExeCfgEditor;
inline std::string ExeStructViewer;
inline std::string ExeBondTool;
inline std::string ExeIrreps;
inline std::string ExeFourier;
inline std::string ExeIndexing;

// 6. Profile table and plot state
inline int nperfiles = 0;
inline int CalcMode = 0;
inline int MoveMode = 0;
inline bool PRFloaded = false;
inline int ProfilePRFactive = 0;
inline std::string XTitle;  // 30
inline std::string YTitle;  // 30
inline float ShiftStepX = 0.f;
inline float ShiftStepY = 0.f;

// 7. The last GUI message
inline int MsgType = 0;
inline ui::KitMessage Msg;

// 8. Plot window and drawing bookkeeping of the main picture
inline float DataXmin = 0.f, DataXmax = 0.f, DataYmin = 0.f, DataYmax = 0.f;
inline float ViewXmin = 0.f, ViewXmax = 0.f, ViewYmin = 0.f, ViewYmax = 0.f;
inline float YminDiff = 0.f;
inline float DrawnXmin = 0.f, DrawnXmax = 0.f, DrawnYmin = 0.f, DrawnYmax = 0.f;
inline int PatLast = 0, PatFirst = 0;
inline int DrawnPatLast = 0, DrawnPatFirst = 0;
inline int PlotBitmap = 0;
inline std::array<float, MaxPhases> TickBottom{};
inline std::array<float, MaxPhases> TickTop{};

// 9. Profile-file display state
inline int NPhasesPRF = 0;
inline bool MixedScatVar = false;
inline bool ShowTarget = false;

// 10. Quick-view window state
inline float QvDataXmin = 0.f, QvDataXmax = 0.f, QvDataYmin = 0.f, QvDataYmax = 0.f;
inline float QvYminDiff = 0.f;
inline float QvViewXmin = 0.f, QvViewXmax = 0.f, QvViewYmin = 0.f, QvViewYmax = 0.f;
inline float QvDrawnXmin = 0.f, QvDrawnYmin = 0.f, QvDrawnXmax = 0.f, QvDrawnYmax = 0.f;
inline int QvBitmap = 0;

// 11. Show flags (ShowProfile[k] for profile k = 1..2000)
inline std::array<bool, MaxProfiles + 1> ShowProfile{};
inline bool ShowYcalc = false;
inline bool ShowYdiff = false;
inline bool ShowRefl = false;
inline bool ReflDlgLoaded = false;

// 12. The profile table: slot k = 1..2001 of both arrays describes profile k.
inline std::array<typebas, QuickViewSlot + 1> ProfileBas;
inline std::array<typeadd, QuickViewSlot + 1> ProfileAdd;

// 13.
inline std::string ZLabel;  // 30: "Temperature" or "Pattern"
inline float TickBase = 0.f;
inline float TickBand = 0.f;
inline std::array<int, 6> AlignManual{};

// 14. Background-point list, sorted by x
inline int NBackground = 0;
inline std::array<BkgPoint, MaxBackground> Background{};

// 15. Peak list, sorted by x
inline int NPeaks = 0;
inline std::array<PeakEntry, MaxPeaks> Peaks{};

// 16. Profile-fitting picks
inline std::array<FitPoint, 2> FitBkg{};
inline std::array<FitPeak, MaxFitPeaks> FitPeaks{};

// 17. Reflection generator
inline bool HklDlgLoaded = false;
inline int NHklRefl = 0;

// 18. Preferences
inline Preferences Prefs;

// Kind of the automatic peak search, which the peak files record: 1 single
// peaks, 2..4 Cu, Mo, Co K-alpha doublets; set when dialog 148 is confirmed.
// It is the search's own setting (search_points::PeakSearchType), kept here so
// that the file commands below the search can read it.
inline int PeakSearchType = 1;

}  // namespace tvar_param_global
