// Titles longer than their fields, in scripts of several bytes a character:
// the file commands keep their first whole characters, so that the
// profile's title stays UTF-8 and shows what the file holds. A name longer
// than the field is kept whole: cut, it would name another file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "resources/command_ids.h"
#include "state/tvar_param_global.h"
#include "test_file_commands.h"
#include "utilities/string_utilities.h"
#include "utilities/text_model.h"

namespace cmd = command_ids;
namespace g = tvar_param_global;
using namespace file_commands;

namespace {

// The text kept of `whole` in a field of `width` bytes: UTF-8, its start,
// short of the width by less than one character of `letter`.
void expect_first_characters(const std::string& kept, const std::string& whole, std::size_t width,
                             std::size_t letter) {
  const std::string k(string_utilities::trim_right(kept));
  EXPECT_TRUE(text_model::is_utf8(k)) << k;
  EXPECT_EQ(whole.compare(0, k.size(), k), 0) << k;
  EXPECT_LE(k.size(), width);
  EXPECT_GT(k.size() + letter, width) << k;
}

}  // namespace

TEST(TextsCutByTheirFields, TitlesKeepWholeCharactersNamesStayWhole) {
  ProgramRun run;
  // A name of 255 bytes whose 250th byte lies inside a character.
  std::string name = "TT";
  for (int k = 0; k < 83; ++k) name += "\xE6\xB8\xAC";
  name += ".dat";
  ASSERT_EQ(name.size(), 255u);
  const std::string data = run.write(name, free_data(10.0f, 0.5f, 21));
  // A profile file whose title line runs past the title's 80 bytes.
  std::string title = "C";
  for (int k = 0; k < 50; ++k) title += "\xC3\x85";
  std::ifstream in(std::string(TESSIVAR_FIXTURES) + "/prf/column_plus3.prf", std::ios::binary);
  std::string prf(std::istreambuf_iterator<char>(in), {});
  prf.replace(0, prf.find('\n'), title);
  const std::string prf_path = run.write("titled.prf", prf);
  ui_script::answer_file(data);
  ui_script::command(cmd::OpenPatternFile);
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 1) << (boxes_after_start().empty() ? "" : boxes_after_start()[0]);
    EXPECT_EQ(g::ProfileAdd[1].FileName, name);
    ui_script::answer_file(prf_path);
  });
  ui_script::command(cmd::OpenProfileFile);
  ui_script::step([&] {
    ASSERT_EQ(g::nperfiles, 2) << (boxes_after_start().empty() ? "" : boxes_after_start()[0]);
    expect_first_characters(g::ProfileBas[2].title, title, 80, 2);
  });
  run.run();
}
