/*
 * Lays out scratch directories as the teacher's disk and the floppies, maps drives onto them
 * through the environment, and steps a session from menu to exit.
 */
#include "tests/e2e/karvelo_sandbox.h"

#include "tests/e2e/given_back.h"
#include "tests/support/files.h"

namespace e2e {

namespace fs = std::filesystem;

KarveloSandbox::KarveloSandbox(const std::string& name, int floppies) : scratch_(name) {
  fs::create_directories(teacher_);
  for (int n = 1; n <= floppies; ++n) fs::create_directories(Floppy(n));
}

fs::path KarveloSandbox::Floppy(int n) const {
  // Floppy 1 has no number: 1 gives "floppy", 2 gives "floppy2".
  return root_ / (n == 1 ? std::string("floppy") : "floppy" + std::to_string(n));
}

void KarveloSandbox::WritePathFile(const std::string& contents) const {
  testsupport::WriteBytes(teacher_ / "dozorn.pth", contents);
}

SessionOptions KarveloSandbox::KarveloOptions(int floppy, SessionOptions o) const {
  // Replaces any directory the caller set, as dozorn.pth is written here.
  o.working_directory = teacher_;
  o.env.emplace_back("KVALIKS_DRIVE_A", Floppy(floppy).string());
  o.env.emplace_back("KVALIKS_DRIVE_C", (root_ / "c").string());
  return o;
}

bool KarveloSandbox::AtMenu(Session& s) {
  return s.WaitForTextAt(7, 25, "Для выхода из утилиты");
}

bool KarveloSandbox::TransferDone(Session& s, const fs::path& floppy_file, Ms timeout) {
  // A floppy file that cannot be deleted never meets this; wait for its message instead.
  return s.WaitUntil([&] { return !fs::exists(floppy_file) && s.Text(1, 2, 3) == "▒▒▒"; }, timeout);
}

::testing::AssertionResult KarveloSandbox::EndWork(Session& s) {
  // Esc only selects the exit button; Enter then presses it.
  s.Press(Key::kEsc);
  s.Press(Key::kEnter);
  return EndedWithTheTerminalBack(s, 0);
}

}  // namespace e2e
