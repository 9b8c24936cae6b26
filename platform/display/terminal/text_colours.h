// The PC's text attributes in terminal colours.
//
// Attribute: bits 0-3 ink, bits 4-6 paper, bit 7 blink. How an ink shows
// depends on what the terminal offers:
// - direct colour: the PC's own RGB values, in SGR of our own
//   (AppendSgr);
// - 256 colours: fixed indices of the colour cube and grey ramp that look
//   like the PC's palette in every theme;
// - 16 colours: the ANSI colours (which follow the user's theme);
// - 8 colours: the ANSI colours, bright inks as bold (which such terminals
//   show as the bright colour).
// The PC numbers colours blue-green-red from bit 0, ANSI red-green-blue.
// The depths go up in this order: a terminal shows every one below its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pc::term {

enum class ColourDepth { k8, k16, k256, kDirect };

// The depth a count of colours gives (capabilities.h: what a terminal told).
ColourDepth DepthOfColours(int colours);

inline constexpr std::array<short, 16> kPcTo256 = {16, 19, 34, 37, 124, 127, 130, 145,
                                                   59, 63, 83, 87, 203, 207, 227, 231};
inline constexpr std::array<short, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

struct TermColours {
  short ink;    // terminal colour number
  short paper;  // terminal colour number
  bool bold;    // only for bright inks on 8-colour terminals
  bool blink;
  constexpr bool operator==(const TermColours&) const = default;
};

constexpr TermColours MapAttribute(std::uint8_t attr, ColourDepth depth) {
  const int ink = attr & 0x0F;
  const int paper = (attr >> 4) & 0x07;
  const bool blink = (attr & 0x80) != 0;
  switch (depth) {
    case ColourDepth::kDirect:
    case ColourDepth::k256:
      return {kPcTo256[static_cast<std::size_t>(ink)], kPcTo256[static_cast<std::size_t>(paper)],
              false, blink};
    case ColourDepth::k16:
      return {static_cast<short>(kPcToAnsi[static_cast<std::size_t>(ink & 7)] + (ink & 8)),
              kPcToAnsi[static_cast<std::size_t>(paper)], false, blink};
    case ColourDepth::k8:
      break;
  }
  return {kPcToAnsi[static_cast<std::size_t>(ink & 7)], kPcToAnsi[static_cast<std::size_t>(paper)],
          (ink & 8) != 0, blink};
}

// Colour pairs: the 128 ink and paper combinations are pairs 1..128 on 16
// and 256 colours. On 8 colours the 64 combinations are pairs 1..64, or, on
// terminals with only 64 pairs, pairs 0..63 with pair 0 (the terminal's
// default colours) for light grey on black.
inline constexpr int kPairsNeeded8 = 65;
inline constexpr int kPairsNeeded16 = 129;

constexpr int PairNumber(std::uint8_t attr, ColourDepth depth, int pairs_available) {
  const int ink = attr & 0x0F;
  const int paper = (attr >> 4) & 0x07;
  if (depth != ColourDepth::k8) return 1 + paper * 16 + ink;
  const TermColours c = MapAttribute(attr, depth);
  const int combination = c.paper * 8 + c.ink;
  return pairs_available >= kPairsNeeded8 ? 1 + combination : combination ^ 7;
}

// The SGR parameters of PC colour 0..15 as ink or paper on 16 colours (the
// ANSI colours, bright ones 90-97 and 100-107), 256 (the fixed indices) or
// direct colour (the PC's RGB), appended to `out`. Not for 8 colours, which
// show bright inks in bold (MapAttribute).
void AppendColourParameters(std::string& out, int colour, bool paper, ColourDepth depth);

// A whole SGR sequence that sets a PC attribute on 16 colours or more, from
// the terminal's default rendition: ink, paper, blink.
std::string AttributeSgr(std::uint8_t attr, ColourDepth depth);

}  // namespace pc::term
