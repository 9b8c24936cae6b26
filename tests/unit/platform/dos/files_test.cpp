// Record files, attributes from mode bits (as root too), write-protected and
// not-ready media, deletion, directories and the operation log.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <array>
#include <csignal>
#include <cstring>
#include <functional>
#include <numeric>

#include <gtest/gtest.h>

#include "platform/dos/files.h"
#include "tests/unit/platform/dos/fixture.h"

namespace dos_test {
namespace {

using namespace pc;

constexpr std::size_t kRec = 84;

std::string Records(int count, char first = 'a') {
  std::string s;
  for (int i = 0; i < count; ++i) s.append(kRec, static_cast<char>(first + i));
  return s;
}

std::span<std::uint8_t> Bytes(std::vector<std::uint8_t>& v) {
  return v;
}
std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class DosFiles : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    a_ = MapDrive('A');
  }
  fs::path a_;
};

TEST_F(DosFiles, RecordsWithAPartialTail) {
  WriteBytes(a_ / "prohod.out", Records(3) + std::string(20, 'z'));
  RecordFile f(kRec);
  ASSERT_EQ(f.Open(Dos("a:\\PROHOD.OUT")), kDosOk);
  std::int64_t n = -1;
  ASSERT_EQ(f.Size(n), kDosOk);
  EXPECT_EQ(n, 3);

  // A buffer of 2 records and 32 bytes holds 2 whole records.
  std::vector<std::uint8_t> buf(2 * kRec + 32, 0);
  std::size_t got = 0;
  ASSERT_EQ(f.Read(Bytes(buf), got), kDosOk);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 2 * kRec), Records(2));
  EXPECT_EQ(buf[2 * kRec], 0);  // the part that is no whole record stays untouched
  // Asking for more than is left: the last whole record, not the 20 bytes.
  ASSERT_EQ(f.Read(Bytes(buf), got), kDosOk);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(buf[0], 'c');
  EXPECT_EQ(f.Position(), 3);
  ASSERT_EQ(f.Read(Bytes(buf), got), kDosOk);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(f.Position(), 3);

  ASSERT_EQ(f.Seek(1), kDosOk);
  ASSERT_EQ(f.Read(std::span(buf).first(kRec), got), kDosOk);
  EXPECT_EQ(buf[0], 'b');
  EXPECT_EQ(f.Seek(-1), kDosSeekError);
  EXPECT_EQ(f.Close(), kDosOk);
}

TEST_F(DosFiles, AppendingAfterTheLastWholeRecordOverwritesTheTail) {
  std::string original = Records(11) + std::string(76, 't');  // 1000 bytes
  WriteBytes(a_ / "prohod.out", original);
  RecordFile f(kRec);
  ASSERT_EQ(f.Open(Dos("a:\\prohod.out")), kDosOk);
  std::int64_t n = 0;
  ASSERT_EQ(f.Size(n), kDosOk);
  ASSERT_EQ(f.Seek(n), kDosOk);
  std::size_t wrote = 0;
  ASSERT_EQ(f.Write(Bytes(Records(1, 'N')), wrote), kDosOk);
  EXPECT_EQ(wrote, 1u);
  ASSERT_EQ(f.Flush(), kDosOk);
  ASSERT_EQ(f.Close(), kDosOk);
  std::string now = ReadBytes(a_ / "prohod.out");
  ASSERT_EQ(now.size(), 1008u);
  EXPECT_EQ(now.substr(0, 924), original.substr(0, 924));
  EXPECT_EQ(now.substr(924), Records(1, 'N'));

  // Seeking past the end and writing extends the file.
  RecordFile g(kRec);
  ASSERT_EQ(g.Create(Dos("a:\\new.out")), kDosOk);
  ASSERT_EQ(g.Seek(2), kDosOk);
  ASSERT_EQ(g.Write(Bytes(Records(1)), wrote), kDosOk);
  ASSERT_EQ(g.Size(n), kDosOk);
  EXPECT_EQ(n, 3);
}

// A full disk, made with the file size limit: the write stops within a
// record, and the file is cut back to its last whole record.
TEST_F(DosFiles, AFailedWriteEndsAtAWholeRecord) {
  RecordFile f(kRec);
  ASSERT_EQ(f.Create(Dos("a:\\big.out")), kDosOk);
  std::size_t wrote = 0;
  ASSERT_EQ(f.Write(Bytes(Records(2)), wrote), kDosOk);

  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = old;
  limited.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  int r = f.Write(Bytes(Records(20)), wrote);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(r, kDosDiskWriteError);
  EXPECT_EQ(wrote, 9u);  // 2 + 9 = 11 whole records in 1000 bytes
  EXPECT_EQ(f.Position(), 11);
  EXPECT_EQ(fs::file_size(a_ / "big.out"), 11 * kRec);
  std::string bytes = ReadBytes(a_ / "big.out");
  EXPECT_EQ(bytes, Records(2) + Records(9));
}

// Copies from one record file to another: whole records only, both positions
// moved past them, as a Read and a Write of what came would.
struct CopyCase {
  const char* what;
  std::string source;       // the source file's bytes
  std::string destination;  // the destination's bytes before
  std::int64_t at;          // the destination's position before
  int fit;                  // records the buffer holds
  std::size_t copied;       // records copied by one call
  std::string after;        // the destination's bytes after
};

TEST_F(DosFiles, CopyFromMovesWholeRecords) {
  const CopyCase cases[] = {
      {"all of it", Records(3), "", 0, 5, 3, Records(3)},
      {"as many as fit", Records(5), "", 0, 2, 2, Records(2)},
      {"a part of a record at the end is left behind", Records(2) + "zz", "", 0, 5, 2, Records(2)},
      {"into the middle", Records(2, 'p'), Records(4, 'a'), 1, 2, 2,
       Records(1, 'a') + Records(2, 'p') + Records(1, 'd')},
      {"an empty source", "", Records(1), 1, 3, 0, Records(1)},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(a_ / "src.out", c.source);
    WriteBytes(a_ / "dst.out", c.destination);
    RecordFile from(kRec), to(kRec);
    ASSERT_EQ(from.Open(Dos("a:\\src.out")), kDosOk);
    ASSERT_EQ(to.Open(Dos("a:\\dst.out")), kDosOk);
    ASSERT_EQ(to.Seek(c.at), kDosOk);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(c.fit) * kRec + 10);
    std::size_t copied = 99;
    EXPECT_EQ(to.CopyFrom(from, Bytes(buffer), copied), kDosOk);
    EXPECT_EQ(copied, c.copied);
    EXPECT_EQ(from.Position(), static_cast<std::int64_t>(c.copied));
    EXPECT_EQ(to.Position(), c.at + static_cast<std::int64_t>(c.copied));
    to.StartFlush();
    EXPECT_EQ(to.Close(), kDosOk);
    EXPECT_EQ(ReadBytes(a_ / "dst.out"), c.after);
  }
  // Files of two record sizes are not copied into each other.
  RecordFile from(kRec), to(kRec + 1);
  ASSERT_EQ(from.Open(Dos("a:\\src.out")), kDosOk);
  ASSERT_EQ(to.Open(Dos("a:\\dst.out")), kDosOk);
  std::vector<std::uint8_t> buffer(4 * kRec);
  std::size_t copied = 0;
  EXPECT_EQ(to.CopyFrom(from, Bytes(buffer), copied), kDosAccessDenied);
}

// Asked for a count of records, the copy is not held to what the buffer
// holds: the records asked, or up to the source's last whole record.
TEST_F(DosFiles, CopyFromMovesTheRecordsAskedWhateverTheBuffer) {
  WriteBytes(a_ / "src.out", Records(5) + "zz");
  RecordFile from(kRec), to(kRec);
  ASSERT_EQ(from.Open(Dos("a:\\src.out")), kDosOk);
  ASSERT_EQ(to.Create(Dos("a:\\dst.out")), kDosOk);
  std::vector<std::uint8_t> buffer(kRec);
  std::size_t copied = 0;
  EXPECT_EQ(to.CopyFrom(from, 3, Bytes(buffer), copied), kDosOk);
  EXPECT_EQ(copied, 3u);
  EXPECT_EQ(from.Position(), 3);
  EXPECT_EQ(to.CopyFrom(from, 9, Bytes(buffer), copied), kDosOk);
  EXPECT_EQ(copied, 2u);
  EXPECT_EQ(to.Position(), 5);
  EXPECT_EQ(to.CopyFrom(from, 9, Bytes(buffer), copied), kDosOk);
  EXPECT_EQ(copied, 0u);
  EXPECT_EQ(to.Close(), kDosOk);
  EXPECT_EQ(ReadBytes(a_ / "dst.out"), Records(5));
}

// A full disk during a copy, made with the file size limit: the copy stops
// at the last whole record that fitted, as a failed Write does.
TEST_F(DosFiles, AFailedCopyEndsAtAWholeRecord) {
  WriteBytes(a_ / "src.out", Records(20));
  RecordFile from(kRec), to(kRec);
  ASSERT_EQ(from.Open(Dos("a:\\src.out")), kDosOk);
  ASSERT_EQ(to.Create(Dos("a:\\big.out")), kDosOk);
  std::vector<std::uint8_t> buffer(20 * kRec);
  std::size_t copied = 0;

  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = old;
  limited.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const int r = to.CopyFrom(from, Bytes(buffer), copied);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(r, kDosDiskWriteError);
  EXPECT_EQ(copied, 11u);  // 11 whole records in 1000 bytes
  EXPECT_EQ(to.Position(), 11);
  EXPECT_EQ(from.Position(), 11);
  EXPECT_EQ(ReadBytes(a_ / "big.out"), Records(11));
}

// Between two file systems the kernel does not copy; the copy goes through
// the buffer and gives the same records.
TEST_F(DosFiles, CopyFromAnotherFileSystem) {
  fs::path mnt = root_ / "mnt";
  fs::create_directories(mnt);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mnt.c_str(), "tmpfs", 0, nullptr) != 0)
      ::_exit(77);
    WriteBytes(mnt / "prohod.out", Records(5) + "zz");
    ::setenv("KVALIKS_DRIVE_F", mnt.c_str(), 1);
    int step = 1;
    auto expect = [&step](bool ok) {
      if (!ok) ::_exit(step);
      ++step;
    };
    RecordFile from(kRec), to(kRec);
    expect(from.Open(Dos("f:\\prohod.out")) == kDosOk);
    expect(to.Create(Dos("a:\\copy.out")) == kDosOk);
    std::vector<std::uint8_t> buffer(3 * kRec);
    std::size_t copied = 0;
    expect(to.CopyFrom(from, Bytes(buffer), copied) == kDosOk && copied == 3);
    expect(to.CopyFrom(from, Bytes(buffer), copied) == kDosOk && copied == 2);
    expect(to.CopyFrom(from, Bytes(buffer), copied) == kDosOk && copied == 0);
    expect(to.Close() == kDosOk);
    expect(ReadBytes(a_ / "copy.out") == Records(5));
    // More records than the buffer holds go a buffer-full at a time, up to
    // the count asked or the source's end.
    RecordFile again(kRec);
    expect(from.Seek(0) == kDosOk);
    expect(again.Create(Dos("a:\\again.out")) == kDosOk);
    expect(again.CopyFrom(from, 4, Bytes(buffer), copied) == kDosOk && copied == 4);
    expect(again.CopyFrom(from, 7, Bytes(buffer), copied) == kDosOk && copied == 1);
    expect(from.Position() == 5 && again.Position() == 5);
    expect(again.Close() == kDosOk);
    expect(ReadBytes(a_ / "again.out") == Records(5));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check number " << WEXITSTATUS(status);
}

TEST_F(DosFiles, ResultsOfOpenCreateAndClose) {
  fs::create_directories(a_ / "dir");
  RecordFile f(kRec);
  EXPECT_EQ(f.Open(Dos("a:\\missing.out")), kDosFileNotFound);
  EXPECT_EQ(f.Open(Dos("a:\\nodir\\x.out")), kDosPathNotFound);
  EXPECT_EQ(f.Open(Dos("a:\\dir")), kDosAccessDenied);
  EXPECT_EQ(f.Create(Dos("a:\\DIR")), kDosAccessDenied);
  EXPECT_EQ(f.Create(Dos("a:\\nodir\\x.out")), kDosPathNotFound);
  EXPECT_FALSE(f.IsOpen());
  std::int64_t n = 0;
  std::size_t count = 0;
  std::vector<std::uint8_t> buf(kRec);
  EXPECT_EQ(f.Size(n), kDosFileNotOpen);
  EXPECT_EQ(f.Read(Bytes(buf), count), kDosFileNotOpen);
  EXPECT_EQ(f.Close(), kDosFileNotOpen);
  ASSERT_EQ(f.Create(Dos("a:\\x.out")), kDosOk);
  EXPECT_EQ(f.Close(), kDosOk);
  EXPECT_EQ(f.Close(), kDosFileNotOpen);
}

// Root may write anything as far as the kernel is concerned; the services
// must still honour the mode bits. Under root this proves our own check.
TEST_F(DosFiles, ReadOnlyFileForEveryUser) {
  fs::path p = a_ / "prohod.out";
  WriteBytes(p, Records(2));
  ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
  if (::geteuid() == 0) {
    int fd = ::open(p.c_str(), O_RDWR);
    ASSERT_GE(fd, 0) << "the kernel lets root open a read-only file for writing";
    ::close(fd);
  }
  RecordFile f(kRec);
  EXPECT_EQ(f.Open(Dos("a:\\prohod.out")), kDosAccessDenied);
  EXPECT_EQ(f.Create(Dos("a:\\prohod.out")), kDosAccessDenied);
  EXPECT_EQ(DeleteFile(Dos("a:\\Prohod.Out")), kDosAccessDenied);
  EXPECT_EQ(ReadBytes(p), Records(2));
  TextFile t;
  EXPECT_EQ(t.OpenRead(Dos("a:\\prohod.out")), kDosOk);  // reading needs no write permission
  EXPECT_EQ(t.Create(Dos("a:\\prohod.out")), kDosAccessDenied);
  EXPECT_EQ(ReadBytes(p), Records(2));
}

TEST_F(DosFiles, WriteProtectedDirectoryForEveryUser) {
  WriteBytes(a_ / "prohod.out", Records(2));
  ASSERT_EQ(::chmod(a_.c_str(), 0555), 0);
  if (::geteuid() == 0) {
    fs::path probe = a_ / "probe";
    int fd = ::open(probe.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << "the kernel lets root create in a directory without write permission";
    ::close(fd);
    ::unlink(probe.c_str());
  }
  struct Op {
    const char* what;
    std::function<int()> run;
  };
  const Op ops[] = {
      {"create new", [] { return RecordFile(kRec).Create(Dos("a:\\new.out")); }},
      {"create over", [] { return RecordFile(kRec).Create(Dos("a:\\PROHOD.OUT")); }},
      {"text create", [] { return TextFile().Create(Dos("a:\\dozorn.pth")); }},
      {"delete", [] { return DeleteFile(Dos("a:\\prohod.out")); }},
      {"mkdir", [] { return MakeDirectory(Dos("a:\\TestOut")); }},
  };
  for (const auto& op : ops) EXPECT_EQ(op.run(), kDosWriteProtected) << op.what;
  EXPECT_EQ(Listing(a_), std::vector<std::string>{"prohod.out"});
  EXPECT_EQ(ReadBytes(a_ / "prohod.out"), Records(2));

  // A writable file in it is read and written as usual (the collector reads
  // the floppy's file, then fails to delete it).
  RecordFile f(kRec);
  ASSERT_EQ(f.Open(Dos("a:\\prohod.out")), kDosOk);
  std::vector<std::uint8_t> buf(4 * kRec);
  std::size_t got = 0;
  EXPECT_EQ(f.Read(Bytes(buf), got), kDosOk);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(f.Close(), kDosOk);
}

// A read-only mounted file system, in a mount namespace of a child process.
// Skipped where namespaces are not allowed.
TEST_F(DosFiles, ReadOnlyMountIsWriteProtected) {
  fs::path mnt = root_ / "mnt";
  fs::create_directories(mnt);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mnt.c_str(), "tmpfs", 0, nullptr) != 0)
      ::_exit(77);
    WriteBytes(mnt / "prohod.out", Records(2));
    if (::mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) ::_exit(77);
    ::setenv("KVALIKS_DRIVE_F", mnt.c_str(), 1);
    int step = 1;
    auto expect = [&step](bool ok) {
      if (!ok) ::_exit(step);
      ++step;
    };
    RecordFile f(kRec);
    expect(f.Open(Dos("f:\\prohod.out")) == kDosOk);  // opens, as on a protected floppy
    std::vector<std::uint8_t> buf(4 * kRec);
    std::size_t count = 0;
    expect(f.Read(Bytes(buf), count) == kDosOk && count == 2);
    expect(f.Seek(0) == kDosOk);
    expect(f.Write(std::span<const std::uint8_t>(buf).first(kRec), count) == kDosWriteProtected);
    expect(f.Close() == kDosOk);
    expect(RecordFile(kRec).Create(Dos("f:\\new.out")) == kDosWriteProtected);
    expect(RecordFile(kRec).Create(Dos("f:\\prohod.out")) == kDosWriteProtected);
    expect(DeleteFile(Dos("f:\\prohod.out")) == kDosWriteProtected);
    expect(MakeDirectory(Dos("f:\\TestOut")) == kDosWriteProtected);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check number " << WEXITSTATUS(status);
}

TEST_F(DosFiles, NotReadyDrive) {
  const ShortString p = Dos("b:\\prohod.out");
  RecordFile f(kRec);
  TextFile t;
  EXPECT_EQ(f.Open(p), kDosDriveNotReady);
  EXPECT_EQ(f.Create(p), kDosDriveNotReady);
  EXPECT_EQ(t.OpenRead(p), kDosDriveNotReady);
  EXPECT_EQ(t.Create(p), kDosDriveNotReady);
  EXPECT_EQ(DeleteFile(p), kDosDriveNotReady);
  EXPECT_EQ(MakeDirectory(Dos("b:\\TestOut")), kDosDriveNotReady);
  EXPECT_EQ(FlushDirectory(Dos("b:\\")), kDosDriveNotReady);
  EXPECT_FALSE(FileExists(p));
  EXPECT_FALSE(IdentityOf(p));
}

TEST_F(DosFiles, DeleteAndDirectories) {
  WriteBytes(a_ / "Prohod.out", "x");
  EXPECT_EQ(DeleteFile(Dos("a:\\PROHOD.OUT")), kDosOk);
  EXPECT_FALSE(fs::exists(a_ / "Prohod.out"));
  EXPECT_EQ(DeleteFile(Dos("a:\\PROHOD.OUT")), kDosFileNotFound);
  EXPECT_EQ(DeleteFile(Dos("a:\\nodir\\x")), kDosPathNotFound);

  EXPECT_EQ(MakeDirectory(Dos("a:\\DataBase")), kDosOk);
  EXPECT_EQ(MakeDirectory(Dos("a:\\database")), kDosAccessDenied);  // exists already
  EXPECT_EQ(MakeDirectory(Dos("a:")), kDosAccessDenied);            // the drive itself
  EXPECT_EQ(MakeDirectory(Dos("a:\\x\\y")), kDosPathNotFound);      // one level only
  EXPECT_EQ(DeleteFile(Dos("a:\\DATABASE")), kDosAccessDenied);     // not a file
  EXPECT_TRUE(fs::is_directory(a_ / "DataBase"));

  EXPECT_EQ(FlushDirectory(Dos("a:\\database")), kDosOk);
  EXPECT_EQ(FlushDirectory(Dos("a:")), kDosOk);
  WriteBytes(a_ / "file", "x");
  EXPECT_EQ(FlushDirectory(Dos("a:\\file")), kDosPathNotFound);
}

TEST_F(DosFiles, IdentityTellsTwoNamesOfOneFile) {
  fs::path b = MapDrive('B');
  WriteBytes(a_ / "prohod.out", Records(1));
  fs::create_hard_link(a_ / "prohod.out", b / "other.out");
  WriteBytes(a_ / "copy.out", Records(1));

  RecordFile x(kRec), y(kRec), z(kRec);
  ASSERT_EQ(x.Open(Dos("a:\\prohod.out")), kDosOk);
  ASSERT_EQ(y.Open(Dos("b:\\OTHER.OUT")), kDosOk);
  ASSERT_EQ(z.Open(Dos("a:\\copy.out")), kDosOk);
  ASSERT_TRUE(x.Identity());
  EXPECT_EQ(x.Identity(), y.Identity());
  EXPECT_NE(x.Identity(), z.Identity());
  EXPECT_EQ(IdentityOf(Dos("a:\\PROHOD.OUT")), x.Identity());
  EXPECT_EQ(IdentityOf(Dos("drive_A\\.\\prohod.out")), x.Identity());
  EXPECT_FALSE(IdentityOf(Dos("a:\\missing")));
  x.Close();
  EXPECT_FALSE(x.Identity());
}

TEST_F(DosFiles, MovedRecordFileKeepsItsFile) {
  RecordFile f(kRec);
  ASSERT_EQ(f.Create(Dos("a:\\x.out")), kDosOk);
  RecordFile g(std::move(f));
  EXPECT_FALSE(f.IsOpen());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  std::size_t wrote = 0;
  EXPECT_EQ(g.Write(Bytes(Records(1)), wrote), kDosOk);
  EXPECT_EQ(g.RecordSize(), kRec);
  RecordFile h;
  h = std::move(g);
  EXPECT_EQ(h.Position(), 1);
  EXPECT_EQ(h.Close(), kDosOk);
  EXPECT_EQ(fs::file_size(a_ / "x.out"), kRec);
}

// The order of operations is visible to tests: here a transfer that makes
// the appended records durable before it deletes the source.
TEST_F(DosFiles, OperationLogKeepsTheOrder) {
  WriteBytes(a_ / "prohod.out", Records(3));
  std::vector<std::string> log;
  SetFileOperationLog(&log);
  {
    RecordFile source(kRec), target(kRec);
    std::vector<std::uint8_t> buf(8 * kRec);
    std::size_t n = 0;
    target.Create(Dos("central.out"));
    source.Open(Dos("a:\\PROHOD.OUT"));
    source.Read(Bytes(buf), n);
    target.Write(std::span<const std::uint8_t>(buf).first(n * kRec), n);
    target.Flush();
    target.FlushDirectory();
    source.Close();
    DeleteFile(Dos("a:\\prohod.out"));
    DeleteFile(Dos("a:\\prohod.out"));
    DeleteFile(Dos("q:\\prohod.out"));
  }
  SetFileOperationLog(nullptr);
  DeleteFile(Dos("central.out"));  // not logged any more
  const std::string src = (a_ / "prohod.out").string();
  const std::vector<std::string> expected = {
      "create central.out",
      "open " + src,
      "read " + src + " 3",
      "write central.out 3",
      "flush central.out",
      "flushdir .",
      "close " + src,
      "delete " + src,
      "delete " + src + " error 2",
      "delete q:\\prohod.out error 152",
      "close central.out",  // by the destructor
  };
  EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace dos_test
