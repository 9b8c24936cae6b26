// The graphics platform library. Only the mode query exists so far.
#pragma once

namespace pc {

// The graphics mode set by InitGraph or SetGraphMode; negative outside
// graphics (before InitGraph, after CloseGraph).
int GetGraphMode();

}  // namespace pc
