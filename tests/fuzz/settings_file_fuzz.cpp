// The settings file parser over arbitrary bytes: it never fails to return,
// takes nothing when it reports a line, and otherwise takes only known names
// with values that parse again to themselves.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runner/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pc::SettingsMap got{{"KVALIKS_DRIVE_Q", "/before"}};
  const auto errors = pc::ParseSettings(text, "fuzz", got);
  if (!errors.empty()) {
    if (got.size() != 1 || got.at("KVALIKS_DRIVE_Q") != "/before") std::abort();
    for (const std::string& e : errors)
      if (!e.starts_with("fuzz:")) std::abort();
    return 0;
  }
  std::string again;
  for (const auto& [name, value] : got) {
    if (!pc::IsKnownSetting(name) || value.find('\n') != std::string::npos) std::abort();
    again += name + " = " + value + "\n";
  }
  pc::SettingsMap reparsed;
  if (!pc::ParseSettings(again, "again", reparsed).empty() || reparsed != got) std::abort();
  return 0;
}
