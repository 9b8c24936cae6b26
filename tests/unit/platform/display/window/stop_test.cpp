// The window front-end on SDL's dummy video driver, ended from outside: each
// stop signal ends the program at its next poll with 128 + signal, and a
// window closed while the program draws for a long time without polling ends
// it at a stop point of the drawing.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/display/window/window.h"
#include "platform/dos/system.h"
#include "platform/graph/graph.h"
#include "platform/input/keyboard.h"
#include "platform/machine.h"
#include "platform/poll.h"
#include "platform/runner/program.h"
#include "platform/runner/settings.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;

class WindowStop : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    pc::RequestStop(0);
  }
  void TearDown() override { pc::RequestStop(0); }
  pc::ProgramResult Run(pc::ProgramEntry entry) {
    pc::win::WindowFrontend window;
    pc::InstallMouseAsSet();
    return pc::RunProgramOn(window, {"stop_test"}, entry);
  }

  testsupport::ScratchDir scratch_{"window-stop"};
  fs::path dir_ = scratch_.path();
  testsupport::ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"}, audio_{"SDL_AUDIODRIVER", "disk"},
      audio_file_{"SDL_DISKAUDIOFILE", (dir_ / "audio.raw").string()};
};

int g_signal = 0;

// Raises a signal at itself, then waits for a key.
void SignalThenWait() {
  raise(g_signal);
  for (;;) pc::KeyPressed();
}

TEST_F(WindowStop, EachStopSignalEndsTheProgramAtItsNextPoll) {
  for (int sig : {SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                  SIGRTMIN}) {
    pc::ResetMachine();
    g_signal = sig;
    const pc::ProgramResult r = Run(SignalThenWait);
    EXPECT_EQ(r.exit_code, 128 + sig) << "signal " << sig;
  }
}

fs::path g_graphics_dir;
bool g_drew_to_the_end = false;

// Starts graphics, has the window closed, then draws for up to 20 s without
// polling.
void DrawAfterTheWindowCloses() {
  int driver = pc::kDetect, mode = 0;
  pc::InitGraph(driver, mode, pc::ShortString(g_graphics_dir.string()));
  if (pc::GraphResult() != pc::kGrOk) pc::Halt(2);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int i = 0; std::chrono::steady_clock::now() < until; ++i)
    pc::Line(0, i % 350, 639, 349 - i % 350);
  g_drew_to_the_end = true;
}

TEST_F(WindowStop, ClosingTheWindowEndsLongDrawingAtAStopPoint) {
  g_graphics_dir = dir_;
  testsupport::WriteBytes(dir_ / "EgaVga.Bgi", "marker");
  g_drew_to_the_end = false;
  const pc::ProgramResult r = Run(DrawAfterTheWindowCloses);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(g_drew_to_the_end);
}

}  // namespace
