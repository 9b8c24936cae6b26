// The graphics platform library: start-up, modes and pages, drawing, fills
// and text, drawing into the EGA planes (platform/graph/ega.h) of the active
// page. Names and arguments are the library's own (InitGraph, Line, ...).
//
// Start-up. InitGraph with automatic detection (driver 0) finds our EGA in
// mode 1 (640 x 350, 16 colours, two pages), provided the driver file
// "EgaVga.Bgi" is in the directory given (empty: the current directory),
// found without regard to case; its contents are not looked at. Without it
// graphics does not start, GraphResult gives kGrFileNotFound, and every
// drawing call has no effect until a successful InitGraph (GraphResult then
// gives kGrNoInitGraph).
//
// Coordinates are the library's 16-bit Integers: a value outside -32768..32767
// is taken modulo 65536, as passing it to such a parameter does. Radii are
// 16-bit Words. Pixels outside the screen are not drawn; a shape may lie partly
// or wholly off the screen, and what lies off it costs next to nothing: a line
// is stepped over its pixels on the screen only (its dash pattern where it
// would be had it been stepped from its start), arcs and fills walk only the
// outline points and rows that can reach the screen, and a flood fill costs
// the area it fills, not the page.
//
// Decisions where the library's behaviour is not documented:
// - Every drawing call first puts the adapter's registers back to the values
//   the driver uses (RestoreDriverRegisters), so a write mode left at 1 by a
//   plane copy does not disturb it.
// - Line styles: the 16-bit pattern restarts at the first pixel of every line
//   (each side of a rectangle is a line of its own, drawn clockwise from
//   (x1, y1) as given). Thickness 3 draws the
//   line three times, offset by one pixel across its major direction
//   (vertically for lines wider than tall, else horizontally). An invalid
//   style or thickness (not 1 or 3) gives kGrError and keeps the settings.
// - Fill patterns align to the screen: pixel (x, y) takes bit 7 - x mod 8 of
//   row y mod 8. Pattern 12 (user) is the last one SetFillPattern gave (solid
//   until then). A pattern above 12 gives kGrError and keeps the settings.
// - Arcs: angles are taken modulo 360; an arc runs counter-clockwise from
//   start to end, a full ellipse when end - start is a non-zero multiple of
//   360, one point when they are equal. A pixel belongs to an arc by its angle
//   on the ellipse's parameter (x = rx cos t, y = -ry sin t), the same angle
//   that places the ends of a sector's radii. Thickness 3 widens arcs by a
//   pixel on each side of the outline (a plus-shaped pen); arcs are solid.
// - FloodFill is 4-connected: a diagonal gap in a border does not leak.
// - Text: the built-in font's size 0 is taken as 1, sizes above 10 as 10. A
//   stroked font at size n (1..10) is drawn at n/4 of its design size (size 4
//   is the design size). SetUserCharSize(mx, dx, my, dy) makes a stroked font
//   mx/dx wide and my/dy high and replaces the size until the next
//   SetTextStyle with a non-zero size; SetTextStyle with size 0 uses it again.
//   A divisor of 0 leaves that direction at the design size (factor 1): it
//   never divides. The built-in bitmap font takes the user size (size 0) as
//   size 1; the factors do not apply to it. Stroked
//   characters are drawn with solid lines of thickness 1 whatever the line
//   style.
// - TextHeight of a stroked font is the distance from its capitals' top to
//   its descenders' bottom, TextWidth the sum of the characters' widths,
//   each scaled once and rounded.
// - Text justification is left and top: horizontal text has its top left at
//   (x, y), the top of a stroked font being its capitals' top. Vertical text
//   (direction 1, turned 90 degrees counter-clockwise) has the top left of
//   its box at (x, y) and reads from the bottom of the box upwards.
// - The font table holds 20 fonts: 0, the built-in font, and up to 19
//   installed by InstallUserFont (numbers 1..19). Installing a name that is
//   already in the table gives its number again.
// - A stroked font file (<name>.Chr, found without regard to case in the
//   directory given to InitGraph) is read when SetTextStyle first selects the
//   font. If it is missing (kGrFontNotFound) or damaged (kGrInvalidFont),
//   the built-in font is used at the size asked for, and the file is not
//   tried again until the next InitGraph.
// - CloseGraph leaves text mode's memory alone; the planes keep what they
//   hold until the next InitGraph or SetGraphMode clears them. Installed fonts
//   stay installed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/graph/ega.h"

namespace pc {

// GraphResult codes.
inline constexpr int kGrOk = 0;
inline constexpr int kGrNoInitGraph = -1;
inline constexpr int kGrNotDetected = -2;
inline constexpr int kGrFileNotFound = -3;
inline constexpr int kGrInvalidDriver = -4;
inline constexpr int kGrFontNotFound = -8;
inline constexpr int kGrInvalidMode = -10;
inline constexpr int kGrError = -11;
inline constexpr int kGrIoError = -12;
inline constexpr int kGrInvalidFont = -13;
inline constexpr int kGrInvalidFontNum = -14;

inline constexpr int kDetect = 0;  // driver number: automatic detection
inline constexpr int kEgaDriver = 3;
inline constexpr int kEgaLo = 0;  // 640 x 200, 16 colours, four pages
inline constexpr int kEgaHi = 1;  // 640 x 350, 16 colours, two pages

// Line styles, fill patterns, text directions.
inline constexpr int kSolidLn = 0, kDottedLn = 1, kCenterLn = 2, kDashedLn = 3, kUserBitLn = 4;
inline constexpr int kNormWidth = 1, kThickWidth = 3;
inline constexpr int kEmptyFill = 0, kSolidFill = 1, kUserFill = 12;
inline constexpr int kHorizDir = 0, kVertDir = 1;
inline constexpr int kDefaultFont = 0;
inline constexpr int kMaxFonts = 20;

using FillPatternType = std::array<std::uint8_t, 8>;

// --- Start-up, modes and pages ---------------------------------------------

// driver: kDetect or kEgaDriver (others: kGrInvalidDriver); mode: used with
// kEgaDriver (kDetect picks kEgaHi); path: the directory of the driver and
// font files (CP866, a host path; empty for the current directory). On
// success: graphics active, the mode's pages cleared, default settings
// (colour 15, solid lines of thickness 1, solid fill in colour 15, the
// built-in font at size 1, current position (0, 0), pages 0 active and
// visible). driver and mode are set to what was chosen; on failure driver is
// set to the (negative) result.
void InitGraph(int& driver, int& mode, const ShortString& path);
// Switches to a mode of the current driver (0 or 1), clears the pages and
// restores the default settings; kGrInvalidMode otherwise.
void SetGraphMode(int mode);
// The mode set by InitGraph or SetGraphMode; -1 outside graphics.
int GetGraphMode();
// Back to text mode (graphics no longer active).
void CloseGraph();
// The result of the last call that reported one; reading it resets it to 0.
int GraphResult();

// Clears the active page to the background colour (0); position (0, 0).
void ClearDevice();
int GetMaxX();      // 639
int GetMaxY();      // 349 in mode 1, 199 in mode 0
int GetMaxColor();  // 15
// Pages of the current mode (0..1 in mode 1, 0..3 in mode 0); others are
// ignored with kGrError.
void SetActivePage(int page);
void SetVisualPage(int page);
int GetActivePage();
int GetVisualPage();
// Byte offset of a page in every plane: page * 16384 * (mode + 1).
std::uint32_t PageOffset(int page);

// --- Settings ----------------------------------------------------------------

void SetColor(int colour);  // 0..15 (taken modulo 16)
int GetColor();
// style 0..4; pattern used by style 4; thickness 1 or 3.
void SetLineStyle(int style, std::uint16_t pattern, int thickness);
// pattern 0..12, colour 0..15.
void SetFillStyle(int pattern, int colour);
// Makes pattern the user pattern and selects it (style 12) with colour.
void SetFillPattern(const FillPatternType& pattern, int colour);

// --- Drawing -------------------------------------------------------------------

void PutPixel(int x, int y, int colour);
// Colour of a pixel of the active page (0 outside the screen).
int GetPixel(int x, int y);
void MoveTo(int x, int y);
int GetX();
int GetY();
void LineTo(int x, int y);  // from the current position, which moves to (x, y)
void Line(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void Bar(int x1, int y1, int x2, int y2);  // filled, no outline; corners in any order
// Arc from start_angle to end_angle (degrees, counter-clockwise, 0 at three
// o'clock) in the drawing colour.
void Ellipse(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius);
void FillEllipse(int x, int y, int x_radius, int y_radius);
void Sector(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius);
// Fills the area around (x, y) bounded by pixels of the border colour.
void FloodFill(int x, int y, int border);

// --- Text ----------------------------------------------------------------------

// font: 0 built-in, or a number from InstallUserFont; direction 0 or 1;
// size 0..10 (see the decisions above).
void SetTextStyle(int font, int direction, int size);
void SetUserCharSize(int mult_x, int div_x, int mult_y, int div_y);
// Registers a stroked font by file base name ("Litt" for Litt.Chr); returns
// its font number, kGrError (-11) when the table is full. The file is read
// when the font is first selected.
int InstallUserFont(const ShortString& name);
// CP866 text at (x, y); the current position does not move.
void OutTextXY(int x, int y, const ShortString& text);
int TextWidth(const ShortString& text);
int TextHeight(const ShortString& text);

// --- Cost ----------------------------------------------------------------------

// Not a call of the library: the work that the drawing calls have done since
// the machine was reset, in units of about a pixel put on a line (a few
// nanoseconds). A line costs 32 besides its pixels on the screen (nothing
// when it lies wholly beyond an edge: that costs next to nothing); a span of
// a fill 8 besides its bytes; a point of an arc's outline 2, and 16 for each
// of its mirror points on the screen, whose angle is taken; a cut of a
// sector's row 16; a flood fill 80 a row read or painted and 16 a seed; a
// character of the built-in font 64 times its size squared (4 when it lies
// off the screen), a stroked one 1 and 4 a stroke besides its lines; a pixel
// 1. Drawing passes a stop point (platform/poll.h) every kStopPointWork
// units, so a stop request halts the program within a fraction of a
// millisecond of drawing.
std::uint64_t DrawingWork();
inline constexpr std::uint64_t kStopPointWork = 1 << 16;

// --- Headless ------------------------------------------------------------------

// The colour numbers of a page (PageImage, platform/pixels.h): for tests,
// tools and the PNG writer. Front-ends read the visual page from their frame
// record (platform/frame.h).
PageImage ReadPageImage(int page);
PageImage ReadVisualPage();
// WriteVisualPagePng, for tests and tools: platform/graph/page_png.h.

}  // namespace pc
