// The host's own reason behind a failed file service: counted when a host
// call failed, left alone when the DOS rules refused by themselves.
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <functional>

#include <gtest/gtest.h>

#include "platform/dos/files.h"
#include "platform/dos/host_error.h"
#include "tests/unit/platform/dos/fixture.h"

namespace dos_test {
namespace {

using namespace pc;

// Drive A is the one drive these tests map. They take LatestHostError before and after an
// operation and compare the two, so failures counted earlier in the process do not matter.
class DosHostError : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    a_ = MapDrive('A');
  }
  fs::path a_;
};

// Runs the operation with the file size limit at 1000 bytes: a write beyond
// it fails in the kernel with EFBIG, as a full disk fails with ENOSPC.
int WithFileSizeLimit(const std::function<int()>& operation) {
  struct rlimit old {};
  EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process. With it ignored, the write beyond the limit returns an
  // error that the file service can report.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = old;
  // Lowers the soft limit alone, since an unprivileged process could not raise a lowered hard
  // limit again when the old values are put back.
  limited.rlim_cur = 1000;
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const int r = operation();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  return r;
}

TEST_F(DosHostError, AHostFailureIsCountedWithItsNumber) {
  // At 5000 bytes, both the write and the copy must cross the 1000-byte limit.
  const std::string big(5000, 'x');
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(big.data()),
                                            big.size());
  WriteBytes(a_ / "src", big);
  struct Case {
    const char* what;
    std::function<int()> operation;
  };
  const Case cases[] = {
      {"a write",
       [&] {
         RecordFile f;
         // Creating the file stays outside the limit. If it fails, -1 comes back and the result
         // check below reports the case.
         if (f.Create(Dos("a:\\w")) != kDosOk) return -1;
         std::size_t wrote = 0;
         return WithFileSizeLimit([&] { return f.Write(bytes, wrote); });
       }},
      {"a copy",
       [&] {
         RecordFile from, to;
         if (from.Open(Dos("a:\\src")) != kDosOk || to.Create(Dos("a:\\c")) != kDosOk) return -1;
         std::vector<std::uint8_t> buffer(big.size());
         std::size_t copied = 0;
         return WithFileSizeLimit([&] { return to.CopyFrom(from, buffer, copied); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HostError before = LatestHostError();
    EXPECT_EQ(c.operation(), kDosDiskWriteError);
    const HostError after = LatestHostError();
    // The test asks for a higher serial, not for exactly one more, so an operation may count
    // several host failures.
    EXPECT_GT(after.serial, before.serial);
    EXPECT_EQ(after.number, EFBIG);
  }
}

TEST_F(DosHostError, RefusalsOfTheDosRulesLeaveItAlone) {
  WriteBytes(a_ / "ro", "x");
  // Leaves mode 0400, with no write bit for anyone.
  fs::permissions(a_ / "ro", fs::perms::owner_read);
  fs::create_symlink(a_ / "ro", a_ / "link");
  struct Case {
    const char* what;
    std::function<int()> operation;
    int result;
  };
  const Case cases[] = {
      {"a missing file", [] { return RecordFile().Open(Dos("a:\\none")); }, kDosFileNotFound},
      {"a read-only file", [] { return RecordFile().Open(Dos("a:\\ro")); }, kDosAccessDenied},
      {"a link refused", [] { return RecordFile().Open(Dos("a:\\link"), FinalLink::kRefuse); },
       kDosAccessDenied},
      {"a missing directory", [] { return RecordFile().Create(Dos("a:\\no\\f")); },
       kDosPathNotFound},
      {"a drive not mapped", [] { return RecordFile().Create(Dos("q:\\f")); }, kDosDriveNotReady},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read anew for each case, so a count in one case cannot fail the next.
    const HostError before = LatestHostError();
    EXPECT_EQ(c.operation(), c.result);
    // Compares the serial because the number alone could not show a repeat of the same error.
    EXPECT_EQ(LatestHostError().serial, before.serial);
  }
}

}  // namespace
}  // namespace dos_test
