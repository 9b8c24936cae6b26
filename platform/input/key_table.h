// The PC's key pairs for what a front-end reads: named keys with their
// modifiers, typed ASCII characters with their US-layout scan codes, Alt with
// a character, and typed Unicode characters taken to CP866. One table for the
// terminal and the window front-ends, so that a key arrives as the same BIOS
// pair whichever front-end reads it.
//
//   Modified(Named::kLeft, kCtrl)   -> {0, 115}   (Ctrl-Left)
//   AsciiKey('s' & 0x1F)            -> {19, 0x1F} (Ctrl-S)
//   AltKey('x')                     -> {0, 45}    (Alt-X)
//   TypedCharacter(U'Ж')            -> {0x86, 0}
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/cp866.h"
#include "platform/input/keys.h"

namespace pc::keytable {

// Keys without a character, as the PC's keyboard has them.
enum class Named {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

constexpr Named FKey(int n) {  // n = 1..12
  return static_cast<Named>(static_cast<int>(Named::kF1) + n - 1);
}

// Scan codes of a named key plain, with Shift, with Ctrl and with Alt (the
// enhanced keyboard's codes for the cursor keys with Ctrl and Alt).
struct Scans {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr Scans ScansOf(Named k) {
  switch (k) {
    case Named::kUp:
      return {72, 72, 141, 152};
    case Named::kDown:
      return {80, 80, 145, 160};
    case Named::kLeft:
      return {75, 75, 115, 155};
    case Named::kRight:
      return {77, 77, 116, 157};
    case Named::kHome:
      return {71, 71, 119, 151};
    case Named::kEnd:
      return {79, 79, 117, 159};
    case Named::kPgUp:
      return {73, 73, 132, 153};
    case Named::kPgDn:
      return {81, 81, 118, 161};
    case Named::kIns:
      return {82, 82, 146, 162};
    case Named::kDel:
      return {83, 83, 147, 163};
    case Named::kF11:
      return {133, 135, 137, 139};
    case Named::kF12:
      return {134, 136, 138, 140};
    default: {
      const int n = static_cast<int>(k) - static_cast<int>(Named::kF1) + 1;  // F1..F10
      return {static_cast<std::uint8_t>(58 + n), static_cast<std::uint8_t>(83 + n),
              static_cast<std::uint8_t>(93 + n), static_cast<std::uint8_t>(103 + n)};
    }
  }
}

// Modifier bits (xterm's modifier parameter minus one).
inline constexpr unsigned kShift = 1, kAlt = 2, kCtrl = 4;

// A named key with modifiers; Alt wins over Ctrl, Ctrl over Shift.
constexpr BiosKey Modified(Named k, unsigned mods) {
  const Scans s = ScansOf(k);
  const std::uint8_t scan = (mods & kAlt)     ? s.alt
                            : (mods & kCtrl)  ? s.ctrl
                            : (mods & kShift) ? s.shift
                                              : s.plain;
  return {0, scan};
}

// US-layout scan codes of the ASCII characters (0 where the PC has none).
constexpr std::array<std::uint8_t, 128> MakeAsciiScans() {
  std::array<std::uint8_t, 128> s{};
  constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr std::string_view shifted_rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  constexpr std::uint8_t row_start[] = {0x10, 0x1E, 0x2C};
  for (int r = 0; r < 3; ++r) {
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      const auto code = static_cast<std::uint8_t>(row_start[r] + i);
      s[static_cast<std::uint8_t>(rows[r][i])] = code;
      s[static_cast<std::uint8_t>(shifted_rows[r][i])] = code;
    }
  }
  constexpr std::string_view digits = "1234567890", shifted = "!@#$%^&*()";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    s[static_cast<std::uint8_t>(digits[i])] = static_cast<std::uint8_t>(2 + i);
    s[static_cast<std::uint8_t>(shifted[i])] = static_cast<std::uint8_t>(2 + i);
  }
  constexpr std::pair<std::string_view, std::uint8_t> marks[] = {
      {"-_", 0x0C}, {"=+", 0x0D},  {"[{", 0x1A}, {"]}", 0x1B}, {";:", 0x27}, {"'\"", 0x28},
      {"`~", 0x29}, {"\\|", 0x2B}, {",<", 0x33}, {".>", 0x34}, {"/?", 0x35}, {" ", 0x39}};
  for (const auto& [chars, code] : marks)
    for (char c : chars) s[static_cast<std::uint8_t>(c)] = code;
  return s;
}
inline constexpr std::array<std::uint8_t, 128> kAsciiScan = MakeAsciiScans();

// The pair of a typed ASCII character or control code (Ctrl-A..Z are 1..26
// with their letters' scan codes; DEL is Backspace). Bytes from 80h on are
// CP866 characters with scan code 0.
constexpr BiosKey AsciiKey(std::uint8_t c) {
  if (c >= 128) return {c, 0};
  switch (c) {
    case 0:
      return {0, 3};  // Ctrl-@
    case 8:
    case 127:
      return keys::kBackspace;
    case 9:
      return keys::kTab;
    case 10:
      return {10, 0x24};  // Ctrl-J
    case 13:
      return keys::kEnter;
    case 27:
      return keys::kEsc;
    case 28:
      return {28, 0x2B};
    case 29:
      return {29, 0x1B};
    case 30:
      return {30, 0x07};
    case 31:
      return {31, 0x0C};
    default:
      break;
  }
  if (c < 27) return {c, kAsciiScan[static_cast<std::uint8_t>('a' + c - 1)]};
  return {c, kAsciiScan[c]};
}

// Alt with an ASCII character: {0, scan}; {0, 0} when the PC has no such key.
constexpr BiosKey AltKey(std::uint8_t c) {
  if (c >= 128) return {0, 0};
  if (c >= '1' && c <= '9') return {0, static_cast<std::uint8_t>(120 + c - '1')};
  if (c == '0') return {0, 129};
  if (c == '-') return {0, 130};
  if (c == '=') return {0, 131};
  if (c == 8 || c == 127) return {0, 14};  // Alt-Backspace
  const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  const bool mark = c == '[' || c == ']' || c == ';' || c == '\'' || c == '`' || c == '\\' ||
                    c == ',' || c == '.' || c == '/';
  if (letter || mark) return {0, kAsciiScan[c]};
  return {0, 0};
}

// A character typed as text (not a control key): ASCII with its scan code,
// anything else as its CP866 code with scan code 0. Characters CP866 lacks
// and the PC glyphs of the control codes give nothing, so that a pasted "♪"
// is no Enter.
constexpr std::optional<BiosKey> TypedCharacter(char32_t c) {
  if (c < 0x20 || c == 0x7F) return std::nullopt;
  if (c < 0x80) return AsciiKey(static_cast<std::uint8_t>(c));
  const std::optional<std::uint8_t> cp = UnicodeToCp866(c);
  if (!cp || *cp < 0x20 || *cp == 0x7F) return std::nullopt;
  return keys::Char(*cp);
}

}  // namespace pc::keytable
