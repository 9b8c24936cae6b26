/*
 * Builds the scratch distribution and drives the installer through it by scripted keys. SetUp
 * writes the files and enters their directory; the free functions then append steps to a scenario
 * and return it, so they can be chained in the order the screens appear. Nothing happens until Run
 * plays the scenario against the real InstallerMain.
 */
#include "fixture.h"

#include "installer/installer.h"
#include "platform/cp866.h"
#include "platform/text/console.h"

namespace installer_test {

namespace keys = pc::keys;

std::string Installer::Contents(int row) const {
  // Rows differ in contents and in size; row 1 spans two blocks.
  const std::size_t size = row == 1 ? 70000 : static_cast<std::size_t>(row) * 37;
  std::string bytes(size, '\0');
  // The term i * 7 alone repeats every 256 bytes; i / 253 shifts the pattern, so that bytes 256
  // apart differ. Row 2 is 74 bytes long and begins with 58, 65, 72.
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((row * 29 + i * 7 + i / 253) & 0xFF);
  return bytes;
}

void Installer::SetUp() {
  fs::create_directories(dist);
  fs::create_directories(drive_c);
  for (int row = 1; row <= testsupport::kInstallerRows; ++row)
    WriteBytes(dist / InstallerFile(row), Contents(row));
  fs::copy_file(INSTALLER_TEST_PICTURE, dist / "inst_01.pic");
  // Entered last, as the directory must exist first.
  cwd_.emplace(dist);
}

fs::path Installer::OnC(const std::string& dos_dir) const {
  fs::path p = drive_c;
  std::string part;
  // The added backslash closes the last part: TEST_ADM\X gives c/TEST_ADM/X. Empty parts are
  // skipped, so an empty name gives drive_c itself.
  for (char ch : dos_dir + "\\") {
    if (ch == '\\') {
      if (!part.empty()) p /= part;
      part.clear();
    } else {
      part += ch;
    }
  }
  return p;
}

namespace {
void StartScreenThenInstaller() {
  pc::ConsoleWrite(pc::ShortString::FromUtf8(kStartLine));
  installer::InstallerMain();
}
}  // namespace

pc::HeadlessRun Installer::Run(const pc::Scenario& scenario) {
  return pc::RunHeadless(StartScreenThenInstaller, {"installer"}, scenario);
}

pc::Scenario& ToConfirmation(pc::Scenario& s) {
  return s.Pass(std::chrono::milliseconds(300)).Press(keys::kSpace).WaitFor(" ПРЕДУПРЕЖДЕНИЕ ");
}

pc::Scenario& ToOptions(pc::Scenario& s) {
  return ToConfirmation(s).Press(keys::kEnter).WaitFor("F10-Выход");
}

pc::Scenario& EditRow(pc::Scenario& s, int row, const std::string& text, int from_row) {
  // At most one of the two loops runs; from row 1 to row 4 it is three Downs. Rows 1 and 2 switch
  // on Enter without a prompt, so only rows 3 to 5 suit this function.
  for (int r = from_row; r < row; ++r) s.Press(keys::kDown);
  for (int r = from_row; r > row; --r) s.Press(keys::kUp);
  s.Press(keys::kEnter).WaitFor(row == 3 ? "Введите Ваше имя" : "Введите путь");
  return s.Type(text).Press(keys::kEnter);
}

pc::Scenario& Install(pc::Scenario& s) {
  return s.Press(keys::F(2));
}

pc::Scenario& UntilTheEnd(pc::Scenario& s) {
  return s.Pass(std::chrono::hours(5));
}

pc::Scenario& Dismiss(pc::Scenario& s) {
  return s.Pass(std::chrono::milliseconds(200)).Press(keys::kEnter);
}

pc::Scenario& BackOnOptions(pc::Scenario& s, pc::Screen& screen) {
  return s.Press(keys::F(1)).Do([&screen] { screen = pc::CaptureScreen(); });
}

}  // namespace installer_test
