// The text form of pictures: what the compiler writes, listing and compiling
// again gives the same bytes, and the errors it reports with their lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/picture_format.h"
#include "tools/picture/picture_text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// An EXPECT is used because ASSERT cannot stand in a function that returns a value; after a failed
// compile the caller goes on with whatever bytes there are.
Bytes Compile(const std::string& source) {
  const auto r = pictext::CompilePicture(source);
  EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.error;
  return r.bytes;
}

// Holds 18 records, a count that the layout test relies on, so a record added here changes the
// numbers there. One line follows the undefined record to show that compiling and listing go on
// past it.
constexpr const char* kEveryStatement =
    "version 1.01\n"
    "# a comment line\n"
    "origin -5 700\n"
    "header 0x1234\n"
    "reserved 1 2 3\n"
    "gap 0xBEEF\n"
    "line 1 2 3 4      # comment after a record\n"
    "rectangle -1 -2 -3 -4\n"
    "bar 0 0 639 349\n"
    "arc 10 20 30 40 50 60 70\n"
    "arc 10 20 30 40 50 60\n"
    "fill 5 6 7\n"
    "sector 1 2 3 4 5 6\n"
    "text 7 8 \"КВАЛИКС \\\"#\\\" \\\\ \\x01\\wABCD ё\"\n"
    "text 0 0 \"\"\n"
    "colour 14\n"
    "fill colour 65535\n"
    "fill style 12\n"
    "pattern 1 2 3 4 5 6 7 8 font 9\n"
    "pattern 0x100 2 3 4 5 6 7 0xFF08\n"
    "line style 4 3 0xF0F0\n"
    "font 1 2 3\n"
    "undefined 5\n"
    "line 9 9 9 9\n";

// The signature takes 46 bytes, then come the header word at 46, the origin at 48 and 50, three
// reserved bytes at 52 and the record count at 55. One kind byte per record starts at 57, so with
// 18 records the gap word is at 75 and the data at 77.
TEST(PictureText, CompilesTheLayoutOfVersion101) {
  const Bytes b = Compile(kEveryStatement);
  ASSERT_GT(b.size(), 57u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 46), gfx::kPictureSignature101);
  EXPECT_EQ(b[46] | b[47] << 8, 0x1234);
  // The cast restores the sign: -5 is stored as FB FF, which would otherwise read as 65531.
  EXPECT_EQ(static_cast<std::int16_t>(b[48] | b[49] << 8), -5);
  EXPECT_EQ(b[50] | b[51] << 8, 700);
  EXPECT_EQ(Bytes(b.begin() + 52, b.begin() + 55), (Bytes{1, 2, 3}));
  const std::size_t n = b[55] | b[56] << 8;
  ASSERT_EQ(n, 18u);
  EXPECT_EQ(Bytes(b.begin() + 57, b.begin() + 57 + 18),
            (Bytes{1, 2, 3, 4, 4, 7, 9, 10, 10, 11, 12, 14, 15, 15, 16, 17, 5, 1}));
  EXPECT_EQ(b[57 + 18] | b[58 + 18] << 8, 0xBEEF);
  // The first record's data follows: line 1 2 3 4.
  EXPECT_EQ(Bytes(b.begin() + 59 + 18, b.begin() + 67 + 18), (Bytes{1, 0, 2, 0, 3, 0, 4, 0}));
}

TEST(PictureText, Version100HasNoOriginAndItsRecordCountAt48) {
  Bytes expected(gfx::kPictureSignature100.begin(), gfx::kPictureSignature100.end());
  // After the signature come the header word 0, the count 1, the kind 11, the gap word 0 and the
  // colour 3, low bytes first. The header and gap are 0 because the source does not give them.
  for (std::uint8_t x : Bytes{0, 0, 1, 0, 11, 0, 0, 3, 0}) expected.push_back(x);
  EXPECT_EQ(Compile("version 1.00\ncolour 3\n"), expected);
}

TEST(PictureText, TextRecordIsLengthCharactersThenPosition) {
  const Bytes b = Compile("version 1.00\ntext 300 -2 \"Ая\"\n");
  // The data starts at 46 + 2 + 2 + 1 + 2 = 53. Each character takes a word holding its code page
  // 866 code; 300 is stored as 44, 1 and -2 as FE FF.
  EXPECT_EQ(Bytes(b.begin() + 53, b.end()), (Bytes{2, 0, 0x80, 0, 0xEF, 0, 44, 1, 0xFE, 0xFF}));
}

// Comparing bytes, not text, lets the listing add remarks of its own, which the compiler skips as
// comments.
TEST(PictureText, ListingCompilesBackToTheSameBytes) {
  const Bytes b = Compile(kEveryStatement);
  const pictext::Listing l = pictext::ListPicture(b);
  EXPECT_TRUE(l.complete);
  EXPECT_EQ(l.reader_result, 0);
  EXPECT_EQ(l.trailing, 0u);
  EXPECT_EQ(Compile(l.text), b) << l.text;
  EXPECT_NE(l.text.find("text 7 8 \"КВАЛИКС \\\"#\\\" \\\\ \\x01\\wABCD ё\""), std::string::npos)
      << l.text;
  EXPECT_NE(l.text.find("undefined 5  # the reader stops drawing here"), std::string::npos);
}

TEST(PictureText, ListingSaysWhatItCouldNotList) {
  Bytes b = Compile("version 1.00\nline 1 2 3 4\n");
  b.push_back(7);
  pictext::Listing l = pictext::ListPicture(b);
  EXPECT_TRUE(l.complete);
  EXPECT_EQ(l.trailing, 1u);
  // Takes away the extra byte and three of the line's eight data bytes, so the record is cut in
  // the middle.
  b.resize(b.size() - 4);
  l = pictext::ListPicture(b);
  EXPECT_FALSE(l.complete);
  EXPECT_EQ(l.reader_result, 3);
  EXPECT_NE(l.text.find("# the file ends inside record 1 (line)"), std::string::npos) << l.text;
  // After an undefined kind the reader stops: a cut later does not matter to it.
  b = Compile("version 1.00\nundefined 200\nline 1 2 3 4\n");
  // The cut falls in the line record, so the listing is incomplete, while the reader's result
  // stays 0.
  b.resize(b.size() - 1);
  l = pictext::ListPicture(b);
  EXPECT_FALSE(l.complete);
  EXPECT_EQ(l.reader_result, 0);
}

// Lines count from 1, blank ones included, so the number after an empty line is reported at 3. The
// values 65536 and -32769 lie just outside what 16 bits hold, unsigned and signed.
TEST(PictureText, ErrorsNameTheirLine) {
  struct Case {
    const char* source;
    int line;
    const char* error_part;
  };
  for (const Case& c : {
           Case{"line 1 2 3 4\n", 1, "first statement is the version"},
           Case{"# nothing\n", 1, "no version"},
           Case{"version 2.00\n", 1, "version 1.00 or version 1.01"},
           Case{"version 1.00\nversion 1.01\n", 2, "once"},
           Case{"version 1.00\norigin 1 2\n", 2, "only a version 1.01"},
           Case{"version 1.01\nline 1 2 3\n", 2, "line x1 y1 x2 y2"},
           Case{"version 1.01\nline 1 2 3 4 5\n", 2, "line x1 y1 x2 y2"},
           Case{"version 1.01\n\nline 1 2 3 65536\n", 3, "not a number"},
           Case{"version 1.01\nline 1 2 3 -32769\n", 2, "not a number"},
           Case{"version 1.01\nline 1 2 3 x\n", 2, "line x1 y1 x2 y2"},
           Case{"version 1.01\ncircle 1 2 3\n", 2, "unknown statement: circle"},
           Case{"version 1.01\nfill style\n", 2, "fill style pattern-number"},
           Case{"version 1.01\ntext 1 2 \"open\n", 2, "closing quote"},
           Case{"version 1.01\ntext 1 2 \"\\q\"\n", 2, "unknown escape"},
           Case{"version 1.01\ntext 1 2 \"€\"\n", 2, "code page 866 lacks"},
           Case{"version 1.01\ntext 1 2 3\n", 2, "text x y"},
           Case{"version 1.01\npattern 1 2 3 4 5 6 7 256 font 1\n", 2, "pattern"},
           Case{"version 1.01\nundefined 4\n", 2, "undefined kind"},
           Case{"version 1.01\nreserved 1 2 300\n", 2, "reserved"},
       }) {
    const auto r = pictext::CompilePicture(c.source);
    EXPECT_FALSE(r.ok) << c.source;
    EXPECT_EQ(r.line, c.line) << c.source;
    EXPECT_NE(r.error.find(c.error_part), std::string::npos) << c.source << " -> " << r.error;
  }
}

}  // namespace
