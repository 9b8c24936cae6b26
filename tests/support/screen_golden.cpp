#include "tests/support/screen_golden.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "tests/support/files.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

bool Updating() {
  const char* update = std::getenv("KVALIKS_UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::string FormatScreen(const pc::Screen& screen) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int row = 1; row <= pc::kRows; ++row) out += screen.Row(row) + '\n';
  for (int row = 1; row <= pc::kRows; ++row) {
    for (int column = 1; column <= pc::kColumns; ++column) {
      const std::uint8_t attr = screen.Attr(column, row);
      out += kHex[attr >> 4];
      out += kHex[attr & 0xF];
    }
    out += '\n';
  }
  return out;
}

::testing::AssertionResult MatchesGolden(const pc::Screen& screen, std::string_view name) {
  const fs::path golden = fs::path(KVALIKS_SCREEN_GOLDEN_DIR) / (std::string(name) + ".txt");
  const std::string now = FormatScreen(screen);
  try {
    if (Updating()) {
      WriteBytes(golden, now);
      return ::testing::AssertionSuccess() << "wrote " << golden;
    }
    const std::string expected = ReadBytes(golden);
    if (expected == now) return ::testing::AssertionSuccess();

    const fs::path shown = fs::temp_directory_path() / ("screen-" + std::string(name) + ".txt");
    WriteBytes(shown, now);
    const std::vector<std::string> want = Lines(expected), got = Lines(now);
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "screen differs from " << golden << " (the screen is in " << shown << ")";
    if (want.size() != got.size())
      failure << "\n  the golden has " << want.size() << " lines, not " << got.size();
    for (std::size_t i = 0; i < got.size() && i < want.size(); ++i) {
      if (want[i] == got[i]) continue;
      const bool text = i < static_cast<std::size_t>(pc::kRows);
      failure << "\n  " << (text ? "text" : "attributes") << " of row "
              << (text ? i + 1 : i + 1 - pc::kRows) << ":\n    golden |" << want[i]
              << "|\n    screen |" << got[i] << "|";
    }
    return failure;
  } catch (const std::system_error& e) {
    return ::testing::AssertionFailure() << e.what();
  }
}

}  // namespace testsupport
