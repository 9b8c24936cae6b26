#include "tui/key_script.h"

#include "tui/state.h"

namespace tui {

namespace {

constexpr KeyCode kRepeatMark = 1000;

bool InTable(int index) {
  return index >= 1 && index <= kKeyScriptLength;
}
KeyCode Entry(int index) {
  return TheTextUi().key_script.entries[static_cast<std::size_t>(index - 1)];
}

KeyCode EndPlayback() {
  TheTextUi().key_script_on = false;
  return kKeyNone;
}

}  // namespace

KeyCode NextKeyCode() {
  if (!TheTextUi().key_script_on) return ReadKeyCode();
  KeyScriptState& s = TheTextUi().key_script;
  if (s.next > s.last || !InTable(s.next)) return EndPlayback();
  const KeyCode v = Entry(s.next);
  if (v < kRepeatMark) {
    ++s.next;
    return v;
  }
  if (s.repeat_count == 0) {
    // A repeat mark needs its code inside the table.
    if (!InTable(s.next + 1)) return EndPlayback();
    s.repeat_count = v - kRepeatMark;
    s.repeated_code = Entry(s.next + 1);
    // Zero repetitions: nothing to deliver, so step past the mark and its
    // code at once (otherwise the mark would be started again forever).
    if (s.repeat_count == 0) s.next += 2;
    return kKeyNone;
  }
  if (s.repeat_counter <= s.repeat_count) {
    ++s.repeat_counter;
    return s.repeated_code;
  }
  s.repeat_count = 0;
  s.repeat_counter = 1;
  s.next += 2;
  return kKeyNone;
}

}  // namespace tui
