#include "fixture.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "installer/installer.h"
#include "platform/cp866.h"
#include "platform/text/console.h"

namespace installer_test {

namespace keys = pc::keys;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<std::string>& TableNames() {
  static const std::vector<std::string> names = {
      "Tvorek.exe",  "Pultor.exe",  "Dozorn.exe",  "Klyuchar.exe", "Karvelo.exe", "Sprav.exe",
      "Tvorek.ddd",  "Pultor.ddd",  "Dozorn.ddd",  "Litt.Chr",     "Tscr.Chr",    "Sans.Chr",
      "EgaVga.Bgi",  "Doz_01.pic",  "Doz_02.pic",  "Doz_03.pic",   "Doz_04.pic",  "Ekran.pic",
      "Vnutrek.exe", "Prohod.exe",  "Prohod.sps",  "Primer1.frm",  "Primer1.tst", "Primer1.res",
      "Primer1.ini", "Primer2.frm", "Primer2.tst", "Primer2.res",  "Primer2.ini", "Primer3.frm",
      "Primer3.tst", "Primer3.res", "Primer3.ini", "Primer4.frm",  "Primer4.tst", "Primer4.res",
      "Primer4.ini", "klyuchar.$$$"};
  return names;
}

std::string Installer::Contents(int row) const {
  // Rows differ in contents and in size; row 1 spans two blocks.
  const std::size_t size = row == 1 ? 70000 : static_cast<std::size_t>(row) * 37;
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((row * 29 + i * 7 + i / 253) & 0xFF);
  return bytes;
}

void Installer::SetUp() {
  std::string tmpl = (fs::temp_directory_path() / "installer-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  root = tmpl;
  dist = root / "dist";
  drive_c = root / "c";
  fs::create_directories(dist);
  fs::create_directories(drive_c);
  for (int row = 1; row <= 38; ++row)
    WriteFile(dist / TableNames()[static_cast<std::size_t>(row - 1)], Contents(row));
  fs::copy_file(INSTALLER_TEST_PICTURE, dist / "inst_01.pic");
  old_cwd_ = fs::current_path();
  fs::current_path(dist);
  if (const char* c = std::getenv("KVALIKS_DRIVE_C")) {
    had_drive_c_ = true;
    old_drive_c_ = c;
  }
  setenv("KVALIKS_DRIVE_C", drive_c.c_str(), 1);
}

void Installer::TearDown() {
  fs::current_path(old_cwd_);
  if (had_drive_c_) {
    setenv("KVALIKS_DRIVE_C", old_drive_c_.c_str(), 1);
  } else {
    unsetenv("KVALIKS_DRIVE_C");
  }
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(root, ec))
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root, ec);
}

fs::path Installer::OnC(const std::string& dos_dir) const {
  fs::path p = drive_c;
  std::string part;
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
