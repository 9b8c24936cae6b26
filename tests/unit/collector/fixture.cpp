#include "fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "collector/karvelo.h"

namespace karvelo_test {

std::string Records(int n, int seed) {
  std::string out;
  out.reserve(static_cast<std::size_t>(n) * 84);
  for (int i = 0; i < n; ++i)
    for (int b = 0; b < 84; ++b)
      out += static_cast<char>((seed * 131 + i * 7 + b * 3 + i / 251) & 0xFF);
  return out;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Collector::SetUp() {
  std::string tmpl = (fs::temp_directory_path() / "karvelo-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  root = tmpl;
  teacher = root / "teacher";
  floppy = root / "floppy";
  fs::create_directories(teacher);
  fs::create_directories(floppy);
  old_cwd_ = fs::current_path();
  fs::current_path(teacher);
  if (const char* a = std::getenv("KVALIKS_DRIVE_A")) {
    had_drive_a_ = true;
    old_drive_a_ = a;
  }
  setenv("KVALIKS_DRIVE_A", floppy.c_str(), 1);
}

void Collector::TearDown() {
  fs::current_path(old_cwd_);
  if (had_drive_a_) {
    setenv("KVALIKS_DRIVE_A", old_drive_a_.c_str(), 1);
  } else {
    unsetenv("KVALIKS_DRIVE_A");
  }
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(root, ec))
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root, ec);
}

pc::HeadlessRun Collector::Run(std::vector<std::string> params, const pc::Scenario& scenario) {
  params.insert(params.begin(), "Karvelo");
  return pc::RunHeadless(karvelo::KarveloMain, params, scenario);
}

void Collector::PathFile(const std::string& contents) {
  WriteFile(teacher / "dozorn.pth", contents);
}

pc::Scenario& EndWork(pc::Scenario& s) {
  return s.Press(pc::keys::kEsc).Press(pc::keys::kEnter);
}

}  // namespace karvelo_test
