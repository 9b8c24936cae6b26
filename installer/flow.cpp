// Start-up, the opening picture, the confirmation, the key bar and the way
// out.
#include "graphics/idle_effect.h"
#include "graphics/picture.h"
#include "graphics/toolkit.h"
#include "installer/farewell.h"
#include "installer/installer.h"
#include "installer/options.h"
#include "installer/texts.h"
#include "platform/dos/clock.h"
#include "platform/dos/files.h"
#include "platform/dos/system.h"
#include "platform/graph/graph.h"
#include "platform/input/keyboard.h"
#include "platform/text/console.h"
#include "tui/clock.h"
#include "tui/events.h"
#include "tui/menus.h"
#include "tui/screen.h"

namespace installer {

using namespace tui;

// One record for the whole program, created at the first call. It outlives InstallerMain, which is
// why SavedRegionsOwner has to release its saved screens earlier.
InstallerState& TheInstaller() {
  static InstallerState state;
  return state;
}

namespace {

constexpr WindowColours kWarningColours{15, 4, 15, 4, 8, 0};
constexpr WindowColours kWarningButtonColours{15, 4, 14, 1, 8, 0};
constexpr int kWarningLeft = 19, kWarningTop = 5, kWarningRight = 61, kWarningBottom = 15;

// The opening picture stays for 100 pauses of 100 ms unless a key comes.
constexpr int kSplashPasses = 100;
constexpr unsigned kSplashPauseMs = 100;

// Whatever way the program ends (also stopped from outside while a screen
// is open), the program-wide saved regions go back to this run's heap, so
// that nothing outlives the machine they were taken from.
struct SavedRegionsOwner {
  ~SavedRegionsOwner() {
    TheInstaller().help_panel.block.Release();
    TheInstaller().start_screen.block.Release();
  }
};

void SetUpProgramState() {
  // The whole record is replaced first, so anything set before this line is lost. That is why it
  // runs before ShowSplash, which stores the start screen in it.
  TheInstaller() = InstallerState{};
  pc::SetCtrlBreakCheck(false);
  TheInstaller().current_row = 1;
  TheInstaller().row_state.fill(1);
  TheInstaller().latest_run = RunOutcome{};
  TheInstaller().prompt_window_colours = {15, 7, 0, 7, 8, 0};
  TheInstaller().prompt_field_colours = {15, 3, 15, 3, 8, 0};
  TheInstaller().options_window_colours = {0, 3, 14, 3, 8, 0};
  TheInstaller().options_menu_colours = {15, 3, 14, 1, 8, 0};
}

void DrawBackground() {
  pc::ConsoleClear();
  FillCharRect(0xB0, 1, 1, 80, 25);
  PaintAttrRect(1, 1, 80, 25, 15, 0);
  SetInk(7);
  SetPaper(0);
  WriteAt(texts::kTitle, 1, 1);
  pc::ConsoleWrite(texts::kNoticeBefore);
  SetInk(9 + 16);  // light blue, blinking
  pc::ConsoleWrite(texts::kNoticeWord);
  // Back to plain ink, so that the blinking does not carry over into later writes.
  SetInk(7);
}

}  // namespace

void ShowSplash() {
  // Must come before the switch to graphics, while the start screen is still there to be saved;
  // LeaveInstaller puts it back.
  SaveRegion(1, 1, 80, 25, TheInstaller().start_screen);
  gfx::StartGraphics();
  gfx::SetTextFont(1, 0, 1, 1);
  // Page 1 is drawn while it is not shown. SetShownPage(1) comes only after loading, so the
  // picture appears complete.
  gfx::SetDrawPage(1);

  pc::RecordFile picture;
  gfx::OpenWithRetry(picture, texts::kPictureFile);
  // On failure the file and graphics are closed and text mode is set before the message, which
  // needs a text screen. The program ends here, so LeaveInstaller does not run.
  if (gfx::LoadPicture(picture, 0, 0) != gfx::kPictureDrawn) {
    picture.Close();
    pc::CloseGraph();
    pc::ConsoleTextMode();
    pc::ConsoleWriteLn(texts::kPictureError);
    pc::Halt(0);
  }
  picture.Close();
  gfx::SetShownPage(1);
  // Drops keys pressed during loading, which would otherwise end the picture at once.
  FlushInput();

  // 100 passes of 100 ms make ten seconds. The keyboard is checked after each pause, so a key
  // takes effect within about 100 ms.
  for (int pass = 0; pass < kSplashPasses; ++pass) {
    pc::Delay(kSplashPauseMs);
    if (pc::KeyPressed()) break;
  }

  // Discards the key that ended the picture. An Enter left over would answer the confirmation,
  // where the first button is preselected.
  FlushInput();
  pc::CloseGraph();
  pc::ConsoleTextMode();
  ShowCursor(false);
  SetClock(72, 25, 0, 7);
  gfx::SetIdleSaver(100, 120);
  DrawBackground();
}

bool AskConfirmation() {
  ScreenRegion window;
  OpenWindow(window, 1, kWarningLeft, kWarningTop, kWarningRight, kWarningBottom, kWarningColours,
             texts::kWarningTitle);
  // The inside starts at column 20, row 6.
  SetInk(10);
  SetPaper(4);
  // Positions count from the window's inside corner: row 3 here is screen row 8.
  WriteAt(texts::kWarningLine1, 1, 3);
  SetInk(7);
  WriteAt(texts::kWarningLine2, 1, 5);
  WriteAt(texts::kWarningLine3, 1, 6);
  // Back to whole-screen coordinates before the menu, whose 26, 13 lies inside the window's bottom
  // part.
  SetTextViewport(1, 1, 80, 25);

  MenuTexts buttons{};
  buttons[0] = texts::kContinueButton;
  buttons[1] = texts::kAbortButton;
  // Kept outside the loop, so the chosen button survives the keys that do not end it and can be
  // read after the window is closed.
  std::uint8_t selected = 1;
  std::uint8_t first_draw = 1;
  KeyCode code = 0;
  do {
    code = HorizontalMenu(2, 26, 13, selected, 8, kWarningButtonColours, buttons, first_draw);
    gfx::IdleSaverTick(code);
  } while (code != kKeyEnter && code != kKeyEsc);

  CloseWindow(window, kWarningLeft, kWarningTop, kWarningRight, kWarningBottom);
  // Esc counts as a refusal even while the first button is selected.
  return code == kKeyEnter && selected == 1;
}

void DrawKeyBar() {
  SetPaper(0);
  pc::ConsoleGotoXY(1, 25);
  for (std::size_t i = 0; i < texts::kKeyBar.size(); ++i) {
    // Colour depends on position alone: entries 0, 2, 4 are bright, the others grey. Adding a
    // single entry in the middle would swap the colours of all that follow.
    SetInk(i % 2 == 0 ? 15 : 7);
    pc::ConsoleWrite(texts::kKeyBar[i]);
  }
}

void LeaveInstaller() {
  // The region must be restored before it is freed, as freeing gives up the saved cells.
  RestoreRegion(TheInstaller().start_screen, 1, 1, 80, 25);
  FreeRegion(TheInstaller().start_screen, 1, 1, 80, 25);
  ShowCursor(true);
}

void InstallerMain() {
  // Declared first, so it is destroyed last, after every step below has finished with the saved
  // regions.
  SavedRegionsOwner owner;
  InitTextUi();
  gfx::InitToolkit();
  SetUpProgramState();
  ShowSplash();
  if (AskConfirmation()) {
    DrawKeyBar();
    OptionsScreen();
  }
  // Runs after a refusal as well. In that case latest_run is still the fresh RunOutcome from
  // SetUpProgramState.
  LeaveInstaller();
  SayHowItEnded();
}

}  // namespace installer
