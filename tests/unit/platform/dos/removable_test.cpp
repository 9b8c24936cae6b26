// Drive A: as the removable medium the desktop has mounted: which directory
// is the medium, and the drive looked up afresh at every access.
#include <sys/stat.h>

#include <chrono>

#include "fixture.h"
#include "platform/dos/removable.h"
#include "platform/machine.h"

namespace dos_test {
namespace {

using pc::dosfs::MountPoints;
using pc::dosfs::PickMedium;

TEST(MountInfo, MountPointsInOrderWithEscapesUndone) {
  const char* text =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "broken line\n"
      "90 22 8:17 / /run/media/ann/MY\\040STICK rw,nosuid - vfat /dev/sdb1 rw\n"
      "91 22 8:33 / /media/ann/B\\134x rw - vfat /dev/sdc1 rw";  // no final LF
  EXPECT_EQ(MountPoints(text),
            (std::vector<std::string>{"/", "/run/media/ann/MY STICK", "/media/ann/B\\x"}));
  EXPECT_TRUE(MountPoints("").empty());
  EXPECT_TRUE(MountPoints("1 2 3 \\\n").empty());
}

class Removable : public DosFixture {
 protected:
  fs::path Stick(const fs::path& base, const std::string& name, int age_seconds) {
    fs::path dir = base / name;
    fs::create_directories(dir);
    fs::last_write_time(dir, fs::file_time_type::clock::now() - std::chrono::seconds(age_seconds));
    return dir;
  }
  // The host path of a DOS path on the drive; empty when it fails.
  static int Resolve(const char* dos, std::string& contents) {
    fs::path host;
    int rc = pc::ResolveDosPath(Dos(dos), host);
    contents = rc == pc::kDosOk ? testsupport::ReadBytes(host) : std::string();
    return rc;
  }
  std::string Mounted(std::initializer_list<fs::path> points) {
    std::string text = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
    int id = 90;
    for (const fs::path& p : points)
      text += std::to_string(id++) + " 22 8:17 / " + fs::weakly_canonical(p).string() +
              " rw - vfat /dev/sdb1 rw\n";
    return text;
  }

  fs::path run_media = root_ / "run-media", media = root_ / "media";
  std::vector<fs::path> bases{run_media, media};
};

TEST_F(Removable, NoneOneOrSeveralMedia) {
  EXPECT_EQ(PickMedium(bases, ""), std::nullopt);  // the bases do not exist
  fs::create_directories(run_media);
  testsupport::WriteBytes(run_media / "a file", "");  // files are not media
  EXPECT_EQ(PickMedium(bases, ""), std::nullopt);

  fs::path old_stick = Stick(media, "OLD", 60);
  EXPECT_EQ(PickMedium(bases, ""), old_stick);
  fs::path new_stick = Stick(run_media, "NEW", 0);
  // None is a mount point: the newest directory.
  EXPECT_EQ(PickMedium(bases, ""), new_stick);
  // Mount points: the one listed last, whatever the directories' times; a
  // directory that is not mounted counts only when none is.
  EXPECT_EQ(PickMedium(bases, Mounted({new_stick, old_stick})), old_stick);
  EXPECT_EQ(PickMedium(bases, Mounted({old_stick, new_stick})), new_stick);
  EXPECT_EQ(PickMedium(bases, Mounted({old_stick})), old_stick);
}

TEST_F(Removable, MediaDirsFromTheSettingOrTheUser) {
  EXPECT_EQ(pc::dosfs::MediaDirs("/a::/b"), (std::vector<fs::path>{"/a", "/b"}));
  ScopedEnv user("USER", "ann");
  EXPECT_EQ(pc::dosfs::MediaDirs(nullptr), (std::vector<fs::path>{"/run/media/ann", "/media/ann"}));
  EXPECT_EQ(pc::dosfs::MediaDirs(""), pc::dosfs::MediaDirs(nullptr));
}

// A: is removable by default, and its medium is looked up at every access:
// no stick, a stick, the stick changed for another.
TEST_F(Removable, DriveAFollowsTheSticks) {
  ScopedEnv dirs("KVALIKS_MEDIA_DIRS", (run_media.string() + ":" + media.string()).c_str());
  std::string got;
  EXPECT_EQ(Resolve("A:\\PROHOD.OUT", got), pc::kDosDriveNotReady);

  fs::path first = Stick(media, "FIRST", 0);
  testsupport::WriteBytes(first / "prohod.out", "one");
  EXPECT_EQ(Resolve("A:\\PROHOD.OUT", got), pc::kDosOk);
  EXPECT_EQ(got, "one");

  fs::remove_all(first);
  fs::path second = Stick(run_media, "SECOND", 0);
  testsupport::WriteBytes(second / "prohod.out", "two");
  EXPECT_EQ(Resolve("a:prohod.out", got), pc::kDosOk);
  EXPECT_EQ(got, "two");
}

// Settings handed over by the runner replace the environment.
TEST_F(Removable, HandedSettingsReplaceTheEnvironment) {
  fs::path mapped = MapDrive('B');  // in the environment only
  testsupport::WriteBytes(mapped / "x", "env");
  fs::path stick = Stick(media, "S", 0);
  testsupport::WriteBytes(stick / "x", "stick");
  pc::ResetMachine();
  pc::TheProcess().settings = std::map<std::string, std::string, std::less<>>{
      {"KVALIKS_DRIVE_B", "removable"}, {"KVALIKS_MEDIA_DIRS", media.string()}};
  std::string got;
  EXPECT_EQ(Resolve("B:\\X", got), pc::kDosOk);
  EXPECT_EQ(got, "stick");
  // A: is removable too, unmapped in the handed settings.
  EXPECT_EQ(Resolve("A:\\X", got), pc::kDosOk);
  EXPECT_EQ(got, "stick");
  pc::ResetMachine();
  EXPECT_EQ(Resolve("B:\\X", got), pc::kDosOk);
  EXPECT_EQ(got, "env");
}

}  // namespace
}  // namespace dos_test
