// Keys typed ahead faster than the installer reads them: every one arrives,
// except where the installer discards type-ahead on purpose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "installer/options.h"
#include "platform/cp866.h"
#include "platform/runner/scenario.h"

namespace installer_test {
namespace {

using pc::BiosKey;
using pc::Scenario;
namespace keys = pc::keys;

// A UTF-8 text as character keys, as a terminal's burst or paste gives them.
std::vector<BiosKey> Burst(const std::string& utf8) {
  std::vector<BiosKey> out;
  for (std::uint8_t c : pc::ShortString::FromUtf8(utf8)) out.push_back(keys::Char(c));
  return out;
}

// Forty Escs while the opening picture shows: the first ends it, and the
// rest go with the type-ahead; had one reached the confirmation window, the
// installer would have ended.
TEST_F(Installer, ABurstThatEndsThePictureStopsThere) {
  Scenario s;
  s.Pass(std::chrono::milliseconds(1500))
      .TypeAhead(std::vector<BiosKey>(40, keys::kEsc))
      .WaitFor(" ПРЕДУПРЕЖДЕНИЕ ");
  const pc::HeadlessRun run = Run(s);
  EXPECT_EQ(run.exit_code, pc::kScenarioEnded) << run.error_report;
  EXPECT_TRUE(run.screen.Contains(" Продолжить "));
}

TEST_F(Installer, TextTypedAheadIntoThePromptsArrivesWhole) {
  std::string user_dir = "c:\\";
  while (user_dir.size() < 120) user_dir += static_cast<char>('A' + user_dir.size() % 26);
  Scenario s;
  ToOptions(s)
      .Press(keys::kDown)
      .Press(keys::kDown)
      .Press(keys::kEnter)
      .WaitFor("Введите Ваше имя");
  std::vector<BiosKey> name = Burst("Иванов Иван Иванович");
  name.push_back(keys::kEnter);
  s.TypeAhead(name).WaitFor("Иванов Иван Иванович");
  s.Press(keys::kDown).Press(keys::kDown).Press(keys::kEnter).WaitFor("Введите путь");
  std::vector<BiosKey> dir = Burst(user_dir);
  dir.push_back(keys::kEnter);
  s.TypeAhead(dir);
  Run(s);
  EXPECT_EQ(installer::AdminName().ToUtf8(), "Иванов Иван Иванович");
  EXPECT_EQ(installer::UserDir().ToUtf8(), user_dir);
}

}  // namespace
}  // namespace installer_test
