// Screen images: rectangles of the 16-colour graphics screen kept as the raw
// bytes of its four bit planes, in memory (PlaneImage) and in files.
//
// Rectangles are given in byte columns of 8 pixels (0..79) and display lines
// (0..GetMaxY) of a display page; page p starts at byte p x 16384 x (m + 1)
// of every plane, m being the graphics mode (the last one set while graphics
// is not active). Planes are read and written through the adapter's registers:
// graphics controller register 4 selects the plane a read returns, sequencer
// register 2 the planes a write reaches.
//
// File format (numbers are 16-bit little-endian words):
//   offset 0    19, the length of the signature
//   offset 1    "QZ Soft. Scr format"
//   offset 20   width w in byte columns
//   offset 22   height h in lines
//   offset 24   plane 0, h rows of w bytes, top row first; then planes 1, 2, 3
// A file is 24 + 4 x w x h bytes long.
//
// Limits (the format and the display layout hold no more): w <= 80 and
// w x h <= 65535. A rectangle must lie inside one page. LoadScreenImage
// refuses a file beyond these limits, or one whose rectangle would reach past
// the page at the place asked for, with result 2 before it takes any memory,
// and nothing is ever written outside the page asked for.
#pragma once

#include <array>
#include <cstdint>

#include "platform/cp866.h"
#include "platform/dos/system.h"

namespace gfx {

using pc::ShortString;

inline constexpr int kImageMaxWidth = 80;
inline constexpr std::uint32_t kImageMaxBytes = 65535;  // width x height of one plane

// Four plane buffers of width x height bytes each, rows one after the other.
// A width of 0 marks an image that holds no buffers.
struct PlaneImage {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::array<pc::HeapBlock, 4> planes;
};

// Copies the rectangle (corners in either order) of a page into four new
// buffers of the image; any buffers it held are released first. Plane 0 is
// selected for reading again afterwards. The image stays empty (width 0) when
// the rectangle does not lie inside the page or its memory cannot be had.
void CapturePlanes(int left, int top, int right, int bottom, int page, PlaneImage& image);

// Puts row i of the image at display line (line + i) x line_step of the page,
// from byte column `column`, plane by plane (map mask 1, 2, 4, 8), then
// enables all four planes again (map mask 0Fh). Bytes that would land outside
// the page are left out.
void PutPlanes(const PlaneImage& image, int column, int line, int page, int line_step);

// Releases the buffers of an image that holds any; width 0 afterwards.
void FreePlaneImage(PlaneImage& image);

// Results of SaveScreenImage and LoadScreenImage.
enum ScreenImageResult : std::int16_t {
  kImageOk = 0,
  kImageNoFile = 1,     // creating (saving) or opening (loading) failed
  kImageSignature = 2,  // the signature; on loading also a refused size or place
  kImageWidth = 3,
  kImageHeight = 4,
  kImagePlane = 5,
  kImageClose = 6,
};

// Writes the rectangle of the page to the file, replacing any file of that
// name. A rectangle that CapturePlanes cannot take (outside the page, or no
// memory for it) gives 5 and leaves the disk untouched. A file left half
// written by a failed write stays on the disk.
std::int16_t SaveScreenImage(int left, int top, int right, int bottom, int page,
                             const ShortString& file_name);

// Empties the keyboard buffer, then tries to open the file up to 601 times,
// polling GetEventOrDump after each failed try; an event other than 0 ends the
// waiting at once (result 1, the event is used up). On success the image goes
// to byte column `column` and line `line` of the page, rows line_step lines
// apart. Nothing is drawn unless the whole file was read; every buffer is
// released before it returns. A plane whose memory cannot be had counts as a
// failed plane read (5).
std::int16_t LoadScreenImage(const ShortString& file_name, int column, int line, int page,
                             int line_step);

}  // namespace gfx
