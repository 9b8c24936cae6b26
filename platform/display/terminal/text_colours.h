// The PC's text attributes in terminal colours.
//
// Attribute: bits 0-3 ink, bits 4-6 paper, bit 7 blink. How an ink shows
// depends on what the terminal offers:
// - 256 colours: fixed indices of the colour cube and grey ramp that look
//   like the PC's palette in every theme;
// - 16 colours: the ANSI colours (which follow the user's theme);
// - 8 colours: the ANSI colours, bright inks as bold (which such terminals
//   show as the bright colour).
// The PC numbers colours blue-green-red from bit 0, ANSI red-green-blue.
#pragma once

#include <array>
#include <cstdint>

namespace pc::term {

enum class ColourDepth { k8, k16, k256 };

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

}  // namespace pc::term
