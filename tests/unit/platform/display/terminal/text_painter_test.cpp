// The text painter on a screen of a test's own: only changed cells are put,
// a screen too small shows the message once per size, and a screen that
// showed something else is cleared before the text comes back whole.
#include "platform/display/terminal/text_painter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace pc::term;

// A screen that counts what it is given.
class CountingScreen final : public CellScreen {
 public:
  CountingScreen(int width, int height) : columns(width), rows(height) {}
  int Columns() const override { return columns; }
  int Rows() const override { return rows; }
  void Put(int column, int row, std::uint8_t cp866, std::uint8_t attr) override {
    ++puts;
    cells[{column, row}] = {cp866, attr};
  }
  void PutText(int column, int row, std::string_view utf8, std::uint8_t) override {
    texts.push_back({column, row, std::string(utf8)});
  }
  void Clear(std::uint8_t attr) override {
    ++clears;
    cells.clear();
    texts.clear();
    clear_attr = attr;
  }
  void SetCursor(CursorShape s, int column, int row) override {
    shape = s;
    cursor = {column, row};
  }

  // The character and attribute last put at a cell.
  std::pair<std::uint8_t, std::uint8_t> At(int column, int row) { return cells[{column, row}]; }

  struct Text {
    int column, row;
    std::string utf8;
  };
  int columns, rows;
  int puts = 0, clears = 0;
  std::uint8_t clear_attr = 0;
  std::map<std::pair<int, int>, std::pair<std::uint8_t, std::uint8_t>> cells;
  std::vector<Text> texts;
  CursorShape shape = CursorShape::kUnderline;
  std::pair<int, int> cursor{-1, -1};
};

std::pair<std::uint8_t, std::uint8_t> Cell(std::uint8_t c, std::uint8_t attr) {
  return {c, attr};
}

pc::DisplayFrame Blank() {
  pc::DisplayFrame f;
  for (std::size_t i = 0; i < f.text.size(); i += 2) {
    f.text[i] = ' ';
    f.text[i + 1] = 0x07;
  }
  return f;
}

void PutCell(pc::DisplayFrame& f, int column, int row, std::uint8_t c, std::uint8_t attr) {
  const std::size_t at =
      static_cast<std::size_t>(row) * pc::kBytesPerRow + static_cast<std::size_t>(column) * 2;
  f.text[at] = c;
  f.text[at + 1] = attr;
}

TEST(TextPainter, OnlyCellsThatChangedArePutAgain) {
  CountingScreen screen(80, 25);
  TextPainter painter(screen);
  pc::DisplayFrame f = Blank();
  PutCell(f, 79, 24, 'z', 0x1E);
  f.cursor = {3, 4, 6, 7};
  painter.Paint(f);
  EXPECT_EQ(screen.clears, 1);
  EXPECT_EQ(screen.clear_attr, 0x07);
  EXPECT_EQ(screen.puts, 1) << "the cleared screen shows the blanks already";
  EXPECT_EQ(screen.At(79, 24), Cell('z', 0x1E));
  EXPECT_EQ(screen.shape, CursorShape::kUnderline);
  EXPECT_EQ(screen.cursor, (std::pair{3, 4}));

  painter.Paint(f);
  EXPECT_EQ(screen.puts, 1) << "nothing changed";
  PutCell(f, 0, 0, 'a', 0x07);
  PutCell(f, 5, 5, ' ', 0x70);
  PutCell(f, 79, 24, ' ', 0x07);  // blank again: put, the screen shows the 'z'
  painter.Paint(f);
  EXPECT_EQ(screen.puts, 4);
  EXPECT_EQ(screen.At(5, 5), Cell(' ', 0x70));
  EXPECT_EQ(screen.At(79, 24), Cell(' ', 0x07));

  // The driver's pointer shown over a cell changes that cell alone.
  f.pointer = {true, 10 * 8, 2 * 8};
  painter.Paint(f);
  EXPECT_EQ(screen.puts, 5);
  EXPECT_EQ(screen.At(10, 2).second, 0x07 ^ 0x77);

  // The whole screen drawn again: every cell put, nothing cleared.
  painter.Invalidate();
  painter.Paint(f);
  EXPECT_EQ(screen.puts, 80 * 25 + 5);
  EXPECT_EQ(screen.clears, 1);
}

TEST(TextPainter, AScreenThatShowedSomethingElseIsClearedFirst) {
  CountingScreen screen(100, 40);
  TextPainter painter(screen);
  pc::DisplayFrame f = Blank();
  PutCell(f, 0, 0, 'a', 0x07);
  PutCell(f, 79, 24, ' ', 0x70);
  painter.Paint(f);
  painter.Blank();  // graphics in front
  EXPECT_EQ(screen.clears, 2);
  EXPECT_EQ(screen.shape, CursorShape::kHidden);
  EXPECT_TRUE(screen.cells.empty());
  painter.Paint(f);
  EXPECT_EQ(screen.clears, 3);
  EXPECT_EQ(screen.puts, 4) << "the same page back: each cell that is not a blank";
  EXPECT_EQ(screen.At(0, 0), Cell('a', 0x07));
  EXPECT_EQ(screen.At(79, 24), Cell(' ', 0x70));
}

TEST(TextPainter, ATooSmallScreenShowsTheMessageOncePerSize) {
  struct Case {
    int columns, rows;
    bool small;
  } cases[] = {{80, 25, false}, {79, 25, true}, {80, 24, true}, {200, 60, false}, {20, 3, true}};
  for (const Case& c : cases) {
    CountingScreen screen(c.columns, c.rows);
    EXPECT_EQ(TextPainter(screen).TooSmall(), c.small) << c.columns << " x " << c.rows;
  }

  CountingScreen screen(60, 20);
  TextPainter painter(screen);
  pc::DisplayFrame f = Blank();
  painter.Paint(f);
  ASSERT_EQ(screen.texts.size(), 5u);
  EXPECT_EQ(screen.puts, 0) << "no cell of the page";
  EXPECT_EQ(screen.shape, CursorShape::kHidden);
  const auto lines = SmallTerminalMessage(60, 20);
  EXPECT_EQ(lines.back(), "(60 x 20)");
  EXPECT_EQ(screen.texts[0].utf8, lines[0]);
  EXPECT_EQ(screen.texts[0].row, (20 - 5) / 2) << "centred down";
  EXPECT_EQ(screen.texts[4].column, (60 - 9) / 2) << "and across";

  PutCell(f, 1, 1, 'q', 0x07);
  painter.Paint(f);
  EXPECT_EQ(screen.clears, 1) << "the same size: nothing put again";
  screen.columns = 70;
  painter.Paint(f);
  EXPECT_EQ(screen.clears, 2);
  EXPECT_EQ(screen.texts.back().utf8, "(70 x 20)");

  // Grown again: cleared, the page back whole with its cursor (its one cell
  // that is not a blank put on the cleared screen).
  screen.columns = 80;
  screen.rows = 25;
  painter.Paint(f);
  EXPECT_EQ(screen.clears, 3);
  EXPECT_EQ(screen.puts, 1);
  EXPECT_EQ(screen.At(1, 1).first, 'q');
  EXPECT_EQ(screen.shape, CursorShape::kUnderline);
}

}  // namespace
