// BIOS key pairs (character code, scan code) of the keys the programs know,
// and of a few they do not. Front-ends and test scenarios use this one table.
#pragma once

#include <cstdint>

namespace pc {

struct BiosKey {
  std::uint8_t character;  // 0 for an extended key
  std::uint8_t scan;
  constexpr bool operator==(const BiosKey&) const = default;
};

namespace keys {
inline constexpr BiosKey kEnter{13, 0x1C};
inline constexpr BiosKey kEsc{27, 0x01};
inline constexpr BiosKey kBackspace{8, 0x0E};
inline constexpr BiosKey kTab{9, 0x0F};
inline constexpr BiosKey kSpace{32, 0x39};
inline constexpr BiosKey kCtrlS{19, 0x1F};
inline constexpr BiosKey kCtrlQ{17, 0x10};
inline constexpr BiosKey kCtrlC{3, 0x2E};
inline constexpr BiosKey kUp{0, 72};
inline constexpr BiosKey kDown{0, 80};
inline constexpr BiosKey kLeft{0, 75};
inline constexpr BiosKey kRight{0, 77};
inline constexpr BiosKey kHome{0, 71};
inline constexpr BiosKey kEnd{0, 79};
inline constexpr BiosKey kPgUp{0, 73};
inline constexpr BiosKey kPgDn{0, 81};
inline constexpr BiosKey kIns{0, 82};
inline constexpr BiosKey kDel{0, 83};
inline constexpr BiosKey kCtrlLeft{0, 115};
inline constexpr BiosKey kCtrlRight{0, 116};
inline constexpr BiosKey kCtrlHome{0, 119};
inline constexpr BiosKey kCtrlEnd{0, 117};
inline constexpr BiosKey kCtrlPgUp{0, 132};
inline constexpr BiosKey kCtrlPgDn{0, 118};
inline constexpr BiosKey kShiftTab{0, 15};
inline constexpr BiosKey kAltX{0, 45};
inline constexpr BiosKey kF11{0, 133};
inline constexpr BiosKey kF12{0, 134};
// F1..F10 are scan codes 59..68; F11, F12 133, 134.
constexpr BiosKey F(int n) {
  return n <= 10 ? BiosKey{0, static_cast<std::uint8_t>(58 + n)}
                 : BiosKey{0, static_cast<std::uint8_t>(122 + n)};
}
// Shift-F1..F10 are 84..93, Ctrl-F1..F10 94..103, Alt-F1..F10 104..113.
constexpr BiosKey ShiftF(int n) {
  return {0, static_cast<std::uint8_t>(83 + n)};
}
constexpr BiosKey CtrlF(int n) {
  return {0, static_cast<std::uint8_t>(93 + n)};
}
constexpr BiosKey AltF(int n) {
  return {0, static_cast<std::uint8_t>(103 + n)};
}
// A character key (CP866 code); the scan code is not used by the programs.
constexpr BiosKey Char(std::uint8_t cp866) {
  return {cp866, 0};
}
}  // namespace keys

}  // namespace pc
