// Files shared with others: symbolic links in the final name, record locks,
// deleting only the file that was opened, permission bits of a copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/dos/files.h"
#include "tests/unit/platform/dos/fixture.h"

namespace dos_test {
namespace {

using namespace pc;

class DosSharing : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    WriteBytes(root_ / "outside", "private");
  }
  // "name" as a link to the file "outside", or to a name that does not exist.
  void Link(const char* name, bool dangling = false) {
    fs::create_symlink(root_ / (dangling ? "nowhere" : "outside"), root_ / name);
  }
};

// Nothing is created, emptied or written through a link in the final name,
// whether it leads to a file or nowhere.
TEST_F(DosSharing, CreatingRefusesAFinalLink) {
  for (bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling" : "to a file");
    fs::remove(root_ / "rec");
    fs::remove(root_ / "txt");
    Link("rec", dangling);
    Link("txt", dangling);
    RecordFile rec(1);
    EXPECT_EQ(rec.Create(Dos("rec")), kDosAccessDenied);
    TextFile txt;
    EXPECT_EQ(txt.Create(Dos("txt")), kDosAccessDenied);
    EXPECT_EQ(ReadBytes(root_ / "outside"), "private");
    EXPECT_FALSE(fs::exists(root_ / "nowhere"));
  }
}

TEST_F(DosSharing, OpeningFollowsALinkOnlyWhenAllowed) {
  Link("named");
  RecordFile file(1);
  EXPECT_EQ(file.Open(Dos("named")), kDosOk);
  file.Close();
  EXPECT_EQ(file.Open(Dos("named"), FinalLink::kRefuse), kDosAccessDenied);
  EXPECT_FALSE(file.IsOpen());
  // A link on the way is still followed: only the final name is held to it.
  fs::create_directory(root_ / "dir");
  WriteBytes(root_ / "dir" / "f", "x");
  fs::create_directory_symlink(root_ / "dir", root_ / "via");
  EXPECT_EQ(file.Open(Dos("via\\f"), FinalLink::kRefuse), kDosOk);
}

TEST_F(DosSharing, LockExcludesEveryOtherOpenFileUntilClosed) {
  WriteBytes(root_ / "f", "0123");
  RecordFile first(1), second(1);
  ASSERT_EQ(first.Open(Dos("f")), kDosOk);
  ASSERT_EQ(second.Open(Dos("f")), kDosOk);
  EXPECT_EQ(first.Lock(), kDosOk);
  EXPECT_EQ(first.Lock(), kDosOk);  // taken again by its holder
  EXPECT_EQ(second.Lock(), kDosLockViolation);
  EXPECT_EQ(first.Unlock(), kDosOk);
  EXPECT_EQ(second.Lock(), kDosOk);
  EXPECT_EQ(first.Lock(), kDosLockViolation);
  second.Close();  // the lock goes with the file
  EXPECT_EQ(first.Lock(), kDosOk);
}

TEST_F(DosSharing, DeletesOnlyTheFileThatWasOpened) {
  struct Case {
    const char* what;
    void (*change)(const fs::path& root);
    int result;
  };
  const Case cases[] = {
      {"unchanged", [](const fs::path&) {}, kDosOk},
      {"replaced by another file",
       [](const fs::path& r) {
         fs::rename(r / "f", r / "old");
         WriteBytes(r / "f", "new");
       },
       kDosAccessDenied},
      {"replaced by a link to the file itself",
       [](const fs::path& r) {
         fs::rename(r / "f", r / "old");
         fs::create_symlink(r / "old", r / "f");
       },
       kDosAccessDenied},
      {"gone", [](const fs::path& r) { fs::rename(r / "f", r / "old"); }, kDosFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(root_ / "f");
    fs::remove(root_ / "old");
    WriteBytes(root_ / "f", "copied");
    RecordFile file(1);
    ASSERT_EQ(file.Open(Dos("f")), kDosOk);
    EXPECT_FALSE(file.Deleted());
    c.change(root_);
    EXPECT_EQ(file.DeleteOpened(Dos("f")), c.result);
    if (c.result == kDosOk) {
      EXPECT_FALSE(fs::exists(root_ / "f"));
      EXPECT_TRUE(file.Deleted());
    } else {
      EXPECT_EQ(ReadBytes(root_ / "old"), "copied");
    }
  }
}

// The source's bits and owner write, less the umask: a copy of a
// read-only file stays its owner's to replace.
TEST_F(DosSharing, CopyTakesThePermissionBitsLessTheUmask) {
  const mode_t old_mask = ::umask(027);
  struct Case {
    mode_t source, copy;
  };
  for (const Case c :
       {Case{0755, 0750}, Case{0644, 0640}, Case{0700, 0700}, Case{0444, 0640}, Case{0555, 0750}}) {
    SCOPED_TRACE(c.source);
    fs::remove(root_ / "dst");
    WriteBytes(root_ / "src", "x");
    ::chmod((root_ / "src").c_str(), c.source);
    RecordFile src(1), dst(1);
    ASSERT_EQ(src.OpenToRead(Dos("src")), kDosOk);
    ASSERT_EQ(dst.Create(Dos("dst")), kDosOk);
    EXPECT_EQ(dst.SetPermissionsOf(src), kDosOk);
    struct stat st {};
    ASSERT_EQ(::stat((root_ / "dst").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.copy);
    // A umask given (read once for many copies) is taken in place of the
    // process's.
    EXPECT_EQ(dst.SetPermissionsOf(src, 077), kDosOk);
    ASSERT_EQ(::stat((root_ / "dst").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.copy & 0700);
  }
  EXPECT_EQ(ProcessUmask(), 027u);
  ::umask(old_mask);
}

}  // namespace
}  // namespace dos_test

namespace dos_test {
namespace {

using namespace pc;

class DosAppending : public DosFixture {};

// A file that is only read opens where it cannot be written: for reading
// alone, its writes failing; opened for reading and writing it is refused.
TEST_F(DosAppending, ReadOnlyFileOpensToReadOnly) {
  WriteBytes(root_ / "ro", "abcdefgh");
  ::chmod((root_ / "ro").c_str(), 0444);
  RecordFile file(4);
  EXPECT_EQ(file.Open(Dos("ro")), kDosAccessDenied);
  ASSERT_EQ(file.OpenToRead(Dos("ro")), kDosOk);
  std::array<std::uint8_t, 8> buffer{};
  std::size_t records = 0;
  EXPECT_EQ(file.Read(buffer, records), kDosOk);
  EXPECT_EQ(records, 2u);
  EXPECT_EQ(file.Write(buffer, records), kDosWriteProtected);
  EXPECT_EQ(ReadBytes(root_ / "ro"), "abcdefgh");
  // What is no file is still refused.
  fs::create_directory(root_ / "dir");
  EXPECT_EQ(file.OpenToRead(Dos("dir")), kDosAccessDenied);
  EXPECT_EQ(file.OpenToRead(Dos("none")), kDosFileNotFound);
}

// Creating a new file never empties one: whatever holds the name (a file, a
// directory, a link to a file or to nowhere) is left as it is.
TEST_F(DosAppending, CreateNewTakesOnlyAFreeName) {
  WriteBytes(root_ / "taken", "records");
  fs::create_directory(root_ / "dir");
  fs::create_symlink(root_ / "taken", root_ / "link");
  fs::create_symlink(root_ / "nowhere", root_ / "dangling");
  for (const char* name : {"taken", "dir", "link", "dangling"}) {
    SCOPED_TRACE(name);
    RecordFile file(4);
    EXPECT_EQ(file.CreateNew(Dos(name)), kDosFileExists);
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_EQ(ReadBytes(root_ / "taken"), "records");
  EXPECT_FALSE(fs::exists(root_ / "nowhere"));
  RecordFile file(4);
  ASSERT_EQ(file.CreateNew(Dos("free")), kDosOk);
  EXPECT_EQ(fs::file_size(root_ / "free"), 0u);
}

// Creating unless the name is a given file: every name of that file is left
// as it is (and nothing is logged); any other name is created as by Create.
TEST_F(DosAppending, CreateUnlessLeavesTheFileKept) {
  WriteBytes(root_ / "Kept", "records");
  WriteBytes(root_ / "other", "old");
  fs::create_directory(root_ / "dir");
  fs::create_hard_link(root_ / "Kept", root_ / "hard");
  fs::create_symlink(root_ / "Kept", root_ / "link");
  RecordFile kept(4);
  ASSERT_EQ(kept.OpenToRead(Dos("Kept")), kDosOk);
  const FileIdentity keep = *kept.Identity();
  for (const char* name : {"Kept", "KEPT", "dir\\..\\kept", "hard", "link"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> log;
    SetFileOperationLog(&log);
    RecordFile file(4);
    EXPECT_EQ(file.CreateUnless(Dos(name), keep), kDosFileExists);
    SetFileOperationLog(nullptr);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(ReadBytes(root_ / "Kept"), "records");
  for (const char* name : {"other", "new"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> log;
    SetFileOperationLog(&log);
    RecordFile file(4);
    EXPECT_EQ(file.CreateUnless(Dos(name), keep), kDosOk);
    SetFileOperationLog(nullptr);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(log, std::vector<std::string>{"create " + std::string(name)});
    EXPECT_EQ(fs::file_size(root_ / name), 0u);
  }
  RecordFile file(4);
  EXPECT_EQ(file.CreateUnless(Dos("dir"), keep), kDosAccessDenied);
}

std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Written at the end: what someone else appended meanwhile, by any means, is
// never overwritten, and the position tells where the records went.
TEST_F(DosAppending, WritesAtTheEndKeepWhatOthersAppended) {
  WriteBytes(root_ / "central", "AAAA");
  RecordFile file(4);
  ASSERT_EQ(file.Open(Dos("central"), FinalLink::kFollow, WriteWhere::kAtEnd), kDosOk);
  std::size_t written = 0;
  ASSERT_EQ(file.Write(Bytes("BBBB"), written), kDosOk);
  EXPECT_EQ(file.BytePosition(), 8);
  {
    // Another program appends with a plain O_APPEND and no lock.
    const int fd = ::open((root_ / "central").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "xxxxxx", 6), 6);
    ::close(fd);
  }
  ASSERT_EQ(file.Write(Bytes("CCCCDDDD"), written), kDosOk);
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(file.BytePosition(), 22);
  EXPECT_EQ(ReadBytes(root_ / "central"), "AAAABBBBxxxxxxCCCCDDDD");
  // Sizes in bytes and whole records, and a cut back to whole records.
  std::int64_t bytes = 0, records = 0;
  EXPECT_EQ(file.SizeInBytes(bytes), kDosOk);
  EXPECT_EQ(file.Size(records), kDosOk);
  EXPECT_EQ(bytes, 22);
  EXPECT_EQ(records, 5);
  EXPECT_EQ(file.Truncate(2), kDosOk);
  EXPECT_EQ(ReadBytes(root_ / "central"), "AAAABBBB");
  EXPECT_EQ(file.Truncate(-1), kDosSeekError);
}

}  // namespace
}  // namespace dos_test
