/*
 * Checks the conversion between UTF-8, Unicode and code page 866, and the limits of the string
 * type that holds the converted bytes. Fixed byte positions back up the round trip, which alone
 * would also pass if two characters were swapped in both directions. Decoding is tested apart from
 * the code page, since malformed input must give U+FFFD there but a question mark in a
 * ShortString.
 */
#include "platform/cp866.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {
using pc::ShortString;
using pc::operator""_cp;

TEST(Cp866, LiteralsConvertAtCompileTime) {
  constexpr ShortString s = "Копировать ►"_cp;
  static_assert(s.size() == 12);
  static_assert(s[0] == 0x8A && s[1] == 0xAE && s[11] == 0x10);
  EXPECT_EQ(s.ToUtf8(), "Копировать ►");
}

TEST(Cp866, TableRoundTripsEveryByte) {
  // The counter is an int because an 8-bit one would wrap to 0 and never reach 256.
  for (int b = 1; b < 256; ++b) {
    auto back = pc::UnicodeToCp866(pc::kCp866ToUnicode[static_cast<std::size_t>(b)]);
    ASSERT_TRUE(back.has_value()) << b;
    // 20h-7Eh are ASCII; the PC glyphs below 20h and at 7Fh come back to their bytes.
    EXPECT_EQ(*back, b) << b;
  }
}

TEST(Cp866, KnownPositions) {
  // The lower-case letters are not contiguous: п is AFh and р is E0h, so both sides of the gap are
  // checked.
  struct Case {
    std::uint8_t byte;
    char32_t unicode;
  } cases[] = {{0x10, U'►'}, {0x11, U'◄'}, {0x7F, U'⌂'}, {0xB1, U'▒'}, {0xC9, U'╔'},
               {0xCD, U'═'}, {0xDA, U'┌'}, {0x80, U'А'}, {0xAF, U'п'}, {0xE0, U'р'},
               {0xEF, U'я'}, {0xF0, U'Ё'}, {0xF1, U'ё'}, {0xFC, U'№'}, {0xFF, U'\u00A0'}};
  for (auto c : cases) EXPECT_EQ(pc::kCp866ToUnicode[c.byte], c.unicode) << int(c.byte);
}

TEST(Cp866, FromUtf8ReplacesWhatCp866Lacks) {
  EXPECT_EQ(ShortString::FromUtf8("Ёж€x").ToUtf8(), "Ёж?x");
  EXPECT_EQ(ShortString::FromUtf8("\xff\xfe").ToUtf8(), "??");
  EXPECT_EQ(ShortString::FromUtf8("\xd0").ToUtf8(), "?");  // cut sequence
}

// Only the shortest form of a character decodes to it: an overlong "/" or
// CR, a surrogate and what lies past U+10FFFF are broken input, one byte at
// a time.
TEST(Utf8, OnlyWellFormedSequencesDecode) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::u32string decoded;
  } cases[] = {
      {"ASCII and Cyrillic", "a\xd0\x96", U"aЖ"},
      {"three and four bytes", "\xe2\x82\xac\xf0\x9f\x98\x80", U"€\U0001F600"},
      {"largest", "\xf4\x8f\xbf\xbf", U"\U0010FFFF"},
      {"overlong slash", "\xc0\xaf", U"\uFFFD\uFFFD"},
      {"overlong CR in three bytes", "\xe0\x80\x8d", U"\uFFFD\uFFFD\uFFFD"},
      {"overlong in four bytes", "\xf0\x80\x80\xaf", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"cut", "x\xe2\x82", U"x\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    std::u32string got;
    // The loop has no step of its own: DecodeUtf8 must move pos on, even over broken input. For
    // "cut", pos goes 0, 1, 2, 3.
    for (std::size_t pos = 0; pos < c.bytes.size();) got += pc::DecodeUtf8(c.bytes, pos);
    EXPECT_EQ(got, c.decoded) << c.name;
  }
}

TEST(ShortString, NeverHoldsMoreThan255) {
  ShortString s;
  for (int i = 0; i < 300; ++i) s.Push('x');
  EXPECT_EQ(s.size(), 255u);
  ShortString t = s + "abc"_cp;
  EXPECT_EQ(t.size(), 255u);
  // Inserting into a full string pushes a character out instead of being refused.
  t.Insert(0, 'y');
  EXPECT_EQ(t.size(), 255u);
  EXPECT_EQ(t[0], 'y');
  // Only positions 250 to 254 exist, hence 5.
  EXPECT_EQ(t.Substr(250, 100).size(), 5u);
  EXPECT_EQ(t[400], 0);
}

TEST(ShortString, EraseAndInsertClip) {
  ShortString s = "abc"_cp;
  s.Erase(1, 10);
  EXPECT_EQ(s, "a"_cp);
  s.Erase(5);
  EXPECT_EQ(s, "a"_cp);
  s.Insert(9, 'z');
  EXPECT_EQ(s, "az"_cp);
}

}  // namespace
