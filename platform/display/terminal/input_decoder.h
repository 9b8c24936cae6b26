// Terminal input decoding: the bytes a terminal sends for keys and mouse
// reports, turned into BIOS key pairs and mouse button changes. No I/O and
// no clock: the input pump (input_pump.h) feeds it what it reads and says
// when a pause has passed; tests and the fuzz target feed it bytes
// directly.
//
// Understood, whatever TERM says:
// - UTF-8 characters, taken to CP866 (characters CP866 lacks are dropped, and
//   so are the PC glyphs of the control codes, so a pasted "♪" is no Enter);
// - control characters: Enter (CR), Tab, Backspace (DEL or BS), Esc, Ctrl-A..Z
//   (Ctrl-S 19, Ctrl-Q 17, Ctrl-C 3 are characters like any other);
// - the cursor and editing keys and F1..F12 in the xterm forms (CSI and SS3,
//   with the ";m" modifier parameter), the VT220/rxvt/screen/tmux "n~" forms,
//   rxvt's modifier finals (^ $ @) and the Linux console's ESC [ [ A..E;
// - Alt-<key> as Esc followed by the key;
// - mouse reports in the SGR form (ESC [ < b ; x ; y M/m) and the X10 form
//   (ESC [ M b x y).
// Keys outside the programs' table come with their real PC scan codes
// (Shift-Tab 15, Alt-X 45, Ctrl-PgUp 132, Shift-F1 84, ...).
//
// Control sequences that name no key are no keys: a CSI sequence with at
// most 64 bytes before its final byte (answers to queries, focus reports,
// unknown keys; longer ones are dropped whole, however long) and a control string (DCS, APC, OSC:
// ESC P, ESC _, ESC ] up to ESC \ or BEL) with at most 4096 bytes before its end are handed on
// whole to the caller's list of answers, where the terminal's replies to
// the front-end's queries are read (capabilities.h); longer ones are
// dropped whole, however long, so that no byte of them becomes a key. ESC P, ESC _ and ESC ] start
// a string only when the byte after them can start an answer (ESC P > | $ + = or a digit, ESC _ G,
// ESC ] a digit); otherwise, or alone, they are Alt with the key.
//
// Bracketed paste: between ESC [ 200 ~ and ESC [ 201 ~ the bytes are text,
// not sequences, typed by the rules that every front-end's paste shares
// (platform/input/paste.h): characters as typed (CP866, as above), a line
// break (CR, LF or CR LF) as one Enter, Tab as Tab; every other control byte
// (Esc, Backspace, DEL, ...) is dropped, so a paste cannot press keys. The markers
// themselves are no keys; a lone end marker is ignored. A paste ends at its
// end marker, or at a flush that finds the start of one held (an end marker
// broken off by a pause, or an Esc typed by hand after a lost one).
//
// An Esc alone cannot be told from the start of a sequence until a little
// time passes: Pending() says that bytes wait, and the caller calls Flush()
// when nothing more came within kEscTimeout. A control string is dropped
// until its end or such a pause, however long it is: while one is being
// dropped Pending() holds too.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/input/keys.h"
#include "platform/input/paste.h"

namespace pc::term {

inline constexpr std::chrono::milliseconds kEscTimeout{25};

// A mouse report: the 1-based cell and the buttons held after it (bit 0 left,
// bit 1 right, bit 2 middle).
struct MouseReport {
  int column;
  int row;
  unsigned buttons;
  constexpr bool operator==(const MouseReport&) const = default;
};

using InputEvent = std::variant<BiosKey, MouseReport>;

// A byte sequence that the terminal description names for a key; added to
// the built-in forms (and taking precedence over them).
struct KeySequence {
  std::string bytes;
  BiosKey key;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(std::vector<KeySequence> extra = {});

  // Decodes what it can; complete events are appended to out, whole control
  // sequences that name no key to answers (when given), an unfinished
  // sequence is kept for the next call.
  void Feed(std::span<const std::uint8_t> bytes, std::vector<InputEvent>& out,
            std::vector<std::string>* answers = nullptr);
  // True while bytes wait that may be the start of a longer sequence, or a
  // control string is being dropped: both end at the next Flush().
  bool Pending() const { return !pending_.empty() || skipping_ != 0; }
  // Takes the waiting bytes as they stand: a lone Esc becomes the Esc key,
  // Esc and a letter Alt-letter, an unfinished sequence or control string is
  // dropped.
  void Flush(std::vector<InputEvent>& out, std::vector<std::string>* answers = nullptr);

 private:
  // Where a call's results go.
  struct Output {
    std::vector<InputEvent>& events;
    std::vector<std::string>* answers;
    void Answer(std::string_view sequence) const {
      if (answers) answers->emplace_back(sequence);
    }
  };
  enum class Step { kDone, kNeedMore };
  Step DecodeOne(std::string_view in, bool final_bytes, std::size_t& used, const Output& out);
  Step DecodeEscape(std::string_view in, bool final_bytes, std::size_t& used, const Output& out);
  Step DecodeCsi(std::string_view in, bool final_bytes, std::size_t& used, const Output& out);
  // A control string from its ESC P, ESC _ or ESC ] on.
  Step DecodeString(std::string_view in, bool final_bytes, std::size_t& used, const Output& out);
  // The rest of a control string too long to keep, dropped as it comes.
  Step SkipString(std::string_view in, bool final_bytes, std::size_t& used);
  // The rest of a CSI sequence whose parameters run past what is kept,
  // dropped up to its final byte.
  Step SkipCsi(std::string_view in, bool final_bytes, std::size_t& used);
  Step DecodePasted(std::string_view in, bool final_bytes, std::size_t& used, const Output& out);
  // A UTF-8 character from its lead byte: c is U+FFFD for bytes that are
  // none (broken, overlong, cut short by the end of the bytes).
  Step DecodeCharacter(std::string_view in, bool final_bytes, std::size_t& used, char32_t& c);
  void Drain(bool final_bytes, const Output& out);

  std::vector<KeySequence> extra_;
  std::string pending_;
  unsigned buttons_ = 0;  // mouse buttons held, for the X10 release report
  bool in_paste_ = false;
  PasteTyping paste_;  // the keys of the paste under way
  char skipping_ = 0;  // the kind (P _ ] or [ for CSI) of a long sequence being dropped
};

// Feeds all bytes and flushes: for tests and the fuzz target.
std::vector<InputEvent> DecodeAll(std::span<const std::uint8_t> bytes,
                                  std::vector<KeySequence> extra = {});
std::vector<InputEvent> DecodeAll(std::string_view bytes, std::vector<KeySequence> extra = {});

// The decimal parameters of a CSI sequence's bytes between ESC [ and the
// final: empty ones are 0, values capped at 100000, a '-' in one makes it
// negative, at most 16 of them.
std::vector<int> CsiParameters(std::string_view parameters);

// The PC key pair of a typed ASCII character (its US-layout scan code; 0 for
// none), and of Alt with that character ({0, 0} when the PC has none).
BiosKey AsciiKey(std::uint8_t c);
BiosKey AltKey(std::uint8_t c);

}  // namespace pc::term
