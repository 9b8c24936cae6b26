/*
 * Runs menus one poll at a time. VerticalMenu and HorizontalMenu work out where each item stands
 * and hand the list to RunMenu, which draws it on the first call, polls GetEvent once and moves
 * the highlight. Between calls the menu lives in the caller's selected and first_draw, so the
 * caller loops with the same variables and decides what the returned code means.
 */
#include "tui/menus.h"

#include <algorithm>

#include "platform/text/console.h"
#include "tui/events.h"
#include "tui/mouse.h"
#include "tui/screen.h"

namespace tui {

namespace {

// A click on item n arrives as 300 + n; codes up to 979 are read as items.
constexpr int kItemClickLimit = 980;

int UsedCount(int count) {
  return std::clamp(count, 0, kMenuLength);
}

pc::ShortString ItemText(const MenuTexts& texts, int i) {
  return texts[static_cast<std::size_t>(i)].Substr(0, kMenuTextMax);
}

KeyCode Run(int count, std::uint8_t& selected, const WindowColours& colours, const MenuItems& items,
            std::uint8_t vertical, std::uint8_t& first_draw) {
  // The window's frame colours serve as the normal item colours and its inner colours as the
  // highlight.
  return RunMenu(count, selected, colours.frame_ink, colours.frame_paper, colours.inner_ink,
                 colours.inner_paper, items, vertical, first_draw);
}

}  // namespace

KeyCode VerticalMenu(int count, int column, int row, std::uint8_t& selected, int gap,
                     const WindowColours& colours, const MenuTexts& texts,
                     std::uint8_t& first_draw) {
  MenuItems items;
  int r = row;
  for (int i = 0; i < UsedCount(count); ++i) {
    // Here gap is the step between rows, not the blank rows between items: row 5 with gap 2 gives
    // rows 5, 7, 9.
    if (i > 0) r += gap;
    items[static_cast<std::size_t>(i)] = {ItemText(texts, i), static_cast<std::int16_t>(column),
                                          static_cast<std::int16_t>(r)};
  }
  return Run(count, selected, colours, items, 1, first_draw);
}

KeyCode HorizontalMenu(int count, int column, int row, std::uint8_t& selected, int gap,
                       const WindowColours& colours, const MenuTexts& texts,
                       std::uint8_t& first_draw) {
  MenuItems items;
  int c = column;
  for (int i = 0; i < UsedCount(count); ++i) {
    pc::ShortString text = ItemText(texts, i);
    // Here gap counts the blank cells after the previous text: a 4-character item at column 5 with
    // gap 2 puts the next at column 11.
    if (i > 0) c += static_cast<int>(items[static_cast<std::size_t>(i - 1)].text.size()) + gap;
    items[static_cast<std::size_t>(i)] = {text, static_cast<std::int16_t>(c),
                                          static_cast<std::int16_t>(row)};
  }
  return Run(count, selected, colours, items, 0, first_draw);
}

void PaintMenuHighlight(const MenuItem& previous, const MenuItem& current, std::uint8_t normal_ink,
                        std::uint8_t normal_paper, std::uint8_t highlight_ink,
                        std::uint8_t highlight_paper) {
  MouseHide();
  // The previous item is painted first, so that when both are the same item, as on the first draw,
  // the highlight wins.
  PaintAttrRun(1, previous.column, previous.row, static_cast<int>(previous.text.size()), normal_ink,
               normal_paper);
  PaintAttrRun(1, current.column, current.row, static_cast<int>(current.text.size()), highlight_ink,
               highlight_paper);
  MouseShow();
}

KeyCode RunMenu(int count, std::uint8_t& selected, std::uint8_t normal_ink,
                std::uint8_t normal_paper, std::uint8_t highlight_ink, std::uint8_t highlight_paper,
                const MenuItems& items, std::uint8_t vertical, std::uint8_t& first_draw) {
  const int n = UsedCount(count);
  const KeyCode next_key = vertical != 0 ? kKeyDown : kKeyRight;
  const KeyCode previous_key = vertical != 0 ? kKeyUp : kKeyLeft;
  // Items are numbered from 1, so item(0) would index outside the array; previous and current
  // start at 0 and must be set before paint runs.
  auto item = [&items](int i) -> const MenuItem& { return items[static_cast<std::size_t>(i - 1)]; };
  int previous = 0;
  int current = 0;
  auto paint = [&] {
    PaintMenuHighlight(item(previous), item(current), normal_ink, normal_paper, highlight_ink,
                       highlight_paper);
  };

  // WriteHotLabel writes in the current colours, so these come before the drawing.
  SetInk(normal_ink);
  SetPaper(normal_paper);
  if (n > 0) selected = static_cast<std::uint8_t>(std::clamp<int>(selected, 1, n));
  if (first_draw == 1 && n > 0) {
    // Starting from an empty table and registering in item order makes the label number equal the
    // item number.
    ClearHotLabels();
    MouseHide();
    for (int i = 1; i <= n; ++i) {
      pc::ConsoleGotoXY(item(i).column, item(i).row);
      WriteHotLabel(item(i).text);
    }
    previous = current = selected;
    paint();
    MouseShow();
  }
  previous = current = selected;

  KeyCode code = GetEvent();
  if (n > 0) {
    if (code > kHotLabelBase && code < kItemClickLimit) {
      const int clicked = code - kHotLabelBase;
      // A click on the highlighted item counts as Enter. With item 1 highlighted, a click on item
      // 3 moves the highlight and returns 303; a second click there returns Enter.
      if (clicked == current) {
        code = kKeyEnter;
      } else if (clicked <= n) {
        previous = current;
        current = clicked;
        paint();
      }
    }
    // The highlight stops at the ends and does not wrap; the arrow's code is returned to the
    // caller either way.
    if (code == next_key && current < n) {
      previous = current;
      ++current;
      paint();
    }
    if (code == previous_key && current > 1) {
      previous = current;
      --current;
      paint();
    }
    selected = static_cast<std::uint8_t>(current);
  }
  if (first_draw == 1) first_draw = 0;
  return code;
}

}  // namespace tui
