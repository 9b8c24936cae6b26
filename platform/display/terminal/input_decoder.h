// Terminal input decoding: the bytes a terminal sends for keys and mouse
// reports, turned into BIOS key pairs and mouse button changes. No I/O: the
// terminal front-end feeds it what it reads; tests and the fuzz target feed it
// bytes directly.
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
// (Shift-Tab 15, Alt-X 45, Ctrl-PgUp 132, Shift-F1 84, ...). Sequences that
// name nothing we know (answers to queries, focus reports) are dropped whole.
// The answers to the front-end's own queries are no keys either: they are
// counted in Replies() (primary device attributes, ESC [ ? ... c; the cell
// size in pixels, ESC [ 6 ; height ; width t; the kitty graphics protocol's
// answer, ESC _ G keys ; message ESC \; the terminal's name and version,
// DCS > | text ESC \). Other control strings (DCS, APC, OSC: ESC P, ESC _,
// ESC ] up to ESC \ or, for OSC, BEL) are dropped whole, however long, so
// no byte of them becomes a key. ESC P, ESC _ and ESC ] start a string only
// when the byte after them can start an answer (ESC P > | $ + = or a digit,
// ESC _ G, ESC ] a digit); otherwise, or alone, they are Alt with the key.
//
// Bracketed paste: between ESC [ 200 ~ and ESC [ 201 ~ the bytes are text,
// not sequences. Characters arrive as typed (CP866, as above), a line break
// (CR, LF or CR LF) as one Enter, Tab as Tab; every other control byte (Esc,
// Backspace, DEL, ...) is dropped, so a paste cannot press keys. The markers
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

// What the terminal answered so far. A count goes up with every answer, so
// the front-end can tell a new one from an old one.
struct TerminalReplies {
  int device_attributes = 0;  // answers to ESC [ c
  bool sixel = false;         // the last one listed 4: sixel graphics
  int cell_sizes = 0;         // answers to ESC [ 16 t
  int cell_width = 0, cell_height = 0;
  int kitty_answers = 0;  // answers of the kitty graphics protocol
  bool kitty = false;     // the last one said OK to image kKittyQueryId
  int versions = 0;       // answers to XTVERSION (ESC [ > 0 q)
  std::string version;    // the last one's text, at most 64 bytes
  // XTSMGRAPHICS answers (ESC [ ? item ; 0 ; values S); 0 while not told,
  // and for a limit told below one.
  int graphics_attributes = 0;                    // answers taken
  int sixel_registers = 0;                        // item 1: colour registers
  int sixel_max_width = 0, sixel_max_height = 0;  // item 2: the largest sixel image
};

// The image id of the front-end's kitty graphics query.
inline constexpr int kKittyQueryId = 31;

// A byte sequence that the terminal description names for a key; added to
// the built-in forms (and taking precedence over them).
struct KeySequence {
  std::string bytes;
  BiosKey key;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(std::vector<KeySequence> extra = {});

  // Decodes what it can; complete events are appended to out, an unfinished
  // sequence is kept for the next call.
  void Feed(std::span<const std::uint8_t> bytes, std::vector<InputEvent>& out);
  // True while bytes wait that may be the start of a longer sequence, or a
  // control string is being dropped: both end at the next Flush().
  bool Pending() const { return !pending_.empty() || skipping_ != 0; }
  const TerminalReplies& Replies() const { return replies_; }
  // Takes the waiting bytes as they stand: a lone Esc becomes the Esc key,
  // Esc and a letter Alt-letter, an unfinished sequence or control string is
  // dropped.
  void Flush(std::vector<InputEvent>& out);

 private:
  enum class Step { kDone, kNeedMore };
  Step DecodeOne(std::string_view in, bool final_bytes, std::size_t& used,
                 std::vector<InputEvent>& out);
  Step DecodeEscape(std::string_view in, bool final_bytes, std::size_t& used,
                    std::vector<InputEvent>& out);
  Step DecodeCsi(std::string_view in, bool final_bytes, std::size_t& used,
                 std::vector<InputEvent>& out);
  // A control string from its ESC P, ESC _ or ESC ] on.
  Step DecodeString(std::string_view in, bool final_bytes, std::size_t& used);
  // The rest of a control string too long to keep, dropped as it comes.
  Step SkipString(std::string_view in, bool final_bytes, std::size_t& used);
  void NoteString(char kind, std::string_view body);
  Step DecodePasted(std::string_view in, bool final_bytes, std::size_t& used,
                    std::vector<InputEvent>& out);
  Step DecodeCharacter(std::string_view in, bool final_bytes, std::size_t& used,
                       std::vector<InputEvent>& out);
  void Drain(bool final_bytes, std::vector<InputEvent>& out);

  std::vector<KeySequence> extra_;
  std::string pending_;
  unsigned buttons_ = 0;  // mouse buttons held, for the X10 release report
  bool in_paste_ = false;
  bool paste_after_cr_ = false;  // a pasted CR was the last byte: an LF after it adds nothing
  char skipping_ = 0;            // the kind (P _ ]) of a long control string being dropped
  TerminalReplies replies_;
};

// Feeds all bytes and flushes: for tests and the fuzz target.
std::vector<InputEvent> DecodeAll(std::span<const std::uint8_t> bytes,
                                  std::vector<KeySequence> extra = {});
std::vector<InputEvent> DecodeAll(std::string_view bytes, std::vector<KeySequence> extra = {});

// The PC key pair of a typed ASCII character (its US-layout scan code; 0 for
// none), and of Alt with that character ({0, 0} when the PC has none).
BiosKey AsciiKey(std::uint8_t c);
BiosKey AltKey(std::uint8_t c);

}  // namespace pc::term
