#include "graphics/state.h"

namespace gfx {

ToolkitState& TheToolkit() {
  // Plain data: set up before the program starts, no constructor runs.
  static constinit ToolkitState state;
  return state;
}

}  // namespace gfx
