// Nothing typed or pasted is lost: the real binaries in a terminal, sent
// more keys at once than the PC's 15-key type-ahead buffer holds, and text
// pasted with bracketed paste, which the terminal is given back without on
// every way out.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/given_back.h"
#include "tests/e2e/harness.h"
#include "tests/support/files.h"
#include "tests/support/installer_table.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using e2e::Session;

// Input sent while the program is stopped (SIGSTOP), so that all of it waits
// in the terminal when the program reads again: a burst that the program
// cannot take in pieces as it trickles in.
template <typename Send>
void WhileStopped(Session& s, Send send) {
  s.Signal(SIGSTOP);
  const std::string stat = "/proc/" + std::to_string(s.Pid()) + "/stat";
  s.WaitUntil([&] {
    std::ifstream in(stat);
    const std::string line{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t end_of_name = line.rfind(')');
    return end_of_name != std::string::npos && line.compare(end_of_name, 3, ") T") == 0;
  });
  send();
  s.Signal(SIGCONT);
}

// ---- key_echo: what a paste becomes, and the mode on every way out ----------

std::vector<std::string> Echo(std::vector<std::string> args = {}) {
  args.insert(args.begin(), KEY_ECHO_PATH);
  return args;
}

bool EchoReady(Session& s) {
  return s.WaitForTextAt(1, 25, "Ctrl-D ends") &&
         s.WaitUntil([&] { return s.State().bracketed_paste; });
}

TEST(PasteEndToEnd, PastedTextArrivesWholeAsTypedKeys) {
  Session s(Echo());
  ASSERT_TRUE(EchoReady(s)) << s.Dump();
  // a b Enter c d [ A, forty x, Ж: 48 keys, the CR LF one Enter, the escape
  // bytes text.
  WhileStopped(s, [&] { s.Paste("ab\r\ncd\x1b[A" + std::string(40, 'x') + "Ж"); });
  ASSERT_TRUE(s.WaitForTextAt(20, 10, "#048")) << s.Dump();
  EXPECT_EQ(s.Text(1, 10, 5), "c=134");
  // Nothing more was made of it: the next key typed is the 49th.
  s.TypeChar(U'z');
  ASSERT_TRUE(s.WaitForTextAt(20, 10, "#049")) << s.Dump();
  EXPECT_EQ(s.Text(1, 10, 5), "c=122");
}

TEST(PasteEndToEnd, EveryWayOutTurnsBracketedPasteOff) {
  struct Way {
    const char* name;
    std::vector<std::string> args;
    int signal;  // 0: Ctrl-D ends it
  };
  const Way ways[] = {
      {"normal end", {}, 0},    {"run-time error", {"runerror=203"}, 0},
      {"SIGTERM", {}, SIGTERM}, {"SIGHUP", {}, SIGHUP},
      {"SIGQUIT", {}, SIGQUIT}, {"SIGSEGV", {}, SIGSEGV},
      {"SIGABRT", {}, SIGABRT},
  };
  for (const Way& w : ways) {
    Session s(Echo(w.args));
    ASSERT_TRUE(EchoReady(s)) << w.name << "\n" << s.Dump();
    if (w.signal != 0)
      s.Signal(w.signal);
    else
      s.TypeChar(U'd', e2e::kCtrl);
    ASSERT_TRUE(s.WaitExit()) << w.name;
    EXPECT_TRUE(e2e::GaveTheTerminalBack(s)) << w.name;
  }
}

// ---- The installer ------------------------------------------------------------

using testsupport::ReadBytes;

// The options screen's rows are on screen rows 12, 14, ..., 20; the chosen
// one on paper 19 (yellow on blue in the terminal's palette).
constexpr int kChosenPaper = 19;
int ChosenOptionRow(Session& s) {
  for (int row = 1; row <= 5; ++row)
    if (s.Cell(20, 10 + 2 * row).paper == kChosenPaper) return row;
  return 0;
}

class TypeAheadInstallerE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dist_);
    fs::create_directories(c_);
    for (const std::string_view name : testsupport::kInstallerFiles)
      testsupport::WriteBytes(dist_ / name, "file " + std::string(name));
    fs::copy_file(INSTALLER_PICTURE, dist_ / "inst_01.pic");
  }

  // Started, and on to the options screen: a key ends the opening picture
  // (one that comes while it is still being drawn is discarded: then the
  // next), Enter continues past the confirmation.
  std::unique_ptr<Session> ToOptions() {
    e2e::SessionOptions o;
    o.working_directory = dist_;
    o.env = {{"KVALIKS_DRIVE_C", c_.string()}, {"XDG_DATA_HOME", (root_ / "share").string()}};
    auto s = std::make_unique<Session>(std::vector<std::string>{INSTALLER_PATH}, o);
    bool confirmation = false;
    for (int attempt = 0; attempt < 50 && !confirmation && s->Running(); ++attempt) {
      s->Press(e2e::Key::kTab);
      confirmation = s->WaitForTextAt(26, 13, " Продолжить ", e2e::Ms(400));
    }
    if (!confirmation) return s;
    s->Press(e2e::Key::kEnter);
    s->WaitForTextAt(1, 25, "F2-Начать уст.");
    return s;
  }

  testsupport::ScratchDir scratch_{"type-ahead-e2e"};
  fs::path root_ = scratch_.path(), dist_ = root_ / "dist", c_ = root_ / "c";
};

// Forty arrow keys in one write: 15 Downs to the last row, 23 Ups to the
// first, 2 Downs to row 3. Had only the first 15 arrived, row 5 would stay.
TEST_F(TypeAheadInstallerE2E, FortyArrowKeysAtOnceMoveTheOptionsMenuFortyTimes) {
  auto s = ToOptions();
  ASSERT_TRUE(s->WaitUntil([&] { return ChosenOptionRow(*s) == 1; })) << s->Dump();
  std::string burst;
  for (int i = 0; i < 15; ++i) burst += "\x1b[B";
  for (int i = 0; i < 23; ++i) burst += "\x1b[A";
  for (int i = 0; i < 2; ++i) burst += "\x1b[B";
  WhileStopped(*s, [&] { s->Send(burst); });
  EXPECT_TRUE(s->WaitUntil([&] {
    return ChosenOptionRow(*s) == 3 && s->Contains("Введите фамилию, имя и отчество");
  })) << "row "
      << ChosenOptionRow(*s) << "\n"
      << s->Dump();
}

// A 120-character directory pasted into the user's directory prompt (the
// longest it takes), its line break as Enter: the installation goes there.
TEST_F(TypeAheadInstallerE2E, APasted120CharacterPathArrivesWhole) {
  std::string path = "c:\\PASTED";
  for (int level = 1; path.size() + 9 <= 120; ++level)
    path += "\\LEVEL" + std::to_string(100 + level);
  const std::size_t fill = 120 - path.size() - 1;
  path += '\\';
  path.append(fill, 'Z');
  ASSERT_EQ(path.size(), 120u);
  auto s = ToOptions();
  ASSERT_TRUE(s->WaitForTextAt(1, 25, "F2-Начать уст.")) << s->Dump();
  s->Send("\x1b[B\x1b[B\x1b[B\x1b[B\r");
  ASSERT_TRUE(s->WaitForText("Введите путь к каталогу пользователя:")) << s->Dump();
  WhileStopped(*s, [&] { s->Paste(path + "\r\n"); });
  ASSERT_TRUE(s->WaitForTextAt(51, 20, path.substr(0, 18) + "◄")) << s->Dump();
  s->Press(e2e::Key::kF2);
  auto exit = s->WaitExit();
  ASSERT_TRUE(exit && exit->exited) << s->Dump();
  EXPECT_EQ(exit->code, 0);
  fs::path user = c_;
  for (std::size_t from = 3; from < path.size();) {
    const std::size_t to = std::min(path.find('\\', from), path.size());
    user /= path.substr(from, to - from);
    from = to + 1;
  }
  EXPECT_EQ(ReadBytes(user / "Prohod.exe"), "file Prohod.exe");
  EXPECT_EQ(ReadBytes(c_ / "TEST_ADM" / "dozorn.pth"), path + "\r\n" + path + "\\TestOut\r\n");
}

}  // namespace
