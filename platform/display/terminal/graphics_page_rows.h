// The page's colour numbers a few rows at a time, as the scalers take them
// (graphics_sharp.h, graphics_sixel.h): from a page image as it is, or read
// from the adapter's planes (platform/frame.h) only as they are wanted, so
// that a frame of the sixel or an image form holds no copy of the whole
// page. No I/O.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/frame.h"
#include "platform/pixels.h"

namespace pc::term {

class PageRows {
 public:
  // The rows of an image (held by the caller while this lives).
  explicit PageRows(const PageImage& image);
  // The rows of the planes' page (held by the caller while this lives).
  explicit PageRows(const PlanarPage& page);
  PageRows(const PageRows&) = delete;
  PageRows& operator=(const PageRows&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Whether there are pixels to read: a size, and an image with all of its
  // pixels.
  bool Usable() const;
  // Rows [first, first + count) one after the other, Width() bytes each,
  // valid until the next call; nullptr unless they lie within the page.
  const std::uint8_t* Rows(int first, int count);
  // The whole page as an image: the image itself, or the planes read out.
  const PageImage& Image();
  // The same into `out`, whose memory is used again.
  void ReadInto(PageImage& out) const;

 private:
  const PageImage* image_ = nullptr;
  const PlanarPage* planes_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> rows_;  // the rows last read from the planes
  int rows_first_ = 0, rows_count_ = 0;
  PageImage read_;  // the page read out, for Image()
};

// A picture made a row at a time (by a scaler, from PageRows): Width() x
// Height() colour numbers, 0 x 0 when there is nothing to show. Rows may be
// asked for in any order; top to bottom is the quickest (a row over the same
// page rows as the one before is a copy of it).
class PictureRows {
 public:
  virtual ~PictureRows() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Row y (0 <= y < Height()) into out (at least Width() bytes).
  virtual void Row(int y, std::span<std::uint8_t> out) = 0;
};

// The rows of an image (held by the caller while this lives), as they are;
// 0 x 0 for an image short of pixels.
class ImageRows final : public PictureRows {
 public:
  explicit ImageRows(const PageImage& image);
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Row(int y, std::span<std::uint8_t> out) override;

 private:
  const PageImage& image_;
  int width_ = 0, height_ = 0;
};

// The whole picture into `out`, its buffer reused.
void PictureInto(PictureRows& rows, PageImage& out);

}  // namespace pc::term
