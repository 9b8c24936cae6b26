// Whole-screen goldens of text page 0: a text file of the 25 rows of
// characters (UTF-8, trailing blanks kept), then the 25 rows of attributes,
// two hex digits a cell. The files live in tests/golden/<name>.txt.
//
//   EXPECT_TRUE(testsupport::MatchesGolden(run.screen, "karvelo_main"));
//
// KVALIKS_UPDATE_GOLDEN=1 writes the file from the screen instead of
// comparing (look at the difference before committing).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/text/screen.h"

namespace testsupport {

// The golden file's form of a screen.
std::string FormatScreen(const pc::Screen& screen);

// Success when the screen is the golden one; otherwise every row that differs,
// the golden's and the screen's, and where the screen's whole form was put.
::testing::AssertionResult MatchesGolden(const pc::Screen& screen, std::string_view name);

}  // namespace testsupport
