// Picture files: vector drawings of line, rectangle, bar, arc, sector, flood
// fill and text records, with setting records in between (colours, fill
// style, user fill pattern, line style, text font). LoadPicture draws one
// through the graphics platform on the current drawing page, moved so that
// the picture's origin lands on the caller's point. The file layout is in
// picture_format.h.
//
//   pc::RecordFile f;
//   gfx::OpenWithRetry(f, "inst_01.pic"_cp);
//   std::int16_t result = gfx::LoadPicture(f, 0, 0);  // 0: drawn
//   f.Close();
//
// Any file, however damaged, is read within its bounds and in bounded time:
// every read is checked, a text keeps at most 255 characters (the rest of
// its record is skipped), an undefined kind ends the drawing at once, and so
// does a spent budget of drawing work (kPictureWorkBudget below).
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/picture_format.h"
#include "platform/cp866.h"
#include "platform/dos/files.h"
#include "platform/graph/graph.h"

namespace gfx {

// LoadPicture results.
inline constexpr std::int16_t kPictureDrawn = 0;  // also N = 0, an undefined kind, the budget spent
inline constexpr std::int16_t kPictureNoSignature = 1;  // first 46 bytes unreadable or no signature
inline constexpr std::int16_t kPictureBadHeader = 2;    // word at 46 or the 1.01 origin unreadable
inline constexpr std::int16_t kPictureBadRecord = 3;  // record count, a kind or a record unreadable

// The settings that setting records change and drawing records use, at the
// values LoadPicture starts every picture with.
struct PictureState {
  std::int16_t line_style = 0;  // solid
  std::uint16_t user_line_pattern = 1;
  std::int16_t line_thickness = 0;
  std::int16_t drawing_colour = 15;
  std::int16_t fill_colour = 15;
  std::int16_t fill_pattern = 1;  // solid
  pc::FillPatternType user_fill_pattern{};
  bool user_fill_pattern_in_use = false;
  std::uint8_t font_index = 0;  // FontIndex, passed on to SetTextFont as read
  std::uint8_t step_x = 3;
  std::uint8_t step_y = 3;
  std::int16_t origin_x = 0;
  std::int16_t origin_y = 0;
};

// Binds file to name (a DOS path, CP866) with a record size of 1 byte and
// tries to open the existing file for reading and writing up to 400 times,
// waiting 5 ms on the platform clock after every failed try. Reports nothing:
// a file that did not open makes the next LoadPicture return 1.
void OpenWithRetry(pc::RecordFile& file, const pc::ShortString& name);

// What one picture may cost: 2^28 units of drawing work, as the graphics
// library counts it (DrawingWork in graph.h, about a pixel put on a line
// each), with the reader's own besides: 512 for reading a record, 24 for
// every point of a rotated arc (its sines cost that even where its lines
// miss the screen). That is a second or two of drawing; the installer's
// opening picture costs about 0.15% of it, no picture of the tests or the
// fuzz seeds more than 1%. The record that finds the budget spent is not
// read: the drawing ends there as at an undefined kind, the records drawn
// stay on the page and the result is 0.
inline constexpr std::uint64_t kPictureWorkBudget = std::uint64_t{1} << 28;
inline constexpr std::uint64_t kRecordWork = 512;
inline constexpr std::uint64_t kRotatedArcPointWork = 24;

// Draws the picture in file (open, record size 1) so that its origin lands on
// (x, y) of the current drawing page; returns one of the results above. The
// file stays open. Before every record, kind or not, pixel (0, 0) is set to
// colour 0 (so N = 0 leaves even that pixel alone). A record whose read fails
// is not drawn; the records drawn before it stay on the page. A file with
// another record size reads as one that is not open (1).
std::int16_t LoadPicture(pc::RecordFile& file, std::int16_t x, std::int16_t y);
// The same with a budget of its own in place of kPictureWorkBudget.
std::int16_t LoadPicture(pc::RecordFile& file, std::int16_t x, std::int16_t y,
                         std::uint64_t work_budget);

// Hands the state to the graphics platform before a drawing record:
// SetLineStyle(style, user line pattern, thickness), SetColor, the user fill
// pattern (SetFillPattern) when in use or else SetFillStyle, both with the
// fill colour, and SetTextFont(font index, 0, step X, step Y): texts are
// always horizontal.
void ApplyPictureState(const PictureState& state);

// The arc of the ellipse about (x, y) with the radii, from start to end
// (degrees, counter-clockwise), turned counter-clockwise by rotation degrees,
// as a polyline in the drawing colour and line style: points every 0.2
// radians from the start angle, the last one 0.2 to 0.4 radians past the end
// angle, each coordinate rounded to the nearest integer (halves to even); the
// first reached with MoveTo, the others with LineTo. An end angle below the
// start angle has 360 added; if it is still below (the start exceeded the end
// by more than 360), or equals the start, nothing is drawn. Angles that are
// not finite draw nothing; a span of more than kMaxArcPoints points is cut
// there (every span of 16-bit angles fits). Returns the number of points.
inline constexpr std::size_t kMaxArcPoints = 8192;
std::size_t DrawRotatedArc(std::int16_t x, std::int16_t y, std::int16_t x_radius,
                           std::int16_t y_radius, double start_angle, double end_angle,
                           double rotation);

}  // namespace gfx
