// What one picture may cost: the drawing ends at the record that finds the
// budget of drawing work spent, rotated arcs count their points where they
// miss the screen, and the real pictures are far below the budget.
#include <filesystem>
#include <string>

#include "picture_fixture.h"

namespace {

using pc::operator""_cp;
using picturetest::Compile;
using picturetest::PictureTest;

class PictureBudget : public PictureTest {
 protected:
  // Loads the source's bytes from p.pic with a budget of its own.
  std::int16_t LoadWithin(std::string_view source, std::uint64_t budget) {
    WriteFile("p.pic", Compile(source));
    return LoadFileWithin("p.pic", budget);
  }
  static std::int16_t LoadFileWithin(const std::string& name, std::uint64_t budget) {
    pc::RecordFile file;
    gfx::OpenWithRetry(file, pc::ShortString::FromUtf8(name));
    EXPECT_TRUE(file.IsOpen()) << name;
    const std::int16_t result = gfx::LoadPicture(file, 0, 0, budget);
    file.Close();
    return result;
  }
  std::uint64_t WorkOf(std::string_view source) {
    const std::uint64_t before = pc::DrawingWork();
    EXPECT_EQ(Load(source), gfx::kPictureDrawn);
    pc::ClearDevice();
    return pc::DrawingWork() - before;
  }
};

TEST_F(PictureBudget, DrawingEndsAtTheRecordThatFindsTheBudgetSpent) {
  // Three lines of one cost, the third to be drawn only when two leave
  // something of the budget.
  const std::uint64_t one = WorkOf("version 1.00\nline 10 10 600 10\n") + gfx::kRecordWork;
  const std::string three =
      "version 1.00\nline 10 10 600 10\nline 10 20 600 20\nline 10 30 600 30\n";
  EXPECT_EQ(LoadWithin(three, 2 * one), gfx::kPictureDrawn);
  EXPECT_NE(pc::GetPixel(300, 10), 0);
  EXPECT_NE(pc::GetPixel(300, 20), 0);
  EXPECT_EQ(pc::GetPixel(300, 30), 0) << "the budget was spent before the third";
  pc::ClearDevice();
  EXPECT_EQ(LoadWithin(three, 2 * one + 1), gfx::kPictureDrawn);
  EXPECT_NE(pc::GetPixel(300, 30), 0);
}

TEST_F(PictureBudget, RotatedArcsCostTheirPointsWhereTheyMissTheScreen) {
  // Three full turns far off the screen (34 points each), then a line: the
  // arcs' points count, with the reading of each record and the pixel at the
  // origin before it.
  const std::string source =
      "version 1.00\n"
      "arc 20000 20000 50 50 0 360 1\narc 20000 20000 50 50 0 360 1\n"
      "arc 20000 20000 50 50 0 360 1\nline 10 30 600 30\n";
  const std::uint64_t arcs = 3 * (34 * gfx::kRotatedArcPointWork + gfx::kRecordWork + 1);
  EXPECT_EQ(LoadWithin(source, arcs), gfx::kPictureDrawn);
  EXPECT_EQ(InkOnPage(0), 0);
  EXPECT_EQ(LoadWithin(source, arcs + 1), gfx::kPictureDrawn);
  EXPECT_NE(pc::GetPixel(300, 30), 0);
}

TEST_F(PictureBudget, RealPicturesDrawWholeWithinAThirtySecondOfTheBudget) {
  std::vector<std::filesystem::path> pictures = {std::filesystem::path(KVALIKS_PICTURE_DIR) /
                                                 "inst_01.pic"};
  for (const auto& e : std::filesystem::directory_iterator(KVALIKS_PICTURE_SEEDS))
    pictures.push_back(e.path());
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.filename().string());
    std::filesystem::copy_file(picture, Dir() / "real.pic",
                               std::filesystem::copy_options::overwrite_existing);
    // A picture keeps the library's line style until it sets one: each load
    // starts from the same.
    pc::SetLineStyle(pc::kSolidLn, 0xFFFF, pc::kNormWidth);
    pc::SetActivePage(1);
    pc::ClearDevice();
    pc::RecordFile file;
    gfx::OpenWithRetry(file, "real.pic"_cp);
    const std::int16_t whole = gfx::LoadPicture(file, 0, 0);
    file.Close();
    pc::SetLineStyle(pc::kSolidLn, 0xFFFF, pc::kNormWidth);
    pc::SetActivePage(0);
    pc::ClearDevice();
    EXPECT_EQ(LoadFileWithin("real.pic", gfx::kPictureWorkBudget / 32), whole);
    EXPECT_TRUE(PagesEqual());
  }
}

}  // namespace
