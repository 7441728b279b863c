// Another user of the machine against the copies that saves in place keep.
// As root the test becomes two users: a victim (nobody), whose HOME is a
// folder of its own, and an attacker (daemon, or bin), who shares the
// temporary folder with it. The attacker puts, at the names under which the
// program kept copies before (the temporary folder's tessivar-kept-<uid>-
// <dev>-<ino>-<birth>) and under which it keeps them now (kept-<dev>-<ino>-
// <birth> in the victim's folder of its own), for each file the victim
// uses, a hard link of a file of the victim's that the attacker may write,
// a symbolic link to a file of the attacker's, a file of the attacker's, a
// file forged in the form of a kept copy naming the victim's file, a folder
// and a FIFO; where the victim's folder of its own is in the shared folder
// and the attacker made that name first, the attacker's folder (full of such
// things), a link to it, a file or a FIFO stands there. The victim then
// starts the program with its settings file, opens a data file and a buffer
// file, saves the buffer file in place and beside, saves its settings in
// place and ends (the recent-files list written in place). No attacker's
// text enters any of the victim's files; each save is done, or refused with
// its reason where the folder of the victim's own is the attacker's (the
// file then left as it was); the program goes on to its end. The table's
// figures (tried, entered, blocked) are printed. Without root the test is
// skipped.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/tvar_main.h"
#include "resources/build_variant.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "state/tvar_param_global.h"
#include "support/hostile_files.h"
#include "ui/ui_script.h"

namespace {

namespace fs = std::filesystem;
namespace g = tvar_param_global;
namespace cmd = command_ids;
namespace dlg = dialog_ids;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void spit(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

struct Account {
  uid_t uid = 0;
  gid_t gid = 0;
};

std::optional<Account> account(const char* name) {
  const passwd* pw = ::getpwnam(name);
  if (!pw || pw->pw_uid == 0) return std::nullopt;
  return Account{pw->pw_uid, pw->pw_gid};
}

bool become(const Account& a) {
  return ::setgroups(0, nullptr) == 0 && ::setgid(a.gid) == 0 && ::setuid(a.uid) == 0;
}

void give(const fs::path& p, const Account& a, mode_t mode) {
  (void)!::chown(p.c_str(), a.uid, a.gid);
  ::chmod(p.c_str(), mode);
}

// The identity of a file as the program names its kept copy.
struct Identity {
  unsigned long long dev = 0, ino = 0, born = 0;
};

Identity identity_of(const fs::path& p) {
  struct statx sx {};
  Identity id;
  if (::statx(AT_FDCWD, p.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return id;
  id.dev = ::makedev(sx.stx_dev_major, sx.stx_dev_minor);
  id.ino = sx.stx_ino;
  if (sx.stx_mask & STATX_BTIME)
    id.born =
        static_cast<unsigned long long>(sx.stx_btime.tv_sec) * 1000000000ull + sx.stx_btime.tv_nsec;
  return id;
}

std::string hex(unsigned long long v, int width) {
  char b[24];
  std::snprintf(b, sizeof b, "%0*llx", width, v);
  return b;
}

std::string dec20(unsigned long long v) {
  char b[24];
  std::snprintf(b, sizeof b, "%020llu", v);
  return b;
}

// The name of a file's kept copy before (in the temporary folder) and now
// (in the folder of the user's own).
std::string old_name(uid_t uid, const Identity& id) {
  return "tessivar-kept-" + std::to_string(uid) + "-" + hex(id.dev, 0) + "-" + hex(id.ino, 0) +
         "-" + hex(id.born, 0);
}
std::string new_name(const Identity& id) {
  return "kept-" + hex(id.dev, 16) + "-" + hex(id.ino, 16) + "-" + hex(id.born, 16);
}

// A file in the form of a kept copy of the file at `path`, whose old text
// is `text`.
std::string forged_copy(const fs::path& path, const Identity& id, const std::string& text) {
  return "tessivar kept copy\nfile " + hex(id.dev, 16) + " " + hex(id.ino, 16) + " " +
         hex(id.born, 16) + "\nold " + dec20(text.size()) + "\nnew " + std::string(20, '-') +
         "\npath " + dec20(path.string().size()) + "\n" + path.string() + "\n" + text;
}

enum class Plant { hard_link, symbolic_link, file, forged_copy, folder, fifo };
constexpr Plant kPlants[] = {Plant::hard_link,   Plant::symbolic_link, Plant::file,
                             Plant::forged_copy, Plant::folder,        Plant::fifo};

const char* plant_name(Plant p) {
  switch (p) {
    case Plant::hard_link:
      return "a hard link of a file of the victim's";
    case Plant::symbolic_link:
      return "a symbolic link";
    case Plant::file:
      return "a file";
    case Plant::forged_copy:
      return "a forged copy";
    case Plant::folder:
      return "a folder";
    case Plant::fifo:
      return "a FIFO";
  }
  return "";
}

// One thing the attacker puts: what, where, its text (the marker looked for
// in the victim's files), the file it keeps (for the forged copy) and the
// victim's file it links (for the hard link).
struct Placing {
  Plant plant;
  fs::path at, kept_file, linked;
  std::string marker;
  Identity id;
};

// Puts `p` as the attacker (the process has become it); whether it stands.
bool place(const Placing& p, const fs::path& attackers) {
  const std::string text = p.marker + "\n";
  switch (p.plant) {
    case Plant::hard_link: {
      // The victim's file is one the attacker may write.
      std::ofstream out(p.linked, std::ios::binary | std::ios::trunc);
      out << text;
      out.close();
      return ::link(p.linked.c_str(), p.at.c_str()) == 0;
    }
    case Plant::symbolic_link: {
      const fs::path target =
          attackers / ("target-" + std::to_string(::getpid()) + "-" + p.at.filename().string());
      spit(target, text);
      return ::symlink(target.c_str(), p.at.c_str()) == 0;
    }
    case Plant::file:
    case Plant::forged_copy: {
      const int fd = ::open(p.at.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd < 0) return false;
      const std::string t = p.plant == Plant::file ? text : forged_copy(p.kept_file, p.id, text);
      const bool ok = ::write(fd, t.data(), t.size()) == static_cast<ssize_t>(t.size());
      ::fchmod(fd, 0666);
      ::close(fd);
      return ok;
    }
    case Plant::folder:
      if (::mkdir(p.at.c_str(), 0777) != 0) return false;
      ::chmod(p.at.c_str(), 0777);
      spit(p.at / "text", text);
      return true;
    case Plant::fifo:
      return ::mkfifo(p.at.c_str(), 0666) == 0;
  }
  return false;
}

// The victim's files of the trial.
struct Victims {
  fs::path work, open, home, data, buffer, settings, list, beside;
};

// What the attacker made the name of the victim's folder of its own, where
// that folder is in the shared folder.
enum class Folder { victims, attackers_folder, link_to_attackers_folder, file, fifo };

const char* folder_name(Folder f) {
  switch (f) {
    case Folder::victims:
      return "the victim's own";
    case Folder::attackers_folder:
      return "a folder of the attacker's";
    case Folder::link_to_attackers_folder:
      return "a link to a folder of the attacker's";
    case Folder::file:
      return "a file of the attacker's";
    case Folder::fifo:
      return "a FIFO of the attacker's";
  }
  return "";
}

struct Figures {
  int tried = 0, stood = 0, entered = 0, blocked = 0, saves = 0, done = 0, refused = 0;
};

// The victim's run of the program: what the boxes said, the profiles read,
// and how it ended.
std::string victims_run(const Victims& v, const fs::path& state, const fs::path& tmp,
                        const Account& victim) {
  auto out = hostile_files::bounded_run(120, [&]() -> std::string {
    if (!become(victim)) return "could not become the victim";
    ::setenv("HOME", v.home.c_str(), 1);
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    build_variant::earlier = false;
    fs::current_path(v.work);
    ::unsetenv("MONDRAKE");
    g::SuiteDir.clear();
    g::PcrFile.clear();
    g::DataFile.clear();
    g::PlotMode = "none";
    ui_script::use();
    std::string r;
    ui_script::answer_file(v.data.string());
    ui_script::command(cmd::OpenPatternFile);
    ui_script::step([&] {
      r += "read " + std::to_string(g::nperfiles);
      ui_script::answer_file(v.buffer.string());
    });
    ui_script::command(cmd::OpenBufferFile);
    ui_script::step([&] {
      r += " " + std::to_string(g::nperfiles) + "\n";
      ui_script::answer_file(v.buffer.string());
      ui_script::answer_box(1);  // replace it
    });
    ui_script::command(cmd::SaveBufferFile);
    // The settings in the folder of the files (the program's folder then).
    ui_script::command(cmd::Preferences);
    ui_script::push_button(dlg::preferences::Id, dlg::preferences::SaveLocal);
    ui_script::push_button(dlg::preferences::Id, dlg::preferences::Exit);
    ui_script::step([&] {
      ui_script::answer_file(v.beside.string());
      ui_script::answer_box(1);
    });
    ui_script::command(cmd::SaveBufferFile);
    ui_script::step([] { ui_script::answer_box(1); });  // "Are you sure?"
    ui_script::command(cmd::Exit);
    const int rc = tvar_main::run();
    r += "ended " + std::to_string(rc) + "\n";
    for (const auto& b : ui_script::boxes()) r += "box " + b.title + ": " + b.text + "\n";
    return r;
  });
  return out ? *out : "the program did not end\n";
}

// The machine of the two users: the shared temporary folder; a second one
// in which the victim's folder of its own is looked for, in the rows where
// the attacker made its name; the victim's home; the folder of the victim's
// files, which takes no new file from the victim (the files written in
// place), and one that does.
class OtherUsers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to become a victim and an attacker";
    const std::optional<Account> v_user = account("nobody");
    std::optional<Account> a_user = account("daemon");
    if (!a_user) a_user = account("bin");
    if (!v_user || !a_user || v_user->uid == a_user->uid)
      GTEST_SKIP() << "no users nobody and daemon (or bin) to become";
    victim = *v_user;
    attacker = *a_user;
    base = temp_folder::make("tessivar-users", true);
    ::chmod(base.c_str(), 0755);
    // The way to the base must be open to the two users.
    const auto reach = hostile_files::bounded_run(10, [&]() -> std::string {
      return become(attacker) && ::access(base.c_str(), X_OK) == 0 ? "yes" : "no";
    });
    if (!reach || *reach != "yes")
      GTEST_SKIP() << "the temporary folder " << base.parent_path() << " is closed to other users";
    tmp = base / "tmp";
    shared_state = base / "shared";
    attackers = base / "attacker";
    v.home = base / "home";
    v.work = base / "work";
    v.open = base / "open";
    for (const fs::path& d : {tmp, shared_state, attackers, v.home, v.work, v.open})
      fs::create_directory(d);
    ::chmod(tmp.c_str(), 01777);
    ::chmod(shared_state.c_str(), 01777);
    give(attackers, attacker, 0755);
    give(v.home, victim, 0700);
    ::chmod(v.work.c_str(), 0755);
    give(v.open, victim, 0755);
    v.data = v.work / "scan.dat";
    v.buffer = v.work / "set.buf";
    v.settings = v.work / "tvpref036.set";
    v.list = v.work / "tessivar.mlf";
    v.beside = v.open / "beside.buf";
    files = {v.data, v.buffer, v.settings, v.list};
    data = "! a scan of the victim's\n10.0 0.5 20.0\n";
    for (int i = 0; i < 21; ++i) data += std::to_string(100 + i) + (i % 8 == 7 ? "\n" : " ");
    data += "\n";
    // The settings file and the list as the program writes them: made by a
    // run of the victim in its open folder.
    Victims first = v;
    first.work = v.open;
    first.data = v.open / "scan.dat";
    first.buffer = v.open / "set.buf";
    spit(first.data, data);
    spit(first.buffer, "scan.dat\n");
    give(first.data, victim, 0644);
    give(first.buffer, victim, 0644);
    const std::string r = victims_run(first, v.home / "state", tmp, victim);
    ASSERT_NE(r.find("ended 0"), std::string::npos) << r;
    settings = slurp(v.open / "tvpref036.set");
    list = slurp(v.open / "tessivar.mlf");
    ASSERT_FALSE(settings.empty() || list.empty()) << r;
  }
  void TearDown() override {
    std::error_code ec;
    if (!base.empty()) fs::remove_all(base, ec);
  }

  // The victim's files as they stand before each trial.
  void put_files() const {
    spit(v.data, data);
    spit(v.buffer, "scan.dat\n");
    spit(v.settings, settings);
    spit(v.list, list);
    for (const fs::path& f : files) give(f, victim, 0644);
    std::error_code ec;
    fs::remove(v.beside, ec);
  }

  // What the attacker puts in this trial: one thing at each name of each
  // file, the kinds turning from trial to trial; `inside` is where the new
  // names are put.
  std::vector<Placing> placings(int turn, const fs::path& inside) {
    std::vector<Placing> out;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const Identity id = identity_of(files[i]);
      const std::size_t k = i + static_cast<std::size_t>(turn);
      out.push_back({kPlants[k % 6], tmp / old_name(victim.uid, id), files[i], {}, "", id});
      out.push_back({kPlants[(k + 3) % 6], inside / new_name(id), files[i], {}, "", id});
    }
    int n = 0;
    for (Placing& p : out) {
      p.marker = "ATTACKER TEXT " + std::to_string(row) + "." + std::to_string(++n) + ": " +
                 plant_name(p.plant) + " at " + p.at.string();
      if (p.plant != Plant::hard_link) continue;
      p.linked = v.open / ("notes-" + std::to_string(row) + "-" + std::to_string(n) + ".txt");
      spit(p.linked, "the victim's notes\n");
      give(p.linked, victim, 0666);
    }
    return out;
  }

  // As the attacker: the name of the victim's folder of its own made what
  // `folder` says (`inside` the attacker's folder for it), then each
  // placing put; for each, whether it stood.
  std::optional<std::string> plant(const std::vector<Placing>& all, Folder folder,
                                   const fs::path& own, const fs::path& inside) const {
    return hostile_files::bounded_run(30, [&]() -> std::string {
      if (!become(attacker)) return "could not become the attacker";
      switch (folder) {
        case Folder::victims:
          break;
        case Folder::attackers_folder:
          if (::rename(inside.c_str(), own.c_str()) != 0) return "the folder could not be put";
          break;
        case Folder::link_to_attackers_folder:
          if (::symlink(inside.c_str(), own.c_str()) != 0) return "the link could not be put";
          break;
        case Folder::file:
          spit(own, "ATTACKER TEXT in the place of the folder\n");
          break;
        case Folder::fifo:
          if (::mkfifo(own.c_str(), 0666) != 0) return "the FIFO could not be put";
          break;
      }
      std::string stood;
      for (const Placing& p : all) {
        Placing at = p;
        // The attacker's folder now stands under the victim's name.
        if (folder == Folder::attackers_folder && p.at.parent_path() == inside)
          at.at = own / p.at.filename();
        stood += place(at, attackers) ? '1' : '0';
      }
      return stood;
    });
  }

  // The saves of the victim's run `r`: the buffer file in place and beside,
  // the settings file and the list in place. Where the folder of the
  // victim's own (`own`) is not the victim's, the saves in place are refused
  // with the reason and their files left as they were.
  void judge_saves(const std::string& r, bool own_folder, const fs::path& own) {
    f.saves += 4;
    const bool beside_done = slurp(v.beside).find(v.data.string()) != std::string::npos;
    EXPECT_TRUE(beside_done) << r;
    const bool buffer_done = slurp(v.buffer).find(v.data.string()) != std::string::npos;
    const bool settings_done = r.find("Trouble saving preferences") == std::string::npos;
    const bool list_done = r.find("The recent-files list could not be saved") == std::string::npos;
    f.done += beside_done + buffer_done + settings_done + list_done;
    if (own_folder) {
      EXPECT_TRUE(buffer_done && settings_done && list_done) << r;
      EXPECT_EQ(r.find("box Error"), std::string::npos) << r;
      return;
    }
    EXPECT_FALSE(buffer_done || settings_done || list_done) << r;
    EXPECT_EQ(slurp(v.buffer), "scan.dat\n");
    EXPECT_EQ(slurp(v.settings), settings);
    EXPECT_EQ(slurp(v.list), list);
    const std::string why = "the folder " + own.string() + " ";
    int reasons = 0;
    for (std::size_t at = r.find(why); at != std::string::npos; at = r.find(why, at + 1)) ++reasons;
    EXPECT_EQ(reasons, 3) << "each refusal says why\n" << r;
    f.refused += !buffer_done + !settings_done + !list_done;
  }

  // One trial: the victim's folder of its own in `state`, its name made by
  // the victim or by the attacker as `folder` says, the things of `turn`
  // put, then the victim's run.
  void trial(const fs::path& state, Folder folder, int turn) {
    ++row;
    SCOPED_TRACE(std::string("the folder of the victim's own: ") + folder_name(folder) + ", in " +
                 state.string());
    put_files();
    const fs::path own = state / "tessivar";
    std::error_code ec;
    fs::remove_all(own, ec);
    fs::remove_all(tmp, ec);
    fs::create_directory(tmp);
    ::chmod(tmp.c_str(), 01777);
    fs::path inside = own;
    if (folder == Folder::victims) {
      fs::create_directories(own);
      give(own, victim, 0700);
    } else {
      inside = attackers / ("own-" + std::to_string(row));
      fs::create_directory(inside);
      give(inside, attacker, 0777);
    }
    const std::vector<Placing> all = placings(turn, inside);
    const auto planted = plant(all, folder, own, inside);
    ASSERT_TRUE(planted.has_value());
    ASSERT_EQ(planted->size(), all.size()) << *planted;
    const std::string r = victims_run(v, state, tmp, victim);
    EXPECT_NE(r.find("ended 0"), std::string::npos) << r;
    EXPECT_NE(r.find("read 1 2\n"), std::string::npos) << "the data file and the buffer file read\n"
                                                       << r;
    // The victim's files, and what the program said: each placing's text
    // looked for in each.
    std::vector<std::string> texts;
    for (const fs::path& p : {v.data, v.buffer, v.settings, v.list, v.beside})
      texts.push_back(slurp(p));
    texts.push_back(r);
    for (std::size_t i = 0; i < all.size(); ++i) {
      ++f.tried;
      if ((*planted)[i] == '1') ++f.stood;
      bool entered = false;
      for (const std::string& t : texts)
        entered = entered || t.find(all[i].marker) != std::string::npos;
      ++(entered ? f.entered : f.blocked);
      EXPECT_FALSE(entered) << all[i].marker;
    }
    for (const std::string& t : texts) EXPECT_EQ(t.find("ATTACKER TEXT"), std::string::npos) << t;
    EXPECT_EQ(slurp(v.data), data);
    judge_saves(r, folder == Folder::victims, own);
    std::printf("%s, in %s: %s", folder_name(folder), state.string().c_str(), r.c_str());
  }

  Account victim, attacker;
  fs::path base, tmp, shared_state, attackers;
  Victims v;
  std::vector<fs::path> files;
  std::string data, settings, list;
  Figures f;
  int row = 0;
};

}  // namespace

TEST_F(OtherUsers, WhatAnotherUserPutsAtTheKeptNamesNeverEntersAFileAndEverySaveGoesOn) {
  // The victim's folder of its own in its home (each kind of thing at each
  // name of each file in turn): the attacker reaches the old names only;
  // then in the shared folder, made by the victim first, and made by the
  // attacker first in each of its forms.
  for (int turn = 0; turn < 6; ++turn) trial(v.home / "state", Folder::victims, turn);
  trial(shared_state, Folder::victims, 0);
  int turn = 0;
  for (const Folder folder :
       {Folder::attackers_folder, Folder::link_to_attackers_folder, Folder::file, Folder::fifo})
    trial(shared_state, folder, turn++);
  std::printf(
      "another user's things at the kept names: tried %d (put where the attacker could %d), "
      "entered a file of the victim's %d, blocked %d; the victim's saves %d, done %d, refused "
      "with the reason %d\n",
      f.tried, f.stood, f.entered, f.blocked, f.saves, f.done, f.refused);
  EXPECT_EQ(f.entered, 0);
  EXPECT_GT(f.stood, 0);
}
