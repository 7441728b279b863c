/*
 * Gives names to the integer identifiers of the menus and toolbars, popup titles included, so that
 * the code that builds a menu and the code that answers it agree on one number. The values run
 * from 40001 to 40161 with no gap and no repeat, but they are scattered over the sections below. A
 * number therefore tells neither its menu nor its position, and a range test cannot stand in for
 * naming the commands. Being constexpr, the names can serve as case labels, where two equal values
 * in one switch would not compile.
 */
#pragma once
// The command identifiers of the menus and toolbars by name: what a menu item
// or a toolbar button sends in a command message. The resource table, the root
// window's dispatch and the tests all refer to commands through these.

namespace command_ids {

// ---- Main menu 30001: popup titles
inline constexpr int MenuFile = 40001;
// Titles draw on the same numbers as commands: 40004 is this popup, while its neighbour 40005 is
// the command Exit. The value alone does not show which of the two an identifier is.
inline constexpr int MenuPlot = 40004;
inline constexpr int MenuProfiles = 40152;
inline constexpr int MenuOptions = 40003;
inline constexpr int MenuXSpace = 40006;
inline constexpr int MenuCalculations = 40007;
inline constexpr int MenuSmoothing = 40035;
inline constexpr int MenuProfileFitting = 40024;
inline constexpr int MenuPeakDetection = 40091;
inline constexpr int MenuSavePeaks = 40008;
inline constexpr int MenuBackground = 40120;
inline constexpr int MenuExtApplications = 40011;
inline constexpr int MenuTools = 40012;
inline constexpr int MenuHelp = 40013;
inline constexpr int MenuUserGuides = 40075;
inline constexpr int MenuMondrakeManual = 40083;
inline constexpr int MenuMondrakeNews = 40077;

// ---- File
inline constexpr int OpenPatternFile = 40014;
inline constexpr int OpenProfileFile = 40016;
inline constexpr int OpenBufferFile = 40015;
inline constexpr int OpenRawDataFile = 40157;
inline constexpr int SaveBufferFile = 40009;
inline constexpr int SaveGraphic = 40044;
inline constexpr int QuickViewPrf = 40030;
inline constexpr int Print = 40122;
inline constexpr int Reset = 40019;
inline constexpr int RecentFile1 = 40038;
// The five recent-file entries are not one run: the first is 40038 and the other four are 40067 to
// 40070. Entry k from 2 to 5 is RecentFile2 + (k - 2), so entry 4 is 40069, but RecentFile1 + 1 is
// 40039, which is ModelPrint.
inline constexpr int RecentFile2 = 40067;
inline constexpr int RecentFile3 = 40068;
inline constexpr int RecentFile4 = 40069;
inline constexpr int RecentFile5 = 40070;
inline constexpr int Exit = 40005;

// ---- Plot
inline constexpr int Focus = 40021;
inline constexpr int ViewTarget = 40111;
inline constexpr int Graph2D = 40027;
inline constexpr int Graph3D = 40028;
inline constexpr int Graph2DContour = 40031;
inline constexpr int Graph3DSurface = 40125;
inline constexpr int OpenGLModel = 40022;

// ---- Profiles
inline constexpr int Shift = 40141;
inline constexpr int OffsetAlign = 40149;
inline constexpr int ScalingX = 40124;
inline constexpr int ScalingY = 40115;
inline constexpr int Normalize = 40026;
inline constexpr int CopyProfile = 40102;
inline constexpr int ShowProfiles = 40023;
inline constexpr int SortProfiles = 40025;
inline constexpr int DeleteProfiles = 40037;

// ---- Options
inline constexpr int SelectExcludedRegions = 40110;
inline constexpr int InsertExcludedRegion = 40151;
inline constexpr int AdminExcludedRegions = 40034;
inline constexpr int Playing = 40158;
inline constexpr int Preferences = 40033;

// ---- X space
inline constexpr int To2theta = 40042;
inline constexpr int ToTof = 40043;
inline constexpr int ToDSpace = 40017;
inline constexpr int ToQSpace = 40089;
inline constexpr int ToSSpace = 40081;
inline constexpr int ChangeWavelength = 40087;
inline constexpr int ChangeDtt = 40088;

// ---- Calculations
inline constexpr int Summation = 40100;
inline constexpr int Difference = 40101;
inline constexpr int Average = 40123;
inline constexpr int FourierFiltering = 40020;
inline constexpr int PolynomialFiltering = 40090;
// Fitting, peaks and background each have their own enable, disable and clear commands. The
// distance between them differs from group to group: disable is enable + 4 here, but enable + 1
// for peaks and background.
inline constexpr int FittingEnable = 40095;
inline constexpr int FittingDisable = 40099;
inline constexpr int FittingClear = 40146;
inline constexpr int FittingOk = 40150;
inline constexpr int PeaksEnable = 40096;
inline constexpr int PeaksDisable = 40097;
inline constexpr int PeaksAutoDetect = 40092;
inline constexpr int PeaksClear = 40147;
inline constexpr int PeaksInsert = 40093;
inline constexpr int PeaksDelete = 40094;
inline constexpr int SavePeaksFree = 40010;
inline constexpr int SavePeaksDicvol = 40098;
inline constexpr int BackgroundEnable = 40138;
inline constexpr int BackgroundDisable = 40139;
inline constexpr int BackgroundAutoDetect = 40159;
inline constexpr int BackgroundClear = 40148;
inline constexpr int BackgroundInsert = 40144;
inline constexpr int BackgroundDelete = 40145;
// This number lies between the titles MenuFile (40001) and MenuOptions (40003), far from the other
// background commands, so a test for the span 40138 to 40159 would miss it.
inline constexpr int SaveBackground = 40002;

// ---- Ext. Applications
inline constexpr int OpenConsole = 40128;
inline constexpr int Explorer = 40132;
inline constexpr int TextEditor = 40107;
inline constexpr int RunMondrake = 40135;
inline constexpr int RunCfgPad = 40117;
inline constexpr int RunKnotMap = 40129;
inline constexpr int RunOrvane = 40142;
inline constexpr int RunDensMap = 40134;
inline constexpr int RunMondrakePrism = 40108;
inline constexpr int RunDicvol = 40160;

// ---- Tools
inline constexpr int CrystallographicCalc = 40140;
// Defined for both programs, although the dialogs captioned "HKL Gen" (156 and 157) are not in the
// earlier build.
inline constexpr int HklGen = 40154;

// ---- Help
inline constexpr int GuideAscii = 40082;
inline constexpr int ManualPdf = 40085;
inline constexpr int ManualHtml = 40084;
inline constexpr int GuidePrism = 40086;
inline constexpr int TessivarNews = 40076;
inline constexpr int NewsTextEditor = 40121;
inline constexpr int NewsHtml = 40156;
inline constexpr int WebSite = 40130;
inline constexpr int DownloadTessivar = 40080;
inline constexpr int DownloadMondrake = 40079;
inline constexpr int About = 40018;

// ---- Toolbar-only buttons
inline constexpr int EditPcrFile = 40104;
inline constexpr int ToolbarUnused = 40112;
// The highest value in this header; 40162 is the first number above it that no name here takes.
inline constexpr int RunSequentialRefinement = 40161;
inline constexpr int ViewSequentialResults = 40155;
inline constexpr int ViewCifFile = 40153;
// A separate number from CrystallographicCalc (40140) of the Tools section, so a handler for one
// does not answer the other.
inline constexpr int RunCrystallographicCalc = 40143;

// ---- View and move-mode buttons of toolbar 30104
inline constexpr int ViewAllLeft = 40133;
inline constexpr int ViewLeft = 40106;
inline constexpr int ViewRight = 40109;
inline constexpr int ViewAllRight = 40116;
inline constexpr int ViewUp = 40118;
inline constexpr int ViewDown = 40119;
inline constexpr int ViewContract = 40136;
inline constexpr int ViewExpand = 40137;
inline constexpr int MoveNormal = 40113;
inline constexpr int MoveDrag = 40105;

// ---- Quick-view toolbar 30105
inline constexpr int QuickViewFolder = 40127;
inline constexpr int QuickViewPrevious = 40103;
inline constexpr int QuickViewNext = 40131;
inline constexpr int QuickViewToMain = 40126;
inline constexpr int QuickViewClose = 40114;

// ---- 3-D model menu 30002
inline constexpr int ModelMenuFile = 40029;
inline constexpr int ModelSaveAs = 40032;
inline constexpr int ModelPrint = 40039;
inline constexpr int ModelEmpty = 40036;
inline constexpr int ModelExit = 40041;
inline constexpr int ModelMenuRender = 40049;
// The six render modes are consecutive, 40050 to 40055, in the order listed.
inline constexpr int RenderWireframe = 40050;
inline constexpr int RenderHiddenLines = 40051;
inline constexpr int RenderSolidUnlit = 40052;
inline constexpr int RenderFlat = 40053;
inline constexpr int RenderGouraud = 40054;
inline constexpr int RenderPhong = 40055;
inline constexpr int ModelMenuControls = 40045;
inline constexpr int LightPosition = 40046;
inline constexpr int ViewPosition = 40047;
inline constexpr int ModelMenuProcessing = 40056;
inline constexpr int ModelScaleFactor = 40062;
inline constexpr int ModelLowPass = 40061;
inline constexpr int ModelMaterialColour = 40063;
inline constexpr int ModelEdgeColour = 40048;
inline constexpr int ModelMenuAnimate = 40057;
inline constexpr int AnimatePlay = 40058;
// Unlike the render modes, the three speeds are not consecutive (40040, 40060, 40071), so a speed
// index cannot be had by subtraction.
inline constexpr int AnimateHigh = 40040;
inline constexpr int AnimateMedium = 40060;
inline constexpr int AnimateLow = 40071;
inline constexpr int AnimateDirection = 40072;
inline constexpr int AnimateClockwise = 40073;
inline constexpr int AnimateAntiClockwise = 40074;
inline constexpr int AnimateStop = 40059;
inline constexpr int ModelMenuHelp = 40064;
inline constexpr int ModelWebSite = 40065;
inline constexpr int ModelInfo = 40078;
inline constexpr int ModelAbout = 40066;

}  // namespace command_ids
