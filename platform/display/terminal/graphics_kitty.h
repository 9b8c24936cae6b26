// The graphics page through the kitty graphics protocol (kitty, WezTerm,
// Ghostty, Konsole and others that answer its query). No I/O.
//
// - Detection: kKittyQuery (capabilities.h) asks about a 1 x 1 image (a=q,
//   which stores nothing); a terminal that speaks the protocol answers
//   ESC _ G i=31 ; OK ESC \, others ignore it.
// - A frame is one PNG (graphics_png.h) of the picture as graphics_placement.h
//   plans it, at the size it is shown (scaled by us: kitty stretches by the
//   nearest pixel), sent whole (a=T, t=d, f=100) in base64 chunks of at most 4096
//   bytes (m=1 ... m=0), after moving the cursor to its cell: X and Y offset
//   it within the cell, c and r give the cells when the terminal scales it
//   (smooth), C=1 keeps the cursor where it is (so an image on the 25th row
//   cannot scroll the screen) and q=2 asks for no answers. PNG rather than
//   the protocol's own zlib-compressed RGB (f=24, o=z): for the installer's
//   opening picture at 640 x 350 the PNG is 8.3 KB made in 1.6 ms, the RGB
//   18.9 KB in 4.2 ms at zlib's fastest level and 9.1 KB in 14 ms at its
//   default (measured once on the development machine).
// - Frames take our two image ids in turn, and each deletes the image of the
//   other after placing its own: sending new data under the id on screen
//   deletes the old image before the new one is decoded, which shows as a
//   blink in kitty and Ghostty; this way one image is always up. Between
//   frames nothing is sent: the terminal keeps the image in place.
// - The images stay when the text is cleared: KittyDeleteBytes deletes both
//   ids (a=d, d=I, which frees their data too) when the text screen comes
//   back, at the end and in the bytes that restore the terminal on a signal.
// - Inside tmux a frame, its cursor move too, is wrapped whole for tmux's
//   passthrough (tty_passthrough.h; inside screen for screen's, in pieces, the
//   same way shown by kitty through screen 4.9.0): tmux 3.3a puts the outer terminal's cursor
//   back where it left it around each passthrough piece, so a move to the
//   image's cell holds only within the same piece. The cell is then the
//   window's, which is the pane's for a pane at the window's top left, as a
//   program of 80 x 25 needs anyway.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display/terminal/graphics_page_rows.h"
#include "platform/display/terminal/graphics_placement.h"
#include "platform/display/terminal/graphics_png.h"
#include "platform/display/terminal/graphics_sixel.h"
#include "platform/display/terminal/tty_passthrough.h"
#include "platform/pixels.h"

namespace pc::term {

// Our image ids, taken in turn.
inline constexpr std::array<std::uint32_t, 2> kKittyImageIds = {1264, 1265};
// The largest base64 payload of one escape sequence.
inline constexpr std::size_t kKittyChunk = 4096;

// Deletes our images (both ids), wrapped for the multiplexer.
std::string KittyDeleteBytes(Multiplexer wrap = Multiplexer::kNone);

class KittyEncoder {
 public:
  // The bytes that show `page` (colour numbers taken modulo 16, the 16
  // colours of `palette`) as planned (graphics_sharp.h's PlannedPictureInto). Empty when the page
  // is empty, and with `changed_only` when the picture is the one the
  // terminal shows already (the same PNG, not forgotten). The page is taken
  // a few rows at a time as the PNG is made.
  std::string Frame(PageRows& page, const std::array<Rgb, 16>& palette, const ImagePlan& plan,
                    Multiplexer wrap = Multiplexer::kNone, bool changed_only = false);
  std::string Frame(const PageImage& page, const std::array<Rgb, 16>& palette,
                    const ImagePlan& plan, Multiplexer wrap = Multiplexer::kNone,
                    bool changed_only = false);
  // The terminal has no image of ours any more (deleted, or the screen lost).
  void Forget() { shown_ = -1; }
  // The id of the image on screen, or 0.
  std::uint32_t ShownId() const;

 private:
  PngWriter png_;
  std::string shown_png_;  // the PNG of the image on screen
  int shown_ = -1;         // index into kKittyImageIds
};

}  // namespace pc::term
