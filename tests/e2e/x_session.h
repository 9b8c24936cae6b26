// A virtual X server (Xvfb) for the window front-end's tests, and the X
// tools that act as the user on it: xdotool for keys and clicks, xclip for
// the clipboard and the selection (scripts/setup.sh installs all three).
//
//   xvfb::Server x(1024, 768);           // DISPLAY names it while it lives
//   xvfb::SelectionOwner c("clipboard", "text");
//   xvfb::Run({"xdotool", "key", "ctrl+shift+v"});
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/env.h"

namespace xvfb {

// The tools of the list that are not installed, by name; empty when all are.
std::string MissingTools(const std::vector<std::string>& tools);

// A tool run to its end with the process's environment: its standard output,
// and its exit status (-1 when it could not run or did not exit).
struct Ran {
  std::string out;
  int status = -1;
};
Ran Run(const std::vector<std::string>& argv);

class Server {
 public:
  // Starts Xvfb on a free display with one screen of the size; DISPLAY names
  // it (and WAYLAND_DISPLAY names nothing) for the process and its children
  // while the server lives.
  Server(int width, int height);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Empty when the server did not start.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::optional<testsupport::ScopedEnv> display_env_, wayland_env_;
};

// An xclip that owns a selection ("clipboard" or "primary") with the text
// until it goes: any program that asks for that selection gets the text.
class SelectionOwner {
 public:
  SelectionOwner(const std::string& selection, const std::string& text);
  ~SelectionOwner();
  SelectionOwner(const SelectionOwner&) = delete;
  SelectionOwner& operator=(const SelectionOwner&) = delete;

  // Whether the selection gives the text (asked as another program would).
  bool Owns() const { return owns_; }

 private:
  pid_t pid_ = -1;
  bool owns_ = false;
};

}  // namespace xvfb
