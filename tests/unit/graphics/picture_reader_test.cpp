// The picture reader: header of both versions, result codes for every way a
// file can end early, the record count, undefined kinds, the pixel (0, 0),
// and the opening of files with retries.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "picture_fixture.h"

namespace {

using picturetest::Bytes;
using picturetest::Compile;
using picturetest::PictureTest;

constexpr const char* kTwoLines100 =
    "version 1.00\n"
    "line 10 10 50 30\n"
    "colour 4\n"
    "line 10 40 50 40\n";

TEST_F(PictureTest, EmptyPictureDrawsNothingNotEvenThePixelAtTheOrigin) {
  pc::PutPixel(0, 0, 5);
  EXPECT_EQ(Load("version 1.00\n"), gfx::kPictureDrawn);
  EXPECT_EQ(pc::GetPixel(0, 0), 5);
  EXPECT_EQ(Load("version 1.01\norigin 7 7\n"), gfx::kPictureDrawn);
  EXPECT_EQ(pc::GetPixel(0, 0), 5);
}

TEST_F(PictureTest, EveryRecordClearsThePixelAtTheOriginFirst) {
  pc::PutPixel(0, 0, 5);
  EXPECT_EQ(Load("version 1.00\ncolour 4\n"), gfx::kPictureDrawn);  // a setting record too
  EXPECT_EQ(pc::GetPixel(0, 0), 0);
  EXPECT_EQ(InkOnPage(0), 0);
}

TEST_F(PictureTest, UndefinedKindEndsTheDrawingWithSuccess) {
  // Kind table 1, 5, 1: the first line only.
  EXPECT_EQ(Load("version 1.00\n"
                 "line 10 10 100 10\n"
                 "undefined 5\n"
                 "line 10 20 100 20\n"),
            gfx::kPictureDrawn);
  Reference([] {
    pc::SetColor(15);
    pc::Line(10, 10, 100, 10);
  });
  EXPECT_TRUE(PagesEqual());
}

TEST_F(PictureTest, EveryUndefinedKindStopsTheDrawing) {
  for (int kind : {0, 5, 6, 8, 13, 18, 255}) {
    pc::ClearDevice();
    const std::string source =
        "version 1.00\nundefined " + std::to_string(kind) + "\nline 10 20 100 20\n";
    EXPECT_EQ(Load(source), gfx::kPictureDrawn) << kind;
    EXPECT_EQ(InkOnPage(0), 0) << kind;
  }
}

// Every length a file can be cut to, from nothing to whole, gives the result
// that the layout says, and the records before the cut stay drawn.
TEST_F(PictureTest, FileCutAnywhereGivesTheResultOfWhereItEnds) {
  struct Case {
    const char* source;
    std::size_t count_at;  // offset of the record count
  };
  for (const Case& c :
       {Case{kTwoLines100, 48}, Case{"version 1.01\norigin 0 0\n"
                                     "line 10 10 50 30\ncolour 4\nline 10 40 50 40\n",
                                     55}}) {
    const Bytes whole = Compile(c.source);
    const std::size_t kinds = c.count_at + 2, data = kinds + 3 + 2;
    ASSERT_EQ(whole.size(), data + 8 + 2 + 8);
    for (std::size_t size = 0; size <= whole.size(); ++size) {
      SCOPED_TRACE("cut to " + std::to_string(size) + " of " + std::to_string(whole.size()));
      pc::ClearDevice();
      const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
      const std::int16_t expected = size < 46             ? 1
                                    : size < c.count_at   ? 2
                                    : size < whole.size() ? 3
                                                          : 0;
      EXPECT_EQ(LoadBytes(cut), expected);
      EXPECT_EQ(pictext::ListPicture(cut).reader_result, expected) << "lister agrees";
      // The first line is drawn once its record is whole.
      EXPECT_EQ(pc::GetPixel(30, 20) != 0, size >= data + 8);
      EXPECT_EQ(pc::GetPixel(30, 40) != 0, size == whole.size());
    }
  }
}

TEST_F(PictureTest, FileOf47BytesIsABadHeader) {
  Bytes b = Compile("version 1.00\n");
  b.resize(47);
  EXPECT_EQ(LoadBytes(b), gfx::kPictureBadHeader);
}

TEST_F(PictureTest, SignatureMustMatchExactly) {
  const Bytes good = Compile(kTwoLines100);
  for (std::size_t at : {std::size_t{0}, std::size_t{41}, std::size_t{45}}) {
    Bytes b = good;
    b[at] ^= 0x20;
    EXPECT_EQ(LoadBytes(b), gfx::kPictureNoSignature) << at;
  }
  EXPECT_EQ(InkOnPage(0), 0);
}

TEST_F(PictureTest, HugeRecordCountOverAShortFileEndsWithResult3) {
  Bytes b = Compile(kTwoLines100);
  b[48] = 0xFF;
  b[49] = 0xFF;  // 65535 records; the kind table now runs past the end of the file
  EXPECT_EQ(LoadBytes(b), gfx::kPictureBadRecord);

  // 65535 kinds that are all there, but no data for them.
  Bytes all(50 + 65535 + 2, 11);
  std::copy(b.begin(), b.begin() + 50, all.begin());
  EXPECT_EQ(LoadBytes(all), gfx::kPictureBadRecord);
}

TEST_F(PictureTest, UninterpretedFieldsAreNotLookedAt) {
  EXPECT_EQ(Load("version 1.01\nheader 0xFFFF\nreserved 255 1 2\ngap 0x8000\n"
                 "line 10 10 50 10\n"),
            gfx::kPictureDrawn);
  EXPECT_NE(pc::GetPixel(30, 10), 0);
}

TEST_F(PictureTest, FileThatIsNotOpenGivesResult1) {
  pc::RecordFile never_opened(1);
  EXPECT_EQ(gfx::LoadPicture(never_opened, 0, 0), gfx::kPictureNoSignature);
}

TEST_F(PictureTest, MissingFileIsTriedFourHundredTimesOverTwoSeconds) {
  std::vector<std::string> log;
  pc::SetFileOperationLog(&log);
  const std::int64_t before = pc::ClockMs();
  pc::RecordFile file;
  gfx::OpenWithRetry(file, pc::ShortString("nothere.pic"));
  pc::SetFileOperationLog(nullptr);
  EXPECT_EQ(pc::ClockMs() - before, 400 * 5);
  EXPECT_EQ(log.size(), 400u);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(gfx::LoadPicture(file, 0, 0), gfx::kPictureNoSignature);
}

// A picture that cannot be written (a CD, a read-only share) is only read:
// it opens, at once, and draws.
TEST_F(PictureTest, ReadOnlyFileOpensAndDraws) {
  WriteFile("ro.pic", Compile(kTwoLines100));
  ASSERT_EQ(::chmod((Dir() / "ro.pic").c_str(), 0444), 0);
  const std::int64_t before = pc::ClockMs();
  pc::RecordFile file;
  gfx::OpenWithRetry(file, pc::ShortString("ro.pic"));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(pc::ClockMs(), before);
  EXPECT_EQ(gfx::LoadPicture(file, 0, 0), 0);
}

TEST_F(PictureTest, ExistingFileOpensAtOnceWhateverTheCaseOfItsName) {
  WriteFile("inst_01.pic", Compile(kTwoLines100));
  const std::int64_t before = pc::ClockMs();
  pc::RecordFile file;
  gfx::OpenWithRetry(file, pc::ShortString("INST_01.PIC"));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(pc::ClockMs(), before);
  EXPECT_EQ(gfx::LoadPicture(file, 0, 0), gfx::kPictureDrawn);
  // Loading again reads from the start.
  pc::ClearDevice();
  EXPECT_EQ(gfx::LoadPicture(file, 0, 0), gfx::kPictureDrawn);
  EXPECT_NE(pc::GetPixel(30, 40), 0);
}

TEST_F(PictureTest, InstallerPictureIsBuiltAndDrawsWhole) {
  pc::RecordFile file;
  const auto path = std::filesystem::path(KVALIKS_PICTURE_DIR) / "inst_01.pic";
  gfx::OpenWithRetry(file, pc::ShortString::FromUtf8(path.string()));
  ASSERT_TRUE(file.IsOpen()) << path;
  gfx::SetTextFont(1, 0, 1, 1);
  EXPECT_EQ(gfx::LoadPicture(file, 0, 0), gfx::kPictureDrawn);
  EXPECT_GT(InkOnPage(0), 640 * 350 / 4);
}

}  // namespace
