/*
 * Checks the horizontal and vertical menus by drawing them on an emulated machine, feeding them
 * keys and clicks, and reading back screen cells, returned codes and hot labels. A menu is called
 * again and again, and the caller owns selected and first_draw, which carry its state from one
 * call to the next; several tests therefore wrap the same call in a small lambda. Input is queued
 * first and then taken by a call. The last test runs a whole menu loop in the headless runner with
 * scripted input.
 */
#include "tui/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/runner/scenario.h"
#include "platform/text/console.h"
#include "tui/events.h"
#include "tui/mouse.h"
#include "tui/screen.h"
#include "tui/state.h"

namespace {
using namespace tui;
namespace keys = pc::keys;

// An attribute is ink plus 16 times paper: 15 + 16 * 1 = 0x1F and 0 + 16 * 7 = 0x70. A change of
// these colours has to be carried into the two constants below.
constexpr WindowColours kColours{15, 1, 0, 7, 4, 4};  // items 0x1F, highlight 0x70
constexpr std::uint8_t kNormal = 0x1F;
constexpr std::uint8_t kHighlight = 0x70;

struct Place {
  int column, row, length;
};

// Fills the entries from 0 up; the list must fit in MenuTexts, as the index simply runs along with
// it.
MenuTexts Texts(std::initializer_list<const char*> items) {
  MenuTexts t;
  std::size_t i = 0;
  for (const char* s : items) t[i++] = pc::ShortString::FromUtf8(s);
  return t;
}

// One letter per item: H highlighted, n normal, ? mixed or other.
std::string Highlights(const std::vector<Place>& places) {
  const pc::Screen s = pc::CaptureScreen();
  std::string out;
  for (const Place& p : places) {
    // Both flags start true and one differing cell clears them, so a half painted item gives '?'.
    // A place of length 0 would read as 'H', so each needs at least one cell.
    bool all_h = true, all_n = true;
    for (int c = p.column; c < p.column + p.length; ++c) {
      all_h = all_h && s.Attr(c, p.row) == kHighlight;
      all_n = all_n && s.Attr(c, p.row) == kNormal;
    }
    out += all_h ? 'H' : all_n ? 'n' : '?';
  }
  return out;
}

class Menus : public ::testing::Test {
 protected:
  // The driver has to be installed before InitTextUi, which notes whether a mouse is present.
  void SetUp() override {
    pc::ResetMachine();
    pc::MouseInstallDriver(true);
    InitTextUi();
  }
  static void Push(pc::BiosKey key) { pc::TypeKey(key); }
  // Queues the press and the release as two changes. A menu call takes one of them, so a second
  // call is needed to use up the release before the next click.
  static void Click(int column, int row) {
    pc::MouseQueueChangeAtCell(column, row, 1);
    pc::MouseQueueChangeAtCell(column, row, 0);
  }
};

const MenuTexts kButtons = Texts({" Копировать ", "  Отмена  "});  // 12 and 10 characters
const MenuTexts kTwoButtons = Texts({"123456789012", "1234567890"});
const MenuTexts kOptions = Texts({" Сеть ", " Примеры ", " Администратор "});

TEST_F(Menus, HorizontalItemsFollowEachOtherWithTheGap) {
  std::uint8_t selected = 1, first_draw = 1;
  // With no input waiting, the call draws and returns 0. The gap of 8 is counted from the end of
  // item 1, so item 2 starts at 26 + 12 + 8 = 46.
  EXPECT_EQ(HorizontalMenu(2, 26, 13, selected, 8, kColours, kTwoButtons, first_draw), 0);
  EXPECT_EQ(first_draw, 0);
  EXPECT_EQ(selected, 1);
  const pc::Screen s = pc::CaptureScreen();
  EXPECT_EQ(s.Text(26, 13, 12), "123456789012");
  EXPECT_EQ(s.Text(38, 13, 8), "        ");
  EXPECT_EQ(s.Text(46, 13, 10), "1234567890");
  EXPECT_EQ(Highlights({{26, 13, 12}, {46, 13, 10}}), "Hn");
  EXPECT_EQ(s.Attr(25, 13), 0x07);
  EXPECT_EQ(s.Attr(38, 13), 0x07);
  EXPECT_EQ(s.Attr(56, 13), 0x07);
  // The items are the hot labels 1 and 2.
  ASSERT_EQ(TheTextUi().hot_labels.count, 2);
  // Both edges belong to the label: 26 + 12 - 1 = 37, and 46 + 10 - 1 = 55 for the second.
  EXPECT_EQ(TheTextUi().hot_labels.entries[0].left, 26);
  EXPECT_EQ(TheTextUi().hot_labels.entries[0].right, 37);
  EXPECT_EQ(TheTextUi().hot_labels.entries[1].left, 46);
  EXPECT_EQ(TheTextUi().hot_labels.entries[1].right, 55);
  EXPECT_EQ(TheTextUi().hot_labels.entries[1].top, 13);
  // The console keeps the items' colours.
  EXPECT_EQ(pc::ConsoleAttr(), kNormal);
}

TEST_F(Menus, VerticalItemsShareTheColumn) {
  std::uint8_t selected = 2, first_draw = 1;
  // The 2 is the step from row to row, not the number of blank rows: the items stand on 5, 7 and 9
  // with one free row between them.
  EXPECT_EQ(VerticalMenu(3, 10, 5, selected, 2, kColours, kOptions, first_draw), 0);
  const pc::Screen s = pc::CaptureScreen();
  EXPECT_EQ(s.Text(10, 5, 6), " Сеть ");
  EXPECT_EQ(s.Text(10, 7, 9), " Примеры ");
  EXPECT_EQ(s.Text(10, 9, 15), " Администратор ");
  EXPECT_EQ(s.Text(10, 6, 6), "      ");
  EXPECT_EQ(Highlights({{10, 5, 6}, {10, 7, 9}, {10, 9, 15}}), "nHn");
  EXPECT_EQ(TheTextUi().hot_labels.entries[2].top, 9);
}

TEST_F(Menus, HighlightAfterEveryKey) {
  struct Step {
    pc::BiosKey key;
    // What the call returns: 1 up, 2 right, 3 down, 4 left, and minus the character code for a
    // typed character. An arrow gives its code even when the selection can't move. Alt-X gives 0,
    // the same as no key at all.
    KeyCode code;
    int selected;
    const char* highlights;
  };
  struct Case {
    const char* what;
    bool vertical;
    std::vector<Step> steps;
  } cases[] = {
      {"vertical",
       true,
       {{keys::kUp, 1, 1, "Hnn"},  // no wrap at the top
        {keys::kDown, 3, 2, "nHn"},
        {keys::kDown, 3, 3, "nnH"},
        {keys::kDown, 3, 3, "nnH"},  // nor at the bottom
        {keys::kRight, 2, 3, "nnH"},
        {keys::kLeft, 4, 3, "nnH"},
        {keys::kUp, 1, 2, "nHn"},
        {keys::kEnter, -13, 2, "nHn"},
        {keys::kEsc, -27, 2, "nHn"},
        {keys::F(2), 12, 2, "nHn"},
        {keys::Char('a'), -97, 2, "nHn"},
        {keys::kAltX, 0, 2, "nHn"}}},
      {"horizontal",
       false,
       {{keys::kLeft, 4, 1, "Hnn"},
        {keys::kRight, 2, 2, "nHn"},
        {keys::kRight, 2, 3, "nnH"},
        {keys::kRight, 2, 3, "nnH"},
        {keys::kDown, 3, 3, "nnH"},
        {keys::kUp, 1, 3, "nnH"},
        {keys::kLeft, 4, 2, "nHn"},
        {keys::kLeft, 4, 1, "Hnn"},
        {keys::kEnter, -13, 1, "Hnn"}}},
  };
  for (const Case& c : cases) {
    // SetUp runs once per test, so the second case has to clear away the first menu's screen and
    // labels here.
    pc::ResetMachine();
    pc::MouseInstallDriver(true);
    InitTextUi();
    std::uint8_t selected = 1, first_draw = 1;
    // With a gap of 2 the horizontal items start at 10, at 10 + 6 + 2 = 18 and at 18 + 9 + 2 = 29.
    const std::vector<Place> places = c.vertical
                                          ? std::vector<Place>{{10, 5, 6}, {10, 7, 9}, {10, 9, 15}}
                                          : std::vector<Place>{{10, 5, 6}, {18, 5, 9}, {29, 5, 15}};
    // Captures selected and first_draw by reference, so each step goes on from the selection the
    // step before it left.
    auto call = [&] {
      return c.vertical ? VerticalMenu(3, 10, 5, selected, 2, kColours, kOptions, first_draw)
                        : HorizontalMenu(3, 10, 5, selected, 2, kColours, kOptions, first_draw);
    };
    EXPECT_EQ(call(), 0);
    for (const Step& st : c.steps) {
      Push(st.key);
      EXPECT_EQ(call(), st.code) << c.what << " key " << int(st.key.scan);
      EXPECT_EQ(selected, st.selected) << c.what << " key " << int(st.key.scan);
      EXPECT_EQ(Highlights(places), st.highlights) << c.what << " key " << int(st.key.scan);
    }
  }
}

TEST_F(Menus, AClickSelectsAndASecondClickIsEnter) {
  std::uint8_t selected = 1, first_draw = 1;
  auto call = [&] {
    return HorizontalMenu(2, 26, 13, selected, 8, kColours, kTwoButtons, first_draw);
  };
  const std::vector<Place> places{{26, 13, 12}, {46, 13, 10}};
  call();
  // Column 50 lies in item 2 (46 to 55). A click on an item not yet selected returns 300 plus its
  // number and moves the highlight there.
  Click(50, 13);
  EXPECT_EQ(call(), 302);
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(Highlights(places), "nH");
  EXPECT_EQ(call(), 0);  // the release
  // The last cell of item 2, which is selected by now, so the press comes back as Enter.
  Click(55, 13);
  EXPECT_EQ(call(), -13);
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(Highlights(places), "nH");
  // Uses up the release, or the next call would meet it instead of the new press.
  call();
  Click(40, 13);  // between the items
  EXPECT_EQ(call(), 0);
  call();
  Click(26, 13);
  EXPECT_EQ(call(), 301);
  EXPECT_EQ(Highlights(places), "Hn");
}

TEST_F(Menus, CodesForItemsAboveTheCountAreIgnored) {
  std::uint8_t selected = 2, first_draw = 1;
  auto call = [&] { return VerticalMenu(3, 10, 5, selected, 2, kColours, kOptions, first_draw); };
  const std::vector<Place> places{{10, 5, 6}, {10, 7, 9}, {10, 9, 15}};
  call();
  // A fourth hot label registered after the menu drew.
  pc::ConsoleGotoXY(40, 20);
  // Covers columns 40 to 44 and becomes label 4 after the menu's three, so the click reads 304.
  // With 3 items the code goes to the caller and the selection stays.
  WriteHotLabel("чужая"_cp);
  Click(41, 20);
  EXPECT_EQ(call(), 304);
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(Highlights(places), "nHn");
  call();
  // Hot zones can give any code; those read as items 25 .. 679 stay unchanged.
  for (int code : {325, 979, 980, 301}) {
    const auto zone_code = static_cast<KeyCode>(code);
    TheTextUi().hot_zones.entries[0] = {1, 1, 5, 1, zone_code};
    TheTextUi().hot_zones.count = 1;
    Click(1, 1);
    EXPECT_EQ(call(), zone_code) << zone_code;
    call();
  }
  EXPECT_EQ(selected, 1);  // only the zone with 301 moved it
}

TEST_F(Menus, CountsAndSelectionsOutsideTheLimits) {
  MenuTexts many;
  for (std::size_t i = 0; i < many.size(); ++i)
    many[i] = pc::ShortString::Char(static_cast<std::uint8_t>('A' + i));
  // The count is held to 24 and the selection to 1..count: 0 becomes 1, and 9 of 3 becomes 3. With
  // no items there is no range to hold it to, so 5 stays 5.
  struct Case {
    int count;
    std::uint8_t selected_in;
    std::uint8_t selected_out;
    int drawn;  // items on screen
  } cases[] = {{30, 1, 1, 24}, {24, 0, 1, 24}, {3, 9, 3, 3}, {0, 5, 5, 0}};
  for (const Case& c : cases) {
    pc::ResetMachine();
    InitTextUi();
    std::uint8_t selected = c.selected_in, first_draw = 1;
    EXPECT_EQ(VerticalMenu(c.count, 1, 1, selected, 1, kColours, many, first_draw), 0) << c.count;
    EXPECT_EQ(selected, c.selected_out) << c.count;
    EXPECT_EQ(first_draw, 0) << c.count;
    const pc::Screen s = pc::CaptureScreen();
    // Looks one row past the limit: for a count of 30 the last item is 'A' + 23 on row 24, and row
    // 25 must be blank.
    for (int i = 0; i < 25; ++i)
      EXPECT_EQ(s.Char(1, i + 1), i < c.drawn ? 'A' + i : ' ') << c.count << " row " << i + 1;
    Push(keys::kUp);
    EXPECT_EQ(VerticalMenu(c.count, 1, 1, selected, 1, kColours, many, first_draw), 1);
  }
}

TEST_F(Menus, TextsAreCutAtSeventyCharacters) {
  MenuTexts texts = Texts({"", "x"});
  // The cut text fills columns 1 to 70 and the gap is counted from there, so 71 and 72 are blank
  // and x stands at 73.
  texts[0] = pc::ShortString(std::string(100, 'a'));
  std::uint8_t selected = 1, first_draw = 1;
  HorizontalMenu(2, 1, 1, selected, 2, kColours, texts, first_draw);
  const pc::Screen s = pc::CaptureScreen();
  EXPECT_EQ(s.Text(1, 1, 70), std::string(70, 'a'));
  EXPECT_EQ(s.Text(71, 1, 3), "  x");
  EXPECT_EQ(s.Attr(70, 1), kHighlight);
  EXPECT_EQ(s.Attr(71, 1), 0x07);
}

TEST_F(Menus, FirstDrawAgainRepaintsAndRegistersTheItems) {
  std::uint8_t selected = 1, first_draw = 1;
  auto call = [&] {
    return HorizontalMenu(2, 26, 13, selected, 8, kColours, kTwoButtons, first_draw);
  };
  call();
  // Moves to item 2 first, so that the later redraw shows it keeps the caller's selection.
  Push(keys::kRight);
  call();
  pc::ConsoleSetAttr(0x07);
  pc::ConsoleClear();
  ClearHotLabels();
  call();
  EXPECT_EQ(pc::CaptureScreen().Text(26, 13, 3), "   ");  // not drawn again by itself
  // A program that wipes the screen must set the flag again; the next call then draws the items
  // and registers their labels.
  first_draw = 1;
  call();
  EXPECT_EQ(pc::CaptureScreen().Text(46, 13, 10), "1234567890");
  EXPECT_EQ(Highlights({{26, 13, 12}, {46, 13, 10}}), "nH");
  EXPECT_EQ(TheTextUi().hot_labels.count, 2);
}

TEST_F(Menus, PointerVisibilityIsUnchangedAfterwards) {
  MouseShow();
  std::uint8_t selected = 1, first_draw = 1;
  HorizontalMenu(2, 26, 13, selected, 8, kColours, kTwoButtons, first_draw);
  Push(keys::kRight);
  HorizontalMenu(2, 26, 13, selected, 8, kColours, kTwoButtons, first_draw);
  // One MouseShow leaves the counter at 0; any hide during the draw or the repaint needs its own
  // show to end there again.
  EXPECT_EQ(pc::TheHardware().mouse.show_counter, 0);
}

// A confirmation bar as the programs use it: the loop ends on Enter or Esc.
std::uint8_t g_chosen = 0;
// The runner is given a function without arguments, so ConfirmBar hands its results out through
// globals.
KeyCode g_last = 0;
void ConfirmBar() {
  InitTextUi();
  // Both live outside the loop; inside it, each pass would draw afresh and fall back to item 1.
  std::uint8_t selected = 1, first_draw = 1;
  KeyCode code;
  do {
    code = HorizontalMenu(2, 26, 13, selected, 8, kColours, kButtons, first_draw);
  } while (code != kKeyEnter && code != kKeyEsc);
  g_chosen = selected;
  g_last = code;
}

TEST(MenuLoop, KeysAndClicksOnARunningMenu) {
  // Item 2 covers columns 46 to 55, so a click at 47 selects it and a second one ends the loop as
  // Enter. A right click ends it as Esc even away from the items.
  struct Case {
    const char* what;
    std::function<void(pc::Scenario&)> input;
    std::uint8_t chosen;
    KeyCode last;
  } cases[] = {
      {"Enter on the first", [](pc::Scenario& s) { s.Press(keys::kEnter); }, 1, -13},
      {"Right, Enter",
       [](pc::Scenario& s) { s.Press(keys::kRight).Press(keys::kRight).Press(keys::kEnter); }, 2,
       -13},
      {"two clicks on the second", [](pc::Scenario& s) { s.Click(47, 13).Click(47, 13); }, 2, -13},
      {"a click, then Esc", [](pc::Scenario& s) { s.Click(47, 13).Press(keys::kEsc); }, 2, -27},
      {"right click", [](pc::Scenario& s) { s.Click(1, 1, pc::MouseButton::kRight); }, 1, -27},
  };
  for (const Case& c : cases) {
    // 0 is no expected result in the table, so a value left by the previous case can't pass for a
    // new one.
    g_chosen = 0;
    g_last = 0;
    pc::Scenario s;
    // Holds the input back until item 1 is on the screen; a click before that would meet no item.
    s.WaitFor("Копировать");
    c.input(s);
    pc::HeadlessRun run = pc::RunHeadless(ConfirmBar, {"confirm"}, s);
    EXPECT_EQ(run.exit_code, 0) << c.what << "\n" << run.error_report;
    EXPECT_EQ(g_chosen, c.chosen) << c.what;
    EXPECT_EQ(g_last, c.last) << c.what;
  }
}

}  // namespace
