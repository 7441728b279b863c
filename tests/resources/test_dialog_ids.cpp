// The names of resources/dialog_ids.h against the catalogue: every dialog of
// either program has a namespace, every field the catalogue builds has
// exactly one name in its dialog's namespace, and every name stands for a
// field of its dialog. The header is read as text (a name is a declaration
// "inline constexpr <type> Name = value;" or a table of values, an IdRun
// names a run of identifiers, "using namespace" takes another namespace's
// names) and held against the typed view of the table.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resources/dialog_ids.h"
#include "resources/resource_dialogs.h"

namespace dlg = dialog_ids;

namespace {

// The names of one namespace: name -> the values it stands for (one for a
// constant, several for a table or a run).
using Names = std::map<std::string, std::vector<int>>;

struct Parsed {
  std::map<std::string, Names> spaces;
  std::map<std::string, std::vector<std::string>> used;  // "using namespace" of each
  std::vector<std::string> errors;
};

std::string without_comments(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
    }
    if (i < text.size()) out += text[i];
  }
  return out;
}

std::vector<int> numbers_in(const std::string& s) {
  std::vector<int> v;
  for (std::size_t i = 0; i < s.size();) {
    if (std::isdigit(static_cast<unsigned char>(s[i])) &&
        (i == 0 || !(std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '_'))) {
      std::size_t j = i;
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      v.push_back(std::stoi(s.substr(i, j - i)));
      i = j;
    } else {
      ++i;
    }
  }
  return v;
}

// The end of the statement that starts at `from`: its ';' outside braces.
std::size_t statement_end(const std::string& s, std::size_t from) {
  int depth = 0;
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] == '{') ++depth;
    if (s[i] == '}') --depth;
    if (s[i] == ';' && depth == 0) return i;
  }
  return std::string::npos;
}

Parsed parse(const std::string& header) {
  Parsed p;
  const std::string s = without_comments(header);
  std::vector<std::string> open;  // the namespaces around the current point
  std::size_t i = 0;
  auto word_at = [&](const char* w) {
    return s.compare(i, std::char_traits<char>::length(w), w) == 0;
  };
  while (i < s.size()) {
    if (word_at("namespace ")) {
      std::size_t brace = s.find('{', i);
      std::istringstream in(s.substr(i + 10, brace - i - 10));
      std::string name;
      in >> name;
      open.push_back(name);
      if (open.size() > 1) p.spaces[name];
      i = brace + 1;
    } else if (word_at("using namespace ")) {
      std::size_t end = s.find(';', i);
      std::istringstream in(s.substr(i + 16, end - i - 16));
      std::string name;
      in >> name;
      if (!open.empty()) p.used[open.back()].push_back(name);
      i = end + 1;
    } else if (word_at("struct ")) {
      i = statement_end(s, i) + 1;  // a row type: no names
    } else if (word_at("inline constexpr ")) {
      std::size_t end = statement_end(s, i);
      std::string decl = s.substr(i + 17, end - i - 17);
      std::size_t init = decl.find_first_of("={");
      // Skip template arguments of the type (std::array<int, 20>).
      std::size_t close = decl.rfind('>', init);
      if (close != std::string::npos && decl.find('<') < init) {
        init = decl.find_first_of("={", close);
      }
      std::istringstream head(decl.substr(0, init));
      std::string type, name, w;
      head >> type;
      while (head >> w) name = w;
      if (close != std::string::npos && decl.find('<') < init) {
        std::istringstream tail(decl.substr(close + 1, init - close - 1));
        tail >> name;
      }
      std::vector<int> values = numbers_in(decl.substr(init));
      if (type == "IdRun") {
        if (values.size() != 2) {
          p.errors.push_back("IdRun " + name + " is not {first, count}");
          values.clear();
        } else {
          const int first = values[0], count = values[1];
          values.clear();
          for (int k = 0; k < count; ++k) values.push_back(first + k);
        }
      }
      if (open.size() > 1) p.spaces[open.back()][name] = values;
      i = end + 1;
    } else if (s[i] == '}') {
      if (!open.empty()) open.pop_back();
      ++i;
    } else {
      ++i;
    }
  }
  return p;
}

// The names of a namespace with those it takes from others.
Names names_of(const Parsed& p, const std::string& space) {
  Names all = p.spaces.at(space);
  auto used = p.used.find(space);
  if (used != p.used.end())
    for (const std::string& u : used->second)
      if (p.spaces.count(u))
        for (const auto& [n, v] : p.spaces.at(u)) all.emplace(n, v);
  return all;
}

// Everything in which the header and the catalogue disagree.
std::vector<std::string> disagreements(const std::string& header) {
  Parsed p = parse(header);
  std::vector<std::string> out = p.errors;
  // dialog -> namespace
  std::map<int, std::vector<std::string>> spaces_of;
  for (const auto& [space, names] : p.spaces) {
    Names all = names_of(p, space);
    auto id = all.find("Id");
    if (id != all.end() && id->second.size() == 1) spaces_of[id->second[0]].push_back(space);
  }
  // The fields of each dialog in either program.
  std::map<int, std::set<int>> fields;
  for (bool earlier : {false, true})
    for (const resource_dialogs::DialogDef& d : resource_dialogs::dialogs_of(earlier))
      for (const resource_dialogs::FieldDef& f : d.fields) fields[d.id].insert(f.id);
  for (bool earlier : {false, true})
    for (const resource_dialogs::DialogDef& d : resource_dialogs::dialogs_of(earlier)) fields[d.id];

  for (const auto& [dialog, ids] : fields) {
    auto s = spaces_of.find(dialog);
    if (s == spaces_of.end() || s->second.size() != 1) {
      out.push_back("dialog " + std::to_string(dialog) + " has " +
                    std::to_string(s == spaces_of.end() ? 0 : s->second.size()) + " namespaces");
      continue;
    }
    const std::string& space = s->second[0];
    std::map<int, std::vector<std::string>> names_of_value;
    for (const auto& [name, values] : names_of(p, space)) {
      if (name == "Id") continue;
      for (int v : values) names_of_value[v].push_back(name);
    }
    for (int f : ids) {
      std::size_t n = names_of_value.count(f) ? names_of_value[f].size() : 0;
      if (n != 1)
        out.push_back(space + ": field " + std::to_string(f) + " has " + std::to_string(n) +
                      " names");
    }
    for (const auto& [v, names] : names_of_value) {
      if (!ids.count(v))
        out.push_back(space + "::" + names[0] + " = " + std::to_string(v) +
                      " is no field of dialog " + std::to_string(dialog));
      else if (names.size() > 1)
        out.push_back(space + ": " + names[0] + " and " + names[1] + " share " + std::to_string(v));
    }
  }
  for (const auto& [dialog, spaces] : spaces_of)
    if (!fields.count(dialog)) out.push_back(spaces[0] + " names no dialog of the table");
  return out;
}

std::string header_text() {
  std::ifstream in(TESSIVAR_SOURCE_DIR "/resources/dialog_ids.h");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DialogIds, EveryFieldOfEitherProgramHasExactlyOneName) {
  const std::string header = header_text();
  ASSERT_FALSE(header.empty());
  std::vector<std::string> bad = disagreements(header);
  std::string all;
  for (const std::string& b : bad) all += b + "\n";
  EXPECT_TRUE(bad.empty()) << all;
}

// The reading of the header is what the compiler reads: one name of each
// form held against its compiled value.
TEST(DialogIds, TheHeaderIsReadAsCompiled) {
  Parsed p = parse(header_text());
  ASSERT_TRUE(p.errors.empty());
  EXPECT_EQ(p.spaces.at("set_lambda").at("Id"), std::vector<int>{dlg::set_lambda::Id});
  EXPECT_EQ(p.spaces.at("set_lambda").at("Lambda"), std::vector<int>{dlg::set_lambda::Lambda});
  const std::vector<int>& rows = p.spaces.at("pref_profiles").at("CurveStyleRows");
  ASSERT_EQ(rows.size(), 120u);
  EXPECT_EQ(rows[10 * 11 + 7], dlg::pref_profiles::CurveStyleRows[11].marker);
  const std::vector<int>& buttons = p.spaces.at("pref_contour").at("LevelButtons");
  ASSERT_EQ(buttons.size(), 20u);
  EXPECT_EQ(buttons[19], dlg::pref_contour::LevelButtons[19]);
  EXPECT_TRUE(dlg::pref_contour::LevelButtons.holds(buttons[19]));
  EXPECT_FALSE(dlg::pref_contour::LevelButtons.holds(buttons[19] + 1));
  EXPECT_EQ(p.spaces.at("pref_contour").at("LevelNumbers")[2], dlg::pref_contour::LevelNumbers[2]);
  EXPECT_EQ(names_of(p, "postscript_options").at("FileName"),
            std::vector<int>{dlg::postscript_options::FileName});
}

// The check itself finds what it is there for: a field left without a
// name, a field with two, a name of no field and a dialog without a namespace.
TEST(DialogIds, TheCheckReportsEachKindOfDisagreement) {
  const std::string header = header_text();
  struct Case {
    const char* what;
    std::string from, to;
    const char* expected;
  };
  const Case cases[] = {
      {"a name removed", "inline constexpr int Lambda = 1314;", "",
       "set_lambda: field 1314 has 0 names"},
      {"a second name", "inline constexpr int Lambda = 1314;",
       "inline constexpr int Lambda = 1314;\ninline constexpr int Again = 1314;",
       "set_lambda: field 1314 has 2 names"},
      {"a stale name", "inline constexpr int Lambda = 1314;",
       "inline constexpr int Lambda = 1314;\ninline constexpr int Gone = 1999;",
       "set_lambda::Gone = 1999 is no field of dialog 124"},
      {"a table entry changed", "{1014, 1107, 1187,", "{1014, 1107, 1188,",
       "pref_profiles: AllLineButton and CurveStyleRows share 1188"},
      {"a run cut short", "LevelSwatches{1444, 20}", "LevelSwatches{1444, 19}",
       "pref_contour: field 1463 has 0 names"},
      {"a namespace's id removed", "inline constexpr int Id = 157;", "",
       "dialog 157 has 0 namespaces"},
  };
  for (const Case& c : cases) {
    std::string changed = header;
    std::size_t at = changed.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    changed.replace(at, c.from.size(), c.to);
    std::vector<std::string> bad = disagreements(changed);
    std::string all;
    for (const std::string& b : bad) all += b + "\n";
    EXPECT_NE(all.find(c.expected), std::string::npos) << c.what << ":\n" << all;
  }
}

}  // namespace
