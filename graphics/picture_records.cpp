// Drawing and setting records. Coordinates are moved with the 16-bit
// arithmetic of the file's words (a sum beyond 32767 wraps); radii, angles and
// colours are not moved.
#include "graphics/picture_records.h"

#include <algorithm>
#include <array>

#include "graphics/toolkit.h"
#include "platform/graph/graph.h"

namespace gfx {

namespace {

constexpr std::size_t kMaxTextLength = 255;

std::int16_t Signed(std::uint16_t word) {
  return static_cast<std::int16_t>(word);
}
std::uint8_t Low(std::uint16_t word) {
  return static_cast<std::uint8_t>(word & 0xFF);
}
std::uint8_t High(std::uint16_t word) {
  return static_cast<std::uint8_t>(word >> 8);
}

// The cast back to 16 bits does the wrapping: x = 32760 with dx = 10 gives 32770, which becomes
// -32766.
int MoveX(std::uint16_t x, PictureOffset o) {
  return static_cast<std::int16_t>(Signed(x) + o.dx);
}
int MoveY(std::uint16_t y, PictureOffset o) {
  return static_cast<std::int16_t>(Signed(y) + o.dy);
}

// The length is an unsigned word, so it can exceed what is kept. For 300 characters, 255 are read
// and the other 45 words (90 bytes) are skipped, so that x and y are still read from behind the
// whole text.
void RunText(PictureInput& in, const PictureState& state, PictureOffset offset) {
  const std::uint16_t length = in.Word();
  const std::size_t kept = std::min<std::size_t>(length, kMaxTextLength);
  std::array<std::uint16_t, kMaxTextLength> chars{};
  in.Words(std::span(chars).first(kept));
  in.Skip(2 * static_cast<std::int64_t>(length - kept));
  std::array<std::uint16_t, 2> at{};
  in.Words(at);
  // One check covers all the reads above, since a failure stays set; it must come before anything
  // is drawn from zeroed words.
  if (in.Failed()) return;
  pc::ShortString text;
  for (std::size_t i = 0; i < kept; ++i) text.Push(Low(chars[i]));
  ApplyPictureState(state);
  pc::OutTextXY(MoveX(at[0], offset), MoveY(at[1], offset), text);
}

}  // namespace

// A text goes its own way because its size depends on its first word; the other kinds have a fixed
// number of words. Each record must be read to its end, whatever is done with it: LoadPicture
// takes the input's position afterwards as the start of the next record's data.
std::uint64_t RunRecord(RecordKind kind, PictureInput& in, PictureState& state,
                        PictureOffset offset) {
  if (kind == RecordKind::kText) {
    RunText(in, state, offset);
    return 0;
  }
  std::array<std::uint16_t, 8> f{};
  in.Words(std::span(f).first(RecordWords(kind)));
  if (in.Failed()) return 0;
  std::uint64_t work = 0;

  // Setting records change only the state, and the library learns of it here or in RunText. Of
  // several settings of the same value in a row, only the last one reaches it.
  if (IsDrawingRecord(kind)) ApplyPictureState(state);
  switch (kind) {
    case RecordKind::kLine:
      pc::Line(MoveX(f[0], offset), MoveY(f[1], offset), MoveX(f[2], offset), MoveY(f[3], offset));
      break;
    case RecordKind::kRectangle:
      pc::Rectangle(MoveX(f[0], offset), MoveY(f[1], offset), MoveX(f[2], offset),
                    MoveY(f[3], offset));
      break;
    case RecordKind::kBar:
      pc::Bar(MoveX(f[0], offset), MoveY(f[1], offset), MoveX(f[2], offset), MoveY(f[3], offset));
      break;
    case RecordKind::kArc: {
      // x, y, x radius, y radius, start, end, rotation
      const auto x = static_cast<std::int16_t>(MoveX(f[0], offset));
      const auto y = static_cast<std::int16_t>(MoveY(f[1], offset));
      // The record holds the radii before the angles, while Ellipse takes the angles first, hence
      // f[4] and f[5] before f[2] and f[3]. Only the rotated arc returns work of its own.
      if (Signed(f[6]) == 0)
        pc::Ellipse(x, y, Signed(f[4]), Signed(f[5]), Signed(f[2]), Signed(f[3]));
      else
        work = kRotatedArcPointWork * DrawRotatedArc(x, y, Signed(f[2]), Signed(f[3]), Signed(f[4]),
                                                     Signed(f[5]), Signed(f[6]));
      break;
    }
    case RecordKind::kFloodFill:
      // The border colour becomes the drawing colour of every later record.
      state.drawing_colour = Signed(f[2]);
      // The state was applied before this change, so the library still has the old drawing colour
      // during this fill.
      pc::FloodFill(MoveX(f[0], offset), MoveY(f[1], offset), Signed(f[2]));
      break;
    case RecordKind::kSector: {
      // x, y, start, end, x radius, y radius
      const int x = MoveX(f[0], offset), y = MoveY(f[1], offset);
      const int start = Signed(f[2]), end = Signed(f[3]);
      // A span of exactly 360 in either direction, such as 0 to 360 or 450 to 90, is drawn as a
      // full ellipse. 0 to 359 and 0 to 720 both go to Sector.
      if (std::max(start, end) - std::min(start, end) == 360)
        pc::FillEllipse(x, y, Signed(f[4]), Signed(f[5]));
      else
        pc::Sector(x, y, start, end, Signed(f[4]), Signed(f[5]));
      break;
    }
    case RecordKind::kColour:
      state.drawing_colour = Signed(f[0]);
      break;
    case RecordKind::kFillColour:
      state.fill_colour = Signed(f[0]);
      break;
    case RecordKind::kFillStyle:
      state.fill_pattern = Signed(f[0]);
      state.user_fill_pattern_in_use = false;
      break;
    case RecordKind::kUserFillPattern:
      for (std::size_t i = 0; i < state.user_fill_pattern.size(); ++i)
        state.user_fill_pattern[i] = Low(f[i]);
      state.user_fill_pattern_in_use = true;
      // The eighth word serves twice: 02FFh gives the pattern byte FFh and font index 2.
      state.font_index = High(f[7]);
      break;
    case RecordKind::kLineStyle:
      state.line_style = Signed(f[0]);
      state.line_thickness = Signed(f[1]);
      state.user_line_pattern = f[2];
      break;
    case RecordKind::kTextFont:
      state.font_index = Low(f[0]);
      state.step_x = Low(f[1]);
      state.step_y = Low(f[2]);
      break;
    // Handled at the top; the case only keeps the switch complete.
    case RecordKind::kText:
      break;
  }
  return work;
}

// Only one of the two fill calls is made, but both take the same fill colour. A font index beyond
// the font table makes SetTextFont return early, so the font set before stays in use.
void ApplyPictureState(const PictureState& state) {
  pc::SetLineStyle(state.line_style, state.user_line_pattern, state.line_thickness);
  pc::SetColor(state.drawing_colour);
  if (state.user_fill_pattern_in_use)
    pc::SetFillPattern(state.user_fill_pattern, state.fill_colour);
  else
    pc::SetFillStyle(state.fill_pattern, state.fill_colour);
  SetTextFont(state.font_index, 0, state.step_x, state.step_y);
}

}  // namespace gfx
