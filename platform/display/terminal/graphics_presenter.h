// The graphics page in the terminal: which form it takes, how big it is, when
// the next frame may go and what it costs. No I/O: the terminal front-end
// writes the bytes and passes on what the terminal answers.
//
// - Form: as graphics_form.h chooses from the terminal's answers: the kitty
//   graphics protocol (graphics_kitty.h), inline images
//   (graphics_inline.h), sixel images or block characters
//   (graphics_blocks.h); inside tmux or GNU screen sixel and kitty images
//   are wrapped for the multiplexer's passthrough (tty_passthrough.h).
// - Size: the picture takes the 80 x 25 cells at the window's cell size in
//   pixels (the front-end takes it from the device, else from the answer to
//   kCellSizeQuery, else from the sixel area of kSixelLimitsQuery over the
//   window's cells, capabilities.h; behind a multiplexer the device's is the
//   multiplexer's guess and the terminal outside is asked instead), placed
//   as FitPicture (graphics_geometry.h) says: the largest 4:3 picture,
//   scaled sharply (graphics_sharp.h; sharp), whole-number factors and black
//   around (exact), or smoothly scaled to the whole area (smooth), within
//   the largest sixel image the terminal says it shows
//   (1000 x 1000, xterm's default, when it does not say) and, where the
//   area's last row is the window's, within kSixelLastRowReach pixels of
//   that row. With fewer registers than the blends need (xterm as a VT340
//   has 16) a sharp or smooth image keeps to the page's 16 colours. The sixel image
//   runs from the area's top left to the picture's far corner (the cleared
//   screen is the rest of the margin) and is shown in sixel display mode
//   (DECSDM: from the screen's top left, never scrolling the screen, which an
//   image reaching the bottom row would otherwise do); LeaveBytes gives the
//   terminal's own setting back. Kitty and inline images are PNG pictures
//   placed at a cell as graphics_placement.h plans them. Blocks cover 80 x 25
//   cells.
// - Frames: only when the picture (or the palette) changed: a sixel image
//   of the bands of six pixel rows that changed, drawn over the image shown
//   before, where the terminal still shows that, the cells that changed, an
//   image that differs from the one shown (kitty, inline); at most one every
//   33 ms, and, where the terminal answers queries, only once it has answered
//   the device attributes query sent after the previous frame, i.e. has
//   worked through that frame (or a second went by). A slow terminal so
//   gets fewer frames instead of a growing backlog.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display/terminal/capabilities.h"
#include "platform/display/terminal/graphics_blocks.h"
#include "platform/display/terminal/graphics_geometry.h"
#include "platform/display/terminal/graphics_inline.h"
#include "platform/display/terminal/graphics_kitty.h"
#include "platform/display/terminal/graphics_page_rows.h"
#include "platform/display/terminal/graphics_sixel.h"
#include "platform/display/terminal/text_colours.h"
#include "platform/pixels.h"

namespace pc::term {

// Sixel images, the kitty graphics protocol, inline images (OSC 1337
// File=), block characters.
enum class GraphicsKind { kSixel, kKitty, kInline, kBlocks };

// KVALIKS_GRAPHICS (value or nullptr): "sixel", "kitty", "inline" or
// "blocks"; nullopt for the automatic choice.
std::optional<GraphicsKind> GraphicsSetting(const char* value);
// KVALIKS_GRAPHICS_SCALE: "exact", "smooth", or sharp for anything else.
GraphicsScale GraphicsScaleSetting(std::string_view value);

class GraphicsPresenter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFrameInterval{33};
  static constexpr std::chrono::milliseconds kReplyTimeout{1000};

  struct Terminal {
    GraphicsKind kind = GraphicsKind::kBlocks;
    bool passthrough = false;      // wrap sixel and kitty images for tmux
    bool answers_queries = false;  // frames wait for the terminal's answer
    ColourDepth depth = ColourDepth::k256;
    BlockShapes shapes = BlockShapes::kQuadrants;
    GraphicsScale scale = GraphicsScale::kSharp;
    bool inline_keeps_cursor = false;  // inline images: doNotMoveCursor is honoured
    bool screen_passthrough = false;   // wrap sixel and kitty images for GNU screen
    // What the terminal said of its sixel images (0: not told): with fewer
    // registers than the smooth palette needs, a sharp or smooth image keeps
    // to the page's 16 colours; the largest image replaces kSixelMaxWidth/Height.
    int sixel_registers = 0;
    int sixel_max_width = 0, sixel_max_height = 0;
  };

  void SetTerminal(const Terminal& terminal);
  // What the terminal said of its sixel images since (Terminal's fields).
  void SetSixelLimits(int registers, int max_width, int max_height);
  const Terminal& GetTerminal() const { return terminal_; }
  // The window in cells, and a cell in pixels (0 when unknown).
  void SetWindow(int columns, int rows, int cell_width, int cell_height);

  // The terminal's screen no longer shows the last frame (cleared, resized):
  // the next frame is drawn whole.
  void Invalidate();
  // Whether the page of this generation still has to be shown.
  bool Wanted(std::uint64_t generation) const;
  // Whether a frame may be sent at `now`, and how long until it may.
  bool Ready(Clock::time_point now) const;
  Clock::duration UntilReady(Clock::time_point now) const;
  // The bytes that show the page (cursor home, the image or the changed
  // cells, the query that paces the next frame); empty when the terminal
  // shows this page already. A non-empty result starts the next interval.
  // The sixel and image forms take the page a few rows at a time as they
  // scale it; only the blocks take it whole.
  std::string Frame(PageRows& page, const std::array<Rgb, 16>& palette, std::uint64_t generation,
                    Clock::time_point now);
  std::string Frame(const PageImage& page, const std::array<Rgb, 16>& palette,
                    std::uint64_t generation, Clock::time_point now);
  // A device attributes answer arrived.
  void OnReply() { awaiting_reply_ = false; }
  // The bytes that take the picture away where clearing the text does not
  // (kitty images); the next frame is drawn whole.
  std::string LeaveBytes();
  // What LeaveBytes sends when there is something to take away, whatever
  // was shown: for the terminal's restore on signals and crashes.
  std::string RestoreBytes() const;
  // The multiplexer whose passthrough the images take (kNone: none).
  Multiplexer Wrapping() const;

  // Where a page of this size goes in a sixel image, and the cells the
  // picture covers.
  PictureGeometry Geometry(int page_width, int page_height) const;
  std::pair<int, int> CoveredCells() const;
  // The page pixel under the middle of a 1-based cell.
  std::pair<int, int> PixelAt(int column, int row, int page_width, int page_height) const;

  std::uint64_t FramesSent() const { return frames_sent_; }
  std::uint64_t BytesSent() const { return bytes_sent_; }

 private:
  Terminal terminal_;
  int columns_ = 80, rows_ = 25, cell_width_ = 0, cell_height_ = 0;
  bool invalid_ = true;
  std::uint64_t shown_generation_ = 0;
  std::array<Rgb, 16> shown_palette_{};
  BlockPictureMaker blocks_;
  BlockPicture shown_blocks_;
  PageImage blocks_page_, blocks_drawn_;  // the page of this frame, of the blocks made last
  // The sixel image: the one the terminal shows, a row of the next.
  std::string SixelFrame(PageRows& page, const std::array<Rgb, 16>& palette);
  PageImage shown_;
  std::vector<std::uint8_t> row_;
  bool sixel_mode_set_ = false;  // DECSDM set (the terminal's setting saved)
  SixelEncoder sixel_;
  KittyEncoder kitty_;
  InlineImageEncoder inline_;
  std::array<std::uint8_t, 16> shown_standard_{};
  Clock::time_point sent_at_{};
  bool awaiting_reply_ = false;
  std::uint64_t frames_sent_ = 0, bytes_sent_ = 0;
};

}  // namespace pc::term
