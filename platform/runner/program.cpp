/*
 * Runs a program from its settings to its exit code. RunProgram makes a fresh machine, loads the
 * settings, builds the front-end they name and passes it to RunProgramOn. That starts the
 * front-end, makes it the process's presenting hook for the length of the entry, and collects the
 * exit code, the error report and the exit text. Both texts are printed only after the front-end
 * has stopped.
 */
#include "platform/runner/program.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <string_view>

#include "platform/display/frontends.h"
#include "platform/display/headless/headless.h"
#include "platform/display/terminal/graphics_screen.h"
#include "platform/dos/system.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/poll.h"
#include "platform/runner/settings.h"

namespace pc {

namespace {

std::string RowText(std::span<const std::uint8_t> page, int row) {
  ShortString s;
  for (int c = 0; c < kColumns; ++c)
    s.Push(page[static_cast<std::size_t>(row) * kBytesPerRow + c * 2]);
  std::string u = s.ToUtf8();
  while (!u.empty() && u.back() == ' ') u.pop_back();
  return u;
}

// Rows of the last page that the start page did not hold, from the first such
// row to the last, so a message written before the end stays readable.
std::string LeftoverRows(std::span<const std::uint8_t> start, std::span<const std::uint8_t> end) {
  int first = -1, last = -1;
  for (int r = 0; r < kRows; ++r) {
    // Rows are compared by position and by text alone: a line that scrolled up one row counts as
    // new, a change of colour or a cleared row does not.
    std::string now = RowText(end, r);
    if (!now.empty() && now != RowText(start, r)) {
      if (first < 0) first = r;
      last = r;
    }
  }
  std::string out;
  // If only rows 3 and 5 are new, rows 3 to 5 are given, a blank row 4 as an empty line.
  for (int r = first; first >= 0 && r <= last; ++r) out += RowText(end, r) + "\n";
  return out;
}

}  // namespace

ProgramResult RunProgramOn(Frontend& frontend, std::vector<std::string> args, ProgramEntry entry) {
  Hardware& m = TheHardware();
  Process& process = TheProcess();
  process.args = std::move(args);
  process.exit_text.clear();
  ProgramResult result;
  std::string error;
  // On failure the hook still holds the front-end it had before, and Stop is not called.
  if (!frontend.Start(FrameOf(m), MachineInput(), error)) {
    result.exit_code = 1;
    result.error_report = error;
    return result;
  }
  process.frontend = &frontend;
  // After a reset the last present stands at 0 ms, so without this the first output would present
  // at once.
  NoteShown();
  // Page 0, the one shown, as it was at the start (not the whole 32 KB).
  std::array<std::uint8_t, kRows * kBytesPerRow> start_page{};
  std::copy_n(m.video.begin(), start_page.size(), start_page.begin());
  try {
    entry();
  } catch (const ProgramHalt& h) {
    result.exit_code = h.exit_code;
    result.error_report = h.message;
  } catch (const std::exception& e) {
    result.exit_code = 70;
    result.error_report = std::string("Internal error: ") + e.what();
  }
  // Goes through the hook, so it must come before the null front-end is put back.
  PresentNow();
  process.frontend = &NullFrontend();
  frontend.Stop();
  frontend.LeaveText(LeftoverRows(start_page, m.video));
  result.exit_text = std::move(process.exit_text);
  // A moved-from string has no specified content; clearing it leaves the process without old
  // words.
  process.exit_text.clear();
  return result;
}

int RunProgram(int argc, char** argv, ProgramEntry entry, TerminalGraphicsMaker graphics) {
  // Comes first because TheProcess and MouseInstallDriver need a machine, and a later reset would
  // discard the settings stored in it.
  ResetMachine();
  std::vector<std::string> args(argv, argv + argc);
  std::vector<std::string> problems;
  SettingsMap merged = LoadSettings(problems);
  if (!problems.empty()) {
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    return 2;
  }
  // Read before the map is moved into the process.
  const RunSettings settings = SettingsFrom(merged);
  TheProcess().settings = std::move(merged);
  std::unique_ptr<Frontend> frontend;
  if (settings.display == "terminal") {
    frontend = MakeTerminalFrontend(graphics ? graphics(settings.graphics, settings.graphics_scale)
                                             : nullptr);
  } else if (settings.display == "headless") {
    frontend = MakeHeadlessFrontend();
  } else if (settings.display == "window") {
    std::string why;
    frontend =
        MakeWindowFrontend(args.empty() ? std::string() : args[0], settings.full_screen, why);
    if (!frontend) {
      std::fprintf(stderr, "%s\n", why.c_str());
      return 1;
    }
  } else {
    std::fprintf(stderr, "KVALIKS_DISPLAY=%s: unknown front-end (terminal, headless, window).\n",
                 settings.display.c_str());
    return 1;
  }
  if (!frontend) {
    std::fprintf(stderr, "No front-end available.\n");
    return 1;
  }
  // Once for every front-end that has a mouse; a headless run has none.
  if (settings.display != "headless") MouseInstallDriver(settings.mouse);
  ProgramResult r = RunProgramOn(*frontend, std::move(args), entry);
  // The screen is given back by now: the words come after everything else.
  if (!r.exit_text.empty()) {
    // Written by length with no newline added, and flushed so that it comes out ahead of the error
    // report on stderr.
    std::fwrite(r.exit_text.data(), 1, r.exit_text.size(), stdout);
    std::fflush(stdout);
  }
  if (!r.error_report.empty()) std::fprintf(stderr, "%s\n", r.error_report.c_str());
  return r.exit_code;
}

}  // namespace pc
