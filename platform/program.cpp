/*
 * Runs a program's entry on a front-end and turns the way it ends into an exit code and a report.
 * RunProgram picks the front-end from the environment and passes it to RunProgramOn, which starts
 * it, hooks it into the machine and calls the entry. The page copied before the entry is compared
 * with the page after it, and the rows that differ go to the front-end once it has stopped.
 */
#include "platform/program.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "platform/display/headless.h"
#include "platform/display/poll.h"
#include "platform/dos/system.h"
#include "platform/machine.h"

namespace pc {

namespace {

// Characters stand at even bytes, each followed by its attribute, so column 5 of row 0 is byte 10.
// Trailing blanks are dropped, which makes a blank row an empty string.
std::string RowText(const std::array<std::uint8_t, kTextMemorySize>& video, int row) {
  ShortString s;
  for (int c = 0; c < kColumns; ++c) s.Push(video[static_cast<std::size_t>(row) * kBytesPerRow + c * 2]);
  std::string u = s.ToUtf8();
  while (!u.empty() && u.back() == ' ') u.pop_back();
  return u;
}

// Rows of the last page that the start page did not hold, from the first such
// row to the last, so a message written before the end stays readable.
std::string LeftoverRows(const std::array<std::uint8_t, kTextMemorySize>& start,
                         const std::array<std::uint8_t, kTextMemorySize>& end) {
  int first = -1, last = -1;
  for (int r = 0; r < kRows; ++r) {
    std::string now = RowText(end, r);
    if (!now.empty() && now != RowText(start, r)) {
      if (first < 0) first = r;
      last = r;
    }
  }
  std::string out;
  // With rows 3 and 5 new, row 4 comes along even if unchanged. With no new row, first stays -1
  // and the test on it keeps row -1 from being read.
  for (int r = first; first >= 0 && r <= last; ++r) out += RowText(end, r) + "\n";
  return out;
}

}  // namespace

ProgramResult RunProgramOn(Frontend& frontend, std::vector<std::string> args, ProgramEntry entry) {
  Machine& m = TheMachine();
  m.args = std::move(args);
  ProgramResult result;
  std::string error;
  if (!frontend.Start(error)) {
    result.exit_code = 1;
    result.error_report = error;
    return result;
  }
  m.frontend = &frontend;
  // A copy, not a reference: the entry writes to the same memory.
  const auto start_page = m.video;
  try {
    entry();
  } catch (const ProgramHalt& h) {
    result.exit_code = h.exit_code;
    result.error_report = h.message;
  } catch (const std::exception& e) {
    result.exit_code = 70;
    result.error_report = std::string("Internal error: ") + e.what();
  }
  PresentNow();
  m.frontend = nullptr;
  frontend.Stop();
  frontend.LeaveText(LeftoverRows(start_page, m.video));
  return result;
}

int RunProgram(int argc, char** argv, ProgramEntry entry) {
  std::vector<std::string> args(argv, argv + argc);
  const char* display = std::getenv("KVALIKS_DISPLAY");
  std::string_view name = display && *display ? display : "terminal";
  std::unique_ptr<Frontend> frontend;
  if (name == "terminal") {
    frontend = MakeTerminalFrontend();
  } else if (name == "headless") {
    frontend = MakeHeadlessFrontend();
  } else if (name == "window") {
    frontend = MakeWindowFrontend();
    if (!frontend) {
      std::fprintf(stderr, "The window front-end is not part of this build.\n");
      return 1;
    }
  } else {
    std::fprintf(stderr, "KVALIKS_DISPLAY=%s: unknown front-end (terminal, headless, window).\n",
                 display);
    return 1;
  }
  if (!frontend) {
    std::fprintf(stderr, "No front-end available.\n");
    return 1;
  }
  ProgramResult r = RunProgramOn(*frontend, std::move(args), entry);
  if (!r.error_report.empty()) std::fprintf(stderr, "%s\n", r.error_report.c_str());
  return r.exit_code;
}

}  // namespace pc
