// The real binaries ended from outside while they work: SIGTERM while the
// installer draws a picture made to cost minutes, SIGTERM while Karvelo reads
// a path file of hundreds of gigabytes without a line end (sparse, so it
// costs no disk), and every signal whose default action would end Karvelo at
// its menu. Each ends the program promptly (a wait that gives up after 10 s
// tells "promptly" from the minutes the work would take) with the terminal
// given back. And the signals of job control under a shell that has it:
// SIGTTOU or SIGTTIN sent to Karvelo in the foreground stop it as Ctrl-Z
// does, the terminal given back; continued in the background, Karvelo waits
// stopped until it is brought to the foreground.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/given_back.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/karvelo_sandbox.h"
#include "tests/support/costly_font.h"
#include "tests/support/files.h"
#include "tools/picture/picture_text.h"

namespace {

namespace fs = std::filesystem;
using e2e::Session;

constexpr e2e::Ms kPromptly{10000};

using testsupport::WriteBytes;

// Fields of /proc/PID/stat after the command's name: state, parent, ...;
// empty when the process is gone.
std::vector<std::string> StatFields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto paren = stat.rfind(')');
  if (paren == std::string::npos) return {};
  std::istringstream fields(stat.substr(paren + 2));
  std::vector<std::string> out;
  for (std::string f; fields >> f;) out.push_back(f);
  return out;
}

// A child of parent running Karvelo; 0 while there is none.
pid_t KarveloChildOf(pid_t parent) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    std::getline(comm, command);
    const auto fields = StatFields(pid);
    if (command == "Karvelo" && fields.size() > 1 && fields[1] == std::to_string(parent))
      return pid;
  }
  return 0;
}

// The CPU time the process has used so far, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto paren = stat.rfind(')');
  if (paren == std::string::npos) return 0;
  std::istringstream fields(stat.substr(paren + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;  // state .. cmajflt
  long user = 0, system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Waits until the program has used a third of a second of CPU time: it is
// busy with the work the test is about.
bool Busy(Session& s) {
  return s.WaitUntil([&] { return CpuSeconds(s.Pid()) >= 0.33; });
}

class SignalsE2E : public e2e::KarveloSandbox {
 protected:
  SignalsE2E() : KarveloSandbox("signals-e2e") { fs::create_directories(Root() / "dist"); }
  std::unique_ptr<Session> Karvelo(std::vector<std::pair<std::string, std::string>> env = {}) {
    e2e::SessionOptions o;
    o.env = std::move(env);
    return std::make_unique<Session>(std::vector<std::string>{KARVELO_PATH, "a:"},
                                     KarveloOptions(1, std::move(o)));
  }

  // Karvelo run by a shell with job control, which writes what it does
  // after each command; the shell leads the terminal's session, Karvelo is
  // a job of its own.
  std::unique_ptr<Session> KarveloUnderAShell(const std::string& script) {
    return std::make_unique<Session>(
        std::vector<std::string>{"/bin/sh", "-c", "set -m\n" + script, "sh", KARVELO_PATH},
        KarveloOptions());
  }

  // A path file of 256 GB of zeros: no line end anywhere.
  void HugePathFile() {
    const fs::path p = Teacher() / "dozorn.pth";
    WriteBytes(p, "");
    ASSERT_EQ(truncate(p.c_str(), off_t{256} << 30), 0) << "a sparse file of 256 GB";
  }
};

TEST_F(SignalsE2E, EverySignalThatWouldEndKarveloAtItsMenuGivesTheTerminalBack) {
  WritePathFile();
  for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
                  SIGPWR, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE("signal " + std::to_string(sig));
    auto s = Karvelo();
    ASSERT_TRUE(AtMenu(*s)) << s->Dump();
    s->Signal(sig);
    EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 128 + sig, kPromptly));
  }
}

TEST_F(SignalsE2E, SigtermWhileKarveloReadsAHugePathFileWithoutALineEnd) {
  HugePathFile();
  auto s = Karvelo();
  ASSERT_TRUE(Busy(*s)) << s->Dump();
  ASSERT_TRUE(s->Running());
  s->Signal(SIGTERM);
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(*s, 128 + SIGTERM, kPromptly));
}

// KVALIKS_DISPLAY=headless: no terminal to give back, and the run still
// ends at the signal, not after the file.
TEST_F(SignalsE2E, HeadlessKarveloReadingAHugePathFileEndsAtASignal) {
  HugePathFile();
  auto s = Karvelo({{"KVALIKS_DISPLAY", "headless"}});
  ASSERT_TRUE(Busy(*s)) << s->Dump();
  s->Signal(SIGUSR1);
  auto exit = s->WaitExit(kPromptly);
  ASSERT_TRUE(exit) << "still running after 10 s";
  EXPECT_TRUE(exit->exited);
  EXPECT_EQ(exit->code, 128 + SIGUSR1);
}

// 5,000 texts of 255 characters in a font of 4,095 strokes a character: a
// billion lines, minutes of drawing were it not for the picture's budget.
TEST_F(SignalsE2E, SigtermWhileTheInstallerDrawsACostlyPictureGivesTheTerminalBack) {
  const fs::path dist = Root() / "dist";
  WriteBytes(dist / "EgaVga.Bgi", "marker");
  const auto font = testfonts::CostlyFontBytes(4095);
  WriteBytes(dist / "Litt.Chr", std::string(font.begin(), font.end()));
  std::string source = "version 1.00\nfont 1 0 0\n";
  for (int i = 0; i < 5000; ++i)
    source += "text " + std::to_string(i % 100) + " " + std::to_string(20 + i % 300) + " \"" +
              std::string(255, 'W') + "\"\n";
  const pictext::CompileResult picture = pictext::CompilePicture(source);
  ASSERT_TRUE(picture.ok) << picture.error;
  WriteBytes(dist / "inst_01.pic", std::string(picture.bytes.begin(), picture.bytes.end()));

  e2e::SessionOptions o;
  o.working_directory = dist;
  o.env = {{"KVALIKS_DRIVE_C", (Root() / "c").string()}};
  Session s({INSTALLER_PATH}, o);
  ASSERT_TRUE(Busy(s)) << s.Dump();
  ASSERT_TRUE(s.Running());
  s.Signal(SIGTERM);
  EXPECT_TRUE(e2e::EndedWithTheTerminalBack(s, 128 + SIGTERM, kPromptly)) << s.Dump();
}

// Waits until the process is stopped.
bool Stopped(Session& s, pid_t pid) {
  return s.WaitUntil([&] {
    const auto fields = StatFields(pid);
    return !fields.empty() && fields[0] == "T";
  });
}

// Back at the menu after fg, then ended as usual, with the shell told 0.
::testing::AssertionResult TakenAgainAndEnded(Session& s) {
  if (!s.WaitUntil([&] { return s.State().alternate_screen && s.State().mouse_mode != 0; }) ||
      !s.WaitForTextAt(7, 25, "Для выхода из утилиты"))
    return ::testing::AssertionFailure() << "the terminal not taken again\n" << s.Dump();
  s.Press(e2e::Key::kEsc);
  s.Press(e2e::Key::kEnter);
  if (!s.WaitForText("ended 0")) return ::testing::AssertionFailure() << s.Dump();
  return ::testing::AssertionSuccess();
}

TEST_F(SignalsE2E, SigttouOrSigttinInTheForegroundStopsKarveloWithTheTerminalGivenBack) {
  WritePathFile();
  for (int sig : {SIGTTOU, SIGTTIN}) {
    SCOPED_TRACE("signal " + std::to_string(sig));
    auto s =
        KarveloUnderAShell("\"$1\" a:\necho stopped\nread line\nfg >/dev/null\necho ended $?\n");
    ASSERT_TRUE(AtMenu(*s)) << s->Dump();
    pid_t karvelo = 0;
    ASSERT_TRUE(s->WaitUntil([&] { return (karvelo = KarveloChildOf(s->Pid())) != 0; }));
    kill(karvelo, sig);
    ASSERT_TRUE(Stopped(*s, karvelo)) << s->Dump();
    ASSERT_TRUE(e2e::GaveTheTerminalBack(*s));
    s->Press(e2e::Key::kEnter);  // the shell's read: fg
    EXPECT_TRUE(TakenAgainAndEnded(*s));
  }
}

// Ctrl-Z, then bg: Karvelo would take the terminal back, which the shell
// holds; it stops again (rather than trying without end) and waits for fg.
TEST_F(SignalsE2E, ContinuedInTheBackgroundKarveloWaitsStoppedForTheForeground) {
  WritePathFile();
  auto s = KarveloUnderAShell(
      "\"$1\" a:\necho stopped\nbg >/dev/null\necho in the background\nread line\n"
      "fg >/dev/null\necho ended $?\n");
  ASSERT_TRUE(AtMenu(*s)) << s->Dump();
  pid_t karvelo = 0;
  ASSERT_TRUE(s->WaitUntil([&] { return (karvelo = KarveloChildOf(s->Pid())) != 0; }));
  kill(karvelo, SIGTSTP);
  ASSERT_TRUE(s->WaitForText("in the background")) << s->Dump();
  ASSERT_TRUE(Stopped(*s, karvelo)) << s->Dump();
  ASSERT_TRUE(e2e::GaveTheTerminalBack(*s));
  s->Press(e2e::Key::kEnter);  // the shell's read: fg
  EXPECT_TRUE(TakenAgainAndEnded(*s));
}

}  // namespace
