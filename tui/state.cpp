#include "tui/state.h"

namespace tui {

TextUiState& TheTextUi() {
  // Plain data: set up before the program starts, no constructor runs.
  static constinit TextUiState state;
  return state;
}

}  // namespace tui
