/*
 * Checks how keys, a recorded key script and mouse clicks become one stream of event codes. Input
 * is put into the emulated keyboard buffer and mouse queue, and the codes are read back through
 * ReadKeyCode, NextKeyCode and GetEvent. A script in playback comes first; otherwise a key is
 * read, and a new click replaces it, its place looked up in the hot zones and then in the hot
 * labels. These tables and the script live in the shared text UI state, so the fixture resets the
 * machine before each of its tests. The last test runs WaitForEvent in a whole headless program.
 */
#include "tui/events.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/runner/scenario.h"
#include "platform/text/console.h"
#include "tui/mouse.h"
#include "tui/screen.h"
#include "tui/state.h"

namespace {
using namespace tui;
namespace keys = pc::keys;

// A failed ASSERT leaves only this function, so the calling test goes on and fails again at its
// own checks.
void Push(pc::BiosKey key) {
  ASSERT_TRUE(pc::TypeKey(key));
}

class Events : public ::testing::Test {
 protected:
  // The order matters: the reset removes the mouse driver, and InitTextUi records whether one is
  // present. Installed after InitTextUi, the driver would go unnoticed.
  void SetUp() override {
    pc::ResetMachine();
    pc::MouseInstallDriver(true);
    InitTextUi();
  }
  // Script positions count from 1: next = 1 means entries[0]. The old script is cleared first, so
  // that no entry or pending repeat is left from it.
  static void PlayScript(std::initializer_list<KeyCode> entries, int next, int last) {
    KeyScriptState& script = TheTextUi().key_script;
    script = {};
    std::size_t i = 0;
    for (KeyCode e : entries) script.entries[i++] = e;
    script.next = next;
    script.last = last;
    TheTextUi().key_script_on = true;
  }
  static std::vector<KeyCode> Calls(int n) {
    std::vector<KeyCode> out;
    for (int i = 0; i < n; ++i) out.push_back(GetEvent());
    return out;
  }
  // A hot label written at a screen position.
  static void Label(const char* text, int column, int row) {
    pc::ConsoleGotoXY(column, row);
    WriteHotLabel(pc::ShortString::FromUtf8(text));
  }
};

// A character gives its code negated, so Enter (13) is -13 and 0x9F is -159. Extended keys give
// small positive numbers, here 1 to 24, and those without a place in the table give 0, the same as
// no key at all.
TEST_F(Events, ReadKeyCodeMapsKeysByTheTable) {
  struct Case {
    pc::BiosKey key;
    KeyCode code;
  } cases[] = {
      {keys::kEnter, -13},
      {keys::kEsc, -27},
      {keys::kBackspace, -8},
      {keys::kTab, -9},
      {keys::kSpace, -32},
      {keys::kCtrlS, -19},
      {keys::Char(0x9F), -159},
      {keys::Char(0xFF), -255},
      {keys::kUp, 1},
      {keys::kRight, 2},
      {keys::kDown, 3},
      {keys::kLeft, 4},
      {keys::kPgUp, 5},
      {keys::kPgDn, 6},
      {keys::kHome, 7},
      {keys::kIns, 8},
      {keys::kDel, 9},
      {keys::kEnd, 10},
      {keys::F(1), 11},
      {keys::F(2), 12},
      {keys::F(10), 20},
      {keys::kF11, 21},
      {keys::kF12, 22},
      {keys::kCtrlLeft, 23},
      {keys::kCtrlRight, 24},
      // Extended keys outside the table are nothing.
      {keys::kAltX, 0},
      {keys::kShiftTab, 0},
      {keys::kCtrlPgUp, 0},
      {keys::AltF(1), 0},
      {keys::ShiftF(1), 0},
      {keys::CtrlF(10), 0},
      {keys::kCtrlHome, 0},
      {keys::kCtrlEnd, 0},
      {{0, 58}, 0},
      {{0, 69}, 0},
      {{0, 0}, 0},
  };
  for (const Case& c : cases) {
    Push(c.key);
    EXPECT_EQ(ReadKeyCode(), c.code) << int(c.key.character) << "/" << int(c.key.scan);
    EXPECT_EQ(pc::BiosKeysWaiting(), 0);  // the whole key is taken
    EXPECT_FALSE(pc::KeyPressed());
  }
  EXPECT_EQ(ReadKeyCode(), 0);  // nothing waiting
  EXPECT_EQ(GetEvent(), 0);
}

// An entry of 1000 + n repeats the next entry n times, and the mark itself gives 0. So 5, 1003,
// -13 plays as 5, 0, then -13 three times. One more 0 comes with playback still on, and the call
// after it turns playback off.
TEST_F(Events, KeyScriptWithARepeat) {
  Push(keys::Char('x'));
  PlayScript({5, 1000 + 3, -13}, 1, 3);
  EXPECT_EQ(Calls(6), (std::vector<KeyCode>{5, 0, -13, -13, -13, 0}));
  EXPECT_TRUE(TheTextUi().key_script_on);
  EXPECT_EQ(GetEvent(), 0);  // past the last index: playback goes off
  EXPECT_FALSE(TheTextUi().key_script_on);
  EXPECT_EQ(GetEvent(), CharKey('x'));  // the keyboard again; the key waited
}

// With 1000 as the mark the next entry is skipped: 1000, 7, 5 gives 0, then 5. Positions outside 1
// to 100 end playback at the first call, with 0.
TEST_F(Events, KeyScriptEdges) {
  struct Case {
    const char* what;
    std::vector<KeyCode> entries;
    int next, last;
    std::vector<KeyCode> codes;  // until playback is off
  } cases[] = {
      {"a range inside the table", {1, 2, 3, 4}, 2, 3, {2, 3, 0}},
      {"zero repetitions move on", {1000, 7, 5}, 1, 3, {0, 5, 0}},
      {"one repetition", {1001, 9}, 1, 2, {0, 9, 0, 0}},
      {"nothing to play", {5}, 1, 0, {0}},
      {"an index before the table", {5}, 0, 3, {0}},
      {"past the table", {5}, 101, 200, {0}},
  };
  KeyScriptState& script = TheTextUi().key_script;
  for (const Case& c : cases) {
    script = {};
    for (std::size_t i = 0; i < c.entries.size(); ++i) script.entries[i] = c.entries[i];
    script.next = c.next;
    script.last = c.last;
    TheTextUi().key_script_on = true;
    std::vector<KeyCode> got;
    // The limit of 10 calls makes a script that does not end fail the comparison instead of
    // hanging the test.
    for (int i = 0; i < 10 && TheTextUi().key_script_on; ++i) got.push_back(NextKeyCode());
    EXPECT_EQ(got, c.codes) << c.what;
    EXPECT_FALSE(TheTextUi().key_script_on) << c.what;
  }
  // A repeat mark in the last entry has no code to repeat: playback ends
  // without reading past the table.
  script = {};
  // Position 100 is entries[99], the last one.
  script.entries[99] = 1005;
  script.next = 100;
  script.last = 100;
  TheTextUi().key_script_on = true;
  EXPECT_EQ(NextKeyCode(), 0);
  EXPECT_FALSE(TheTextUi().key_script_on);
}

// A click normally replaces the code of the same call, which would spoil a script. The press stays
// pending meanwhile and gives 301 as soon as playback is over.
TEST_F(Events, ScriptPlaybackLeavesTheMouseAlone) {
  Label("метка", 10, 5);
  pc::MouseQueueChangeAtCell(10, 5, 1);
  pc::KeyPressed();  // a poll: the press is there for the next mouse query
  PlayScript({-65}, 1, 1);
  EXPECT_EQ(GetEvent(), -65);  // not replaced by the click
  // Playback goes off in this call, and then the mouse is looked at.
  EXPECT_EQ(GetEvent(), 301);
  EXPECT_FALSE(TheTextUi().key_script_on);
}

TEST_F(Events, FlushInputEmptiesTheBuffer) {
  Push(keys::Char('a'));
  Push(keys::Char('b'));
  Push(keys::kUp);
  EXPECT_EQ(ReadKeyCode(), CharKey('a'));  // the head is no longer at the buffer's start
  FlushInput();
  // These are the tail (0x1C) and head (0x1A) pointers in the BIOS data area; equal pointers mean
  // an empty buffer, wherever they stand.
  EXPECT_EQ(pc::PeekBiosWord(0x1C), pc::PeekBiosWord(0x1A));
  EXPECT_EQ(pc::BiosKeysWaiting(), 0);
  EXPECT_EQ(ReadKeyCode(), 0);
  Push(keys::Char('c'));  // the buffer goes on from there
  EXPECT_EQ(ReadKeyCode(), CharKey('c'));
}

// The label's area comes from the cursor and the length of the text: ten characters from column 26
// end at 26 + 10 - 1 = 35. The text takes the current console attribute.
TEST_F(Events, WriteHotLabelRegistersTheTextAtTheCursor) {
  pc::ConsoleSetAttr(0x1E);
  Label("0123456789", 26, 13);
  ASSERT_EQ(TheTextUi().hot_labels.count, 1);
  const HotLabel& l = TheTextUi().hot_labels.entries[0];
  EXPECT_EQ(l.left, 26);
  EXPECT_EQ(l.top, 13);
  EXPECT_EQ(l.right, 35);
  EXPECT_EQ(l.bottom, 13);
  const pc::Screen s = pc::CaptureScreen();
  EXPECT_EQ(s.Text(26, 13, 10), "0123456789");
  EXPECT_EQ(s.Attr(35, 13), 0x1E);
  ClearHotLabels();
  EXPECT_EQ(TheTextUi().hot_labels.count, 0);
}

// Label n has the code 300 + n, so the last one gives 340. The 41st text is written but gets no
// area.
TEST_F(Events, HotLabelTableHoldsFortyEntries) {
  for (int i = 1; i <= 41; ++i) Label("x", i, 2);
  EXPECT_EQ(TheTextUi().hot_labels.count, 40);
  EXPECT_EQ(pc::CaptureScreen().Text(41, 2, 1), "x");  // still written
  EXPECT_EQ(HotAreaCode(40, 2), 340);
  EXPECT_EQ(HotAreaCode(41, 2), 0);
  // A count set beyond the table is read as 40.
  TheTextUi().hot_labels.count = 1000;
  TheTextUi().hot_zones.count = 1000;
  EXPECT_EQ(HotAreaCode(41, 2), 0);
  // A negative count is treated as an empty table, so the next label becomes the first entry.
  TheTextUi().hot_labels.count = -3;
  Label("y", 5, 3);
  EXPECT_EQ(TheTextUi().hot_labels.count, 1);
}

// The button is decided before the place: a right click gives -27 even on a label, and the middle
// button gives 0 there. Both end columns belong to a label, and column 34 is just outside the
// first.
TEST_F(Events, ClicksOnATextScreen) {
  Label(" Копировать ", 22, 5);    // label 1: columns 22..33
  Label(" Конец работы ", 40, 5);  // label 2: columns 40..53
  struct Case {
    int column, row;
    pc::MouseButton button;
    KeyCode code;
  } cases[] = {
      {22, 5, pc::MouseButton::kLeft, 301},  {33, 5, pc::MouseButton::kLeft, 301},
      {53, 5, pc::MouseButton::kLeft, 302},  {34, 5, pc::MouseButton::kLeft, 0},
      {22, 6, pc::MouseButton::kLeft, 0},    {1, 1, pc::MouseButton::kLeft, 0},
      {22, 5, pc::MouseButton::kRight, -27}, {1, 1, pc::MouseButton::kRight, -27},
      {22, 5, pc::MouseButton::kMiddle, 0},
  };
  for (const Case& c : cases) {
    pc::MouseQueueChangeAtCell(c.column, c.row, static_cast<unsigned>(c.button));
    pc::MouseQueueChangeAtCell(c.column, c.row, 0);
    // Press and release come in two polls: the press gives the event once.
    EXPECT_EQ(GetEvent(), c.code) << c.column << "," << c.row;
    EXPECT_EQ(GetEvent(), 0) << c.column << "," << c.row;
  }
}

// Only the change from up to down counts. After the hold, the release uses up one call and gives
// 0, and the next press gives 301 again.
TEST_F(Events, HeldButtonGivesOneEvent) {
  Label("метка", 10, 5);
  pc::MouseQueueChangeAtCell(10, 5, 1);
  EXPECT_EQ(Calls(4), (std::vector<KeyCode>{301, 0, 0, 0}));
  pc::MouseQueueChangeAtCell(10, 5, 0);
  pc::MouseQueueChangeAtCell(10, 5, 1);
  EXPECT_EQ(Calls(3), (std::vector<KeyCode>{0, 301, 0}));
}

// The cell 12,5 lies in both the second zone and the label, and the zone's -1000 wins. The cell
// 10,5 lies in the third zone entry, but the count of 2 leaves that out, so the label answers with
// 301.
TEST_F(Events, HotZonesComeBeforeHotLabels) {
  Label("метка", 10, 5);  // columns 10..14 of row 5
  TheTextUi().hot_zones.entries[0] = {1, 1, 5, 1, 77};
  TheTextUi().hot_zones.entries[1] = {12, 4, 20, 6, -1000};
  TheTextUi().hot_zones.entries[2] = {10, 5, 10, 5, 55};
  TheTextUi().hot_zones.count = 2;  // the third entry is not in use
  struct Case {
    int column, row;
    KeyCode code;
  } cases[] = {{3, 1, 77}, {12, 5, -1000}, {20, 6, -1000}, {10, 5, 301}, {6, 1, 0}};
  for (const Case& c : cases) {
    pc::MouseQueueChangeAtCell(c.column, c.row, 1);
    pc::MouseQueueChangeAtCell(c.column, c.row, 0);
    EXPECT_EQ(GetEvent(), c.code) << c.column << "," << c.row;
    // Takes in the release, so that the next case's press is seen as a new one.
    GetEvent();
  }
}

// The key is taken from the buffer before the mouse is looked at, and the click's code then
// overwrites it, even when that code is 0.
TEST_F(Events, AClickReplacesAKeyOfTheSameCall) {
  Label("метка", 10, 5);
  struct Case {
    pc::BiosKey key;
    int column;
    pc::MouseButton button;
    KeyCode code;
  } cases[] = {
      {keys::Char('a'), 10, pc::MouseButton::kLeft, 301},
      {keys::kEnter, 30, pc::MouseButton::kLeft, 0},  // the click's 0, not Enter
      {keys::kF11, 30, pc::MouseButton::kRight, -27},
  };
  for (const Case& c : cases) {
    Push(c.key);
    pc::MouseQueueChangeAtCell(c.column, 5, static_cast<unsigned>(c.button));
    EXPECT_EQ(GetEvent(), c.code) << c.column;
    EXPECT_EQ(pc::BiosKeysWaiting(), 0);  // the key is lost
    pc::MouseQueueChangeAtCell(c.column, 5, 0);
    EXPECT_EQ(GetEvent(), 0);
  }
}

// In graphics mode a left click gives Enter's code, -13, in place of a label code; the right
// button still gives -27.
TEST_F(Events, LeftClickOnAGraphicsScreenIsEnter) {
  Label("метка", 10, 5);
  pc::TheHardware().graphics_active = true;
  pc::MouseQueueChange(100, 100, 1);
  pc::MouseQueueChange(100, 100, 0);
  EXPECT_EQ(GetEvent(), -13);
  EXPECT_EQ(GetEvent(), 0);
  pc::MouseQueueChange(100, 100, 2);
  EXPECT_EQ(GetEvent(), -27);
}

TEST_F(Events, WithoutADriverOnlyKeysArrive) {
  // Removes the driver that SetUp installed. InitTextUi has to run again afterwards to notice that
  // it is gone.
  pc::ResetMachine();
  InitTextUi();
  ASSERT_FALSE(TheTextUi().mouse_present);
  Label("метка", 10, 5);
  Push(keys::Char('a'));
  pc::MouseQueueChangeAtCell(10, 5, 1);
  EXPECT_EQ(GetEvent(), CharKey('a'));
  EXPECT_EQ(GetEvent(), 0);
}

TEST_F(Events, WaitForEventFlushesFirst) {
  // Without the first flush the waiting key would end the wait and leave the
  // right click unread.
  Push(keys::Char('a'));
  // Neither the middle press nor its release ends the wait, so WaitForEvent must read on to the
  // right click, which leaves the queue empty.
  pc::MouseQueueChangeAtCell(40, 12, 4);  // the middle button gives no event
  pc::MouseQueueChangeAtCell(40, 12, 0);
  pc::MouseQueueChangeAtCell(40, 12, 2);
  WaitForEvent();
  EXPECT_TRUE(pc::TheHardware().mouse.queue.empty());
  EXPECT_EQ(pc::BiosKeysWaiting(), 0);
}

// A program that waits for one event, then shows it returned and how many
// keys were left waiting (without polling again, which would end the run).
int g_after_wait = 99;
void WaitOnce() {
  InitTextUi();
  pc::ConsoleGotoXY(26, 13);
  WriteHotLabel(" Метка "_cp);
  WaitForEvent();
  // Read straight after the wait, so that it shows what WaitForEvent itself left in the buffer.
  g_after_wait = pc::BiosKeysWaiting();
  WriteAt("дождались"_cp, 1, 1);
}

// First come inputs whose code is 0, which must not end the wait, then a check that the program is
// still waiting, and only then the one event that may end it. The label covers columns 26 to 32,
// so a click at 30 hits it and one at 33 misses.
TEST(WaitForEvent, IgnoresPlainBackgroundAndUnlistedKeys) {
  struct Case {
    const char* what;
    std::function<void(pc::Scenario&)> ending;
  } cases[] = {
      {"character key", [](pc::Scenario& s) { s.Press(keys::Char('z')); }},
      {"listed extended key", [](pc::Scenario& s) { s.Press(keys::F(2)); }},
      {"right click", [](pc::Scenario& s) { s.Click(1, 1, pc::MouseButton::kRight); }},
      {"click on a hot label", [](pc::Scenario& s) { s.Click(30, 13); }},
      {"keys typed together",
       [](pc::Scenario& s) {
         // Enter ends the wait while 'x' is still in the buffer, so this case needs the flush
         // after the event.
         s.TypeAhead({keys::kEnter, keys::Char('x')});
       }},
  };
  for (const Case& c : cases) {
    // Set back for each case, so that a 0 from the run before cannot pass for this one's when the
    // program does not get past its wait.
    g_after_wait = 99;
    pc::Scenario s;
    s.WaitFor("Метка")
        .Click(1, 1)
        .Click(33, 13)  // just right of the label
        .Press(keys::kAltX)
        .Press(keys::kCtrlPgUp)
        .Pass(std::chrono::seconds(1))
        .Do([] { EXPECT_FALSE(pc::CaptureScreen().Contains("дождались")); });
    c.ending(s);
    pc::HeadlessRun run = pc::RunHeadless(WaitOnce, {"wait"}, s);
    EXPECT_EQ(run.exit_code, 0) << c.what << "\n" << run.error_report;
    EXPECT_TRUE(run.screen.Contains("дождались")) << c.what;
    EXPECT_TRUE(run.all_steps_done) << c.what;
    EXPECT_EQ(g_after_wait, 0) << c.what;  // the buffer was flushed afterwards
  }
}

}  // namespace
