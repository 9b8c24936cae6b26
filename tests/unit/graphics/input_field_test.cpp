#include "graphics/input_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "effects_fixture.h"
#include "graphics/idle_effect.h"
#include "graphics/state.h"
#include "graphics/toolkit.h"
#include "platform/graph/graph.h"
#include "platform/input/keys.h"
#include "platform/input/mouse.h"
#include "platform/runner/scenario.h"
#include "tui/screen.h"

namespace {
using namespace effects_test;
namespace keys = pc::keys;
using pc::BiosKey;

constexpr int kX = 25, kY = 17;
constexpr tui::WindowColours kColours{15, 1, 14, 3, 0, 0};
constexpr std::uint8_t kTextAttr = 1 * 16 + 15;
constexpr std::uint8_t kMarkerAttr = 3 * 16 + 14;

// 40 distinct characters: index i (from 1) is easy to tell on the screen.
const std::string k40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";

std::string Repeat(const std::string& piece, std::size_t length) {
  std::string s;
  while (s.size() < length) s += piece;
  return s.substr(0, length);
}

// What the field shows and holds at a moment of the run.
struct Seen {
  std::string text;  // UTF-8 of the working text
  int s = 0, p = 0;
  bool left = false, right = false;
  bool insert = true;
  std::string problem;  // a drawing that disagrees with the state
};

// The field as the test runs it: the arguments, and what was seen.
struct FieldRun {
  int width = 30, max_length = 40;
  pc::ShortString initial;
  tui::KeyCode key_in = 342;
  std::vector<Seen> seen;
  pc::ShortString result;
  tui::KeyCode key_out = 0;
  bool check_view = true;
};
FieldRun* g_run = nullptr;

void FieldProgram() {
  tui::InitTextUi();
  gfx::InitToolkit();
  tui::KeyCode key = g_run->key_in;
  g_run->result =
      gfx::InputField(kX, kY, kColours, g_run->width, g_run->max_length, g_run->initial, key);
  g_run->key_out = key;
}

// The state, and the screen checked against it: markers, the visible text in
// its cells, the cursor's cell and shape.
void Look() {
  const gfx::InputFieldState& f = gfx::TheToolkit().field;
  const pc::Screen screen = pc::CaptureScreen();
  Seen seen;
  seen.text = f.text.ToUtf8();
  seen.s = f.first_visible;
  seen.p = f.cursor_column;
  seen.insert = f.insert_mode;
  const std::uint8_t left = screen.Char(kX, kY), right = screen.Char(kX + f.width + 3, kY);
  seen.left = left == 0x11;
  seen.right = right == 0x10;
  auto problem = [&](const std::string& what) { seen.problem += what + "; "; };
  if (left != 0x11 && left != ' ') problem("left marker cell holds " + std::to_string(left));
  if (right != 0x10 && right != ' ') problem("right marker cell holds " + std::to_string(right));
  if (screen.Attr(kX, kY) != kMarkerAttr || screen.Attr(kX + f.width + 3, kY) != kMarkerAttr)
    problem("marker colours");
  if (seen.left != (f.first_visible > 1)) problem("left marker disagrees with S");
  if (seen.right != (static_cast<int>(f.text.size()) > f.first_visible + f.width))
    problem("right marker disagrees with the length");
  if (g_run->check_view) {
    pc::ShortString view = f.text.Substr(static_cast<std::size_t>(f.first_visible - 1),
                                         static_cast<std::size_t>(f.width));
    while (static_cast<int>(view.size()) < f.width + 1) view.Push(' ');
    if (screen.Text(kX + 2, kY, f.width + 1) != view.ToUtf8())
      problem("view \"" + screen.Text(kX + 2, kY, f.width + 1) + "\"");
    for (int c = kX + 1; c <= kX + f.width + 2; ++c)
      if (screen.Attr(c, kY) != kTextAttr) problem("text colours at " + std::to_string(c));
  }
  if (screen.cursor_column != kX + 1 + f.cursor_column || screen.cursor_row != kY)
    problem("cursor at " + std::to_string(screen.cursor_column));
  if (!screen.cursor_visible) problem("cursor hidden");
  const auto& m = pc::TheHardware();
  if (m.cursor_start != (f.insert_mode ? 5 : 3) || m.cursor_end != 7)
    problem("cursor shape " + std::to_string(m.cursor_start) + ".." + std::to_string(m.cursor_end));
  g_run->seen.push_back(seen);
}

struct Step {
  std::vector<BiosKey> keys;  // pressed one after another, then the field is looked at
  std::string text;
  int s, p;
  bool left, right;
  bool insert = true;
};

std::vector<BiosKey> Times(int n, BiosKey key) {
  return std::vector<BiosKey>(n, key);
}

struct FieldCase {
  const char* what;
  int width, max_length;
  std::string initial;
  std::vector<Step> steps;  // the first one has no keys: the field at start
  std::string result;       // after Enter
};

void RunCase(const FieldCase& c) {
  SCOPED_TRACE(c.what);
  FieldRun run;
  run.width = c.width;
  run.max_length = c.max_length;
  run.initial = pc::ShortString::FromUtf8(c.initial);
  g_run = &run;
  pc::Scenario scenario;
  for (const Step& step : c.steps) {
    for (BiosKey key : step.keys) scenario.Press(key);
    scenario.Do(Look);
  }
  scenario.Press(keys::kEnter);
  pc::HeadlessRun result = pc::RunHeadless(FieldProgram, {"installer"}, scenario);
  g_run = nullptr;
  ASSERT_EQ(result.exit_code, 0) << result.error_report;
  ASSERT_EQ(run.seen.size(), c.steps.size());
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& want = c.steps[i];
    const Seen& got = run.seen[i];
    SCOPED_TRACE("after step " + std::to_string(i));
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.s, want.s);
    EXPECT_EQ(got.p, want.p);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.insert, want.insert);
    EXPECT_EQ(got.problem, "");
  }
  EXPECT_EQ(run.result.ToUtf8(), c.result);
  EXPECT_EQ(run.key_out, tui::kKeyEnter);
}

class InputFieldKeys : public EffectsTest {};

TEST_F(InputFieldKeys, ViewScrollingAndMarkers) {
  const std::string k31 = k40.substr(0, 31), k32 = k40.substr(0, 32);
  const FieldCase cases[] = {
      {"W 30, M 120: End after the view",
       30,
       120,
       k40,
       {{{}, k40, 1, 1, false, true},
        {{keys::kHome}, k40, 1, 1, false, true},
        {{keys::kEnd}, k40, 11, 31, true, false},
        {{keys::kHome}, k40, 1, 1, false, true}},
       k40},
      {"W 30, M 40: End on the 40th character",
       30,
       40,
       k40,
       {{{}, k40, 1, 1, false, true}, {{keys::kEnd}, k40, 11, 30, true, false}},
       k40},
      {"exactly S + W characters: no right marker",
       30,
       40,
       k31,
       {{{}, k31, 1, 1, false, false}},
       k31},
      {"one more: the right marker", 30, 40, k32, {{{}, k32, 1, 1, false, true}}, k32},
      {"Right scrolls by one at the right edge",
       30,
       40,
       k40,
       {{Times(29, keys::kRight), k40, 1, 30, false, true},
        {{keys::kRight}, k40, 2, 30, true, true},
        {Times(9, keys::kRight), k40, 11, 30, true, false},
        {{keys::kRight}, k40, 11, 30, true, false},  // never past index M
        {Times(29, keys::kLeft), k40, 11, 1, true, false},
        {{keys::kLeft}, k40, 10, 1, true, false},
        {Times(12, keys::kLeft), k40, 1, 1, false, true}},
       k40},
      {"W equal to M does not scroll",
       5,
       5,
       "abcde",
       {{Times(5, keys::kRight), "abcde", 1, 5, false, false}},
       "abcde"},
  };
  for (const FieldCase& c : cases) RunCase(c);
}

TEST_F(InputFieldKeys, TypingAndDeleting) {
  const std::string k39 = k40.substr(0, 39);
  const std::string k119 = Repeat(k40, 119);
  const FieldCase cases[] = {
      {"a character typed first replaces the text",
       30,
       40,
       "старый",
       {{{keys::Char(0xAD)}, "н", 1, 2, false, false},  // CP866 н
        {{keys::Char(0xAE)}, "но", 1, 3, false, false}},
       "но"},
      {"a move typed first keeps the text",
       30,
       40,
       "старый",
       {{{keys::kRight}, "старый", 1, 2, false, false},
        {{keys::Char(0x9F)}, "сЯтарый", 1, 3, false, false}},
       "сЯтарый"},
      {"overwrite mode",
       30,
       40,
       "abc",
       {{{keys::kIns}, "abc", 1, 1, false, false, false},
        {{keys::Char('X')}, "Xbc", 1, 2, false, false, false},
        {{keys::kEnd, keys::Char('d')}, "Xbcd", 1, 5, false, false, false},
        {{keys::kIns, keys::kHome, keys::Char('-')}, "-Xbcd", 1, 2, false, false, true}},
       "-Xbcd"},
      {"moving right past the end and typing fills the gap with blanks",
       30,
       40,
       "ab",
       {{Times(4, keys::kRight), "ab", 1, 5, false, false},
        {{keys::Char('c')}, "ab  c", 1, 6, false, false},
        {Times(3, keys::kSpace), "ab  c", 1, 9, false, false},
        {{keys::Char('d')}, "ab  c   d", 1, 10, false, false}},
       "ab  c   d"},
      {"typing at M with M 40, insert then overwrite",
       30,
       40,
       k39,
       {{{keys::kEnd}, k39, 11, 30, true, false},
        {{keys::Char('Z')}, k39 + "Z", 11, 30, true, false},
        {{keys::Char('Y')}, k39 + "Z", 11, 30, true, false},                     // full: ignored
        {{keys::kIns, keys::Char('Y')}, k39 + "Z", 11, 30, true, false, false},  // at M: ignored
        {{keys::kLeft, keys::Char('Q')}, k40.substr(0, 38) + "QZ", 11, 30, true, false, false}},
       k40.substr(0, 38) + "QZ"},
      {"typing at M with M 120",
       30,
       120,
       k119,
       {{{keys::kEnd}, k119, 91, 30, true, false},
        {{keys::Char('Z')}, k119 + "Z", 91, 30, true, false},
        {{keys::Char('Y')}, k119 + "Z", 91, 30, true, false},
        {{keys::kIns, keys::Char('Y')}, k119 + "Z", 91, 30, true, false, false}},
       k119 + "Z"},
      {"typing at the end of a 40-character text with M 40 in insert mode is ignored",
       30,
       40,
       k40,
       {{{keys::kEnd, keys::Char('x')}, k40, 11, 30, true, false}},
       k40},
      {"Backspace and Del",
       30,
       40,
       "abcdef",
       {{{keys::kEnd, keys::kBackspace}, "abcde", 1, 6, false, false},
        {{keys::kHome, keys::kDel}, "bcde", 1, 1, false, false},
        {{keys::kBackspace}, "bcde", 1, 1, false, false},        // at the very start
        {{keys::kEnd, keys::kDel}, "bcde", 1, 5, false, false},  // beyond the end
        {{keys::kLeft, keys::kLeft, keys::kBackspace}, "bde", 1, 2, false, false}},
       "bde"},
      {"Backspace in a scrolled view moves the view",
       30,
       120,
       k40,
       {{{keys::kEnd, keys::kBackspace}, k39, 10, 31, true, false},
        {{keys::kBackspace}, k40.substr(0, 38), 9, 31, true, false}},
       k40.substr(0, 38)},
      {"a Cyrillic text edits like any other",
       10,
       20,
       "Ёлка",
       {{{keys::kEnd, keys::Char(0xA8)}, "Ёлкаи", 1, 6, false, false},  // и
        {{keys::kHome, keys::kDel}, "лкаи", 1, 1, false, false}},
       "лкаи"},
  };
  for (const FieldCase& c : cases) RunCase(c);
}

TEST_F(InputFieldKeys, WordMoves) {
  const std::string words = "один два три";  // word starts at 1, 6, 10; length 12
  const std::string spaced = "ab cd ef gh ij kl mn op qr st uv wx";  // 35 characters
  const FieldCase cases[] = {
      {"Ctrl-Right to the word starts, then the last character",
       30,
       40,
       words,
       {{{keys::kCtrlRight}, words, 1, 6, false, false},
        {{keys::kCtrlRight}, words, 1, 10, false, false},
        {{keys::kCtrlRight}, words, 1, 12, false, false},  // on the last word
        {{keys::kCtrlRight}, words, 1, 13, false, false},
        {{keys::kCtrlLeft}, words, 1, 10, false, false},
        {{keys::kCtrlLeft}, words, 1, 6, false, false},
        {{keys::kCtrlLeft}, words, 1, 1, false, false},
        {{keys::kCtrlLeft}, words, 1, 1, false, false}},
       words},
      {"word moves scroll the view",
       10,
       40,
       spaced,
       {{Times(4, keys::kCtrlRight), spaced, 4, 10, true, true},  // word start 13
        {{keys::kCtrlLeft}, spaced, 4, 7, true, true},            // 10
        {{keys::kCtrlLeft}, spaced, 4, 4, true, true},            // 7
        {{keys::kCtrlLeft}, spaced, 4, 1, true, true},            // 4: the first visible cell
        {{keys::kCtrlLeft}, spaced, 1, 1, false, true}},
       spaced},
  };
  for (const FieldCase& c : cases) RunCase(c);
}

class InputFieldEnds : public EffectsTest {
 protected:
  FieldRun Field(const std::string& initial, const pc::Scenario& scenario,
                 tui::KeyCode key_in = 342) {
    FieldRun run;
    run.initial = pc::ShortString::FromUtf8(initial);
    run.key_in = key_in;
    g_run = &run;
    last_ = pc::RunHeadless(FieldProgram, {"installer"}, scenario);
    g_run = nullptr;
    return run;
  }
  pc::HeadlessRun last_;
};

TEST_F(InputFieldEnds, EscGivesTheInitialTextBack) {
  pc::Scenario s;
  s.Type("новое").Press(keys::kHome).Press(keys::kDel).Press(keys::kEsc);
  FieldRun run = Field("прежнее", s);
  EXPECT_EQ(run.result.ToUtf8(), "прежнее");
  EXPECT_EQ(run.key_out, tui::kKeyEsc);
}

TEST_F(InputFieldEnds, ARightClickActsAsEsc) {
  pc::Scenario s;
  s.Type("x").Click(40, 5, pc::MouseButton::kRight);
  FieldRun run = Field("прежнее", s);
  EXPECT_EQ(run.result.ToUtf8(), "прежнее");
  EXPECT_EQ(run.key_out, tui::kKeyEsc);
}

TEST_F(InputFieldEnds, EnterRemovesTrailingBlanks) {
  struct Case {
    const char* initial;
    std::vector<BiosKey> keys;
    const char* result;
  } cases[] = {
      {"слово   ", {keys::kEnter}, "слово"},
      {"    ", {keys::kEnter}, " "},
      {"ab", {keys::kEnd, keys::kSpace, keys::kSpace, keys::kEnter}, "ab"},
      {"x", {keys::kSpace, keys::kEnter}, " "},  // a blank typed first replaces the text
  };
  for (const Case& c : cases) {
    pc::Scenario s;
    for (BiosKey k : c.keys) s.Press(k);
    FieldRun run = Field(c.initial, s);
    EXPECT_EQ(run.result.ToUtf8(), c.result) << c.initial;
    EXPECT_EQ(run.key_out, tui::kKeyEnter) << c.initial;
  }
}

TEST_F(InputFieldEnds, WithKeyZeroTheTextWaitsForAFullRedraw) {
  pc::Scenario s;
  bool blank_at_start = false, drawn_after_home = false;
  s.Do([&] { blank_at_start = pc::CaptureScreen().Text(kX + 2, kY, 3) == "   "; })
      .Press(keys::kRight)
      .Do([&] {
        blank_at_start = blank_at_start && pc::CaptureScreen().Text(kX + 2, kY, 3) == "   ";
      })
      .Press(keys::kHome)
      .Do([&] { drawn_after_home = pc::CaptureScreen().Text(kX + 2, kY, 3) == "abc"; })
      .Press(keys::kEnter);
  FieldRun run = Field("abc", s, 0);
  EXPECT_TRUE(blank_at_start);
  EXPECT_TRUE(drawn_after_home);
  EXPECT_EQ(run.result.ToUtf8(), "abc");
}

TEST_F(InputFieldEnds, TheFieldDrawsOnlyItsOwnCellsAndLeavesTheCursorHidden) {
  pc::Scenario s;
  s.Type("текст").Press(keys::kEnter);
  FieldRun run = Field("", s);
  const pc::Screen& screen = last_.screen;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      if (row == kY && col >= kX && col <= kX + 33) continue;
      ASSERT_EQ(screen.Char(col, row), ' ') << col << "," << row;
      ASSERT_EQ(screen.Attr(col, row), 0x07) << col << "," << row;
    }
  EXPECT_EQ(screen.Text(kX, kY, 34), "  текст" + std::string(27, ' '));
  EXPECT_FALSE(screen.cursor_visible);
  EXPECT_EQ(run.result.ToUtf8(), "текст");
}

// The idle effect can start while the field waits, and the screen comes back.
TEST_F(InputFieldEnds, TheIdleEffectRunsFromInsideTheField) {
  pc::Scenario s;
  bool effect_seen = false;
  s.Do([] { gfx::SetIdleSaver(100, 120); })
      .Pass(std::chrono::milliseconds(120050))
      .Do([&] { effect_seen = pc::GetGraphMode() >= 0; })
      .Press(keys::Char('q'))  // ends the effect and is discarded
      .Press(keys::kEnd)
      .Press(keys::Char('!'))
      .Press(keys::kEnter);
  FieldRun run = Field("abc", s);
  EXPECT_TRUE(effect_seen);
  EXPECT_EQ(run.result.ToUtf8(), "abc!");
  EXPECT_EQ(last_.screen.Text(kX + 2, kY, 4), "abc!");
}

}  // namespace
