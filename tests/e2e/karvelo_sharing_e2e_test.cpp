// The real Karvelo beside other collectors and hostile floppies: several
// processes on one central file, a lock held by someone else, a collector
// killed mid-transfer, floppies changed under a transfer and links.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "tests/e2e/given_back.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/karvelo_sandbox.h"
#include "tests/support/files.h"
#include "tests/support/locks.h"

namespace {

using testsupport::LockedByOther;
using testsupport::LockHolder;

namespace fs = std::filesystem;
using e2e::Key;
using e2e::Ms;
using e2e::Session;

constexpr std::size_t kRecord = 84;

// n records, each different from every other record of any seed: the seed
// and the record's number are written into it.
std::string Records(std::uint32_t n, std::uint32_t seed) {
  std::string out(n * kRecord, '\0');
  for (std::uint32_t i = 0; i < n; ++i) {
    char* r = out.data() + i * kRecord;
    std::memcpy(r, &seed, 4);
    std::memcpy(r + 4, &i, 4);
    for (std::size_t b = 8; b < kRecord; ++b) r[b] = static_cast<char>((seed * 31 + i + b) & 0xFF);
  }
  return out;
}

using testsupport::ReadBytes;
using testsupport::WriteBytes;

class KarveloSharingE2E : public e2e::KarveloSandbox {
 protected:
  KarveloSharingE2E() : KarveloSandbox("karvelo-sharing", 2) {}
  void SetUp() override { WritePathFile(); }

  // Karvelo in the teacher's directory with the given floppy as drive A:.
  std::unique_ptr<Session> Start(int floppy = 1) {
    return std::make_unique<Session>(std::vector<std::string>{KARVELO_PATH, "a:"},
                                     KarveloOptions(floppy));
  }
};

TEST_F(KarveloSharingE2E, TwoCollectorsOnOneCentralFileKeepEveryRecord) {
  const std::string old = Records(5, 100), one = Records(200'000, 1), two = Records(200'000, 2);
  WriteBytes(Central(), old);
  WriteBytes(Floppy(1) / "prohod.out", one);
  WriteBytes(Floppy(2) / "prohod.out", two);
  auto a = Start(1);
  auto b = Start(2);
  ASSERT_TRUE(AtMenu(*a)) << a->Dump();
  ASSERT_TRUE(AtMenu(*b)) << b->Dump();
  a->Press(Key::kEnter);
  b->Press(Key::kEnter);
  ASSERT_TRUE(TransferDone(*a, Floppy(1) / "prohod.out")) << a->Dump();
  ASSERT_TRUE(TransferDone(*b, Floppy(2) / "prohod.out")) << b->Dump();
  EXPECT_TRUE(EndWork(*a)) << a->Dump();
  EXPECT_TRUE(EndWork(*b)) << b->Dump();
  const std::string central = ReadBytes(Central());
  ASSERT_EQ(central.size(), (5u + 400'000u) * kRecord);
  // One transfer after the other, each whole.
  EXPECT_TRUE(central == old + one + two || central == old + two + one);
}

TEST_F(KarveloSharingE2E, LockHeldByAnotherMakesTheTransferWaitThenGiveUp) {
  WriteBytes(Central(), Records(5, 100));
  WriteBytes(Floppy() / "prohod.out", Records(3, 1));
  LockHolder other(Central());
  ASSERT_TRUE(other.locked());
  auto s = Start();
  ASSERT_TRUE(AtMenu(*s)) << s->Dump();
  s->Press(Key::kEnter);
  // The wait lasts about 30 s; the message comes after it.
  ASSERT_TRUE(s->WaitForText("не может быть прочитан", Ms(90000))) << s->Dump();
  EXPECT_EQ(ReadBytes(Central()), Records(5, 100));
  EXPECT_EQ(ReadBytes(Floppy() / "prohod.out"), Records(3, 1));
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForTextAt(22, 5, " Копировать ")) << s->Dump();
  // Once the lock is free, the same floppy goes through.
  other.Release();
  s->Press(Key::kEnter);
  ASSERT_TRUE(TransferDone(*s, Floppy() / "prohod.out")) << s->Dump();
  EXPECT_TRUE(EndWork(*s)) << s->Dump();
  EXPECT_EQ(ReadBytes(Central()), Records(5, 100) + Records(3, 1));
}

TEST_F(KarveloSharingE2E, SigtermWhileWaitingForTheLockEndsPromptly) {
  WriteBytes(Central(), Records(5, 100));
  WriteBytes(Floppy() / "prohod.out", Records(3, 1));
  LockHolder other(Central());
  auto s = Start();
  ASSERT_TRUE(AtMenu(*s)) << s->Dump();
  s->Press(Key::kEnter);
  // The floppy's file is locked once the transfer waits for the central file.
  ASSERT_TRUE(s->WaitUntil([&] { return LockedByOther(Floppy() / "prohod.out"); })) << s->Dump();
  s->Signal(SIGTERM);
  // Well inside the 30 s wait.
  ASSERT_TRUE(e2e::EndedWithTheTerminalBack(*s, 128 + SIGTERM, Ms(10000))) << s->Dump();
  EXPECT_EQ(ReadBytes(Central()), Records(5, 100));
  EXPECT_EQ(ReadBytes(Floppy() / "prohod.out"), Records(3, 1));
}

// Killed outright mid-transfer: no lock is left behind, and every record is
// in the central file or still on the floppy, so the next run collects it.
TEST_F(KarveloSharingE2E, KilledMidTransferLosesNothing) {
  const std::string old = Records(5, 100), floppy = Records(2'000'000, 1);
  WriteBytes(Central(), old);
  WriteBytes(Floppy() / "prohod.out", floppy);
  {
    auto s = Start();
    ASSERT_TRUE(AtMenu(*s)) << s->Dump();
    s->Press(Key::kEnter);
    ASSERT_TRUE(s->WaitForText(" Скопировано :")) << s->Dump();
    s->Signal(SIGKILL);
    auto exit = s->WaitExit();
    ASSERT_TRUE(exit && !exit->exited && exit->signal == SIGKILL);
  }
  ASSERT_EQ(ReadBytes(Floppy() / "prohod.out"), floppy);
  const std::uintmax_t after_kill = fs::file_size(Central());
  {
    auto s = Start();
    ASSERT_TRUE(AtMenu(*s)) << s->Dump();
    s->Press(Key::kEnter);
    ASSERT_TRUE(TransferDone(*s, Floppy() / "prohod.out")) << s->Dump();
    EXPECT_TRUE(EndWork(*s)) << s->Dump();
  }
  // The old records, the whole records the killed run got to append, then
  // the whole floppy.
  const std::string central = ReadBytes(Central());
  const std::size_t copied_before = (after_kill - old.size()) / kRecord;
  ASSERT_EQ(central.size(), old.size() + (copied_before + 2'000'000) * kRecord);
  EXPECT_EQ(central.compare(0, old.size(), old), 0);
  EXPECT_EQ(
      central.compare(old.size(), copied_before * kRecord, floppy, 0, copied_before * kRecord), 0);
  EXPECT_EQ(central.compare(central.size() - floppy.size(), floppy.size(), floppy), 0);
}

// Links and floppies changed under a transfer: nothing read through a link,
// nothing deleted that was not copied, the central file never touched but
// for the records appended.
TEST_F(KarveloSharingE2E, LinksAndChangedFloppies) {
  const fs::path floppy_file = Floppy() / "prohod.out";
  const fs::path secret = Root() / "secret";
  WriteBytes(Central(), Records(5, 100));
  WriteBytes(secret, Records(2, 7));

  // The floppy's file is a link to a private file of the teacher.
  fs::create_symlink(secret, floppy_file);
  auto s = Start();
  ASSERT_TRUE(AtMenu(*s)) << s->Dump();
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForText("не может быть прочитан")) << s->Dump();
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForTextAt(22, 5, " Копировать ")) << s->Dump();
  EXPECT_EQ(ReadBytes(Central()), Records(5, 100));
  fs::remove(floppy_file);

  // The floppy's directory replaced by a link to the teacher's directory
  // while the transfer waits for the central file.
  WriteBytes(floppy_file, Records(3, 1));
  {
    LockHolder other(Central());
    s->Press(Key::kEnter);
    ASSERT_TRUE(s->WaitUntil([&] { return LockedByOther(floppy_file); })) << s->Dump();
    fs::rename(Floppy(), Root() / "floppy.old");
    fs::create_directory_symlink(Teacher(), Floppy());
  }
  ASSERT_TRUE(s->WaitForText("не может быть удален")) << s->Dump();
  s->Press(Key::kEnter);
  ASSERT_TRUE(s->WaitForTextAt(22, 5, " Копировать ")) << s->Dump();
  EXPECT_TRUE(EndWork(*s)) << s->Dump();
  EXPECT_EQ(ReadBytes(Central()), Records(5, 100) + Records(3, 1));
  EXPECT_EQ(ReadBytes(Root() / "floppy.old" / "prohod.out"), Records(3, 1));
}

}  // namespace
