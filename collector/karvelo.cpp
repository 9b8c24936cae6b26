/*
 * Runs the collector from start-up to exit, its steps sharing one static state. StartUp makes that
 * state fresh and saves the screen; a wrong parameter count then leads to the help text, otherwise
 * the main screen is built. LocateTarget has to come before OpenTarget, which opens the path it
 * stored. If that fails the run ends after a message; otherwise MenuLoop starts a transfer for
 * each chosen copy, and FullExit closes up and leaves the summary.
 */
#include "collector/karvelo.h"

#include "collector/texts.h"
#include "platform/dos/exit_text.h"
#include "platform/dos/system.h"
#include "platform/text/console.h"
#include "tui/events.h"
#include "tui/screen.h"

namespace karvelo {

KarveloState& TheKarvelo() {
  static KarveloState state;
  return state;
}

namespace {

using namespace tui;

constexpr int kLeft = 5, kTop = 3, kRight = 75, kBottom = 8;

// Whatever way the program ends (also stopped from outside mid-transfer),
// the central file is closed, and its lock goes with it, and the saved
// regions go back to this run's heap: nothing outlives the run that took it.
struct RunResourcesOwner {
  ~RunResourcesOwner() {
    KarveloState& s = TheKarvelo();
    if (s.target.IsOpen()) s.target.Close();
    s.window_region.block.Release();
    s.saved_screen.block.Release();
  }
};

void StartUp() {
  // The state is static, so without this a second run in one process would start with the first
  // run's counts and kept floppies.
  TheKarvelo() = KarveloState{};
  KarveloState& s = TheKarvelo();
  pc::SetCtrlBreakCheck(false);
  s.window_colours = {7, 1, 15, 1, 8, 0};
  // Saved before the clear below, because ShortExit puts this picture back.
  SaveRegion(1, 1, 80, 25, s.saved_screen);
  SetPaper(0);
  SetInk(15);
  pc::ConsoleClear();
  ShowCursor(false);
  pc::ConsoleWriteLn(texts::kNotice);
  pc::ConsoleWriteLn();
  SetPaper(0);
  SetInk(7);
}

// The end common to every way out: the start screen back, the cursor shown.
void ShortExit(bool move_cursor) {
  KarveloState& s = TheKarvelo();
  RestoreRegion(s.saved_screen, 1, 1, 80, 25);
  FreeRegion(s.saved_screen, 1, 1, 80, 25);
  if (move_cursor) pc::ConsoleGotoXY(1, 25);
  ShowCursor(true);
}

void BuildMainScreen() {
  KarveloState& s = TheKarvelo();
  SetInk(7);
  SetPaper(0);
  // Rows 2 to 24 only: row 1 keeps the notice and row 25 is for the hint.
  FillCharRect(0xB1, 1, 2, 80, 24);
  OpenWindow(s.window_region, 1, kLeft, kTop, kRight, kBottom, s.window_colours,
             texts::kWindowTitle);
  SetTextViewport(1, 1, 80, 25);
  s.menu_texts = {};
  s.menu_texts[kCopyButton - 1] = texts::kCopyButton;
  s.menu_texts[kEndButton - 1] = texts::kEndButton;
  s.menu_colours = {15, 1, 0, 7, 0, 0};
}

void TargetFailureScreen() {
  KarveloState& s = TheKarvelo();
  const auto blanks = Spaces(static_cast<std::uint8_t>(s.target_path.size()));
  SetInk(12);
  WriteAt(texts::kTargetFailed1 + s.target_path + texts::kTargetFailed1End, 3, 17);
  WriteAt(texts::kTargetFailed2 + blanks, 3, 18);
  SetInk(15);
  WriteAt(texts::kTargetFailed3 + blanks, 3, 19);
  WaitForEvent();
  CloseWindow(s.window_region, kLeft, kTop, kRight, kBottom);
  ShortExit(false);
}

void MenuLoop() {
  KarveloState& s = TheKarvelo();
  SetInk(15);
  SetPaper(0);
  WriteAt(texts::kHint, 1, 25);
  s.selected_button = kCopyButton;
  s.redraw = 1;
  const auto source = pc::Joined(pc::ParamStr(1), texts::kResultsFileSuffix);
  s.source_path_fits = source.has_value();
  s.source_path = source.value_or(pc::ParamStr(1) + texts::kResultsFileSuffix);
  for (;;) {
    s.last_key = HorizontalMenu(kButtons, kMenuColumn, kMenuRow, s.selected_button, kButtonGap,
                                s.menu_colours, s.menu_texts, s.redraw);
    // Esc does not leave the loop: it moves the choice to the end button and has the menu redrawn,
    // so Enter is still needed.
    if (s.last_key == kKeyEsc) {
      s.selected_button = kEndButton;
      s.redraw = 1;
    }
    if (s.last_key == kKeyEnter && s.selected_button == kCopyButton) TransferResults();
    if (s.last_key == kKeyEnter && s.selected_button == kEndButton) break;
  }
}

void FullExit() {
  KarveloState& s = TheKarvelo();
  CloseWindow(s.window_region, kLeft, kTop, kRight, kBottom);
  s.target.Close();
  ShortExit(true);
  pc::SetExitText(CollectionSummary());
}

}  // namespace

void ShowUsage() {
  SetInk(7);
  for (std::size_t i = 0; i < texts::kUsage.size(); ++i) {
    // With 21 lines this holds at i = 19, an empty line on row 22, so the line at i = 20 is the
    // first text seen in white.
    if (i + 1 == texts::kUsage.size() - 1) SetInk(15);  // from row 22 on
    pc::ConsoleWriteLn(texts::kUsage[i]);
  }
  WaitForEvent();
}

void KarveloMain() {
  InitTextUi();
  // Built before StartUp so that its destructor covers each return below; it looks the state up
  // only then, so StartUp may replace the contents meanwhile.
  RunResourcesOwner owner;
  StartUp();
  if (pc::ParamCount() != 1) {
    ShowUsage();
    ShortExit(true);
    return;
  }
  BuildMainScreen();
  LocateTarget();
  if (!OpenTarget()) {
    TargetFailureScreen();
    return;
  }
  MenuLoop();
  FullExit();
}

}  // namespace karvelo
