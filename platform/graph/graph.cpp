#include "platform/graph/graph.h"

#include "platform/machine.h"

namespace pc {

int GetGraphMode() { return TheMachine().graphics_active ? 1 : -1; }

}  // namespace pc
