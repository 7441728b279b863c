// The dialogs of the x-space: the wavelength (124) and time-of-flight
// constants (134) asked when a profile joins a d, Q or s plot, and the grid
// dialogs 129 and 135 opened from the menu or before a conversion.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "profiles/tvar_xspace.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "support/program_run.h"
#include "test_file_commands.h"
#include "ui/ui.h"
#include "utilities/string_utilities.h"

namespace cmd = command_ids;
namespace dlg = dialog_ids;

namespace g = tvar_param_global;
namespace xs = tvar_xspace;

namespace {

// Profile k: three 2theta (or TOF) points with the given constants.
void simple_profile(int k, const std::string& scat_var, float c1, float c2) {
  g::typebas& b = g::ProfileBas[k];
  b = g::typebas{};
  g::ProfileAdd[k] = g::typeadd{};
  diffraction_patterns_mod::allocate_diffraction_pattern(b, 3);
  // x increases, so a conversion to d has to reverse it, and its first value then comes from 40
  // degrees. With dtt1 = 5000 and dtt2 = 0 the three times stand for d = 1, 1.2 and 1.4.
  b.x = scat_var == "TOF" ? std::vector<float>{5000, 6000, 7000} : std::vector<float>{20, 30, 40};
  b.y = {1, 2, 3};
  b.xmin = b.x.front();
  b.xmax = b.x.back();
  b.scat_var = scat_var;
  // c1 and c2 are two wavelengths for 2theta and dtt1 and dtt2 for TOF. A 0 in c1 of a 2theta
  // profile is how the tests express a missing wavelength.
  b.xconv = {c1, c2, 0.0f};
  g::ProfileAdd[k].FileName = "p" + std::to_string(k) + ".dat";
  g::ProfileAdd[k].ProfKind = "DATA";
}

void table(const std::string& scat_var, const std::vector<std::array<float, 2>>& constants) {
  // The slots are counted from 1, the constants from 0. set_xspace follows the profiles and
  // enables the menu entries of the space, which the tests then use through commands.
  g::nperfiles = static_cast<int>(constants.size());
  for (int k = 1; k <= g::nperfiles; ++k)
    simple_profile(k, scat_var, constants[k - 1][0], constants[k - 1][1]);
  xs::set_xspace(scat_var);
}

// Bragg's law in single precision; the factor is 3.1416/360, so tt is the full 2theta in degrees.
// d_of(40, 1.54) is about 2.2513.
float d_of(float tt, float lambda) { return lambda / (2.0f * std::sin(tt * 0.0087266667f)); }

}  // namespace

TEST(XSpaceDialogs, WavelengthAskedWhenAProfileWithoutOneJoinsAQPlot) {
  struct Case {
    int button;
    const char* typed;  // into field 1314, or nullptr
    int ierr;
    std::string message;
  };
  // Button 1 confirms and button 2 cancels. Cancelling wins over the valid value typed before it,
  // and a confirmed 0 is refused whether it was typed or left as shown.
  const Case cases[] = {
      {1, "1.54", 0, "noerror"},
      {1, nullptr, 1, "lambda<=0 - Value incorrect for p1.dat\rOperation cancelled."},
      {1, "0", 1, "lambda<=0 - Value incorrect for p1.dat\rOperation cancelled."},
      {2, "1.54", 1, "Load profile cancelled"},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    std::string shown_name;
    // Starts at -1, so the 0 expected later must have been read from the dialog.
    float shown_lambda = -1.0f;
    // Registered before the step, because check_xspace opens the dialog and returns with its
    // outcome, so the answer has to be in place by then. The callback reads the fields before it
    // types, so it sees the stored wavelength and not the new one.
    ui_script::answer_dialog(dlg::set_lambda::Id, c.button, [&] {
      ui::wdialoggetstring(dlg::set_lambda::Filename, shown_name);
      ui::wdialoggetreal(dlg::set_lambda::Lambda, shown_lambda);
      if (c.typed) ui_script::now::type_text(dlg::set_lambda::Id, dlg::set_lambda::Lambda, c.typed);
    });
    ui_script::step([&] {
      simple_profile(1, "2theta", 0.0f, 0.0f);
      g::XSpace = "q-space";
      int ierr = -1;
      std::string message;
      xs::check_xspace(g::ProfileBas[1], g::ProfileAdd[1], ierr, message);
      EXPECT_EQ(ierr, c.ierr);
      EXPECT_EQ(message, c.message);
      EXPECT_EQ(shown_name, "p1.dat");
      EXPECT_EQ(shown_lambda, 0.0f);
      ASSERT_EQ(ui_script::dialogs().size(), 1u);
      EXPECT_EQ(ui_script::dialogs()[0].type, ui::Modal);
      if (c.ierr == 0) {
        // Two reversals, 2theta to d and d to Q, bring the 20 degree point back to the front: d is
        // about 4.434 and Q about 1.417.
        EXPECT_NEAR(g::ProfileBas[1].x[0], 6.2832f / d_of(20.0f, 1.54f), 1e-4f)
            << "2theta -> d -> Q";
        // The typed wavelength is stored in the profile, where a later conversion back to 2theta
        // finds it.
        EXPECT_FLOAT_EQ(g::ProfileBas[1].xconv[0], 1.54f);
      } else {
        EXPECT_EQ(g::ProfileBas[1].x[0], 20.0f) << "not converted";
      }
    });
    run.run();
  }
}

// dtt1 = 0 with dtt2 = 0, or a constant that is no finite number, has no d
// for any time: the admission asks for the constants and refuses the
// profile when they stay so.
TEST(XSpaceDialogs, ConstantsAskedWhenTheyGiveNoD) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // asks tells whether the dialog is expected, and typed_dtt1 what is entered before OK; nullptr
  // confirms the constants as they stand.
  struct Case {
    float dtt1, dtt2;
    bool asks;
    const char* typed_dtt1;
    int ierr;
    std::string message;
  };
  // dtt1 = 0 is no obstacle beside dtt2 = 3: d = sqrt(t/3), about 40.8 for t = 5000. With dtt2 =
  // 1.0e-21 the quadratic term lies below the limit of 1.0e-20 and counts as none, so the dialog
  // comes up. In the last case a new dtt1 is enough, as dtt2 = 1 was usable.
  const Case cases[] = {
      {0.0f, 3.0f, false, nullptr, 0, "noerror"},
      {5000.0f, 0.0f, false, nullptr, 0, "noerror"},
      {0.0f, 0.0f, true, nullptr, 1,
       "dtt1 = 0 and dtt2 = 0 - Values incorrect for p1.dat\rOperation cancelled."},
      {0.0f, 1.0e-21f, true, "5000", 0, "noerror"},
      {-1.0f, 0.0f, true, nullptr, 1,
       "vtt1 < 0 - Value incorrect for p1.dat\rOperation cancelled."},
      // Constants that are no finite number are refused by name.
      {kInf, 0.0f, true, nullptr, 1,
       "dtt1 is not a finite number - Value incorrect for p1.dat\rOperation cancelled."},
      {5000.0f, kNaN, true, nullptr, 1,
       "dtt2 is not a finite number - Value incorrect for p1.dat\rOperation cancelled."},
      {-kInf, 1.0f, true, "5000", 0, "noerror"},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    // An answer stands ready in each case, even where no dialog should open; the count of dialogs
    // below tells whether it was used.
    ui_script::answer_dialog(dlg::set_dtt::Id, dlg::set_dtt::Ok, [&] {
      if (c.typed_dtt1)
        ui_script::now::type_text(dlg::set_dtt::Id, dlg::set_dtt::Dtt1, c.typed_dtt1);
    });
    ui_script::step([&] {
      simple_profile(1, "TOF", c.dtt1, c.dtt2);
      g::XSpace = "d-space";
      int ierr = -1;
      std::string message;
      xs::check_xspace(g::ProfileBas[1], g::ProfileAdd[1], ierr, message);
      EXPECT_EQ(ierr, c.ierr) << c.dtt1 << " " << c.dtt2;
      EXPECT_EQ(message, c.message);
      EXPECT_EQ(ui_script::dialogs().size(), c.asks ? 1u : 0u);
      // Holds for a refused profile too, since it keeps its times; an admitted one must have a
      // finite d at each point.
      for (float x : g::ProfileBas[1].x) EXPECT_TRUE(std::isfinite(x));
    });
    run.run();
  }
}

// "Set all" and OK in dialog 129, with a button of the clipboard dialog 128
// arriving meanwhile: the grid dialog's loop acts on its own buttons only.
TEST(XSpaceDialogs, WavelengthGridSetAllAndOk) {
  ProgramRun run;
  ui_script::step([] { table("2theta", {{1.0f, 1.1f}, {0.0f, 1.2f}, {2.0f, 1.3f}}); });
  ui_script::command(cmd::ChangeWavelength);
  ui_script::step([] {
    ASSERT_TRUE(ui::dialog_shown(dlg::convert_xspace::Id));
    EXPECT_EQ(ui::grid_rows(dlg::convert_xspace::Grid), 3);
    std::string name;
    float v = 0;
    // The cell is given as column, then row: column 1 holds the file name, column 2 the first
    // constant, and row k belongs to profile k.
    ui::wgridgetcellstring(dlg::convert_xspace::Grid, 1, 2, name);
    ui::wgridgetcellreal(dlg::convert_xspace::Grid, 2, 3, v);
    EXPECT_EQ(name, "p2.dat");
    EXPECT_FLOAT_EQ(v, 2.0f);
  });
  ui::KitMessage other;
  // 1 and 2 are also the numbers of OK and Cancel in the grid dialog. A loop that looked at value1
  // without win would close here, before the wavelength is typed.
  other.win = 128;
  other.value1 = 1;
  ui_script::post(ui::PushButtonMsg, other);
  other.value1 = 2;
  ui_script::post(ui::PushButtonMsg, other);
  // The order counts: "Set all" copies the field into the rows, and OK takes the rows over into
  // the profiles.
  ui_script::type_text(dlg::convert_xspace::Id, dlg::convert_xspace::Wavelength, "1.5406");
  ui_script::push_button(dlg::convert_xspace::Id, dlg::convert_xspace::SetAll);
  ui_script::push_button(dlg::convert_xspace::Id, dlg::convert_xspace::Ok);
  ui_script::step([] {
    EXPECT_FALSE(ui::dialog_loaded(dlg::convert_xspace::Id));
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(g::ProfileBas[k].xconv[0], 1.5406f, 1e-4f) << k;
    EXPECT_NEAR(g::ProfileBas[1].xconv[1], 1.1f, 1e-4f) << "lambda2 read back unchanged";
    EXPECT_NEAR(g::ProfileBas[3].xconv[1], 1.3f, 1e-4f);
    EXPECT_EQ(g::ProfileBas[1].x[0], 20.0f) << "the points wait for the next conversion";
    // Unlike the modal wavelength dialog 124, this one is semi-modeless.
    EXPECT_EQ(ui_script::dialogs().back().type, ui::SemiModeless);
  });
  run.run();
}

// Files of long names are named whole in the grid and in the box that
// lists the files without a wavelength (two names of 254 bytes: the grid
// once cut them at 250 bytes, the box at 500).
TEST(XSpaceDialogs, LongNamesWholeInTheGridAndTheBox) {
  // Both names grow in the same 83 rounds, until a has 250 bytes: a gains three bytes a round and
  // b four. With ".dat" they come to 254 and 337 bytes, so the two together exceed 500. A cut at a
  // fixed byte count could also split one of these characters.
  std::string a = "a", b = "b";
  while (a.size() < 250) a += "\xE6\xB8\xAC", b += "\xF0\x9F\x94\xAC";
  a += ".dat", b += ".dat";
  ProgramRun run;
  ui_script::step([&] {
    table("2theta", {{0.0f, 0.0f}, {0.0f, 0.0f}});
    // Set after table, which would overwrite them with p1.dat and p2.dat, and before the command
    // that opens the grid.
    g::ProfileAdd[1].FileName = a;
    g::ProfileAdd[2].FileName = b;
  });
  ui_script::command(cmd::ToDSpace);
  ui_script::step([&] {
    ASSERT_TRUE(ui::dialog_shown(dlg::convert_xspace::Id));
    std::string shown[2];
    for (int k = 0; k < 2; ++k)
      ui::wgridgetcellstring(dlg::convert_xspace::Grid, 1, k + 1, shown[k]);
    EXPECT_EQ(shown[0], a);
    EXPECT_EQ(shown[1], b);
  });
  // OK with both wavelengths still 0 leads to the box that lists the files.
  ui_script::push_button(dlg::convert_xspace::Id, dlg::convert_xspace::Ok);
  ui_script::step([&] {
    const auto boxes = file_commands::boxes_after_start();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Invalid value of wavelength found in:\r" + a + "\r" + b + "\r");
  });
  run.run();
}

TEST(XSpaceDialogs, GridCancelOrCloseChangesNothing) {
  for (bool close : {false, true}) {
    ProgramRun run;
    ui_script::step([] { table("TOF", {{5000.0f, 1.0f}, {6000.0f, 2.0f}}); });
    ui_script::command(cmd::ChangeDtt);
    // The grid is changed in two ways, one cell of profile 1 and then "Set all" for both rows, so
    // a dialog that wrote to the profiles before OK would be caught whichever way it is left.
    ui_script::type_cell(dlg::convert_tof::Id, dlg::convert_tof::Grid, 2, 1, "7000");
    ui_script::type_text(dlg::convert_tof::Id, dlg::convert_tof::Dtt1, "9000");
    ui_script::push_button(dlg::convert_tof::Id, dlg::convert_tof::SetAll);
    if (close)
      ui_script::close_request(135);
    else
      ui_script::push_button(dlg::convert_tof::Id, dlg::convert_tof::Cancel);
    ui_script::step([] {
      EXPECT_FALSE(ui::dialog_loaded(dlg::convert_tof::Id));
      EXPECT_FLOAT_EQ(g::ProfileBas[1].xconv[0], 5000.0f);
      EXPECT_FLOAT_EQ(g::ProfileBas[2].xconv[0], 6000.0f);
      EXPECT_FLOAT_EQ(g::ProfileBas[2].xconv[1], 2.0f);
    });
    run.run();
  }
}

TEST(XSpaceDialogs, ConstantsGridSetAllPutsBothColumns) {
  ProgramRun run;
  ui_script::step([] { table("TOF", {{5000.0f, 1.0f}, {6000.0f, 2.0f}}); });
  ui_script::command(cmd::ChangeDtt);
  ui_script::type_text(dlg::convert_tof::Id, dlg::convert_tof::Dtt1, "7000");
  // The grid takes a negative dtt2 as it is. Each field goes to its own column, in the rows of
  // both profiles.
  ui_script::type_text(dlg::convert_tof::Id, dlg::convert_tof::Dtt2, "-1.5");
  ui_script::push_button(dlg::convert_tof::Id, dlg::convert_tof::SetAll);
  ui_script::push_button(dlg::convert_tof::Id, dlg::convert_tof::Ok);
  ui_script::step([] {
    for (int k = 1; k <= 2; ++k) {
      EXPECT_FLOAT_EQ(g::ProfileBas[k].xconv[0], 7000.0f);
      EXPECT_FLOAT_EQ(g::ProfileBas[k].xconv[1], -1.5f);
    }
  });
  run.run();
}

// A conversion out of 2theta with a profile without wavelength: the grid
// dialog is the remedy; the outcome by what the user does there.
TEST(XSpaceDialogs, ConversionChecksAllWavelengthsFirst) {
  struct Case {
    std::vector<std::array<float, 2>> lambdas;
    bool set_all;  // "Set all" with 1.5406 before the button
    int button;
    std::string box;  // empty: converted
  };
  // The box names just the files whose wavelength is still missing, in slot order, so p2.dat with
  // 1.54 is left out. In the last case Cancel discards what "Set all" had entered, and the
  // conversion stops although valid values stood in the grid.
  const Case cases[] = {
      {{{1.54f, 0}, {1.54f, 0}}, false, 0, ""},  // all valid: no dialog
      {{{1.54f, 0}, {0.0f, 0}, {1.54f, 0}}, true, 1, ""},
      {{{0.0f, 0}, {1.54f, 0}, {0.0f, 0}},
       false,
       1,
       "Invalid value of wavelength found in:\rp1.dat\rp3.dat\r"},
      {{{0.0f, 0}, {1.54f, 0}}, true, 2, "Conversion of xspace cancelled"},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    ui_script::step([&] { table("2theta", c.lambdas); });
    ui_script::command(cmd::ToDSpace);
    // With button 0 nothing is queued for the grid, as it should not open; the count of dialogs
    // below confirms it.
    if (c.button) {
      if (c.set_all) {
        ui_script::type_text(dlg::convert_xspace::Id, dlg::convert_xspace::Wavelength, "1.5406");
        ui_script::push_button(dlg::convert_xspace::Id, dlg::convert_xspace::SetAll);
      }
      ui_script::push_button(dlg::convert_xspace::Id, c.button);
    }
    ui_script::step([&] {
      const auto boxes = file_commands::boxes_after_start();
      const bool converted = c.box.empty();
      EXPECT_EQ(string_utilities::rtrim(g::XSpace), converted ? "d-space" : "2theta");
      EXPECT_EQ(ui_script::dialogs().size(), c.button ? 1u : 0u);
      if (converted) {
        EXPECT_TRUE(boxes.empty()) << boxes[0];
        // "Set all" also replaces wavelengths that were valid, so profile 1 is converted with
        // 1.5406 and not with its own 1.54: its first d is about 2.2522 instead of 2.2513.
        const float lambda = c.set_all ? 1.5406f : 1.54f;
        EXPECT_NEAR(g::ProfileBas[1].x[0], d_of(40.0f, lambda), 1e-5f);
      } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.box);
        // In both refused cases this profile has a valid wavelength of its own; its unchanged
        // point shows that one missing wavelength holds back the whole table.
        EXPECT_EQ(g::ProfileBas[2].x[0], 20.0f);
      }
    });
    run.run();
  }
}

// A wavelength typed into the grid from the menu that is no finite positive
// number is refused at the conversion as 0 is: the grid offered again, its
// OK answered by the list of the files, the points left where they were.
TEST(XSpaceDialogs, WavelengthsNotFiniteAndPositiveRefusedAsZeroIs) {
  // "1e39" is finite in double precision but above the largest float, about 3.4e38. A plain test
  // for lambda <= 0 is false for both inf and nan and would let them pass.
  for (const char* typed : {"0", "-1.54", "1e39", "inf", "-inf", "nan"}) {
    SCOPED_TRACE(typed);
    ProgramRun run;
    ui_script::step([] { table("2theta", {{1.54f, 0}, {1.54f, 0}}); });
    ui_script::command(cmd::ChangeWavelength);
    ui_script::type_cell(dlg::convert_xspace::Id, dlg::convert_xspace::Grid, 2, 2, typed);
    // The grid accepts the value without a box. The refusal comes with the conversion, hence two
    // boxes for the two commands below and not three.
    ui_script::push_button(dlg::convert_xspace::Id, dlg::convert_xspace::Ok);
    for (int to : {cmd::ToQSpace, cmd::ToSSpace}) {
      ui_script::command(to);
      ui_script::push_button(dlg::convert_xspace::Id, dlg::convert_xspace::Ok);
    }
    ui_script::step([&] {
      EXPECT_EQ(file_commands::boxes_after_start(),
                std::vector<std::string>(2, "Invalid value of wavelength found in:\rp2.dat\r"));
      EXPECT_EQ(string_utilities::rtrim(g::XSpace), "2theta");
      for (int k = 1; k <= 2; ++k) EXPECT_EQ(g::ProfileBas[k].x, (std::vector<float>{20, 30, 40}));
      int ierr = 0;
      std::string message;
      // The same profile given to the single check: inf and nan get the wording for lambda<=0 as
      // well. ierr starts at 0 here, so the 1 must come from this call.
      xs::check_onelambda(g::ProfileBas[2], g::ProfileAdd[2], ierr, message);
      EXPECT_EQ(ierr, 1);
      EXPECT_EQ(message, "lambda<=0 - Value incorrect for p2.dat\rOperation cancelled.");
    });
    run.run();
  }
}

TEST(XSpaceDialogs, ConversionOutOfTofRefusesConstantsWithoutD) {
  ProgramRun run;
  ui_script::step([] { table("TOF", {{0.0f, 0.0f}, {5000.0f, 0.0f}}); });
  ui_script::command(cmd::ToQSpace);
  ui_script::push_button(dlg::convert_tof::Id, dlg::convert_tof::Ok);
  ui_script::step([] {
    // The box lists p1.dat alone, yet the second profile with its usable dtt1 = 5000 stays in TOF
    // too: one set of constants without a d stops the whole conversion.
    EXPECT_EQ(file_commands::boxes_after_start(),
              std::vector<std::string>{"Invalid values of ddt1/dtt2 found for:\rp1.dat\r"});
    EXPECT_EQ(string_utilities::rtrim(g::XSpace), "TOF");
    EXPECT_EQ(g::ProfileBas[2].x[0], 5000.0f);
  });
  run.run();
}

// A GSAS file of constant-wavelength data opened through "open data" is a
// 2theta pattern: it shows a 2theta axis and converts to d with the
// wavelength asked for, where a time-of-flight bank would ask for the
// time-of-flight constants.
TEST(XSpaceDialogs, ConstantWavelengthGsasConvertsWithTheWavelengthAskedFor) {
  ProgramRun run;
  const std::string path = std::string(TESSIVAR_FIXTURES) + "/patterns/gsas_std.gsa";
  // Both answers are registered before the command, since the file selection and the format dialog
  // have to be settled before the next step looks at the profile.
  ui_script::answer_file(path);
  ui_script::answer_dialog(dlg::data_format::Id, dlg::data_format::Ok, [] {
    ui_script::now::click_check(dlg::data_format::Id, dlg::data_format::Gsas, true);
  });
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 1) << file_commands::boxes_after_start()[0];
    EXPECT_EQ(g::ProfileAdd[1].FormatKey, "GSAS");
    EXPECT_EQ(g::ProfileBas[1].scat_var, "2theta");
    EXPECT_EQ(string_utilities::rtrim(g::XSpace), "2theta");
    EXPECT_EQ(string_utilities::rtrim(g::XTitle), "2theta");
  });
  ui_script::command(cmd::ToDSpace);
  // The file brings no usable wavelength, so the conversion opens the grid first. The value
  // reaches the row through "Set all" and the profile through OK, after which the conversion goes
  // on.
  ui_script::type_text(dlg::convert_xspace::Id, dlg::convert_xspace::Wavelength, "1.54");
  ui_script::push_button(dlg::convert_xspace::Id, dlg::convert_xspace::SetAll);
  ui_script::push_button(dlg::convert_xspace::Id, dlg::convert_xspace::Ok);
  ui_script::step([&] {
    EXPECT_TRUE(file_commands::boxes_after_start().empty());
    // Listed in order of opening: the data format dialog at index 0, the grid at index 1.
    ASSERT_EQ(ui_script::dialogs().size(), 2u);
    EXPECT_EQ(ui_script::dialogs()[1].dialog, 129) << "the wavelength grid, not the TOF constants";
    EXPECT_EQ(string_utilities::rtrim(g::XSpace), "d-space");
    EXPECT_EQ(string_utilities::rtrim(g::XTitle), "d-spacing (\xC5)");
    const g::typebas& b = g::ProfileBas[1];
    // The limits change ends with the reversal: 11.2 degrees gives the smallest d, about 7.891,
    // and 10 degrees the largest, about 8.835.
    EXPECT_NEAR(b.xmin, d_of(11.2f, 1.54f), 1e-4f);
    EXPECT_NEAR(b.xmax, d_of(10.0f, 1.54f), 1e-4f);
    EXPECT_FLOAT_EQ(b.xconv[0], 1.54f);
  });
  run.run();
}
