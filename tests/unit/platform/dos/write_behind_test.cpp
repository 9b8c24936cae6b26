// Files started out to the disk on the writer's thread: the caller closes
// them at once, what they hold stays theirs, the writer lets every file go by
// its end, and its thread takes none of the program's signals.
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/files.h"
#include "platform/dos/write_behind.h"
#include "tests/unit/platform/dos/fixture.h"

namespace dos_test {
namespace {

using namespace pc;

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// The blocked signals of each thread of this process but its first.
std::vector<unsigned long long> OtherThreadsBlocked() {
  std::vector<unsigned long long> masks;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == std::to_string(::getpid())) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigBlk:", 0) == 0) masks.push_back(std::stoull(line.substr(7), nullptr, 16));
  }
  return masks;
}

class DosWriteBehind : public DosFixture {};

TEST_F(DosWriteBehind, FilesClosedAtOnceKeepTheirBytesAndAreLetGo) {
  const std::size_t before = OpenDescriptors();
  {
    WriteBehind writer;
    // More files than wait at a time: the later ones the caller asks for.
    for (int i = 0; i < 20; ++i) {
      RecordFile f(1);
      const std::string name = "f" + std::to_string(i);
      ASSERT_EQ(f.Create(Dos(name)), kDosOk);
      const std::string text(1000 + i, static_cast<char>('a' + i));
      std::size_t written = 0;
      ASSERT_EQ(f.Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, written),
                kDosOk);
      writer.StartFlush(f);
      EXPECT_EQ(f.Close(), kDosOk);
    }
    RecordFile closed(1);
    writer.StartFlush(closed);  // nothing to start
    // Its thread takes none of the signals that the program handles.
    const auto masks = OtherThreadsBlocked();
    ASSERT_EQ(masks.size(), 1u);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT, SIGCHLD})
      EXPECT_NE(masks[0] & (1ull << (sig - 1)), 0u) << sig;
  }
  EXPECT_TRUE(OtherThreadsBlocked().empty());
  EXPECT_EQ(OpenDescriptors(), before);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(ReadBytes(root_ / ("f" + std::to_string(i))),
              std::string(1000 + i, static_cast<char>('a' + i)));
}

}  // namespace
}  // namespace dos_test
