// What the terminal can do, asked of it: every query the terminal front-end
// sends, the form of its reply, the one parser of the replies and the
// bookkeeping of what is still to come. No I/O: the front-end writes the
// queries, and the key decoder (input_decoder.h) hands on every control
// sequence that names no key, the replies among them, to Take().
//
// The queries and their replies:
// - primary device attributes, kDeviceAttributesQuery (ESC [ c):
//   ESC [ ? class ; feature ; ... c, where feature 4 is sixel graphics.
//   Terminals answer queries in order, so this one goes last: its answer
//   means the others are in, or never come. It also follows every graphics
//   frame where the terminal answers, to pace the frames
//   (graphics_presenter.h).
// - the cell size, kCellSizeQuery (ESC [ 16 t): ESC [ 6 ; height ; width t,
//   in pixels.
// - XTSMGRAPHICS, kSixelLimitsQuery: the sixel colour registers and the
//   largest sixel image, ESC [ ? 1 ; 0 ; registers S and
//   ESC [ ? 2 ; 0 ; width ; height S (status 0: success; other statuses
//   tell nothing, and so does a limit below one).
// - the kitty graphics protocol, kKittyQuery: a 1 x 1 image under our id
//   kKittyQueryId that stores nothing (a=q); a terminal that speaks it
//   answers ESC _ G i=31 ; OK ESC \ (or an error message instead of OK).
// - XTVERSION, kVersionQuery (ESC [ > 0 q): DCS > | name and version ST;
//   the text is kept up to 64 bytes.
// - the colours, kColourQueries, whatever TERM's description says: the
//   palette entry of colour 255 (OSC 4 ; 255 ; ?), answered
//   OSC 4 ; 255 ; rgb:... ST only where there are 256 colours; and
//   XTGETTCAP (DCS + q, the name in hex) of `colors` and `RGB`, answered
//   DCS 1 + r name = value ST (in hex) or DCS 0 + r name ST where not known.
//   A count of colours told, or RGB told at all (direct colour), is kept.
//
// The block: when graphics first appears, the queries go out in one write
// (Block): the kitty query, XTVERSION, the sixel limits and the device
// attributes last. The Linux console prints control strings it does not
// know as text, so it gets the device attributes query alone. Inside tmux
// or GNU screen each query goes wrapped for the multiplexer's passthrough
// (tty_passthrough.h) to the terminal outside, and one more device
// attributes query to the multiplexer itself: two answers then say that the
// passthrough works and that the answers before were the outer terminal's.
// The colours are asked apart, at the start, as the first screen goes out
// (ColourBlock): only where the description knows fewer than 256 colours
// and not of the Linux console, the colour queries and a device attributes
// query behind them, which nothing waits for; inside a multiplexer they go
// to the multiplexer itself, which draws the colours.
// The cell size is asked after the block, apart, where the device does not
// tell it (and again after a resize, with the sixel limits for a sixel
// terminal: the font may have changed with the window).
#pragma once

#include <string>
#include <string_view>

#include "platform/display/terminal/tty_passthrough.h"

namespace pc::term {

inline constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";
inline constexpr std::string_view kCellSizeQuery = "\x1b[16t";
inline constexpr std::string_view kSixelLimitsQuery = "\x1b[?1;1;0S\x1b[?2;1;0S";
inline constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
inline constexpr int kKittyQueryId = 31;
inline constexpr std::string_view kVersionQuery = "\x1b[>0q";
inline constexpr std::string_view kColourQueries =
    "\x1b]4;255;?\x1b\\\x1bP+q636f6c6f7273\x1b\\\x1bP+q524742\x1b\\";
// The colours told for direct colour (RGB): 2 to the 24th.
inline constexpr int kDirectColours = 1 << 24;

// What the terminal answered so far. A count goes up with every answer, so
// that a new one is told from an old one.
struct TerminalReplies {
  int device_attributes = 0;  // answers to kDeviceAttributesQuery
  bool sixel = false;         // the last one listed 4: sixel graphics
  int cell_sizes = 0;         // answers to kCellSizeQuery
  int cell_width = 0, cell_height = 0;
  int kitty_answers = 0;  // answers of the kitty graphics protocol
  bool kitty = false;     // the last one said OK to image kKittyQueryId
  int versions = 0;       // answers to kVersionQuery
  std::string version;    // the last one's text, at most 64 bytes
  // Answers to kSixelLimitsQuery; 0 while not told, and for a limit told
  // below one.
  int graphics_attributes = 0;                    // answers taken
  int sixel_registers = 0;                        // item 1: colour registers
  int sixel_max_width = 0, sixel_max_height = 0;  // item 2: the largest sixel image
  // Answers to kColourQueries, and the most colours one of them told: 256
  // for a palette entry of colour 255, the count of `colors`, kDirectColours
  // for `RGB`; 0 while none told any.
  int colour_answers = 0;
  int colours = 0;
};

// The parser of the replies: reads one whole control sequence as the key
// decoder hands it on (ESC [ ... final, or ESC P, ESC _ or ESC ] ... up to
// ESC \ or BEL). True when it was a reply in one of the forms above.
class ReplyParser {
 public:
  bool Take(std::string_view sequence);
  const TerminalReplies& Replies() const { return replies_; }

 private:
  bool TakeCsi(std::string_view body, char final_byte);
  bool TakeString(char kind, std::string_view body);
  bool TakeCapability(std::string_view body);
  TerminalReplies replies_;
};

class Capabilities {
 public:
  // A reply (or any control sequence that names no key), parsed.
  void Take(std::string_view sequence);
  const TerminalReplies& Replies() const { return parser_.Replies(); }

  // The block of queries for a terminal inside `multiplexer` (kNone: none)
  // whose TERM is `term`, to be written at once; its answers are awaited
  // from now on.
  std::string Block(Multiplexer multiplexer, std::string_view term);
  // The colour queries for a terminal whose TERM is `term`, with a device
  // attributes query behind them, unwrapped also inside a multiplexer;
  // empty for the Linux console. Nothing waits for their answers but the
  // end (AllAnswered).
  std::string ColourBlock(std::string_view term);
  // Whether every answer the block can bring is in: one device attributes
  // answer, two behind a multiplexer.
  bool BlockAnswered() const;
  // After the block's wait: whether the outer terminal answered through the
  // multiplexer (its second device attributes answer came). Its answers are
  // awaited at the end too then.
  bool ThroughMultiplexer();

  // The cell size query, wrapped for `wrapping`, with the sixel limits after
  // it when `with_sixel_limits`.
  static std::string CellSizeQuery(Multiplexer wrapping, bool with_sixel_limits);
  bool CellSizeAnswered() const { return Replies().cell_sizes > 0; }

  // A device attributes query went out on its own (after a graphics frame).
  void NoteAttributesQuery() { ++attribute_queries_; }
  // Whether every device attributes query sent has its answer: before the
  // terminal is given back, so that none reaches the user's shell.
  bool AllAnswered() const { return Replies().device_attributes >= attribute_queries_; }

  // What came since the last call.
  struct News {
    bool attributes = false;  // a device attributes answer
    bool limits = false;      // a cell size or a sixel limit
    bool colours = false;     // more colours told than before
  };
  News TakeNews();

 private:
  ReplyParser parser_;
  int attribute_queries_ = 0;  // device attributes queries whose answers are awaited
  int block_answers_ = 0;      // answers the block can bring
  int block_base_ = 0;         // device attributes queries sent before the block
  int attributes_seen_ = 0, cell_sizes_seen_ = 0, graphics_attributes_seen_ = 0;
  int colours_seen_ = 0;
};

}  // namespace pc::term
