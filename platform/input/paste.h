// Pasted text as typed keys, the same for every front-end that takes a
// paste (the terminal's bracketed paste, the window's clipboard and
// selection):
//
// - characters arrive as typed: ASCII with its US-layout scan code, others
//   as their CP866 codes (key_table.h's TypedCharacter); characters CP866
//   lacks, and the PC glyphs of the control codes, give nothing, so that a
//   pasted "♪" is no Enter;
// - a line break (CR, LF or CR LF) is one Enter, Tab is Tab;
// - every other control character (Esc, Backspace, DEL, NUL, ...) is
//   dropped, so that a paste cannot press keys.
//
//   "a\r\nb"  -> 'a', Enter, 'b'
//   "Жx\x1b"  -> 0x86, 'x'
//
// The keys go through the front-end's input sink like typed ones: past the
// BIOS buffer into the queue behind it (keyboard.h), so that nothing pasted
// is lost up to that queue's 4,096 keys.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/frontend.h"
#include "platform/input/keys.h"

namespace pc {

// The keys of a paste, character by character: a CR just taken makes the LF
// after it add nothing.
class PasteTyping {
 public:
  // The key that a pasted character types, if any. Bytes that are no
  // character (broken or overlong UTF-8) come as U+FFFD, which types
  // nothing and ends a line break.
  std::optional<BiosKey> Key(char32_t c);

 private:
  bool after_cr_ = false;
};

// A whole paste (UTF-8) typed into the sink, key by key, until the sink
// refuses a key (its queue is full: the rest would be dropped too). The
// keys typed.
std::size_t TypePasted(std::string_view utf8, InputSink& sink);

}  // namespace pc
