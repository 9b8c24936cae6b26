// The window front-end of the real binary where no display can be had: the
// program says so on standard error in our one line, with nothing from SDL or
// the libraries SDL would probe, and fails.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

extern char** environ;

namespace {

struct Outcome {
  int status = -1;
  std::string err;
};

// Runs Karvelo with the test's environment less every variable that names a
// display or a runtime directory, plus `extra`; standard input and output
// are /dev/null, standard error is read through a pipe.
Outcome RunKarvelo(const std::map<std::string, std::string>& extra, const std::string& settings) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv(*e);
    const auto eq = kv.find('=');
    if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"})
    env.erase(name);
  env["KVALIKS_DISPLAY"] = "window";
  env["KVALIKS_SYSTEM_SETTINGS"] = settings + "/none";
  env["XDG_CONFIG_HOME"] = settings;
  for (const auto& [k, v] : extra) env[k] = v;
  std::vector<std::string> strings;
  for (const auto& [k, v] : env) strings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& s : strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  Outcome run;
  int err[2];
  if (pipe(err) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  std::string path = KARVELO_PATH;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  if (spawned == 0) {
    char buf[256];
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;)
      run.err.append(buf, static_cast<std::size_t>(n));
    waitpid(pid, &run.status, 0);
  }
  close(err[0]);
  return run;
}

TEST(WindowEndToEnd, WithoutADisplayOnlyOurMessage) {
  testsupport::ScratchDir settings{"window-e2e"};
  const std::vector<std::map<std::string, std::string>> environments = {
      {},                                         // nothing names a display
      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}  // empty names count as none
  };
  for (const auto& extra : environments) {
    const Outcome run = RunKarvelo(extra, settings.path().string());
    SCOPED_TRACE(extra.empty() ? "unset" : "empty");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_NE(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.err,
              "No display to open a window on. Use KVALIKS_DISPLAY=terminal in a terminal.\n");
  }
}

}  // namespace
