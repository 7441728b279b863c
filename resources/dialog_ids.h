#pragma once
// The dialogs of the resource table and their fields by name: one namespace
// per dialog, holding the dialog's identifier (Id) and the identifier of every
// field the table gives it, named after the field's role (its caption or the
// label beside it). Call sites say
//
//   namespace dlg = dialog_ids;
//   ui::wdialogload(dlg::set_lambda::Id);
//   ui::wdialogputreal(dlg::set_lambda::Lambda, v);
//
// and a field name is used only while its own dialog is the current one.
// Field identifiers repeat from dialog to dialog (1020 is a radio button of
// several dialogs), so a name always goes with its dialog's namespace.
//
// Conventions: a caption beside a field is <Field>Label, a group box
// <Role>Group, the colour button and the colour swatch (a sunken label the
// dialog paints) of a setting <Setting>Button and <Setting>Swatch; field 1
// and field 2 are the push buttons that end a dialog (OK and Cancel in most).
// Rows that the table repeats are tables here: a table of rows (a struct per
// row) or an IdRun of consecutive identifiers.
//
// Both programs are covered: the earlier build lacks dialogs 156 and 157 and
// the level settings of page 125 (marked below).

#include <array>

namespace dialog_ids {

// Consecutive field identifiers first, first + 1, ..., first + count - 1.
struct IdRun {
  int first;
  int count;
  // The k-th identifier, counted from 0.
  constexpr int operator[](int k) const { return first + k; }
  constexpr bool holds(int id) const { return id >= first && id < first + count; }
};

// ===========================================================================
// Row templates of grids: never shown; field k is the grid's column k.

// 101: rows of the grid of dialog 119 "GRAPH SHOW".
namespace show_profiles_row {
inline constexpr int Id = 101;
inline constexpr int Filename = 1038;
inline constexpr int Type = 1036;
inline constexpr int Show = 1037;
inline constexpr int Title = 1039;
}  // namespace show_profiles_row

// 102: rows of the grid of dialog 129 "Convert Xspace".
namespace convert_xspace_row {
inline constexpr int Id = 102;
inline constexpr int Filename = 1046;
inline constexpr int Lambda1 = 1036;
inline constexpr int Lambda2 = 1037;
}  // namespace convert_xspace_row

// 106: rows of the hidden second grid of dialog 119; no columns.
namespace show_profiles_hidden_row {
inline constexpr int Id = 106;
}  // namespace show_profiles_hidden_row

// 107: rows of the peaks grid of dialog 108. The check boxes captioned
// "Label" stand before each value and after the last.
namespace fitting_peaks_row {
inline constexpr int Id = 107;
inline constexpr int Label1 = 1054;
inline constexpr int Position = 1046;
inline constexpr int Label2 = 1038;
inline constexpr int Intensity = 1036;
inline constexpr int Label3 = 1039;
inline constexpr int ShiftFwhm = 1037;
inline constexpr int Label4 = 1047;
inline constexpr int ShiftEta = 1048;
inline constexpr int Label5 = 1049;
}  // namespace fitting_peaks_row

// 109: rows of the grid of dialog 138 "Delete profiles".
namespace delete_profiles_row {
inline constexpr int Id = 109;
inline constexpr int Filename = 1046;
inline constexpr int Delete = 1038;  // "Del"
inline constexpr int Type = 1036;
inline constexpr int ScatVar = 1039;
inline constexpr int Title = 1037;
}  // namespace delete_profiles_row

// 126: rows of the grid of dialog 141 "Summation/Average of profiles".
namespace summation_row {
inline constexpr int Id = 126;
inline constexpr int Filename = 1046;
inline constexpr int Type = 1036;
inline constexpr int Points = 1038;  // "Pts"
inline constexpr int Select = 1037;  // "Sel"
}  // namespace summation_row

// 133: rows of the grid of dialog 135 "Convert Xspace from TOF".
namespace convert_tof_row {
inline constexpr int Id = 133;
inline constexpr int Filename = 1046;
inline constexpr int Dtt1 = 1036;
inline constexpr int Dtt2 = 1037;
}  // namespace convert_tof_row

// 136: rows of the grid of dialog 142 "Sorting profiles".
namespace sort_profiles_row {
inline constexpr int Id = 136;
inline constexpr int Filename = 1046;
inline constexpr int Title = 1037;
inline constexpr int Temperature = 1036;  // "Temp"
inline constexpr int Custom = 1038;
}  // namespace sort_profiles_row

// 137: rows of the grid of dialog 121 "Add exclude region".
namespace add_excluded_region_row {
inline constexpr int Id = 137;
inline constexpr int Filename = 1037;
inline constexpr int Type = 1038;
inline constexpr int Select = 1036;  // "Sel"
}  // namespace add_excluded_region_row

// 144: rows of the grid of dialog 105 "Offset/Align profiles".
namespace offset_align_row {
inline constexpr int Id = 144;
inline constexpr int Filename = 1046;
inline constexpr int Type = 1036;
inline constexpr int Select = 1037;  // "Sel"
}  // namespace offset_align_row

// 145: rows of the grid of dialog 152 "Scaling Y profiles".
namespace scaling_y_row {
inline constexpr int Id = 145;
inline constexpr int Filename = 1046;
inline constexpr int Type = 1036;
inline constexpr int Select = 1037;  // "Sel"
}  // namespace scaling_y_row

// 153: rows of the grid of dialog 154 "Scaling X profiles".
namespace scaling_x_row {
inline constexpr int Id = 153;
inline constexpr int Filename = 1046;
inline constexpr int Type = 1036;
inline constexpr int Select = 1037;  // "Sel"
}  // namespace scaling_x_row

// ===========================================================================
// The program's dialogs.

// 103 "About...".
namespace about {
inline constexpr int Id = 103;
inline constexpr int ProgramName = 1230;  // put in at run time
inline constexpr int Version = 1231;      // version and date, put in at run time
inline constexpr int Icon = 1288;         // the program icon, put in at run time
inline constexpr int AuthorsGroup = 1001;
// One author block: a name, two institution lines, the "E-mail:" label and
// the address.
struct AuthorFields {
  int name;
  int institution1;
  int institution2;
  int email_label;
  int address;
};
inline constexpr std::array<AuthorFields, 4> Authors{{
    {1010, 1013, 1014, 1015, 1016},
    {1011, 1029, 1028, 1018, 1030},
    {1012, 1025, 1026, 1017, 1027},
    {1009, 1032, 1219, 1019, 1020},
}};
inline constexpr int Credit = 1325;         // the line naming the toolkits
inline constexpr int HiddenPicture = 1289;  // placed outside the dialog
inline constexpr int Ok = 1;
}  // namespace about

// 104 "Format of the data file": one radio button per format.
namespace data_format {
inline constexpr int Id = 104;
inline constexpr int FormatGroup = 1001;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int FreeFormat = 1002;    // "Free Format (Inst. 0)", the first of the group
inline constexpr int D1bD20 = 1003;        // "D1B, D20 (Inst. 3)"
inline constexpr int Nls = 1004;           // "NLS (Inst. 4)"
inline constexpr int G41 = 1005;           // "G41 (Inst. 5)"
inline constexpr int D2b3t2G42 = 1006;     // "D2B, 3T2, G42 (Inst. 6)"
inline constexpr int OldD1a = 1007;        // "Old: D1A (Inst. 1)"
inline constexpr int DmcHrpt = 1008;       // "DMC, HRPT PSI (Inst.8)"
inline constexpr int Socabim = 1009;       // "SOCABIM (Inst. 9)"
inline constexpr int XySigma = 1010;       // "XYSIGMA (Inst. 10)"
inline constexpr int Gsas = 1011;          // "GSAS"
inline constexpr int Panalytical = 1012;   // "PANALYTICAL"
inline constexpr int VariableTime = 1013;  // "Variable Time (Inst. 11)"
}  // namespace data_format

// 105 "Offset/Align profiles" (grid rows from 144).
namespace offset_align {
inline constexpr int Id = 105;
inline constexpr int SelectLabel = 1008;
inline constexpr int Grid = 1340;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int OffsetX = 1341;
inline constexpr int OffsetY = 1342;
inline constexpr int AlignManually = 1343;  // "Align manually from graphic"
inline constexpr int OffsetXLabel = 1010;
inline constexpr int OffsetYLabel = 1011;
inline constexpr int SelectAll = 1332;
inline constexpr int DeselectAll = 1333;
}  // namespace offset_align

// 108 "Starting parameters for CWL data profile fitting procedure" (grid rows
// from 107).
namespace fitting_start {
inline constexpr int Id = 108;
inline constexpr int XminLabel = 1008;
inline constexpr int LeftBackgroundLabel = 1031;
inline constexpr int XmaxLabel = 1010;
inline constexpr int RightBackgroundLabel = 1011;
inline constexpr int PeaksGroup = 1001;  // "PEAKS INFO"
inline constexpr int PeaksGrid = 1035;
inline constexpr int Xmin = 1050;
inline constexpr int LeftBackground = 1051;
inline constexpr int Xmax = 1052;
inline constexpr int RightBackground = 1053;
inline constexpr int Ok = 1;
inline constexpr int Return = 2;
}  // namespace fitting_start

// 110 "Admin. Excluded Regions".
namespace excluded_regions {
inline constexpr int Id = 110;
inline constexpr int Tree = 1319;  // profiles and their regions
inline constexpr int Return = 1;
inline constexpr int Insert = 1324;
inline constexpr int Delete = 1322;
inline constexpr int DeleteAll = 1323;
}  // namespace excluded_regions

// 115 "Preferences": the tab field holds the pages 111-114, 116-118 and 125.
namespace preferences {
inline constexpr int Id = 115;
inline constexpr int Tabs = 1075;
inline constexpr int Apply = 1;
inline constexpr int Exit = 2;
inline constexpr int SaveGlobal = 1076;  // "Save global preferences"
inline constexpr int SaveLocal = 1321;   // "Save local pref."
inline constexpr int LoadLocal = 1393;   // "Load local pref."
}  // namespace preferences

// 119 "GRAPH SHOW" (grid rows from 101).
namespace show_profiles {
inline constexpr int Id = 119;
inline constexpr int PrfGroup = 1032;  // "File PRF : <<< none >>>", the profile file's name
inline constexpr int FilesGroup = 1034;
inline constexpr int Apply = 1;
inline constexpr int Return = 2;
inline constexpr int Ycalc = 1040;
inline constexpr int YobsMinusYcalc = 1042;
inline constexpr int Reflexions = 1044;
inline constexpr int Grid = 1033;
inline constexpr int HiddenGrid = 1041;  // no columns, outside the dialog (rows from 106)
inline constexpr int Heading = 1013;     // "SHOW LOADED PROFILES"
inline constexpr int SelectAll = 1043;
inline constexpr int DeselectAll = 1408;
}  // namespace show_profiles

// 120 "Analizing directory for PRF files": the quick view's search.
namespace quick_view_progress {
inline constexpr int Id = 120;
inline constexpr int Progress = 1221;
}  // namespace quick_view_progress

// 121 "Add exclude region" (grid rows from 137).
namespace add_excluded_region {
inline constexpr int Id = 121;
inline constexpr int Grid = 1228;
inline constexpr int FromLabel = 1008;  // "New excluded region:  from"
inline constexpr int To = 1224;         // the upper limit
inline constexpr int From = 1225;       // the lower limit
inline constexpr int ToLabel = 1031;
inline constexpr int ProfilesGroup = 1001;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int SelectAll = 1332;
inline constexpr int DeselectAll = 1333;
}  // namespace add_excluded_region

// 122 "Select Graphic Format File": one radio button per export format.
namespace export_format {
inline constexpr int Id = 122;
inline constexpr int PostScript = 1020;  // the first of the group
inline constexpr int Svg = 1021;
inline constexpr int Bitmap = 1022;  // "BMP, PCX or PNG"
inline constexpr int Dxf = 1023;
inline constexpr int Cgm = 1024;
inline constexpr int WindowsMetafile = 1285;
inline constexpr int FormatGroup = 1001;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace export_format

// 123 "Tessivox 3D Obs. Control": the observer of the 3-D model.
namespace model_observer {
inline constexpr int Id = 123;
inline constexpr int DistanceSlider = 1262;
inline constexpr int ElevationSlider = 1263;
inline constexpr int ControlGroup = 1019;
inline constexpr int RotationSlider = 1265;
inline constexpr int RotationMinLabel = 1010;  // "-180"
inline constexpr int RotationMaxLabel = 1011;  // "+180"
inline constexpr int DistanceMinLabel = 1012;  // "2"
inline constexpr int DistanceMaxLabel = 1013;  // "30"
inline constexpr int RotationLabel = 1015;
inline constexpr int ElevationLabel = 1009;
inline constexpr int ElevationMinLabel = 1014;  // "-90"
inline constexpr int ElevationMaxLabel = 1016;  // "+90"
inline constexpr int XLabel = 1027;
inline constexpr int X = 1268;  // the observer's position
inline constexpr int YLabel = 1018;
inline constexpr int Y = 1269;
inline constexpr int ZLabel = 1032;
inline constexpr int Z = 1270;
inline constexpr int PositionGroup = 1056;
inline constexpr int DistanceLabel = 1029;
inline constexpr int AxesPicture = 1311;
inline constexpr int Close = 1257;
}  // namespace model_observer

// 124 "Set lambda to...".
namespace set_lambda {
inline constexpr int Id = 124;
inline constexpr int FilenameLabel = 1008;
inline constexpr int Lambda = 1314;
inline constexpr int LambdaLabel = 1031;
inline constexpr int Filename = 1315;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace set_lambda

// 127 "Format of Rietveld data file".
namespace prf_format {
inline constexpr int Id = 127;
inline constexpr int FormatGroup = 1019;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int TessivarXrf = 1020;  // "100 : Tessivar/Pelmora XRF file"
inline constexpr int MondrakePrf = 1021;  // "101 : Mondrake PRF file"
inline constexpr int JanaPrf = 1022;      // "102 : Jana2000 PRF file"
inline constexpr int RietanPat = 1023;    // "103 : Rietan2000 PAT file"
inline constexpr int DebvinGra = 1024;    // "104 : Debvin GRA file"
}  // namespace prf_format

// 128 "Tessivar ClipBoard": the reflections picked on the plot.
namespace clipboard {
inline constexpr int Id = 128;
inline constexpr int Text = 1264;
inline constexpr int Close = 1267;
inline constexpr int Clear = 1266;
}  // namespace clipboard

// 129 "Convert Xspace" (grid rows from 102).
namespace convert_xspace {
inline constexpr int Id = 129;
inline constexpr int Grid = 1305;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int WavelengthLabel = 1008;  // "Set wavelenght"
inline constexpr int Wavelength = 1327;
inline constexpr int SetAll = 1328;
}  // namespace convert_xspace

// 130 "Tessivox 3D Light Control": the light of the 3-D model.
namespace model_light {
inline constexpr int Id = 130;
inline constexpr int ElevationSlider = 1258;
inline constexpr int ControlGroup = 1019;
inline constexpr int ElevationMinLabel = 1014;  // "-90"
inline constexpr int ElevationLabel = 1009;
inline constexpr int ElevationMaxLabel = 1016;  // "+90"
inline constexpr int RotationSlider = 1259;
inline constexpr int RotationMinLabel = 1010;  // "-180"
inline constexpr int RotationLabel = 1015;
inline constexpr int RotationMaxLabel = 1011;  // "+180"
inline constexpr int XLabel = 1027;
inline constexpr int X = 1271;  // the light's position
inline constexpr int YLabel = 1018;
inline constexpr int Y = 1272;
inline constexpr int ZLabel = 1032;
inline constexpr int Z = 1293;
inline constexpr int PositionGroup = 1056;
inline constexpr int AxesPicture = 1045;
inline constexpr int Close = 1257;
}  // namespace model_light

// 131 "Scaling model 3D".
namespace model_scaling {
inline constexpr int Id = 131;
inline constexpr int X = 1308;
inline constexpr int FactorGroup = 1001;
inline constexpr int XLabel = 1008;
inline constexpr int Y = 1309;
inline constexpr int YLabel = 1031;
inline constexpr int Z = 1310;
inline constexpr int ZLabel = 1010;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int XRangeLabel = 1011;  // "0.2-5.0"
inline constexpr int YRangeLabel = 1012;
inline constexpr int ZRangeLabel = 1013;
}  // namespace model_scaling

// 132 "Info model".
namespace model_info {
inline constexpr int Id = 132;
inline constexpr int VerticesLabel = 1008;
inline constexpr int FacetsLabel = 1031;
inline constexpr int MaxVerticesLabel = 1010;
inline constexpr int MaxFacetsLabel = 1011;
inline constexpr int Vertices = 1246;
inline constexpr int Facets = 1261;
inline constexpr int MaxVertices = 1312;
inline constexpr int MaxFacets = 1313;
inline constexpr int Ok = 1;
}  // namespace model_info

// 134 "Set dtt1/dtt2 to...".
namespace set_dtt {
inline constexpr int Id = 134;
inline constexpr int FilenameLabel = 1008;
inline constexpr int Dtt2 = 1317;
inline constexpr int Dtt2Label = 1031;
inline constexpr int Filename = 1315;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Dtt1 = 1316;
inline constexpr int Dtt1Label = 1010;
}  // namespace set_dtt

// 135 "Convert Xspace from TOF" (grid rows from 133).
namespace convert_tof {
inline constexpr int Id = 135;
inline constexpr int Grid = 1318;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Dtt1 = 1306;
inline constexpr int Dtt2 = 1307;
inline constexpr int Dtt1Label = 1008;
inline constexpr int Dtt2Label = 1031;
inline constexpr int SetAll = 1328;
}  // namespace convert_tof

// 138 "Delete profiles" (grid rows from 109).
namespace delete_profiles {
inline constexpr int Id = 138;
inline constexpr int SelectGroup = 1001;
inline constexpr int Grid = 1220;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int SelectAll = 1409;
inline constexpr int DeselectAll = 1410;
}  // namespace delete_profiles

// 139 "Difference of profiles".
namespace difference {
inline constexpr int Id = 139;
inline constexpr int ProfileA = 1226;
inline constexpr int ProfileB = 1227;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int ProfileALabel = 1008;
inline constexpr int ProfileBLabel = 1031;
}  // namespace difference

// 140 "Smoothing / filtering".
namespace smoothing {
inline constexpr int Id = 140;
inline constexpr int FirstProfile = 1020;  // the first of the group
inline constexpr int AllProfiles = 1021;
inline constexpr int ApplyOverGroup = 1001;
inline constexpr int CreateNew = 1330;  // "Create a new smoothed profile"
inline constexpr int Cancel = 2;
inline constexpr int Ok = 1;
inline constexpr int Points = 1282;       // the window or the polynomial's order
inline constexpr int PointsLabel = 1329;  // put in at run time
}  // namespace smoothing

// 141 "Summation/Average of profiles" (grid rows from 126).
namespace summation {
inline constexpr int Id = 141;
inline constexpr int Grid = 1331;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int SelectAll = 1332;
inline constexpr int DeselectAll = 1333;
inline constexpr int Heading = 1338;  // put in at run time: sum or average
}  // namespace summation

// 142 "Sorting profiles" (grid rows from 136).
namespace sort_profiles {
inline constexpr int Id = 142;
inline constexpr int ByFilename = 1020;  // the first of the group
inline constexpr int ByTitle = 1021;
inline constexpr int ByTemperature = 1022;
inline constexpr int ByCustom = 1023;
inline constexpr int OrderGroup = 1019;
inline constexpr int SortingByGroup = 1001;
inline constexpr int Return = 1;
inline constexpr int Grid = 1290;
inline constexpr int Ascending = 1229;  // the first of the group
inline constexpr int Descending = 1291;
inline constexpr int Apply = 1320;
}  // namespace sort_profiles

// 143 "Shift profiles".
namespace shift_profiles {
inline constexpr int Id = 143;
inline constexpr int ShiftXLabel = 1008;
inline constexpr int ShiftYLabel = 1031;
inline constexpr int ShiftX = 1334;
inline constexpr int ShiftY = 1335;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int LastX = 1336;
inline constexpr int LastY = 1337;
inline constexpr int LastValueLabel = 1010;
inline constexpr int NewValueLabel = 1011;
}  // namespace shift_profiles

// 146 "Normalize Profiles (Same Monitor)".
namespace normalize {
inline constexpr int Id = 146;
inline constexpr int AverageLabel = 1339;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int TargetLabel = 1344;  // "Normalization Monitor:"
inline constexpr int Average = 1345;
inline constexpr int Target = 1346;
}  // namespace normalize

// 147 "Playing control".
namespace player {
inline constexpr int Id = 147;
inline constexpr int SpeedSlider = 1347;
inline constexpr int Play = 1348;
inline constexpr int Pause = 1349;
inline constexpr int Stop = 1350;
inline constexpr int Exit = 1351;
inline constexpr int Profile = 1315;  // the file name of the profile shown
inline constexpr int ProfileLabel = 1031;
inline constexpr int TitleLabel = 1010;
inline constexpr int SlowLabel = 1011;  // "0.2 fps"
inline constexpr int FastLabel = 1012;  // "4 fps"
inline constexpr int Title = 1352;      // the title of the profile shown
inline constexpr int ControlsGroup = 1001;
inline constexpr int SpeedLabel = 1014;
inline constexpr int AutoRepeat = 1353;
inline constexpr int Step = 1354;
inline constexpr int Progress = 1221;
inline constexpr int Reverse = 1355;
}  // namespace player

// 148 "Peaks detection condition".
namespace peak_detection {
inline constexpr int Id = 148;
// The peak types, in this order: the first of the group and the three after it.
inline constexpr int SinglePeaks = 1020;
inline constexpr int DoubletsCu = 1021;
inline constexpr int DoubletsMo = 1022;
inline constexpr int DoubletsCo = 1023;
inline constexpr int PeakTypeGroup = 1001;
inline constexpr int BkgThreshold = 1358;
inline constexpr int BkgThresholdLabel = 1010;
inline constexpr int ShoulderThreshold = 1357;
inline constexpr int ShoulderThresholdLabel = 1031;
inline constexpr int PeakThresholdLabel = 1008;
inline constexpr int PeakThreshold = 1356;
inline constexpr int Iterations = 1359;
inline constexpr int IterationsLabel = 1011;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace peak_detection

// 149 "Background detect condition".
namespace background_detection {
inline constexpr int Id = 149;
inline constexpr int Iterations = 1359;
inline constexpr int BkgThreshold = 1358;
inline constexpr int BkgThresholdLabel = 1010;
inline constexpr int IterationsLabel = 1011;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace background_detection

// 150 "Input parameters for DICVOL".
namespace dicvol {
inline constexpr int Id = 150;
inline constexpr int ThetaBragg = 1020;  // the first of the group
inline constexpr int TwoTheta = 1021;
inline constexpr int DSpacing = 1023;
inline constexpr int QSpecified = 1022;
inline constexpr int Cancel = 2;
inline constexpr int Ok = 1;
inline constexpr int Title = 1386;
inline constexpr int TitleGroup = 1385;
inline constexpr int LinesLabel = 1018;  // "# of lines used"
inline constexpr int Lines = 1384;
inline constexpr int SpacingGroup = 1383;
inline constexpr int ZeroRefinement = 1381;
inline constexpr int ParametersGroup = 1382;  // "DicVol 04 parameters"
inline constexpr int ZeroSearch = 1380;       // "A priori search of zero shift"
inline constexpr int ImpuritiesLabel = 1027;
inline constexpr int MeritLabel = 1028;
inline constexpr int Merit = 1378;  // the lower figure of merit
inline constexpr int ErrorLabel = 1017;
inline constexpr int Error = 1377;  // the data's absolute error
inline constexpr int DensityError = 1376;
inline constexpr int ExperimentGroup = 1055;
inline constexpr int Density = 1375;
inline constexpr int DensityErrorLabel = 1026;
inline constexpr int MolWeight = 1374;
inline constexpr int DensityLabel = 1025;
inline constexpr int Wavelength = 1373;
inline constexpr int MolWeightLabel = 1016;
inline constexpr int WavelengthLabel = 1009;
inline constexpr int VolMax = 1372;
inline constexpr int CellLimitsGroup = 1019;
inline constexpr int VolMin = 1371;
inline constexpr int VolMaxLabel = 1015;
inline constexpr int BetaMax = 1370;
inline constexpr int VolMinLabel = 1014;
inline constexpr int BetaMin = 1369;
inline constexpr int BetaMaxLabel = 1013;
inline constexpr int BetaMinLabel = 1012;
inline constexpr int Cmax = 1368;
inline constexpr int CmaxLabel = 1011;
inline constexpr int Bmax = 1367;
inline constexpr int BmaxLabel = 1010;
inline constexpr int Amax = 1366;
inline constexpr int AmaxLabel = 1031;
// The crystal systems tested, consecutive from Cubic to Triclinic.
inline constexpr int Triclinic = 1365;
inline constexpr int Monoclinic = 1364;
inline constexpr int Orthorhombic = 1363;
inline constexpr int Hexagonal = 1362;
inline constexpr int Tetragonal = 1361;
inline constexpr int Cubic = 1360;
inline constexpr int Impurities = 1379;  // the most impurity lines
inline constexpr int SymmetryGroup = 1001;
}  // namespace dicvol

// 151 "Cyclic mode of Mondrake:".
namespace cyclic_refinement {
inline constexpr int Id = 151;
inline constexpr int PcrFileLabel = 1008;
inline constexpr int DataCodeLabel = 1031;  // "Data file code [.ext] :"
inline constexpr int FirstLabel = 1010;
inline constexpr int LastLabel = 1011;
inline constexpr int PcrFile = 1326;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int SelectPcrFile = 1400;
inline constexpr int DataCode = 1407;
inline constexpr int First = 1401;
inline constexpr int Last = 1402;
inline constexpr int SavePrf = 1403;
inline constexpr int SaveHkl = 1404;
inline constexpr int SaveMicSizStr = 1405;
inline constexpr int SaveDis = 1406;
}  // namespace cyclic_refinement

// 152 "Scaling Y profiles" (grid rows from 145); the same layout as 154.
namespace scaling_y {
inline constexpr int Id = 152;
inline constexpr int SelectLabel = 1008;
inline constexpr int Grid = 1412;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Reference = 1413;
inline constexpr int Present = 1414;
inline constexpr int Manually = 1411;  // "Scaling Y manually from graphic"
inline constexpr int ReferenceLabel = 1010;
inline constexpr int PresentLabel = 1011;
inline constexpr int SelectAll = 1332;
inline constexpr int DeselectAll = 1333;
inline constexpr int NewValueLabel = 1012;
inline constexpr int NewValue = 1415;
inline constexpr int PrfNoteLabel = 1031;  // "PRF type profiles can't be selected"
}  // namespace scaling_y

// 154 "Scaling X profiles" (grid rows from 153).
namespace scaling_x {
inline constexpr int Id = 154;
inline constexpr int SelectLabel = 1008;
inline constexpr int Grid = 1416;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Reference = 1418;
inline constexpr int Present = 1419;
inline constexpr int Manually = 1417;  // "Scaling X manually from graphic"
inline constexpr int ReferenceLabel = 1010;
inline constexpr int PresentLabel = 1011;
inline constexpr int SelectAll = 1332;
inline constexpr int DeselectAll = 1333;
inline constexpr int NewValueLabel = 1012;
inline constexpr int NewValue = 1420;
inline constexpr int PrfNoteLabel = 1031;
}  // namespace scaling_x

// 156 "HKL Gen": the reflection generator's cell (not in the earlier build).
// Each cell parameter has a row: its value, a slider, the "Fine" box and
// the range labels left and right of the slider.
namespace hkl_generator {
inline constexpr int Id = 156;
inline constexpr int Close = 2;
inline constexpr int A = 1423;
inline constexpr int ASlider = 1426;
inline constexpr int AFine = 1507;
inline constexpr int ALower = 1513;
inline constexpr int AUpper = 1524;
inline constexpr int ALabel = 1015;
inline constexpr int B = 1425;
inline constexpr int BSlider = 1428;
inline constexpr int BFine = 1508;
inline constexpr int BLower = 1514;
inline constexpr int BUpper = 1523;
inline constexpr int BLabel = 1026;
inline constexpr int C = 1427;
inline constexpr int CSlider = 1430;
inline constexpr int CFine = 1510;
inline constexpr int CLower = 1516;
inline constexpr int CUpper = 1522;
inline constexpr int CLabel = 1017;
inline constexpr int Alpha = 1429;
inline constexpr int AlphaSlider = 1431;
inline constexpr int AlphaFine = 1509;
inline constexpr int AlphaLower = 1515;
inline constexpr int AlphaUpper = 1521;
inline constexpr int AlphaLabel = 1028;
inline constexpr int Beta = 1432;
inline constexpr int BetaSlider = 1434;
inline constexpr int BetaFine = 1511;
inline constexpr int BetaLower = 1518;
inline constexpr int BetaUpper = 1520;
inline constexpr int BetaLabel = 1027;
inline constexpr int Gamma = 1433;
inline constexpr int GammaSlider = 1436;
inline constexpr int GammaFine = 1512;
inline constexpr int GammaLower = 1517;
inline constexpr int GammaUpper = 1519;
inline constexpr int GammaLabel = 1029;
inline constexpr int CellGroup = 1055;
inline constexpr int Start = 1437;
inline constexpr int Stop = 1438;
inline constexpr int SpaceGroupLabel = 1030;
inline constexpr int CrystalSystemLabel = 1032;
inline constexpr int SpaceGroup = 1439;
inline constexpr int CrystalSystem = 1440;
inline constexpr int ChangeSpaceGroup = 1441;
inline constexpr int CentreLabel = 1018;  // "0%" above the sliders' middle
inline constexpr int FineLabel = 1219;
}  // namespace hkl_generator

// 157 "HKL Gen": the reflection generator's space group and x space (not in
// the earlier build).
namespace hkl_space_group {
inline constexpr int Id = 157;
inline constexpr int TwoTheta = 1020;  // the first of the group
inline constexpr int Tof = 1021;
inline constexpr int XSpaceGroup = 1001;
inline constexpr int Symbol = 1424;
inline constexpr int Dtt2 = 1435;
inline constexpr int Dtt2Label = 1011;
inline constexpr int Dtt1 = 1422;
inline constexpr int Dtt1Label = 1010;
inline constexpr int WavelengthLabel = 1031;
inline constexpr int Wavelength = 1421;
inline constexpr int SymbolLabel = 1008;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace hkl_space_group

// ===========================================================================
// The pages of the Preferences dialog 115.

// 111 "Graphic 2D". The rows of the lower groups: a caption, the colour
// button and swatch (not for the legend), the position (or number format),
// font, style and size.
namespace pref_graphic_2d {
inline constexpr int Id = 111;
inline constexpr int FrameGroup = 1001;
inline constexpr int BackgroundLabel = 1010;
inline constexpr int BackgroundButton = 1059;
inline constexpr int BackgroundSwatch = 1057;
inline constexpr int ForegroundLabel = 1011;
inline constexpr int ForegroundButton = 1060;
inline constexpr int ForegroundSwatch = 1058;
inline constexpr int TitleGroup = 1056;
inline constexpr int SingleLabel = 1299;
inline constexpr int Single = 1301;  // the title of a single-profile graph
inline constexpr int MultiLabel = 1300;
inline constexpr int Multi = 1283;  // the title of a multi-profile graph
inline constexpr int TitleAxesGroup = 1019;
inline constexpr int PositionLabel = 1012;
inline constexpr int FontLabel = 1013;
inline constexpr int StyleLabel = 1014;
inline constexpr int SizeLabel = 1015;
inline constexpr int TitleLabel = 1017;
inline constexpr int TitleButton = 1078;
inline constexpr int TitleSwatch = 1077;
inline constexpr int TitlePosition = 1080;
inline constexpr int TitleFont = 1079;
inline constexpr int TitleStyle = 1081;
inline constexpr int TitleSize = 1088;
inline constexpr int LabelXLabel = 1028;
inline constexpr int LabelXButton = 1084;
inline constexpr int LabelXSwatch = 1083;
inline constexpr int LabelXPosition = 1085;
inline constexpr int LabelXFont = 1086;
inline constexpr int LabelXStyle = 1087;
inline constexpr int LabelXSize = 1296;
inline constexpr int LabelYLabel = 1027;
inline constexpr int LabelYButton = 1090;
inline constexpr int LabelYSwatch = 1292;
inline constexpr int LabelYPosition = 1091;
inline constexpr int LabelYFont = 1092;
inline constexpr int LabelYStyle = 1093;
inline constexpr int LabelYSize = 1298;
inline constexpr int LegendLabel = 1032;
inline constexpr int LegendPosition = 1302;
inline constexpr int LegendFont = 1303;
inline constexpr int LegendStyle = 1295;
inline constexpr int LegendSize = 1297;
inline constexpr int ScalesGroup = 1055;
inline constexpr int ScaleFormatLabel = 1009;
inline constexpr int ScaleFontLabel = 1016;
inline constexpr int ScaleStyleLabel = 1026;
inline constexpr int ScaleSizeLabel = 1029;
inline constexpr int ScaleXLabel = 1018;
inline constexpr int ScaleXButton = 1096;
inline constexpr int ScaleXSwatch = 1095;
inline constexpr int ScaleXFormat = 1098;
inline constexpr int ScaleXFont = 1294;
inline constexpr int ScaleXStyle = 1099;
inline constexpr int ScaleXSize = 1100;
inline constexpr int ScaleYLabel = 1030;
inline constexpr int ScaleYButton = 1102;
inline constexpr int ScaleYSwatch = 1101;
inline constexpr int ScaleYFormat = 1103;
inline constexpr int ScaleYFont = 1104;
inline constexpr int ScaleYStyle = 1105;
inline constexpr int ScaleYSize = 1304;
}  // namespace pref_graphic_2d

// 112 "Graphic 3D".
namespace pref_graphic_3d {
inline constexpr int Id = 112;
inline constexpr int TitleGroup = 1056;
inline constexpr int Title = 1284;
inline constexpr int PlotGroup = 1055;
inline constexpr int BackgroundLabel = 1014;
inline constexpr int BackgroundButton = 1074;
inline constexpr int BackgroundSwatch = 1073;
inline constexpr int TypeLabel = 1015;
inline constexpr int Type = 1223;
}  // namespace pref_graphic_3d

// 113 "QuickView PRF".
namespace pref_quick_view {
inline constexpr int Id = 113;
inline constexpr int WindowGroup = 1019;
inline constexpr int BackgroundLabel = 1012;
inline constexpr int BackgroundButton = 1071;
inline constexpr int BackgroundSwatch = 1069;
inline constexpr int ForegroundLabel = 1013;
inline constexpr int ForegroundButton = 1072;
inline constexpr int ForegroundSwatch = 1070;
}  // namespace pref_quick_view

// 114 "Graphic 3D Surf".
namespace pref_surface {
inline constexpr int Id = 114;
inline constexpr int TitleGroup = 1111;
inline constexpr int Title = 1287;
inline constexpr int TypeLabel = 1012;  // "Type graph"
inline constexpr int Type = 1222;
inline constexpr int PlotGroup = 1056;
inline constexpr int BackgroundLabel = 1015;
inline constexpr int BackgroundButton = 1065;
inline constexpr int BackgroundSwatch = 1061;
inline constexpr int LatticeLabel = 1009;
inline constexpr int LatticeButton = 1066;
inline constexpr int LatticeSwatch = 1062;
inline constexpr int MinimumZLabel = 1016;
inline constexpr int MinimumZButton = 1067;
inline constexpr int MinimumZSwatch = 1063;
inline constexpr int MaximumZLabel = 1025;
inline constexpr int MaximumZButton = 1068;
inline constexpr int MaximumZSwatch = 1064;
}  // namespace pref_surface

// 116 "Profiles Data": twelve curve-style rows and a row for all of them.
namespace pref_profiles {
inline constexpr int Id = 116;
inline constexpr int NumberGroup = 1111;  // "#"
inline constexpr int LineGroup = 1112;
inline constexpr int MarkerGroup = 1019;
inline constexpr int MatchGroup = 1113;
inline constexpr int LineTypeLabel = 1031;  // "Style"
inline constexpr int WidthLabel = 1011;     // "Pitch"
inline constexpr int MarkerLabel = 1010;    // "Type"
inline constexpr int SizeLabel = 1012;
inline constexpr int MatchColourLabel = 1219;  // "color"
// One curve-style row: the line's colour, type and width, the marker's
// colour, type and size, and whether the marker takes the line's colour.
struct CurveStyleRow {
  int number;  // label with the row number
  int line_swatch;
  int line_button;
  int line_type;  // combo
  int width;      // combo
  int marker_swatch;
  int marker_button;
  int marker;  // combo
  int size;    // integer with spin buttons
  int match;   // check box
};
inline constexpr std::array<CurveStyleRow, 12> CurveStyleRows{{
    {1014, 1107, 1187, 1108, 1109, 1110, 1199, 1213, 1082, 1114},
    {1015, 1115, 1191, 1205, 1209, 1116, 1200, 1214, 1089, 1117},
    {1009, 1118, 1195, 1206, 1210, 1119, 1201, 1215, 1094, 1120},
    {1016, 1121, 1196, 1122, 1123, 1124, 1202, 1216, 1097, 1125},
    {1025, 1126, 1197, 1207, 1211, 1127, 1203, 1217, 1106, 1128},
    {1026, 1129, 1198, 1208, 1212, 1130, 1204, 1131, 1132, 1133},
    {1017, 1134, 1139, 1135, 1136, 1137, 1140, 1218, 1138, 1141},
    {1028, 1142, 1143, 1144, 1145, 1182, 1147, 1148, 1149, 1150},
    {1027, 1151, 1152, 1153, 1154, 1146, 1156, 1157, 1158, 1159},
    {1029, 1160, 1161, 1162, 1163, 1155, 1165, 1166, 1167, 1168},
    {1018, 1169, 1170, 1171, 1172, 1164, 1174, 1175, 1176, 1177},
    {1030, 1178, 1179, 1180, 1181, 1173, 1183, 1184, 1185, 1186},
}};
inline constexpr int AllLabel = 1032;
inline constexpr int AllLineButton = 1188;  // "Same color" for every line
inline constexpr int AllLineType = 1189;
inline constexpr int AllWidth = 1190;
inline constexpr int AllMarkerButton = 1192;  // "Same color" for every marker
inline constexpr int AllMarker = 1193;
}  // namespace pref_profiles

// 117 "Profile PRF".
namespace pref_profile_prf {
inline constexpr int Id = 117;
inline constexpr int YobsGroup = 1019;
inline constexpr int ProfileNumberLabel = 1028;
inline constexpr int ProfileNumber = 1240;
inline constexpr int FilenameLabel = 1027;
inline constexpr int Filename = 1241;
inline constexpr int CurvesGroup = 1001;  // "Ycalc / Ydif preferences ."
inline constexpr int LineLabel = 1009;    // "Line style"
inline constexpr int WidthLabel = 1025;   // "Pitch"
inline constexpr int MarkerLabel = 1016;  // "Marker style"
inline constexpr int MarkerSizeLabel = 1026;
inline constexpr int YcalcLabel = 1008;
inline constexpr int YcalcSwatch = 1251;
inline constexpr int YcalcButton = 1255;
inline constexpr int YcalcLine = 1243;
inline constexpr int YcalcWidth = 1242;
inline constexpr int YcalcMarker = 1244;
inline constexpr int YcalcMarkerSize = 1194;
inline constexpr int YdifLabel = 1031;
inline constexpr int YdifSwatch = 1250;
inline constexpr int YdifButton = 1254;
inline constexpr int YdifLine = 1249;
inline constexpr int YdifWidth = 1248;
inline constexpr int YdifMarker = 1247;
inline constexpr int YdifMarkerSize = 1245;
inline constexpr int ReflexionsGroup = 1055;
inline constexpr int ReflexionsLabel = 1011;
inline constexpr int ReflexionsSwatch = 1252;
inline constexpr int ReflexionsButton = 1256;
inline constexpr int ReflexionsWidthLabel = 1015;  // "Pitch"
inline constexpr int ReflexionsWidth = 1253;
inline constexpr int LiveReflexions = 1260;  // "Enable Live mode  Reflexions"
inline constexpr int ExcludeRegionsGroup = 1056;
inline constexpr int ShowExcludeRegions = 1394;
inline constexpr int ExcludeRegionsSwatch = 1399;
inline constexpr int ExcludeRegionsButton = 1398;
inline constexpr int MatchForeground = 1396;  // "Match color with foreground"
inline constexpr int IgnoreAtSides = 1395;    // "Ignore exclude region at sides"
inline constexpr int AxisYGroup = 1111;
inline constexpr int HideNegative = 1397;
}  // namespace pref_profile_prf

// 118 "Environment": the suite's folder and the helper programs.
namespace pref_environment {
inline constexpr int Id = 118;
inline constexpr int SuiteGroup = 1001;
inline constexpr int UtilitiesGroup = 1019;
inline constexpr int SuitePath = 1232;
inline constexpr int SuitePathLabel = 1031;
inline constexpr int SearchSuitePath = 1237;
inline constexpr int AlwaysSaveContext = 1235;
inline constexpr int TextEditor = 1233;
inline constexpr int TextEditorLabel = 1011;
inline constexpr int SelectTextEditor = 1238;
inline constexpr int UseInternalEditor = 1236;
inline constexpr int WebNavigator = 1234;
inline constexpr int WebNavigatorLabel = 1012;
inline constexpr int SelectWebNavigator = 1239;
inline constexpr int PdfReader = 1387;
inline constexpr int PdfReaderLabel = 1013;
inline constexpr int SelectPdfReader = 1388;
inline constexpr int CifViewer = 1389;
inline constexpr int CifViewerLabel = 1014;
inline constexpr int SelectCifViewer = 1390;
inline constexpr int PsViewer = 1391;
inline constexpr int PsViewerLabel = 1015;
inline constexpr int SelectPsViewer = 1392;
}  // namespace pref_environment

// 125 "Graph 2D contour". The level settings (from FillGroup on) are not in
// the earlier build. Level k (1 to 20) has a number label, a swatch and a
// colour button "C"; levels 1-10 stand in the left column, 11-20 in the right.
namespace pref_contour {
inline constexpr int Id = 125;
inline constexpr int TitleGroup = 1111;
inline constexpr int Title = 1286;
inline constexpr int TypeLabel = 1012;  // "Type graph"
inline constexpr int Type = 1281;
inline constexpr int PlotGroup = 1056;
inline constexpr int BackgroundLabel = 1015;
inline constexpr int BackgroundButton = 1277;
inline constexpr int BackgroundSwatch = 1273;
inline constexpr int ForegroundLabel = 1009;
inline constexpr int ForegroundButton = 1278;
inline constexpr int ForegroundSwatch = 1274;
inline constexpr int MinimumZLabel = 1016;
inline constexpr int MinimumZButton = 1279;
inline constexpr int MinimumZSwatch = 1275;
inline constexpr int MaximumZLabel = 1025;
inline constexpr int MaximumZButton = 1280;
inline constexpr int MaximumZSwatch = 1276;
inline constexpr int FillGroup = 1055;  // "Type graph Fill Custom setting"
inline constexpr int LevelsLabel = 1443;
inline constexpr int Levels = 1442;
inline constexpr int GranularityLabel = 1485;
inline constexpr int Granularity = 1484;
inline constexpr int PaletteA = 1506;
// Level k's fields are entry k - 1 of each.
inline constexpr std::array<int, 20> LevelNumbers{1486, 1487, 1489, 1488, 1491, 1492, 1493,
                                                  1490, 1495, 1494, 1496, 1497, 1498, 1499,
                                                  1500, 1501, 1502, 1503, 1504, 1505};
inline constexpr IdRun LevelSwatches{1444, 20};
inline constexpr IdRun LevelButtons{1464, 20};
}  // namespace pref_contour

// ===========================================================================
// The kit's standard dialogs. Field 1 confirms and field 2 cancels.

// 32001 "Select Colour".
namespace select_colour {
inline constexpr int Id = 32001;
inline constexpr int BasicGroup = 1001;
inline constexpr int Colours = 1002;
inline constexpr int ColourLabel = 1003;
inline constexpr int Swatch = 1004;
inline constexpr int Define = 1005;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace select_colour

// 32002 "Define Custom Colour".
namespace custom_colour {
inline constexpr int Id = 32002;
inline constexpr int RedLabel = 1001;
inline constexpr int GreenLabel = 1002;
inline constexpr int BlueLabel = 1003;
inline constexpr int RedSlider = 1004;
inline constexpr int GreenSlider = 1005;
inline constexpr int BlueSlider = 1006;
inline constexpr int Red = 1007;
inline constexpr int Green = 1008;
inline constexpr int Blue = 1009;
inline constexpr int Swatch = 1010;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace custom_colour

// 32003 "Select Directory".
namespace select_directory {
inline constexpr int Id = 32003;
inline constexpr int DirectoryLabel = 1001;
inline constexpr int Directory = 1002;
inline constexpr int Folders = 1003;
inline constexpr int NewFolder = 1004;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace select_directory

// 32004 "New Directory".
namespace new_directory {
inline constexpr int Id = 32004;
inline constexpr int NameLabel = 1001;
inline constexpr int Name = 1002;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace new_directory

// 32005 "Find".
namespace find_text {
inline constexpr int Id = 32005;
inline constexpr int FindLabel = 1001;
inline constexpr int Find = 1002;
inline constexpr int MatchCase = 1005;
inline constexpr int WholeWords = 1006;
inline constexpr int DirectionGroup = 1007;
inline constexpr int Up = 1008;
inline constexpr int Down = 1009;
inline constexpr int FindNext = 1;
inline constexpr int Cancel = 2;
}  // namespace find_text

// 32006 "Replace".
namespace replace_text {
inline constexpr int Id = 32006;
inline constexpr int FindLabel = 1001;
inline constexpr int Find = 1002;
inline constexpr int ReplaceWithLabel = 1003;
inline constexpr int ReplaceWith = 1004;
inline constexpr int MatchCase = 1005;
inline constexpr int WholeWords = 1006;
inline constexpr int FindNext = 1;
inline constexpr int Replace = 1010;
inline constexpr int ReplaceAll = 1011;
inline constexpr int Cancel = 2;
}  // namespace replace_text

// 32007 "Print".
namespace print {
inline constexpr int Id = 32007;
inline constexpr int PrinterLabel = 1001;
inline constexpr int Printer = 1002;
inline constexpr int RangeGroup = 1003;
inline constexpr int All = 1004;
inline constexpr int Pages = 1005;
inline constexpr int FromLabel = 1006;
inline constexpr int From = 1007;
inline constexpr int ToLabel = 1008;
inline constexpr int To = 1009;
inline constexpr int CopiesLabel = 1010;
inline constexpr int Copies = 1011;
inline constexpr int Setup = 1012;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace print

// 32008 "Print Setup".
namespace print_setup {
inline constexpr int Id = 32008;
inline constexpr int PaperLabel = 1001;
inline constexpr int Paper = 1002;
inline constexpr int OrientationGroup = 1003;
inline constexpr int Portrait = 1004;
inline constexpr int Landscape = 1005;
inline constexpr int MarginsGroup = 1006;
inline constexpr int Margin1 = 1007;  // the two margins of the group, left to right
inline constexpr int Margin2 = 1008;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace print_setup

// 32009 "Select Printer".
namespace select_printer {
inline constexpr int Id = 32009;
inline constexpr int PrintersLabel = 1001;
inline constexpr int Printers = 1002;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace select_printer

// 32010 "Select Plotter".
namespace select_plotter {
inline constexpr int Id = 32010;
inline constexpr int PlottersLabel = 1001;
inline constexpr int Plotters = 1002;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace select_plotter

// 32011 "Print Options": the options of the system printer.
namespace print_options {
inline constexpr int Id = 32011;
inline constexpr int DeviceLabel = 1001;
inline constexpr int Device = 1002;
inline constexpr int ColourGroup = 1003;
inline constexpr int Colour = 1004;
inline constexpr int Monochrome = 1005;
inline constexpr int OrientationGroup = 1006;
inline constexpr int Portrait = 1007;
inline constexpr int Landscape = 1008;
inline constexpr int PrintToFile = 1009;
inline constexpr int FileNameLabel = 1010;
inline constexpr int FileName = 1011;
inline constexpr int Options = 1012;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace print_options

// The fields every option dialog of a hardcopy driver (32012 to 32026) starts
// with: the output file. Each driver's namespace below holds them too.
namespace driver_options {
inline constexpr int FileNameLabel = 1001;
inline constexpr int FileName = 1002;
inline constexpr int Browse = 1003;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace driver_options

// The orientation of the sheet, after the output file in the options of the
// drivers that put the picture on a page of paper (PostScript, the plotters
// and printers); the drivers of a page of their own size (SVG, bitmaps, DXF,
// CGM) have none.
namespace page_orientation {
inline constexpr int OrientationGroup = 1004;
inline constexpr int Portrait = 1005;  // the first of the group
inline constexpr int Landscape = 1006;
}  // namespace page_orientation

// 32012 "HP-GL Options".
namespace hpgl_options {
using namespace driver_options;
using namespace page_orientation;
inline constexpr int Id = 32012;
inline constexpr int PensLabel = 1007;
inline constexpr int Pens = 1008;
}  // namespace hpgl_options

// 32013 "HP-GL/2 Options".
namespace hpgl2_options {
using namespace driver_options;
using namespace page_orientation;
inline constexpr int Id = 32013;
inline constexpr int PensLabel = 1007;
inline constexpr int Pens = 1008;
}  // namespace hpgl2_options

// 32014 "PostScript Options".
namespace postscript_options {
using namespace driver_options;
using namespace page_orientation;
inline constexpr int Id = 32014;
inline constexpr int KindLabel = 1007;
inline constexpr int Kind = 1008;  // PostScript, Encapsulated PostScript or PDF
inline constexpr int Colour = 1009;
}  // namespace postscript_options

// 32015 "SVG Options".
namespace svg_options {
using namespace driver_options;
inline constexpr int Id = 32015;
inline constexpr int WidthLabel = 1007;
inline constexpr int Width = 1008;
inline constexpr int HeightLabel = 1009;
inline constexpr int Height = 1010;
}  // namespace svg_options

// 32016 "Bitmap Options".
namespace bitmap_options {
using namespace driver_options;
inline constexpr int Id = 32016;
inline constexpr int FormatLabel = 1007;
inline constexpr int Format = 1008;
inline constexpr int ColoursLabel = 1009;
inline constexpr int Colours = 1010;
inline constexpr int WidthLabel = 1011;
inline constexpr int Width = 1012;
inline constexpr int HeightLabel = 1013;
inline constexpr int Height = 1014;
}  // namespace bitmap_options

// 32017 "DXF Options": the common fields only.
namespace dxf_options {
using namespace driver_options;
inline constexpr int Id = 32017;
}  // namespace dxf_options

// 32018 "CGM Options".
namespace cgm_options {
using namespace driver_options;
inline constexpr int Id = 32018;
inline constexpr int EncodingLabel = 1007;
inline constexpr int Encoding = 1008;
inline constexpr int ColoursLabel = 1009;
inline constexpr int Colours = 1010;
}  // namespace cgm_options

// 32019 "Windows Metafile Options".
namespace metafile_options {
using namespace driver_options;
using namespace page_orientation;
inline constexpr int Id = 32019;
inline constexpr int Enhanced = 1007;  // "Enhanced metafile (EMF)"
}  // namespace metafile_options

// 32020 "HP PCL Printer Options".
namespace pcl_printer_options {
using namespace driver_options;
using namespace page_orientation;
inline constexpr int Id = 32020;
inline constexpr int ResolutionLabel = 1007;
inline constexpr int Resolution = 1008;
inline constexpr int Colour = 1009;
}  // namespace pcl_printer_options

// 32021 "HP PCL Image Dump Options".
namespace pcl_dump_options {
using namespace driver_options;
using namespace page_orientation;
inline constexpr int Id = 32021;
inline constexpr int ResolutionLabel = 1007;
inline constexpr int Resolution = 1008;
}  // namespace pcl_dump_options

// 32022 "Epson 9-pin Printer Options".
namespace epson9_options {
using namespace driver_options;
using namespace page_orientation;
inline constexpr int Id = 32022;
inline constexpr int ResolutionLabel = 1007;
inline constexpr int Resolution = 1008;
inline constexpr int Colour = 1009;
}  // namespace epson9_options

// 32023 "Epson 24-pin Printer Options".
namespace epson24_options {
using namespace driver_options;
using namespace page_orientation;
inline constexpr int Id = 32023;
inline constexpr int ResolutionLabel = 1007;
inline constexpr int Resolution = 1008;
inline constexpr int Colour = 1009;
}  // namespace epson24_options

// 32024 "Epson 9-pin Image Dump Options".
namespace epson9_dump_options {
using namespace driver_options;
using namespace page_orientation;
inline constexpr int Id = 32024;
inline constexpr int ResolutionLabel = 1007;
inline constexpr int Resolution = 1008;
}  // namespace epson9_dump_options

// 32025 "Epson 24-pin Image Dump Options".
namespace epson24_dump_options {
using namespace driver_options;
using namespace page_orientation;
inline constexpr int Id = 32025;
inline constexpr int ResolutionLabel = 1007;
inline constexpr int Resolution = 1008;
}  // namespace epson24_dump_options

// 32026 "Text File Hardcopy Options".
namespace text_hardcopy_options {
using namespace driver_options;
using namespace page_orientation;
inline constexpr int Id = 32026;
inline constexpr int ColumnsLabel = 1007;
inline constexpr int Columns = 1008;
inline constexpr int LinesLabel = 1009;
inline constexpr int Lines = 1010;
}  // namespace text_hardcopy_options

// 32110 "Open File"; the file list grows with the dialog.
namespace open_file {
inline constexpr int Id = 32110;
inline constexpr int Files = 1001;
inline constexpr int FileNameLabel = 1002;
inline constexpr int FileName = 1003;
inline constexpr int TypeLabel = 1004;  // "Files of type:"
inline constexpr int Type = 1005;
inline constexpr int DirectoryLabel = 1006;
inline constexpr int Directory = 1007;
inline constexpr int Open = 1;
inline constexpr int Cancel = 2;
}  // namespace open_file

// 32111 "Save File"; the file list grows with the dialog.
namespace save_file {
inline constexpr int Id = 32111;
inline constexpr int Files = 2001;
inline constexpr int FileNameLabel = 2002;
inline constexpr int FileName = 2003;
inline constexpr int TypeLabel = 2004;  // "Files of type:"
inline constexpr int Type = 2005;
inline constexpr int DirectoryLabel = 2006;
inline constexpr int Directory = 2007;
inline constexpr int Save = 1;
inline constexpr int Cancel = 2;
}  // namespace save_file

}  // namespace dialog_ids
