// Passthrough of terminal multiplexers: bytes for the terminal outside tmux
// or GNU screen, wrapped so that the multiplexer hands them on unread.
//
// - tmux hands on what stands between ESC P tmux; and ESC \, with every ESC
//   inside doubled, where its allow-passthrough option is on (tmux 3.3a:
//   off by default, and then the wrapped bytes are dropped).
// - GNU screen hands on what stands between ESC P and ESC \, with no setting
//   (tried with screen 4.9.0 in xterm and kitty), a string of a few hundred
//   bytes at most: longer bytes go as several strings. An ESC \ of the bytes
//   is cut between two of them, the first ending with the ESC.
// In both the terminal's answers come back to the program, after the
// multiplexer's own answers to what was not wrapped.
#pragma once

#include <string>
#include <string_view>

namespace pc::term {

enum class Multiplexer { kNone, kTmux, kScreen };

// Appends `bytes` wrapped for the multiplexer's passthrough (as they are
// for none).
void AppendWrapped(Multiplexer m, std::string_view bytes, std::string& out);
inline void AppendTmuxWrapped(std::string_view bytes, std::string& out) {
  AppendWrapped(Multiplexer::kTmux, bytes, out);
}

// The largest string of bytes that goes to screen in one piece.
inline constexpr std::size_t kScreenPiece = 512;

}  // namespace pc::term
