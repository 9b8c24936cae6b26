// The options screen: help panel, options menu, prompts.
#include "graphics/idle_effect.h"
#include "graphics/input_field.h"
#include "installer/installer.h"
#include "installer/options.h"
#include "installer/run.h"
#include "installer/texts.h"
#include "platform/text/console.h"
#include "tui/screen.h"
#include "tui/windows.h"

namespace installer {

using namespace tui;

namespace {

constexpr WindowColours kHelpPanelColours{0, 2, 15, 2, 8, 0};
constexpr int kHelpLeft = 3, kHelpTop = 2, kHelpRight = 77, kHelpBottom = 7;
constexpr int kOptionsLeft = 15, kOptionsTop = 10, kOptionsRight = 70, kOptionsBottom = 22;
// The prompt lies wholly inside the options window, so it must be closed before that window is.
constexpr int kPromptLeft = 16, kPromptTop = 15, kPromptRight = 66, kPromptBottom = 18;
// Indexed by row - 1; rows 1 and 2 are switched and have no prompt, hence their zeros.
constexpr std::array<int, kOptionRows> kPromptLength = {0, 0, 40, 120, 120};

constexpr std::size_t kLineCut = 70, kLineShown = 52, kLineWidth = 53;
constexpr std::uint8_t kMoreMark = 0x11;  // a left-pointing triangle on the PC's screen

// The row's value as the menu shows it.
const ShortString& ValueText(int row) {
  const std::size_t r = static_cast<std::size_t>(row - 1);
  // State 2 picks the second text, any other state the first. Rows 3 to 5 stay at state 1, so the
  // entry shown is the one EditOptionValue changes.
  return TheInstaller()
      .value_texts[r][static_cast<std::size_t>(TheInstaller().row_state[r] == 2 ? 1 : 0)];
}

void SwitchRow(std::uint8_t& state) {
  state = state == 1 ? 2 : 1;
}

}  // namespace

// The result is exactly 53 characters: a joined text of 20 gets 33 spaces, one of 60 keeps 52 and
// ends in the mark. A text of exactly 53 also gives up its last character to the mark.
ShortString OptionLine(int row) {
  ShortString line = (texts::kOptionLabels[static_cast<std::size_t>(row - 1)] + ValueText(row))
                         .Substr(0, kLineCut);
  if (line.size() > kLineShown) {
    line.Truncate(kLineShown);
    line.Push(kMoreMark);
  }
  while (line.size() < kLineWidth) line.Push(' ');
  line.Truncate(kLineWidth);
  return line;
}

// OptionsScreen calls this on each entry, so a typed name or directory does not outlive the
// screen, while the switches of rows 1 and 2 do.
void SetDefaultOptions() {
  TheInstaller().value_texts[0] = {texts::kNetworkOn, texts::kNetworkOff};
  TheInstaller().value_texts[1] = {texts::kExamplesYes, texts::kExamplesNo};
  AdminName() = ShortString();
  TeacherDir() = texts::kDefaultTeacherDir;
  UserDir() = texts::kDefaultUserDir;
}

void OpenHelpPanel() {
  // The region is kept in the installer's state because CloseHelpPanel, a separate call, needs it
  // again.
  OpenWindow(TheInstaller().help_panel, 1, kHelpLeft, kHelpTop, kHelpRight, kHelpBottom,
             kHelpPanelColours, ShortString());
  SetTextViewport(1, 1, 80, 25);
}

void CloseHelpPanel() {
  CloseWindow(TheInstaller().help_panel, kHelpLeft, kHelpTop, kHelpRight, kHelpBottom);
}

void ShowHelpText(const ShortString& l1, const ShortString& l2, const ShortString& l3,
                  const ShortString& l4) {
  // One cell in from each edge leaves columns 4 to 76 and rows 3 to 6, one row for each of the
  // four lines.
  SetTextViewport(kHelpLeft + 1, kHelpTop + 1, kHelpRight - 1, kHelpBottom - 1);
  SetInk(15);
  SetPaper(2);
  pc::ConsoleClear();
  pc::ConsoleWriteLn(l1);
  pc::ConsoleWriteLn(l2);
  pc::ConsoleWriteLn(l3);
  // No line end here: on the viewport's last row it would scroll the first line away.
  pc::ConsoleWrite(l4);
  SetTextViewport(1, 1, 80, 25);
}

void EditOptionValue(int row) {
  // Also keeps the title index r - 2 in range: row 3 gives 0, row 5 gives 2.
  if (row < 3 || row > kOptionRows) return;
  const std::size_t r = static_cast<std::size_t>(row - 1);
  ShortString& value = TheInstaller().value_texts[r][0];
  // An empty confirmation reopens the field empty; Esc from there still
  // leaves the value the row had when the prompt opened.
  const ShortString old_value = value;
  ScreenRegion window;
  OpenWindow(window, 2, kPromptLeft, kPromptTop, kPromptRight, kPromptBottom,
             TheInstaller().prompt_window_colours, texts::kPromptTitles[r - 2]);
  SetTextViewport(1, 1, 80, 25);
  KeyCode key = 342;
  for (;;) {
    const ShortString typed = gfx::InputField(25, 17, TheInstaller().prompt_field_colours, 30,
                                              kPromptLength[r], value, key);
    if (key == kKeyEsc) {
      value = old_value;
      break;
    }
    value = typed;
    if (!value.empty()) break;
  }
  CloseWindow(window, kPromptLeft, kPromptTop, kPromptRight, kPromptBottom);
}

void OptionsScreen() {
  SetDefaultOptions();
  OpenHelpPanel();
  ScreenRegion window;
  OpenWindow(window, 1, kOptionsLeft, kOptionsTop, kOptionsRight, kOptionsBottom,
             TheInstaller().options_window_colours, texts::kOptionsTitle);
  SetTextViewport(1, 1, 80, 25);

  std::uint8_t first_draw = 1;
  KeyCode code = kKeyUp;  // the first pass shows the current row's help
  do {
    // Rebuilt on every pass, so a switched row or an edited value reaches the menu.
    for (int row = 1; row <= kOptionRows; ++row)
      TheInstaller().menu_texts[static_cast<std::size_t>(row - 1)] = OptionLine(row);
    if (code == kKeyUp || code == kKeyDown) {
      const auto& help =
          texts::kOptionHelp[static_cast<std::size_t>(TheInstaller().current_row - 1)];
      ShowHelpText(help[0], help[1], help[2], help[3]);
    }
    code = VerticalMenu(kOptionRows, 17, 12, TheInstaller().current_row, 2,
                        TheInstaller().options_menu_colours, TheInstaller().menu_texts, first_draw);
    gfx::IdleSaverTick(code);
    first_draw = 0;
    if (code == kKeyEnter) {
      // Enter may change the row's text, so the menu is called as on the first pass.
      first_draw = 1;
      if (TheInstaller().current_row == 1) {
        SwitchRow(NetworkUse());
      } else if (TheInstaller().current_row == 2) {
        SwitchRow(InstallExamples());
      } else {
        EditOptionValue(TheInstaller().current_row);
      }
    } else if (code == KeyF(2)) {
      // The run normalises both directories in place, so after a stop or a failure the next pass
      // builds its lines from the normalised paths.
      const std::uint8_t result = RunInstallation();
      SetTextViewport(1, 1, 80, 25);
      // A finished run leaves the loop as Esc does; any other result keeps the screen open for
      // another try.
      if (result == 0) code = kKeyEsc;
    }
  } while (code != kKeyEsc && code != KeyF(10));

  CloseWindow(window, kOptionsLeft, kOptionsTop, kOptionsRight, kOptionsBottom);
  CloseHelpPanel();
}

}  // namespace installer
