#include "tests/e2e/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

extern char** environ;

namespace xvfb {

namespace {

// Standard input and output of a child: the file descriptors to take over
// (-1: /dev/null); standard error goes to /dev/null. The test's pipes are
// made close-on-exec, so that a child holds no other end of them (an xclip
// holding the writing end of its input would wait for its end for ever).
pid_t Spawn(const std::vector<std::string>& argv, int in, int out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in >= 0)
    posix_spawn_file_actions_adddup2(&actions, in, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (out >= 0)
    posix_spawn_file_actions_adddup2(&actions, out, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

}  // namespace

std::string MissingTools(const std::vector<std::string>& tools) {
  std::string missing;
  const char* path = std::getenv("PATH");
  for (const std::string& tool : tools) {
    bool found = false;
    std::stringstream dirs(path ? path : "");
    for (std::string dir; !found && std::getline(dirs, dir, ':');)
      found = !dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0;
    if (!found) missing += (missing.empty() ? "" : ", ") + tool;
  }
  return missing;
}

Ran Run(const std::vector<std::string>& argv) {
  Ran ran;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return ran;
  const pid_t pid = Spawn(argv, -1, out[1]);
  close(out[1]);
  char buf[512];
  for (ssize_t n; pid > 0 && (n = read(out[0], buf, sizeof buf)) > 0;)
    ran.out.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    ran.status = WEXITSTATUS(status);
  return ran;
}

Server::Server(int width, int height) {
  // Xvfb picks a free display and writes its number to the descriptor.
  int number[2];
  if (pipe2(number, O_CLOEXEC) != 0) return;
  fcntl(number[1], F_SETFD, 0);  // the server's end stays open in it
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(number[1]), "-screen", "0", screen,
                "-nolisten", "tcp", "-noreset"},
               -1, -1);
  close(number[1]);
  std::string digits;
  pollfd p{number[0], POLLIN, 0};
  while (pid_ > 0 && poll(&p, 1, 20000) == 1) {
    char c = 0;
    if (read(number[0], &c, 1) != 1 || c == '\n') break;
    digits += c;
  }
  close(number[0]);
  if (digits.empty()) {
    Stop(pid_);
    pid_ = -1;
    return;
  }
  display_ = ":" + digits;
  display_env_.emplace("DISPLAY", display_);
  wayland_env_.emplace("WAYLAND_DISPLAY", std::nullopt);
}

Server::~Server() {
  Stop(pid_);
}

SelectionOwner::SelectionOwner(const std::string& selection, const std::string& text) {
  int in[2];
  if (pipe2(in, O_CLOEXEC) != 0) return;
  // -quiet keeps xclip in the foreground, so that it can be stopped.
  pid_ = Spawn({"xclip", "-quiet", "-selection", selection, "-in"}, in[0], -1);
  close(in[0]);
  for (std::size_t done = 0; pid_ > 0 && done < text.size();) {
    const ssize_t n = write(in[1], text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(in[1]);
  // xclip takes the selection once it has read the text.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pid_ > 0 && !owns_ && std::chrono::steady_clock::now() < until) {
    owns_ = Run({"xclip", "-selection", selection, "-out"}).out == text;
    if (!owns_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

SelectionOwner::~SelectionOwner() {
  Stop(pid_);
}

}  // namespace xvfb
