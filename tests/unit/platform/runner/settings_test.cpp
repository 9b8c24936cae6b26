// The settings files: what a file's text gives, what it reports, and how the
// system's file, the user's and the environment override one another.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runner/settings.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using pc::SettingsMap;
using testsupport::ScopedEnv;

// Both the empty error list and the whole map are compared, so a setting that is lost, altered or
// added by mistake fails the case. Blanks and tabs around the name and the value are dropped,
// while those inside the value stay: "  KVALIKS_DRIVE_B=/srv/b c  " gives "/srv/b c". The first
// '=' ends the name, so "/z=1" keeps its own.
TEST(SettingsFile, GoodTextGivesItsSettings) {
  struct Case {
    const char* text;
    SettingsMap want;
  } cases[] = {
      {"", {}},
      {"# only a comment\n\n   \n", {}},
      {"KVALIKS_DRIVE_A = /media/x\n", {{"KVALIKS_DRIVE_A", "/media/x"}}},
      {"  KVALIKS_DRIVE_B=/srv/b c  \r\n",
       {{"KVALIKS_DRIVE_B", "/srv/b c"}}},                                  // CR LF, inner blank
      {"KVALIKS_DRIVE_A = removable", {{"KVALIKS_DRIVE_A", "removable"}}},  // no final LF
      {"KVALIKS_DRIVE_Z = /z=1\n", {{"KVALIKS_DRIVE_Z", "/z=1"}}},          // '=' in the value
      {"KVALIKS_DISPLAY = headless\nKVALIKS_MOUSE = off\nKVALIKS_GRAPHICS = blocks\n",
       {{"KVALIKS_DISPLAY", "headless"}, {"KVALIKS_MOUSE", "off"}, {"KVALIKS_GRAPHICS", "blocks"}}},
      {"KVALIKS_GRAPHICS = kitty\nKVALIKS_GRAPHICS_SCALE = smooth\n",
       {{"KVALIKS_GRAPHICS", "kitty"}, {"KVALIKS_GRAPHICS_SCALE", "smooth"}}},
      {"KVALIKS_MEDIA_DIRS = /run/media/u:/media/u\n",
       {{"KVALIKS_MEDIA_DIRS", "/run/media/u:/media/u"}}},
      {"\t# indented comment\nKVALIKS_MOUSE\t=\tyes\n", {{"KVALIKS_MOUSE", "yes"}}},
      {"KVALIKS_WINDOW = fullscreen\n", {{"KVALIKS_WINDOW", "fullscreen"}}},
      {"KVALIKS_WINDOW = normal\n", {{"KVALIKS_WINDOW", "normal"}}},
  };
  for (const Case& c : cases) {
    // A new map for each text, so that one case's settings cannot show up in the next comparison.
    SettingsMap got;
    EXPECT_TRUE(pc::ParseSettings(c.text, "f", got).empty()) << c.text;
    EXPECT_EQ(got, c.want) << c.text;
  }
}

TEST(SettingsFile, BadLinesAreReportedWithFileAndLineAndNothingIsTaken) {
  struct Case {
    const char* text;
    const char* report;
  } cases[] = {
      {"KVALIKS_DRIVE_A /x\n", "s:2: no '='"},
      {"\n# c\nKVALIKS_DRIVE_AA = /x\n", "s:4: unknown setting 'KVALIKS_DRIVE_AA'"},
      {"kvaliks_drive_a = /x\n", "s:2: unknown setting 'kvaliks_drive_a'"},  // names are exact
      {"= /x\n", "s:2: unknown setting ''"},
      {"KVALIKS_DRIVE_A = relative/dir\n", "s:2: bad value 'relative/dir'"},
      {"KVALIKS_DRIVE_A =\n", "s:2: bad value ''"},
      {"KVALIKS_DISPLAY = windows\n", "s:2: bad value 'windows'"},
      {"KVALIKS_MOUSE = maybe\n", "s:2: bad value 'maybe'"},
      {"KVALIKS_GRAPHICS = ascii\n", "s:2: bad value 'ascii'"},
      {"KVALIKS_GRAPHICS_SCALE = blurry\n", "s:2: bad value 'blurry'"},
      {"KVALIKS_WINDOW = maximised\n", "s:2: bad value 'maximised'"},
      {"KVALIKS_WINDOW = Fullscreen\n", "s:2: bad value 'Fullscreen'"},
      {"KVALIKS_MEDIA_DIRS = /a::/b\n", "s:2: bad value '/a::/b'"},
      {"KVALIKS_MEDIA_DIRS = /a:b\n", "s:2: bad value '/a:b'"},
      {"KVALIKS_DRIVE_A = /a\nKVALIKS_DRIVE_A = /b\n", "s:3: KVALIKS_DRIVE_A is set twice"},
  };
  // After a good line, which is not taken either.
  for (const Case& c : cases) {
    // The entry already in the map must survive alone, which shows that a failed parse neither
    // clears the caller's map nor adds to it.
    SettingsMap got{{"KVALIKS_DRIVE_C", "/kept"}};
    auto errors = pc::ParseSettings(std::string("KVALIKS_DRIVE_B = /good\n") + c.text, "s", got);
    // This has to stop the test on failure, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u) << c.text;
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix; the table may leave out the end of a message.
    EXPECT_EQ(errors[0].rfind(c.report, 0), 0u) << errors[0];
    EXPECT_EQ(got, (SettingsMap{{"KVALIKS_DRIVE_C", "/kept"}})) << c.text;
  }
}

TEST(SettingsFile, EveryBadLineIsReportedAndANulByteIsOne) {
  // The length is given because a plain C string would end at the NUL, after 20 characters. The
  // lines take 23, 21 and 8 bytes, 52 together, so the last line ends without its LF.
  const std::string text("KVALIKS_DRIVE_A = /a\0b\nKVALIKS_DRIVE_B = /b\nnonsense\n", 52);
  SettingsMap got;
  auto errors = pc::ParseSettings(text, "f", got);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("f:1: ", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("f:3: ", 0), 0u) << errors[1];
  EXPECT_TRUE(got.empty());
}

// The two files in a scratch directory, the environment's KVALIKS_* removed.
class SettingsLoad : public ::testing::Test {
 protected:
  void System(const std::string& text) { testsupport::WriteBytes(system_file, text); }
  // The user's file lies two directories below the scratch directory, so these are made first;
  // calling this again when they exist does no harm.
  void User(const std::string& text) {
    fs::create_directories(user_file.parent_path());
    testsupport::WriteBytes(user_file, text);
  }
  SettingsMap Load(std::vector<std::string>& errors) { return pc::LoadSettings(errors); }

  // This must stay the first member: members are initialised in the order of declaration, and the
  // paths and variables below are built from it.
  testsupport::ScratchDir scratch{"kvaliks-settings"};
  fs::path system_file = scratch.path() / "etc-settings";
  fs::path user_file = scratch.path() / "config" / "kvaliks" / "settings";
  // Leads the loader to the scratch file, so that the settings of the machine running the tests do
  // not count.
  ScopedEnv system_env{"KVALIKS_SYSTEM_SETTINGS", system_file.string()};
  // The loader adds kvaliks/settings to this directory, which is why user_file has those two parts
  // below config.
  ScopedEnv config_env{"XDG_CONFIG_HOME", (scratch.path() / "config").string()};
  // The environment wins over both files, so a variable left over from the developer's shell would
  // change the results. A test that uses a further setting needs its variable removed here as
  // well.
  ScopedEnv display{"KVALIKS_DISPLAY", std::nullopt}, mouse{"KVALIKS_MOUSE", std::nullopt},
      graphics{"KVALIKS_GRAPHICS", std::nullopt},
      graphics_scale{"KVALIKS_GRAPHICS_SCALE", std::nullopt},
      window{"KVALIKS_WINDOW", std::nullopt}, media{"KVALIKS_MEDIA_DIRS", std::nullopt},
      drive_a{"KVALIKS_DRIVE_A", std::nullopt}, drive_b{"KVALIKS_DRIVE_B", std::nullopt},
      drive_c{"KVALIKS_DRIVE_C", std::nullopt};
};

// The fixture only names the two files and does not create them, so a test that calls neither
// System nor User runs without any.
TEST_F(SettingsLoad, MissingFilesGiveNothingAndNoError) {
  std::vector<std::string> errors;
  EXPECT_TRUE(Load(errors).empty());
  EXPECT_TRUE(errors.empty());
}

// Each drive is decided at another level: A is only in the system's file, B in both files, C in
// both and in the environment. The display comes from the environment alone, so a setting needs no
// line in a file to exist.
TEST_F(SettingsLoad, EnvironmentOverridesUserOverridesSystem) {
  System("KVALIKS_DRIVE_A = /sys-a\nKVALIKS_DRIVE_B = /sys-b\nKVALIKS_DRIVE_C = /sys-c\n");
  User("KVALIKS_DRIVE_B = /user-b\nKVALIKS_DRIVE_C = /user-c\n");
  drive_c.Set("env-c");  // the environment's value is taken as given
  display.Set("headless");
  std::vector<std::string> errors;
  SettingsMap got = Load(errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(got, (SettingsMap{{"KVALIKS_DRIVE_A", "/sys-a"},
                              {"KVALIKS_DRIVE_B", "/user-b"},
                              {"KVALIKS_DRIVE_C", "env-c"},
                              {"KVALIKS_DISPLAY", "headless"}}));
  EXPECT_EQ(pc::SettingsFrom(got).display, "headless");
}

TEST_F(SettingsLoad, UserFileDefaultsToHomeConfig) {
  config_env.Unset();
  ScopedEnv home("HOME", scratch.path().string());
  // User writes to wherever user_file points, so the path is changed before the call. With
  // XDG_CONFIG_HOME unset the loader looks in .config below HOME.
  user_file = scratch.path() / ".config" / "kvaliks" / "settings";
  User("KVALIKS_MOUSE = off\n");
  std::vector<std::string> errors;
  SettingsMap got = Load(errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(pc::SettingsFrom(got).mouse);
}

// The steps build on one another: the files stay in place and each step adds a source that ranks
// higher, so their order matters. The last value, "yes", is not reported as an error, and it still
// hides the fullscreen of the system's file.
TEST_F(SettingsLoad, FullScreenFromTheFileOrTheEnvironment) {
  std::vector<std::string> errors;
  EXPECT_FALSE(pc::SettingsFrom(Load(errors)).full_screen) << "a window unless set";
  System("KVALIKS_WINDOW = fullscreen\n");
  EXPECT_TRUE(pc::SettingsFrom(Load(errors)).full_screen);
  User("KVALIKS_WINDOW = normal\n");
  EXPECT_FALSE(pc::SettingsFrom(Load(errors)).full_screen) << "the user's file over the system's";
  window.Set("fullscreen");
  EXPECT_TRUE(pc::SettingsFrom(Load(errors)).full_screen) << "the environment over both";
  window.Set("yes");
  EXPECT_FALSE(pc::SettingsFrom(Load(errors)).full_screen) << "only fullscreen means it";
  EXPECT_TRUE(errors.empty());
}

// The system's errors come before the user's, and line numbers start again at 1 in each file. The
// path in front tells the two apart.
TEST_F(SettingsLoad, BadLinesOfBothFilesAreReported) {
  System("KVALIKS_DRIVE_A = /a\nbad line\n");
  User("KVALIKS_NOTHING = 1\n");
  std::vector<std::string> errors;
  Load(errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], system_file.string() + ":2: no '=' in the line: NAME = value");
  EXPECT_EQ(errors[1], user_file.string() + ":1: unknown setting 'KVALIKS_NOTHING'");
}

// Unlike a missing file, this path exists, so silence would hide a broken setup. Only the path at
// the start of the message is checked.
TEST_F(SettingsLoad, AnExistingFileThatCannotBeReadIsAnError) {
  fs::create_directories(system_file);  // a directory where the file should be
  std::vector<std::string> errors;
  Load(errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind(system_file.string() + ": ", 0), 0u) << errors[0];
}

// A settings file that is no regular file is refused by name, and reading
// it never waits: a FIFO that nobody writes, a device.
TEST_F(SettingsLoad, AFileThatIsNoRegularFileIsRefusedWithoutWaiting) {
  // An open that waits anyway is cut short after 10 s and reported otherwise.
  struct sigaction wake {
  }, earlier{};
  // The handler does nothing, but without one SIGALRM would end the test process. The flags stay
  // zero, without SA_RESTART, so a waiting open fails with EINTR and is not started again.
  wake.sa_handler = [](int) {};
  sigemptyset(&wake.sa_mask);
  ASSERT_EQ(sigaction(SIGALRM, &wake, &earlier), 0);
  // With no writer, an ordinary blocking open for reading would wait on this FIFO. A failed ASSERT
  // here leaves only the lambda, not the test.
  const auto fifo = [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0) << p; };
  const auto device = [](const fs::path& p) { fs::create_symlink("/dev/null", p); };
  const struct {
    const char* name;
    bool user;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"the system's file a FIFO", false, fifo},
      {"the user's file a FIFO", true, fifo},
      {"the system's file a device", false, device},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path& file = c.user ? user_file : system_file;
    // Both paths are cleared because mkfifo and create_symlink fail on an existing name, and
    // because the file of an earlier case would add a second error. Removing a missing file is no
    // error.
    fs::remove(system_file);
    fs::remove(user_file);
    fs::create_directories(user_file.parent_path());
    c.make(file);
    std::vector<std::string> errors;
    alarm(10);
    Load(errors);
    // Cancels the alarm at once, so that it cannot interrupt later code.
    alarm(0);
    // Comparing the whole list also shows that the other file, which is missing in each case, adds
    // nothing.
    EXPECT_EQ(errors, std::vector<std::string>{file.string() + ": not a regular file"});
  }
  // Puts the earlier handling of SIGALRM back for the tests that run after this one in the same
  // process.
  sigaction(SIGALRM, &earlier, nullptr);
}

}  // namespace
