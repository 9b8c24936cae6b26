// The real Karvelo and the central file under others' hands: a second
// collector creating it on a slow file server, a program appending to it
// without a lock, and a full disk in the middle of a transfer.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "tests/e2e/harness.h"
#include "tests/e2e/karvelo_sandbox.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;
using e2e::Ms;
using e2e::Session;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

constexpr std::size_t kRecord = 84;

// Record i of a file made with seed: different from every other record of
// any seed, as the seed and the record's number are written into it.
void MakeRecord(char* r, std::uint32_t seed, std::uint32_t i) {
  std::memcpy(r, &seed, 4);
  std::memcpy(r + 4, &i, 4);
  for (std::size_t b = 8; b < kRecord; ++b) r[b] = static_cast<char>((seed * 31 + i + b) & 0xFF);
}

std::string Records(std::uint32_t n, std::uint32_t seed) {
  std::string out(n * kRecord, '\0');
  for (std::uint32_t i = 0; i < n; ++i) MakeRecord(out.data() + i * kRecord, seed, i);
  return out;
}

class KarveloCentralE2E : public e2e::KarveloSandbox {
 protected:
  KarveloCentralE2E() : KarveloSandbox("karvelo-central") {}
  void SetUp() override { WritePathFile(); }
  fs::path FloppyFile() const { return Floppy() / "prohod.out"; }

  // Karvelo at its menu.
  std::unique_ptr<Session> Start(e2e::SessionOptions o = {}) {
    auto s = std::make_unique<Session>(std::vector<std::string>{KARVELO_PATH, "a:"},
                                       KarveloOptions(1, std::move(o)));
    EXPECT_TRUE(AtMenu(*s)) << s->Dump();
    return s;
  }
};

// Two collectors started together with no central file yet, one of them
// slow: the other creates the file and appends its floppy between the slow
// one's look for the file and its create. Creating never empties it.
TEST_F(KarveloCentralE2E, CentralFileCreatedMeanwhileIsNeverEmptied) {
  const std::string other = Records(5, 100);
  WriteBytes(Root() / "other-collector", other);
  WriteBytes(FloppyFile(), Records(3, 1));
  e2e::SessionOptions o;
  std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  o.env = {{"LD_PRELOAD", CREATE_RACE_SHIM},
           {"KVALIKS_TEST_RACE_NAME", "prohod.out"},
           {"KVALIKS_TEST_RACE_BYTES", (Root() / "other-collector").string()},
           // A preloaded library comes before the sanitizers' run-time.
           {"ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0"}};
  auto s = Start(o);
  EXPECT_EQ(ReadBytes(Central()), other);
  s->Press(Key::kEnter);
  ASSERT_TRUE(TransferDone(*s, FloppyFile())) << s->Dump();
  EXPECT_TRUE(EndWork(*s)) << s->Dump();
  EXPECT_EQ(ReadBytes(Central()), other + Records(3, 1));
}

// A program that appends to the central file with a plain O_APPEND and no
// lock while a long transfer runs: none of its records is overwritten, and
// the floppy's records are all there in their order.
TEST_F(KarveloCentralE2E, AppenderWithoutALockIsNeverOverwritten) {
  const std::uint32_t kFloppy = 300'000;
  const std::string old = Records(5, 100);
  WriteBytes(Central(), old);
  WriteBytes(FloppyFile(), Records(kFloppy, 1));
  auto s = Start();
  std::atomic<bool> done{false};
  std::atomic<std::uint32_t> appended{0};
  std::thread writer([&] {
    const std::string mine = Records(100'000, 7);
    const int fd = ::open(Central().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    for (std::uint32_t i = 0; i < 100'000 && !done.load(); ++i) {
      if (::write(fd, mine.data() + i * kRecord, kRecord) != static_cast<ssize_t>(kRecord)) break;
      appended.store(i + 1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::close(fd);
  });
  s->Press(Key::kEnter);
  const bool finished = TransferDone(*s, FloppyFile());
  done.store(true);
  writer.join();
  ASSERT_TRUE(finished) << s->Dump();
  EXPECT_TRUE(EndWork(*s)) << s->Dump();

  const std::string central = ReadBytes(Central());
  ASSERT_EQ(central.size() % kRecord, 0u);
  ASSERT_EQ(central.size(), (5 + kFloppy + appended.load()) * kRecord);
  EXPECT_EQ(central.compare(0, old.size(), old), 0);
  // Every record of both, each once; the floppy's in their order.
  std::uint32_t next_floppy = 0;
  std::set<std::uint32_t> writers;
  for (std::size_t at = old.size(); at < central.size(); at += kRecord) {
    std::uint32_t seed = 0, index = 0;
    std::memcpy(&seed, central.data() + at, 4);
    std::memcpy(&index, central.data() + at + 4, 4);
    char expected[kRecord];
    MakeRecord(expected, seed, index);
    ASSERT_EQ(std::memcmp(central.data() + at, expected, kRecord), 0)
        << "a record mixed at byte " << at;
    if (seed == 1) {
      ASSERT_EQ(index, next_floppy);
      ++next_floppy;
    } else {
      ASSERT_EQ(seed, 7u);
      EXPECT_TRUE(writers.insert(index).second);
    }
  }
  EXPECT_EQ(next_floppy, kFloppy);
  EXPECT_EQ(writers.size(), appended.load());
}

// The disk fills up part way (a file size limit stands in for it): the
// central file is cut back to where the transfer started and the floppy is
// kept, so that collecting it again later brings no duplicates and the disk
// is free again. A sparse floppy file of 2 GB (a stick with no room left)
// would otherwise fill the teacher's disk with records of zeros.
TEST_F(KarveloCentralE2E, FullDiskLeavesTheCentralFileAsItWas) {
  const std::string old = Records(5, 100);
  const std::string records = Records(100'000, 1);
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"100,000 records", [&] { WriteBytes(FloppyFile(), records); }},
      {"a sparse file of 2 GB",
       [&] {
         WriteBytes(FloppyFile(), "");
         fs::resize_file(FloppyFile(), std::uintmax_t{2} << 30);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Central(), old);
    c.make();
    const std::uintmax_t floppy_size = fs::file_size(FloppyFile());
    e2e::SessionOptions o;
    o.file_size_limit = 1'000'000;
    auto s = Start(o);
    s->Press(Key::kEnter);
    ASSERT_TRUE(s->WaitForText("ДЛЯ ПРОДОЛЖЕНИЯ", Ms(60000))) << s->Dump();
    s->Press(Key::kEnter);
    ASSERT_TRUE(s->WaitForTextAt(22, 5, " Копировать ")) << s->Dump();
    EXPECT_TRUE(EndWork(*s)) << s->Dump();
    EXPECT_EQ(ReadBytes(Central()), old);
    EXPECT_EQ(fs::file_size(FloppyFile()), floppy_size);
  }
  // With room again, the floppy goes once, whole.
  WriteBytes(FloppyFile(), records);
  auto s = Start();
  s->Press(Key::kEnter);
  ASSERT_TRUE(TransferDone(*s, FloppyFile())) << s->Dump();
  EXPECT_TRUE(EndWork(*s)) << s->Dump();
  EXPECT_EQ(ReadBytes(Central()), old + records);
}

}  // namespace
