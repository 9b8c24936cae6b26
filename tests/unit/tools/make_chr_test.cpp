// The stroked fonts made at build time: each carries the Hershey fonts'
// acknowledgement as its description, where readers find it, and still reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graph/chr_font.h"

namespace {

namespace fs = std::filesystem;

// Walks the directory of built fonts, takes the text at the head of each .Chr file, looks for both
// parts of the acknowledgement in it and then parses the whole file.
TEST(BuiltFonts, EachCarriesTheAcknowledgementAndReads) {
  int fonts = 0;
  for (const auto& entry : fs::directory_iterator(KVALIKS_FONT_DIR)) {
    if (entry.path().extension() != ".Chr") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++fonts;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    // The description ends at the byte 0x1A, which must come within the first 256 bytes. The
    // smaller of size and 256 keeps the search inside a shorter file.
    const auto end =
        std::find(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 256),
                  std::uint8_t{0x1A});
    ASSERT_NE(end, bytes.begin() + std::min<std::size_t>(bytes.size(), 256));
    const std::string description(bytes.begin() + 4, end);
    EXPECT_NE(description.find("The Hershey Fonts were originally created by Dr. A. V. Hershey "
                               "while working at the U. S. National Bureau of Standards."),
              std::string::npos);
    EXPECT_NE(description.find("The format of the Font data in this distribution was originally "
                               "created by James Hurt"),
              std::string::npos);
    EXPECT_TRUE(pc::ParseChrFont(bytes).has_value());
  }
  // Without the count an empty directory would pass unchecked. Adding or removing a font means
  // changing this number.
  EXPECT_EQ(fonts, 9);
}

}  // namespace
