#include "tools/icons/icon_art.h"

namespace icons {

namespace {

// The PC's colours.
constexpr Colour kBlack{0x00, 0x00, 0x00};
constexpr Colour kBlue{0x00, 0x00, 0xAA};
constexpr Colour kGreen{0x00, 0xAA, 0x00};
constexpr Colour kCyan{0x00, 0xAA, 0xAA};
constexpr Colour kLightGrey{0xAA, 0xAA, 0xAA};
constexpr Colour kDarkGrey{0x55, 0x55, 0x55};
constexpr Colour kLightBlue{0x55, 0x55, 0xFF};
constexpr Colour kLightGreen{0x55, 0xFF, 0x55};
constexpr Colour kYellow{0xFF, 0xFF, 0x55};
constexpr Colour kWhite{0xFF, 0xFF, 0xFF};
constexpr Colour kShadow{0x00, 0x00, 0x00, 0x60};

Art Pc() {
  Art art;
  // The stand, under the monitor.
  art.push_back(Shape{{{100, 190}, {156, 190}, {170, 222}, {86, 222}}, kDarkGrey});
  art.push_back(RoundedRectangle(56, 214, 200, 240, 8, kDarkGrey));
  art.push_back(RoundedRectangle(62, 217, 194, 226, 4, kLightGrey));
  // The monitor: its edge, the case, the screen.
  art.push_back(RoundedRectangle(10, 14, 246, 200, 22, kDarkGrey));
  art.push_back(RoundedRectangle(18, 22, 238, 192, 16, kLightGrey));
  art.push_back(RoundedRectangle(34, 38, 222, 174, 6, kBlue));
  // A window of the PC's screens on it, with two lines of text.
  art.push_back(Rectangle(58, 56, 198, 156, kCyan));
  art.push_back(Rectangle(62, 60, 194, 152, kBlack));
  art.push_back(Rectangle(66, 64, 190, 148, kCyan));
  art.push_back(Rectangle(78, 76, 178, 86, kYellow));
  art.push_back(Rectangle(78, 96, 146, 106, kYellow));
  // The check mark of a test passed.
  const Shape check{{{84, 118}, {102, 100}, {124, 122}, {178, 68}, {196, 86}, {124, 158}},
                    kLightGreen};
  art.push_back(Moved(check, 5, 5, kShadow));
  art.push_back(check);
  return art;
}

Art Floppy() {
  Art art;
  // The disk: its edge and its blue case with the cut corner.
  art.push_back(Shape{{{16, 16}, {188, 16}, {226, 54}, {226, 226}, {16, 226}}, kBlack});
  art.push_back(Shape{{{24, 24}, {184, 24}, {218, 58}, {218, 218}, {24, 218}}, kBlue});
  // The metal shutter with its window.
  art.push_back(Rectangle(66, 24, 170, 94, kLightGrey));
  art.push_back(Rectangle(134, 36, 154, 82, kDarkGrey));
  // The label with lines of writing.
  art.push_back(RoundedRectangle(46, 122, 196, 218, 6, kWhite));
  art.push_back(Rectangle(62, 142, 180, 150, kLightBlue));
  art.push_back(Rectangle(62, 164, 180, 172, kLightBlue));
  art.push_back(Rectangle(62, 186, 140, 194, kLightBlue));
  // The arrow, edged in black: the results go on from the disk.
  art.push_back(
      Shape{{{122, 164}, {180, 164}, {180, 126}, {254, 190}, {180, 254}, {180, 216}, {122, 216}},
            kBlack});
  art.push_back(
      Shape{{{128, 170}, {186, 170}, {186, 140}, {246, 190}, {186, 240}, {186, 210}, {128, 210}},
            kGreen});
  return art;
}

}  // namespace

std::vector<NamedArt> PackageIcons() {
  return {{"kvaliks", "КВАЛИКС", Pc()},
          {"kvaliks-karvelo", "Сбор результатов (КВАЛИКС)", Floppy()}};
}

}  // namespace icons
