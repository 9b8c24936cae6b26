// Graphics in the terminal end to end: graph_show switches to graphics in a
// pseudo-terminal read by libvterm. libvterm shows no sixel images, so these
// tests see the block characters (its answer to the device attributes query
// lists no sixel); the sixel stream itself is checked in
// terminal_graphics_test.cpp.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/terminal/text_colours.h"
#include "tests/e2e/harness.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace {

using e2e::Session;
using e2e::SessionOptions;

constexpr int kRed = pc::term::kPcTo256[4];
constexpr int kYellow = pc::term::kPcTo256[14];
constexpr int kWhite = pc::term::kPcTo256[15];
constexpr int kBlack = pc::term::kPcTo256[0];

class GraphicsE2e : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::WriteBytes(dir_ / "EGAVGA.BGI", "marker"); }

  SessionOptions Options(std::vector<std::pair<std::string, std::string>> env = {}) {
    SessionOptions o;
    o.working_directory = dir_;
    o.env = std::move(env);
    return o;
  }

  static std::vector<std::string> TextRows(Session& s) {
    std::vector<std::string> rows;
    for (int r = 1; r <= 19; ++r) rows.push_back(s.Row(r));
    return rows;
  }
  // The colour a cell shows over most of its area: the paper of a blank or of
  // a part block, the ink of a full block.
  static int Shown(Session& s, int column, int row) {
    const e2e::CellInfo c = s.Cell(column, row);
    return c.text == "\u2588" ? c.ink : c.paper;
  }

 private:
  testsupport::ScratchDir scratch_{"kvaliks-graph-e2e"};
  std::filesystem::path dir_ = scratch_.path();
};

TEST_F(GraphicsE2e, BlocksShowThePageAndTheTextComesBackIntact) {
  Session s({GRAPH_SHOW_PATH}, Options());
  ASSERT_TRUE(s.WaitForText("graph_show ready")) << s.Dump();
  ASSERT_TRUE(s.WaitForText("line 19 of the text screen")) << s.Dump();
  const std::vector<std::string> text = TextRows(s);
  const e2e::CellInfo coloured = s.Cell(3, 5);

  s.TypeChar(U'g');
  ASSERT_TRUE(s.WaitUntil([&] { return Shown(s, 10, 5) == kRed && Shown(s, 60, 20) == kYellow; }))
      << s.Dump();
  EXPECT_FALSE(s.Contains("graph_show ready")) << "the text screen is cleared away";
  EXPECT_EQ(Shown(s, 60, 5), kBlack);
  EXPECT_EQ(Shown(s, 10, 20), kBlack);
  // The one-pixel line at y = 100 runs through row 8 (pixels 98..111) as the
  // upper half of its cells.
  const e2e::CellInfo line = s.Cell(60, 8);
  EXPECT_EQ(line.text, "\u2580") << s.Dump();
  EXPECT_EQ(line.ink, kWhite);
  EXPECT_EQ(line.paper, kBlack);

  // Keys reach the program while graphics shows; a click lands on the pixel
  // under the cell's middle.
  s.Type("xy");
  s.Click(41, 13);
  s.Click(1, 1);
  s.TypeChar(U'z');
  s.TypeChar(U't');
  ASSERT_TRUE(s.WaitForText("keys: xyz")) << s.Dump();
  ASSERT_TRUE(s.WaitForText("mouse: 324,175 4,7")) << s.Dump();
  EXPECT_EQ(TextRows(s), text);
  const e2e::CellInfo back = s.Cell(3, 5);
  EXPECT_EQ(back.ink, coloured.ink);
  EXPECT_EQ(back.paper, coloured.paper);
  EXPECT_EQ(s.Cell(60, 20).text, " ");
  EXPECT_EQ(Shown(s, 60, 20), kBlack) << "nothing of the picture is left";

  s.TypeChar(U'q');
  auto exit = s.WaitExit();
  ASSERT_TRUE(exit && exit->exited);
  EXPECT_EQ(exit->code, 0);
}

TEST_F(GraphicsE2e, AnimationMovesAndAKeyGivesTheScreenBack) {
  Session s({GRAPH_SHOW_PATH}, Options());
  ASSERT_TRUE(s.WaitForText("line 19 of the text screen")) << s.Dump();
  const std::vector<std::string> text = TextRows(s);

  s.TypeChar(U'a');
  // The bar is in some column of row 10; it shows in several places in turn.
  std::vector<int> seen;
  ASSERT_TRUE(s.WaitUntil([&] {
    for (int c = 1; c <= 80; ++c)
      if (Shown(s, c, 10) == kWhite) {
        if (seen.empty() || seen.back() != c) seen.push_back(c);
        break;
      }
    return seen.size() >= 4;
  })) << s.Dump();
  s.TypeChar(U'k');
  ASSERT_TRUE(s.WaitForText("frames=")) << s.Dump();
  EXPECT_EQ(TextRows(s), text);
  EXPECT_EQ(s.Row(20), "keys:") << "the key that ended the animation is discarded";
  s.TypeChar(U'q');
  auto exit = s.WaitExit();
  ASSERT_TRUE(exit && exit->exited);
}

TEST_F(GraphicsE2e, StarsWithoutDelaysShowAndEnd) {
  Session s({GRAPH_SHOW_PATH}, Options());
  ASSERT_TRUE(s.WaitForText("line 19 of the text screen")) << s.Dump();
  const std::vector<std::string> text = TextRows(s);
  s.TypeChar(U's');
  auto lit = [&] {
    int n = 0;
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) n += s.Cell(c, r).ink == kWhite;
    return n;
  };
  ASSERT_TRUE(s.WaitUntil([&] { return !s.Contains("graph_show ready") && lit() > 100; }))
      << s.Dump();
  s.TypeChar(U'k');
  ASSERT_TRUE(s.WaitForText("frames=")) << s.Dump();
  EXPECT_EQ(TextRows(s), text);
  s.TypeChar(U'q');
  ASSERT_TRUE(s.WaitExit());
}

// Asked for sixel where the terminal shows none: libvterm drops the images,
// and the text, the keys and the end are as before.
TEST_F(GraphicsE2e, SixelForcedKeepsKeysAndText) {
  Session s({GRAPH_SHOW_PATH}, Options({{"KVALIKS_GRAPHICS", "sixel"}}));
  ASSERT_TRUE(s.WaitForText("line 19 of the text screen")) << s.Dump();
  const std::vector<std::string> text = TextRows(s);
  const std::uint64_t before = s.BytesReceived();
  s.TypeChar(U'g');
  ASSERT_TRUE(s.WaitUntil([&] { return !s.Contains("graph_show ready"); })) << s.Dump();
  ASSERT_TRUE(s.WaitUntil([&] { return s.BytesReceived() - before > 1000; }))
      << "an image went out";
  s.Type("ab");
  s.TypeChar(U't');
  ASSERT_TRUE(s.WaitForText("keys: ab")) << s.Dump();
  EXPECT_EQ(TextRows(s), text);
  s.TypeChar(U'q');
  auto exit = s.WaitExit();
  ASSERT_TRUE(exit && exit->exited);
  EXPECT_EQ(exit->code, 0);
}

}  // namespace
