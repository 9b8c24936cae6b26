// The menu's launcher file: written anew or over our own, never through a
// link nor over anything else, and where the user's desktop looks.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "installer/launcher.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace installer_test {
namespace {

namespace fs = std::filesystem;
using installer::LauncherResult;
using installer::WriteLauncher;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
using What = LauncherResult::What;

// The X-KVALIKS-Launcher line is what tells our launchers from others: kNew and kOld carry it,
// kTheirs does not. The differing names show which text a file holds after the call.
constexpr const char* kNew = "[Desktop Entry]\nName=new\nX-KVALIKS-Launcher=true\n";
constexpr const char* kOld = "[Desktop Entry]\nName=old\nX-KVALIKS-Launcher=true\n";
constexpr const char* kTheirs = "[Desktop Entry]\nName=theirs\n";

mode_t Umask() {
  // The mask can be read only by setting another, so it is zero for a moment and then put back. A
  // file made by another thread in between would escape the mask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// What stands at the launcher's path before the call, the result expected, and a check that the
// right contents survived or were replaced.
struct StandingCase {
  const char* name;
  std::function<void(const fs::path& file)> before;  // what stands there
  What what;
  std::function<void(const fs::path& file)> check;  // what stands there afterwards
};

TEST(Launcher, WrittenAnewOrOverOurOwnOnly) {
  const testsupport::ScratchDir scratch("launcher");
  const fs::path outside = scratch / "outside.desktop";
  // Makes a check that the path is a plain file, not a link, with exactly this text. The link test
  // comes separately because ReadBytes alone could be satisfied by a link's target.
  const auto is = [](const char* text) {
    return [text](const fs::path& f) {
      EXPECT_FALSE(fs::is_symlink(f));
      EXPECT_EQ(ReadBytes(f), text);
    };
  };
  // Each kind of thing that may stand in the way. In the large file our mark comes after 70001
  // other bytes, and it counts as foreign; its size of 70050 bytes must stay the same.
  const StandingCase cases[] = {
      {"nothing there", [](const fs::path&) {}, What::kWritten, is(kNew)},
      {"our launcher", [](const fs::path& f) { WriteBytes(f, kOld); }, What::kReplaced, is(kNew)},
      {"a file of someone else's", [](const fs::path& f) { WriteBytes(f, kTheirs); },
       What::kForeign, is(kTheirs)},
      {"a large file with our mark at its end",
       [](const fs::path& f) { WriteBytes(f, std::string(70000, '#') + "\n" + kOld); },
       What::kForeign,
       [](const fs::path& f) { EXPECT_EQ(fs::file_size(f), 70001 + std::string(kOld).size()); }},
      {"a directory", [](const fs::path& f) { fs::create_directory(f); }, What::kForeign,
       [](const fs::path& f) { EXPECT_TRUE(fs::is_directory(f)); }},
      {"a link to our launcher",
       [&](const fs::path& f) {
         WriteBytes(outside, kOld);
         // The target bears our mark, so a writer that looked only at the contents would replace
         // it. The result has to rest on the link itself, and both link and target must remain.
         fs::create_symlink(outside, f);
       },
       What::kLink,
       [&](const fs::path& f) {
         EXPECT_TRUE(fs::is_symlink(f));
         EXPECT_EQ(ReadBytes(outside), kOld);
       }},
      {"a dangling link", [&](const fs::path& f) { fs::create_symlink(scratch / "nowhere", f); },
       What::kLink,
       [&](const fs::path& f) {
         EXPECT_TRUE(fs::is_symlink(f));
         // Writing through the dangling link would create its target, so the target must still be
         // absent.
         EXPECT_FALSE(fs::exists(scratch / "nowhere"));
       }},
  };
  for (const StandingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = scratch / "share" / "applications";
    // Removing share takes away a link but not what it points to; outside.desktop lies beside it
    // and is removed on its own.
    fs::remove_all(scratch / "share");
    fs::remove(outside);
    fs::create_directories(dir);
    const fs::path file = dir / "kvaliks-karvelo.desktop";
    c.before(file);
    const LauncherResult r = WriteLauncher(dir, "kvaliks-karvelo.desktop", kNew);
    EXPECT_EQ(r.what, c.what);
    EXPECT_EQ(r.file, file);
    c.check(file);
    // Nothing else is left in the directory (no half-written file).
    int entries = 0;
    // The iterator leaves out the dot entries, so the launcher path is the one entry allowed,
    // whether file, directory or link. A temporary file left behind would make it two.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1);
    if (c.what == What::kWritten || c.what == What::kReplaced) {
      // The file must have the rights an ordinary new file would get: with a mask of 022 that is
      // 0644, with 077 it is 0600. This holds for a replaced file too.
      EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                static_cast<fs::perms>(0644 & ~Umask()));
    }
  }
}

TEST(Launcher, TheDirectoryIsMadeOrThereIsNoDesktop) {
  const testsupport::ScratchDir scratch("launcher-dir");
  // Three levels are missing here, and each one made must be open to its owner alone, less
  // whatever the mask takes away.
  const fs::path dir = scratch / "data" / "share" / "applications";
  const LauncherResult made = WriteLauncher(dir, "k.desktop", kNew);
  EXPECT_EQ(made.what, What::kWritten);
  EXPECT_EQ(ReadBytes(dir / "k.desktop"), kNew);
  for (const fs::path& d : {scratch / "data", scratch / "data" / "share", dir})
    EXPECT_EQ(fs::status(d).permissions() & fs::perms::all, static_cast<fs::perms>(0700 & ~Umask()))
        << d;
  // A plain file stands where a parent directory is needed, so the directory cannot be made and
  // the result says so instead of throwing.
  WriteBytes(scratch / "file", "x");
  EXPECT_EQ(WriteLauncher(scratch / "file" / "applications", "k.desktop", kNew).what,
            What::kNoDirectory);
}

TEST(Launcher, WhereTheUsersDesktopLooks) {
  // An unset variable is nullopt, which differs from one set to an empty string. A dir of nullopt
  // means that no place for launchers is expected.
  struct Case {
    std::optional<std::string> data_home, home;
    std::optional<fs::path> dir;
  };
  // An absolute XDG_DATA_HOME wins. Unset, empty or relative, it gives way to .local/share under
  // HOME, and if HOME is unset or relative too there is no directory at all.
  const Case cases[] = {
      {"/x/data", "/home/u", fs::path("/x/data/applications")},
      {std::nullopt, "/home/u", fs::path("/home/u/.local/share/applications")},
      {"", "/home/u", fs::path("/home/u/.local/share/applications")},
      {"relative/data", "/home/u", fs::path("/home/u/.local/share/applications")},
      {std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, "relative", std::nullopt},
  };
  for (const Case& c : cases) {
    // Both variables are set for one pass of the loop and restored at its end, so the cases do not
    // affect one another.
    testsupport::ScopedEnv data("XDG_DATA_HOME", c.data_home);
    testsupport::ScopedEnv home("HOME", c.home);
    EXPECT_EQ(installer::UserApplicationsDir(), c.dir)
        << c.data_home.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace installer_test
