// CopyOneFile and MakePath on their own, on a fresh machine.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <gtest/gtest.h>

#include "fixture.h"
#include "installer/run.h"
#include "platform/dos/files.h"
#include "platform/dos/system.h"
#include "platform/machine.h"
#include "platform/runner/scenario.h"

namespace installer_test {
namespace {

using pc::ShortString;

class Copy : public Installer {
 protected:
  void SetUp() override {
    Installer::SetUp();
    pc::ResetMachine();
  }
  // The dots written at the top left so far.
  static std::string Dots() {
    std::string row = pc::CaptureScreen().Row(1);
    return row.substr(0, row.find_first_not_of('.'));
  }
  static ShortString Dos(const std::string& utf8) { return ShortString::FromUtf8(utf8); }
};

struct SizeCase {
  std::size_t bytes;
  const char* dots;
};

TEST_F(Copy, OneDotPerBlockOfUpTo65535Bytes) {
  const SizeCase cases[] = {
      {0, ""},
      {1, "."},
      {65535, "."},
      {65536, ".."},
      {200000, "...."},
      // More than one chunk of the host's copy: the dots are still the blocks'.
      {1048577, "................."},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    pc::ResetMachine();
    std::string bytes(c.bytes, 'q');
    for (std::size_t i = 0; i < bytes.size(); i += 997) bytes[i] = static_cast<char>(i / 997);
    WriteBytes(dist / "src.bin", bytes);
    WriteBytes(root / "dst.bin", "old contents");
    EXPECT_EQ(installer::CopyOneFile(Dos("src.bin"), Dos("..\\dst.bin")), installer::kCopied);
    EXPECT_EQ(ReadBytes(root / "dst.bin"), bytes);
    EXPECT_EQ(Dots(), c.dots);
    EXPECT_EQ(pc::TheProcess().heap_in_use, 0u);
  }
}

TEST_F(Copy, OntoItselfLeavesTheSourceWhole) {
  const std::string contents = Contents(1);  // two blocks
  for (const char* dest : {"Tvorek.exe", "TVOREK.EXE", "..\\dist\\tvorek.exe", ".\\\\Tvorek.exe"}) {
    SCOPED_TRACE(dest);
    pc::ResetMachine();
    EXPECT_EQ(installer::CopyOneFile(Dos("Tvorek.exe"), Dos(dest)), installer::kCopied);
    EXPECT_EQ(ReadBytes(dist / "Tvorek.exe"), contents);
    EXPECT_EQ(Dots(), "..");
  }
  // A hard link is the same file under another name.
  fs::create_hard_link(dist / "Tvorek.exe", root / "link.exe");
  EXPECT_EQ(installer::CopyOneFile(Dos("Tvorek.exe"), Dos("..\\link.exe")), installer::kCopied);
  EXPECT_EQ(ReadBytes(dist / "Tvorek.exe"), contents);
}

// A read-only source (a CD, a read-only share, a distribution installed by
// another user) is only read, so it copies; the copy is its owner's to
// replace in a later installation.
TEST_F(Copy, ReadOnlySourceCopiesAndTheCopyStaysWritable) {
  fs::permissions(dist / "Sprav.exe",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(installer::CopyOneFile(Dos("Sprav.exe"), Dos("..\\s.exe")), installer::kCopied);
    EXPECT_EQ(ReadBytes(root / "s.exe"), Contents(6));
    EXPECT_NE(fs::status(root / "s.exe").permissions() & fs::perms::owner_write, fs::perms::none);
  }
  EXPECT_EQ(ReadBytes(dist / "Sprav.exe"), Contents(6));
}

TEST_F(Copy, FailuresAndWhatTheyLeave) {
  // A missing source: the destination is made (empty) before the source is opened.
  WriteBytes(root / "dst.bin", "old");
  EXPECT_EQ(installer::CopyOneFile(Dos("none.bin"), Dos("..\\dst.bin")),
            installer::kCopyOpenFailed);
  EXPECT_EQ(ReadBytes(root / "dst.bin"), "");
  // A destination in a directory that does not exist.
  EXPECT_EQ(installer::CopyOneFile(Dos("Tvorek.exe"), Dos("..\\no\\dst.bin")),
            installer::kCopyOpenFailed);
  // No copy buffer: nothing is touched.
  pc::SetHeapLimit(1000);
  EXPECT_EQ(installer::CopyOneFile(Dos("Tvorek.exe"), Dos("..\\t.exe")),
            installer::kCopyBlockFailed);
  EXPECT_FALSE(fs::exists(root / "t.exe"));
  EXPECT_EQ(pc::TheProcess().heap_in_use, 0u);
}

struct FullDiskCase {
  std::size_t bytes, limit;  // the source's size, and where the disk is full
  std::size_t dots;
};

// A full disk, made with the file size limit: the copy fails there, after the
// dot of the block that failed (in the second block; on a block's edge; in
// a later chunk of the host's copy).
TEST_F(Copy, AFailedBlockEndsTheCopy) {
  const FullDiskCase cases[] = {{200000, 100000, 2}, {200000, 131070, 3}, {3000000, 2500000, 39}};
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(c.limit);
    pc::ResetMachine();
    WriteBytes(dist / "src.bin", std::string(c.bytes, 'q'));
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    limited.rlim_cur = c.limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::uint8_t result = installer::CopyOneFile(Dos("src.bin"), Dos("..\\dst.bin"));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(result, installer::kCopyBlockFailed);
    EXPECT_EQ(Dots(), std::string(c.dots, '.'));
    EXPECT_EQ(fs::file_size(root / "dst.bin"), c.limit);
    EXPECT_EQ(pc::TheProcess().heap_in_use, 0u);
  }
}

// The process's umask for one test, put back afterwards.
class UmaskFor {
 public:
  explicit UmaskFor(mode_t mask) : old_(::umask(mask)) {}
  ~UmaskFor() { ::umask(old_); }
  UmaskFor(const UmaskFor&) = delete;
  UmaskFor& operator=(const UmaskFor&) = delete;

 private:
  mode_t old_;
};

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

struct ModeCase {
  mode_t source;
  mode_t destination;  // under umask 022
};

TEST_F(Copy, DestinationTakesTheSourceModeLessTheUmask) {
  const UmaskFor umask(022);
  // Each copy goes over the one before it: 0644 after 0755 shows that an
  // executable destination becomes a plain file again.
  const ModeCase cases[] = {
      {0755, 0755}, {0644, 0644}, {0700, 0700}, {0600, 0600}, {0777, 0755}, {0666, 0644},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.source);
    pc::ResetMachine();
    ASSERT_EQ(::chmod((dist / "Karvelo.exe").c_str(), c.source), 0);
    EXPECT_EQ(installer::CopyOneFile(Dos("Karvelo.exe"), Dos("..\\k.exe")), installer::kCopied);
    EXPECT_EQ(ModeOf(root / "k.exe"), c.destination);
    EXPECT_EQ(ModeOf(dist / "Karvelo.exe"), c.source);
    EXPECT_EQ(ReadBytes(root / "k.exe"), Contents(5));
    // The umask that a run reads once for all its copies is the one taken.
    installer::CopyRun run;
    run.umask = 077;
    EXPECT_EQ(installer::CopyOneFile(Dos("Karvelo.exe"), Dos("..\\k.exe"), run),
              installer::kCopied);
    EXPECT_EQ(ModeOf(root / "k.exe"), c.destination & 0700);
  }
}

struct PathCase {
  const char* path;
  std::vector<const char*> attempts;  // DOS texts of the directories tried, in order
};

TEST_F(Copy, MakePathTriesEveryLevel) {
  const PathCase cases[] = {
      {"c:\\TEST_ADM", {"c:", "c:\\TEST_ADM"}},
      {"c:\\A\\B\\C", {"c:", "c:\\A", "c:\\A\\B", "c:\\A\\B\\C"}},
      {"c:\\D\\", {"c:", "c:\\D"}},
      {"E", {"E"}},
      {"..\\F\\G", {"..", "..\\F", "..\\F\\G"}},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> log;
    pc::SetFileOperationLog(&log);
    installer::MakePath(Dos(c.path));
    pc::SetFileOperationLog(nullptr);
    ASSERT_EQ(log.size(), c.attempts.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
      fs::path host;
      pc::ResolveDosPath(Dos(c.attempts[i]), host);
      EXPECT_EQ(log[i].substr(0, 6 + host.string().size()), "mkdir " + host.string()) << log[i];
    }
  }
  EXPECT_TRUE(fs::is_directory(drive_c / "A" / "B" / "C"));
  EXPECT_TRUE(fs::is_directory(drive_c / "D"));
  EXPECT_TRUE(fs::is_directory(dist / "E"));
  EXPECT_TRUE(fs::is_directory(root / "F" / "G"));
}

}  // namespace
}  // namespace installer_test
