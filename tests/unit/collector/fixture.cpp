/*
 * Builds the scratch setting the collector tests share: SetUp makes the directories, PathFile and
 * Records supply file contents, and Run plays a scenario against KarveloMain.
 */
#include "fixture.h"

#include "collector/karvelo.h"

namespace karvelo_test {

std::string Records(int n, int seed) {
  std::string out;
  out.reserve(static_cast<std::size_t>(n) * 84);
  // The i / 251 term makes record 256 start one above record 0, where i * 7 alone would repeat it.
  for (int i = 0; i < n; ++i)
    for (int b = 0; b < 84; ++b)
      out += static_cast<char>((seed * 131 + i * 7 + b * 3 + i / 251) & 0xFF);
  return out;
}

void Collector::SetUp() {
  fs::create_directories(teacher);
  fs::create_directories(floppy);
  cwd_.emplace(teacher);
}

pc::HeadlessRun Collector::Run(std::vector<std::string> params, const pc::Scenario& scenario) {
  params.insert(params.begin(), "Karvelo");
  return pc::RunHeadless(karvelo::KarveloMain, params, scenario);
}

void Collector::PathFile(const std::string& contents) {
  WriteBytes(teacher / "dozorn.pth", contents);
}

pc::Scenario& EndWork(pc::Scenario& s) {
  return s.Press(pc::keys::kEsc).Press(pc::keys::kEnter);
}

}  // namespace karvelo_test
