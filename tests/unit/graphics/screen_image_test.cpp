#include "graphics/screen_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects_fixture.h"
#include "graphics/toolkit.h"
#include "platform/dos/files.h"
#include "platform/dos/system.h"
#include "platform/graph/graph.h"
#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/runner/scenario.h"
#include "tui/keys.h"
#include "tui/screen.h"

namespace {
using namespace effects_test;
using gfx::LoadScreenImage;
using gfx::SaveScreenImage;
using pc::operator""_cp;

// A header of 24 bytes and four planes of 80 * 350 = 28000 bytes, 112024 in all.
constexpr std::size_t kWholePageFile = 24 + 4 * 80 * 350;

class ScreenImages : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    StartGraphicsMode();
  }
  // The four planes of a whole display memory, to tell what a call changed.
  static auto Planes() { return Ega().planes; }
  // A file holding an image whose plane k byte i is 16 * k + i + 1.
  static std::string ImageFile(std::uint16_t width, std::uint16_t height) {
    // The planes follow the header in order 0 to 3, each row by row, so byte 3 of plane 2 is 16 *
    // 2 + 3 + 1 = 36. Planes share no value while they hold at most 16 bytes; in bigger images the
    // values overlap and then wrap at 256 in the cast.
    std::string file = ImageHeader(width, height);
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < width * height; ++i) file += static_cast<char>(16 * k + i + 1);
    return file;
  }
};

TEST_F(ScreenImages, OneByteColumnIsAFileOf28Bytes) {
  const std::uint8_t bytes[4] = {0x81, 0x42, 0x24, 0x18};
  // A different byte in each plane at offset 0 shows both that every plane is read and in which
  // order they are written.
  for (int k = 0; k < 4; ++k) Ega().planes[k][0] = bytes[k];
  ASSERT_EQ(SaveScreenImage(0, 0, 0, 0, 0, "one"_cp), 0);
  EXPECT_EQ(ReadBytes(Path("one")), ImageHeader(1, 1) + "\x81\x42\x24\x18");
  EXPECT_EQ(ReadBytes(Path("one")).size(), 28u);
  EXPECT_EQ(HeapInUse(), 0u);
  // The adapter reads plane 0 again afterwards.
  EXPECT_EQ(Ega().gc[pc::kGcReadMap], 0);
}

TEST_F(ScreenImages, CornersInAnyOrderGiveTheSameFile) {
  FillPage(0);
  ASSERT_EQ(SaveScreenImage(0, 0, 79, 349, 0, "ab"_cp), 0);
  ASSERT_EQ(SaveScreenImage(79, 349, 0, 0, 0, "ba"_cp), 0);
  const std::string whole = ReadBytes(Path("ab"));
  EXPECT_EQ(whole.size(), kWholePageFile);
  EXPECT_EQ(ReadBytes(Path("ba")), whole);
  // Plane 2's first byte sits after the header and two planes.
  EXPECT_EQ(static_cast<std::uint8_t>(whole[24 + 2 * 28000]), PatternByte(2, 0));

  // Both corners belong to the rectangle: 10 - 3 + 1 = 8 columns and 20 - 5 + 1 = 16 lines. The
  // third call pairs the left column with the bottom line, so columns and lines have to be sorted
  // separately.
  ASSERT_EQ(SaveScreenImage(3, 5, 10, 20, 0, "small"_cp), 0);
  ASSERT_EQ(SaveScreenImage(10, 20, 3, 5, 0, "reversed"_cp), 0);
  ASSERT_EQ(SaveScreenImage(3, 20, 10, 5, 0, "mixed"_cp), 0);
  const std::string small = ReadBytes(Path("small"));
  EXPECT_EQ(small.size(), 24u + 4 * 8 * 16);
  EXPECT_EQ(ReadBytes(Path("reversed")), small);
  EXPECT_EQ(ReadBytes(Path("mixed")), small);
}

TEST_F(ScreenImages, ARectangleComesBackOnAnotherPageAndPlace) {
  FillPage(0);
  ASSERT_EQ(SaveScreenImage(3, 5, 10, 20, 0, "part"_cp), 0);
  ASSERT_EQ(LoadScreenImage("part"_cp, 40, 100, 1, 1), 0);
  const std::uint32_t page1 = pc::PageOffset(1);
  for (int k = 0; k < 4; ++k)
    for (int line = 0; line < 350; ++line)
      for (int col = 0; col < 80; ++col) {
        const bool inside = col >= 40 && col < 48 && line >= 100 && line < 116;
        const std::uint8_t expected =
            inside ? PatternByte(k, static_cast<std::uint32_t>((line - 95) * 80 + col - 37)) : 0;
        ASSERT_EQ(Ega().planes[k][page1 + line * 80 + col], expected)
            << "plane " << k << " column " << col << " line " << line;
      }
  // Drawing selects planes through the map mask; all four must be enabled again, or later drawing
  // would miss some of them.
  EXPECT_EQ(Ega().seq[pc::kSeqMapMask], 0x0F);
  EXPECT_EQ(HeapInUse(), 0u);
}

// The step multiplies the start line too: row r lands on line (10 + r) * 2, so the three rows go
// to 20, 22 and 24, not 10, 12 and 14. The lines between them must stay zero.
TEST_F(ScreenImages, LineStepTwoPutsTheRowsOnEveryOtherLine) {
  WriteBytes(Path("rows"), ImageFile(2, 3));
  ASSERT_EQ(LoadScreenImage("rows"_cp, 5, 10, 0, 2), 0);
  for (int k = 0; k < 4; ++k)
    for (int line = 18; line <= 26; ++line) {
      const bool row_line = line == 20 || line == 22 || line == 24;
      const int row = (line - 20) / 2;
      for (int col = 5; col <= 6; ++col) {
        const std::uint8_t expected =
            row_line ? static_cast<std::uint8_t>(16 * k + row * 2 + (col - 5) + 1) : 0;
        EXPECT_EQ(Ega().planes[k][line * 80 + col], expected)
            << "plane " << k << " line " << line << " column " << col;
      }
    }
}

// The result tells how far reading got: 2 for the signature, 3 for the width, 4 for the height, 5
// for the planes. Even a file that lacks only its last byte draws nothing, so all planes must be
// read before the first one is drawn.
TEST_F(ScreenImages, ABrokenFileDrawsNothingAndKeepsNoMemory) {
  const std::string good = ImageFile(4, 5);  // planes of 20 bytes from offset 24
  std::string wrong_length = good;
  wrong_length[0] = 18;
  std::string wrong_letter = good;
  wrong_letter[9] = 'S';  // "QZ Soft. scr format" with a capital S
  struct Case {
    const char* what;
    std::string file;
    int result;
  } cases[] = {
      {"empty file", "", 2},
      {"signature cut", good.substr(0, 15), 2},
      {"first byte not 19", wrong_length, 2},
      {"one letter differs", wrong_letter, 2},
      {"width cut", good.substr(0, 21), 3},
      {"height cut", good.substr(0, 23), 4},
      {"no planes", good.substr(0, 24), 5},
      {"inside plane 0", good.substr(0, 30), 5},
      {"inside plane 2", good.substr(0, 24 + 2 * 20 + 7), 5},
      {"last byte missing", good.substr(0, good.size() - 1), 5},
  };
  // With a pattern already on the page, drawing any of the image would show up in the comparison.
  FillPage(0, 1);
  const auto before = Planes();
  for (const Case& c : cases) {
    WriteBytes(Path("bad"), c.file);
    EXPECT_EQ(LoadScreenImage("bad"_cp, 0, 0, 0, 1), c.result) << c.what;
    EXPECT_TRUE(Planes() == before) << c.what << ": something was drawn";
    EXPECT_EQ(HeapInUse(), 0u) << c.what;
  }
  // The complete file must change the planes, which proves that the comparison above can notice
  // drawing.
  WriteBytes(Path("bad"), good);
  EXPECT_EQ(LoadScreenImage("bad"_cp, 0, 0, 0, 1), 0);
  EXPECT_FALSE(Planes() == before);
}

// Sizes the format and display cannot hold, and places where the rectangle
// would reach past its page, are refused before any memory is taken.
TEST_F(ScreenImages, ImagesThatDoNotFitThePageAreRefused) {
  // A row r is drawn on line (line + r) * step. Ten rows from 170 with step 2 would end on 179 * 2
  // = 358 and are refused; from 165 they end on 348 and fit. The plane limit is met by 80 * 820 =
  // 65600 bytes, just over 65535.
  struct Case {
    const char* what;
    std::uint16_t width, height;
    int column, line, page, step;
    int result;
  } cases[] = {
      {"wider than a line", 81, 1, 0, 0, 0, 1, 2},
      {"more than 65535 bytes a plane", 80, 820, 0, 0, 0, 1, 2},
      {"past the right edge", 10, 2, 75, 0, 0, 1, 2},
      {"past the bottom", 2, 10, 0, 345, 0, 1, 2},
      {"line step past the bottom", 2, 10, 0, 170, 0, 2, 2},
      {"negative column", 2, 2, -1, 0, 0, 1, 2},
      {"negative line", 2, 2, 0, -1, 0, 1, 2},
      {"negative line step", 2, 2, 0, 5, 0, -1, 2},
      {"no page 2 in mode 1", 2, 2, 0, 0, 2, 1, 2},
      {"whole page fits", 80, 350, 0, 0, 1, 1, 0},
      {"bottom right corner fits", 10, 5, 70, 345, 1, 1, 0},
      {"line step 2 reaching line 348", 2, 10, 0, 165, 0, 2, 0},
      {"line step 0 puts every row on line 0", 2, 3, 0, 7, 0, 0, 0},
      {"empty image", 0, 5, 0, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    // The header alone: a refused size must not get as far as reading planes.
    std::string file = ImageHeader(c.width, c.height);
    if (c.result == 0) file = ImageFile(c.width, c.height);
    WriteBytes(Path("size"), file);
    std::fill(Ega().planes[0].begin(), Ega().planes[0].end(), std::uint8_t{0});
    // With no heap at all, a refused size must still give 2. Trying to allocate first would give
    // 5, the result for lack of memory.
    pc::SetHeapLimit(c.result == 0 ? 400 * 1024 : 0);
    EXPECT_EQ(LoadScreenImage("size"_cp, c.column, c.line, c.page, c.step), c.result) << c.what;
    EXPECT_EQ(HeapInUse(), 0u) << c.what;
  }
}

TEST_F(ScreenImages, NoMemoryForThePlanes) {
  FillPage(0);
  WriteBytes(Path("keep"), "old");
  // One byte less than the four planes of a whole page need.
  pc::SetHeapLimit(4 * 28000 - 1);
  EXPECT_EQ(SaveScreenImage(0, 0, 79, 349, 0, "keep"_cp), 5);
  // The old contents survive because the memory is taken before the file is created.
  EXPECT_EQ(ReadBytes(Path("keep")), "old");
  EXPECT_EQ(HeapInUse(), 0u);

  pc::SetHeapLimit(400 * 1024);
  ASSERT_EQ(SaveScreenImage(0, 0, 79, 349, 0, "page"_cp), 0);
  // The page now differs from the saved one, so drawing from the file could not go unnoticed.
  FillPage(0, 9);
  const auto before = Planes();
  pc::SetHeapLimit(4 * 28000 - 1);
  EXPECT_EQ(LoadScreenImage("page"_cp, 0, 0, 0, 1), 5);
  EXPECT_TRUE(Planes() == before);
  EXPECT_EQ(HeapInUse(), 0u);
}

TEST_F(ScreenImages, SavingFailures) {
  // A rectangle outside the page is not taken; the disk stays as it was.
  EXPECT_EQ(SaveScreenImage(70, 0, 80, 0, 0, "off"_cp), 5);
  EXPECT_EQ(SaveScreenImage(0, 340, 0, 350, 1, "off"_cp), 5);
  EXPECT_EQ(SaveScreenImage(0, 0, 0, 0, 2, "off"_cp), 5);
  EXPECT_FALSE(fs::exists(Path("off")));

  fs::create_directory(Path("ro"));
  // Without write permission no file can be created in the directory, which gives 1.
  fs::permissions(Path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(SaveScreenImage(0, 0, 1, 1, 0, "ro\\img"_cp), 1);
  EXPECT_EQ(HeapInUse(), 0u);
}

// The waiting open polls events between its tries.
pc::ShortString g_wait_name;
// Ends up as the load's result times 1000, plus 1 if a key is still waiting: 1000 is result 1 with
// no key left, 0 a successful load with no key left.
int g_wait_result = -1;
// The program for the headless runs. It takes no arguments, so the file name comes in and the
// outcome goes out through the two globals.
void LoadWaiting() {
  tui::InitTextUi();
  gfx::StartGraphics();
  g_wait_result = LoadScreenImage(g_wait_name, 0, 0, 0, 1);
  // Whatever is still waiting for the program after the load.
  g_wait_result = g_wait_result * 1000 + (pc::BiosKeysWaiting() > 0 ? 1 : 0);
}

TEST_F(ScreenImages, AKeyEndsTheWaitingForAMissingFile) {
  std::vector<std::string> log;
  pc::SetFileOperationLog(&log);
  g_wait_name = "missing"_cp;
  pc::Scenario s;
  s.Pass(std::chrono::milliseconds(100)).Press(pc::keys::Char('x'));
  pc::HeadlessRun run = pc::RunHeadless(LoadWaiting, {"test"}, s);
  // The log is a local vector, so it must be detached before the test returns.
  pc::SetFileOperationLog(nullptr);
  EXPECT_TRUE(run.all_steps_done);
  EXPECT_EQ(g_wait_result, 1000);  // result 1, the key used up
  // More than one try shows that the load did wait, fewer than 601 that the key ended it before
  // the tries ran out.
  EXPECT_GT(log.size(), 1u);
  EXPECT_LT(log.size(), 601u);
}

TEST_F(ScreenImages, WaitingGivesUpAfter601Tries) {
  std::vector<std::string> log;
  pc::SetFileOperationLog(&log);
  g_wait_name = "missing"_cp;
  pc::Scenario s;
  s.Pass(std::chrono::minutes(1));  // longer than the tries take
  pc::RunHeadless(LoadWaiting, {"test"}, s);
  pc::SetFileOperationLog(nullptr);
  EXPECT_EQ(g_wait_result, 1000);
  // Every entry is checked to be an open, so the size of the log is the number of tries.
  EXPECT_EQ(log.size(), 601u);
  for (const std::string& line : log) EXPECT_NE(line.find("open"), std::string::npos) << line;
}

TEST_F(ScreenImages, AFileThatAppearsWhileWaitingIsRead) {
  const fs::path file = Path("late");
  g_wait_name = "late"_cp;
  const std::string bytes = ImageFile(1, 1);
  pc::Scenario s;
  s.Pass(std::chrono::milliseconds(50)).Do([&] { WriteBytes(file, bytes); });
  pc::RunHeadless(LoadWaiting, {"test"}, s);
  EXPECT_EQ(g_wait_result, 0);
  // Plane 3 comes last in the file; its only byte, 49, shows that the image was read to the end
  // and drawn.
  EXPECT_EQ(Ega().planes[3][0], 16 * 3 + 1);
}

}  // namespace
