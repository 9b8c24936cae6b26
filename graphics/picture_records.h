// One record of a picture: its fields read from the data area, then drawn
// (moved by the offset) or taken into the picture state.
#pragma once

#include "graphics/picture.h"
#include "graphics/picture_format.h"
#include "graphics/picture_input.h"

namespace gfx {

// What is added to every x and every y coordinate of a drawing record:
// the caller's point minus the picture's origin.
struct PictureOffset {
  int dx = 0;
  int dy = 0;
};

// Reads the record of the kind at the input's position and draws it or
// changes the state. A record whose read fails is neither drawn nor taken
// into the state; the failure stays in the input. Returns the record's work
// besides the graphics library's own (a rotated arc's points), in the units
// of kPictureWorkBudget.
std::uint64_t RunRecord(RecordKind kind, PictureInput& in, PictureState& state,
                        PictureOffset offset);

}  // namespace gfx
