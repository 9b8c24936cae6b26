// The window's picture: the screen's frame (window_render.h) scaled to the
// place and size its layout gives (window_layout.h) by the sharp scale
// (platform/display/sharp_axis.h), in true colour. No SDL.
//
// Each axis of the screen is scaled over the picture's pixels. Text cells
// are whole pixels in the layout, so each cell's 8 x 16 pixels are scaled
// alike in every cell and no blend reaches from one cell into the next: the
// cells stay crisp and a character looks the same wherever it stands.
// A picture pixel that lies across the edge of two screen pixels (or four,
// at a corner) is their colours mixed by the part of it each covers,
// channel by channel; every other pixel is its screen pixel's colour.
#pragma once

#include "platform/display/sharp_axis.h"
#include "platform/display/window/window_layout.h"
#include "platform/display/window/window_render.h"

namespace pc::win {

class ScaledScreen {
 public:
  // Scales the whole frame for the layout; `screen` must be of the layout's
  // screen size (else the picture is left empty).
  void Rescale(const Frame& screen, const Layout& layout);
  // After the frame's pixels in `changed` were drawn again: scales again
  // the picture pixels they reach and returns those (picture coordinates;
  // empty when none, or when the frame is not the layout's size).
  DirtyRect Update(const Frame& screen, DirtyRect changed);

  // Whether the picture is of this layout.
  bool Shows(const Layout& layout) const { return !picture_.pixels.empty() && layout_ == layout; }
  const Layout& Place() const { return layout_; }
  // layout.width x layout.height pixels, 0xFFRRGGBB.
  const Frame& Picture() const { return picture_; }

 private:
  bool Fits(const Frame& screen) const;
  void Scale(const Frame& screen, int x0, int x1, int y0, int y1);

  Layout layout_;
  SharpAxis across_, down_;
  Frame picture_;
};

}  // namespace pc::win
