// The installer's state: one record for the whole program, kept as the
// collector keeps its own and the libraries theirs. The program's operations
// take no state parameter (they are called from the screens' loops as the
// libraries' are), so the one instance is reached through TheInstaller().
// InstallerMain makes it fresh before anything is shown; the saved regions
// in it are given back on every way out, the options stay as the run left
// them.
#pragma once

#include <array>
#include <cstdint>

#include "installer/outcome.h"
#include "platform/cp866.h"
#include "tui/menus.h"
#include "tui/windows.h"

namespace installer {

using pc::ShortString;

inline constexpr int kOptionRows = 5;

struct InstallerState {
  // The four colour records of the whole program.
  tui::WindowColours prompt_window_colours{};   // the prompt windows
  tui::WindowColours prompt_field_colours{};    // the input field inside them
  tui::WindowColours options_window_colours{};  // the options window
  tui::WindowColours options_menu_colours{};    // the options menu

  // The whole text screen as it was when ShowSplash began; LeaveInstaller
  // puts it back and frees it.
  tui::ScreenRegion start_screen{};

  // The options as the menu rows hold them. Row r (1..5) is entry r - 1.
  std::uint8_t current_row = 1;                                    // the highlighted row
  std::array<std::uint8_t, kOptionRows> row_state{1, 1, 1, 1, 1};  // 1 or 2
  // [row - 1][state - 1]: the text shown after the row's label.
  std::array<std::array<ShortString, 2>, kOptionRows> value_texts{};
  tui::MenuTexts menu_texts{};
  // What the help panel covers, while it is open.
  tui::ScreenRegion help_panel{};

  // How the latest installation run ended, for the words after the end.
  RunOutcome latest_run{};
};

// The program's one instance.
InstallerState& TheInstaller();

}  // namespace installer
