// The state of the machine that our platform stands in for, in three parts:
// - Hardware: the PC (text video memory, the BIOS data the programs touch,
//   the cursor, the mouse driver, EGA and the graphics library, the clock
//   and the speaker log);
// - PresentSchedule: when the machine's state is presented (platform/poll.h);
// - Process: the running program's command line, heap, front-end hook and
//   the words it leaves for after its end.
// One instance of each per process, made by ResetMachine(): the runner does it
// when a program starts, tests and tools before they use the machine. Nothing
// makes a machine behind their back: using one before ResetMachine() is a
// fault of the caller, reported and stopped at once.
//
// Libraries reach this state only through the service headers (text/, input/,
// dos/). A front-end is given the frame record of the hardware (FrameOf,
// platform/frame.h) and an input sink to feed (platform/frontend.h).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/host_error.h"
#include "platform/frame.h"
#include "platform/graph/state.h"

namespace pc {

class Frontend;
Frontend& NullFrontend();  // platform/frontend.h

// Text video memory from B800:0000 to the end of the page segment (B800:7FFF):
// eight 4 KB pages. Page 0 is what the screen shows (kColumns x kRows cells,
// platform/frame.h).
inline constexpr std::size_t kTextMemorySize = 0x8000;

struct ToneEvent {
  unsigned frequency_hz;
  unsigned duration_ms;
};

struct MouseChange {
  int x;  // driver units
  int y;
  unsigned buttons;        // bit 0 left, bit 1 right, bit 2 middle
  std::uint64_t tick = 0;  // the poll tick it arrived in
};

struct MouseDriverState {
  bool installed = false;
  int show_counter = -1;  // visible while 0
  int x = 0;              // driver units (640 x 200 in text mode)
  int y = 0;
  unsigned buttons = 0;
  std::deque<MouseChange> queue;      // changes not yet seen by the program
  std::uint64_t applied_at_tick = 0;  // poll tick of the last applied change
  std::uint64_t queried_at_tick = 0;  // poll tick of the program's last query
};

struct ConsoleState {
  std::uint8_t text_attr = 0x07;
  // Output window, 0-based inclusive screen coordinates.
  int win_left = 0, win_top = 0, win_right = kColumns - 1, win_bottom = kRows - 1;
};

// The PC itself: what a program's writes and reads reach and what a
// front-end shows.
struct Hardware {
  std::array<std::uint8_t, kTextMemorySize> video{};
  std::uint64_t video_generation = 0;  // bumped by every change the screen may show

  // BIOS data area 0040:0000-0040:00FF (keyboard buffer pointers at 1Ah, 1Ch,
  // buffer at 1Eh-3Dh).
  std::array<std::uint8_t, 256> bios_data{};
  int pending_scan = -1;  // the scan code ReadKey returns after a 0
  // Keys that arrived while the type-ahead buffer was full, oldest first, as
  // character | scan << 8; they move into the buffer as the program takes
  // keys (platform/input/keyboard.h).
  std::deque<std::uint16_t> pending_keys;
  bool pending_keys_overflowed = false;  // the bell rang for this burst of drops

  // BIOS cursor of page 0: 0-based position and the raw shape registers.
  int cursor_col = 0, cursor_row = 0;
  std::uint8_t cursor_start = 6, cursor_end = 7;

  ConsoleState console;
  MouseDriverState mouse;

  bool ctrl_break_check = true;
  bool graphics_active = false;  // set by the graphics library; text mode when false
  GraphState graph;              // EGA planes and registers, graphics library state

  // Clock: real (steady clock + local time of day) or virtual (tests).
  bool virtual_clock = false;
  std::chrono::milliseconds virtual_ms_since_midnight{0};

  std::vector<ToneEvent> tone_log;  // every tone the speaker played
};

// When presenting happens (platform/poll.h): the moments of the last
// presents and polls. Only poll.cpp writes it.
struct PresentSchedule {
  std::chrono::steady_clock::time_point last_present{};
  std::int64_t last_output_present_ms = 0;  // coarse monotonic clock: the last present
  std::chrono::steady_clock::time_point last_empty_key_test{};
  bool last_poll_was_empty_key_test = false;
  bool output_since_key_test = false;          // console output since the last empty keyboard test
  std::uint64_t key_test_generation = 0;       // DisplayGeneration at the last empty keyboard test
  std::uint64_t poll_tick = 0;                 // one per keyboard test; paces the mouse queue
  std::uint64_t presented_generation = ~0ull;  // DisplayGeneration at the last present
};

// The running program: its command line, its heap, and the front-end that
// shows the machine while it runs.
struct Process {
  std::vector<std::string> args;  // host command line (UTF-8), args[0] the program

  std::size_t heap_in_use = 0;
  std::size_t heap_limit = 400 * 1024;

  // The presenting hook: set by the runner for the length of a run, filled
  // in by a front-end (platform/frontend.h). Not owned; never null: the null
  // front-end while nothing shows the machine.
  Frontend* frontend = &NullFrontend();

  // The merged settings (platform/runner/settings.h), handed over by the
  // runner once at start; nullopt when nothing was, and then the DOS layer
  // reads the environment at each access.
  std::optional<std::map<std::string, std::string, std::less<>>> settings;

  // What the program leaves for its user's terminal after its end
  // (platform/dos/exit_text.h); the runner writes it out.
  std::string exit_text;

  // The host's reason behind the latest failure under the file services
  // (platform/dos/host_error.h).
  HostError latest_host_error;
};

// Changes whenever anything a front-end shows changes: the text page, the
// cursor, the pointer, the graphics planes, the shown page and the mode.
inline std::uint64_t DisplayGeneration(const Hardware& m) {
  return m.video_generation + m.graph.ega.generation;
}

// What a front-end shows of the hardware (platform/frame.h): its text page,
// cursor, pointer, mode, visual page and palette. The page views the
// hardware's planes.
DisplayFrame FrameOf(const Hardware& hardware);

// The three parts together.
struct Machine {
  Hardware hardware;
  PresentSchedule schedule;
  Process process;
};

// A fresh machine: blank text page (blanks, light grey on black), empty
// buffers, cursor at the top left with the text mode's own shape, no mouse
// driver; a new schedule and an empty process.
void ResetMachine();

namespace detail {
extern Machine* g_machine;  // set by ResetMachine; the machine lives until the next reset
// Names the fault on stderr and aborts.
[[noreturn]] void MachineNotReset();
inline Machine& TheMachine() {
  if (!g_machine) [[unlikely]]
    MachineNotReset();
  return *g_machine;
}
}  // namespace detail

inline Hardware& TheHardware() {
  return detail::TheMachine().hardware;
}
inline PresentSchedule& ThePresentSchedule() {
  return detail::TheMachine().schedule;
}
inline Process& TheProcess() {
  return detail::TheMachine().process;
}

}  // namespace pc
