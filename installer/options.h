// The installation options screen: a help panel at the top, a window with a
// five-row menu in the middle. Enter switches rows 1 and 2 or opens the
// prompt of rows 3 to 5, F2 runs the installation (run.h); Esc and F10 leave,
// and so does an installation that finished.
//
// The options are held in the installer's state (state.h) as the menu rows
// hold them: the state of each row (row_state, 1 or 2; rows 1 and 2 switch,
// rows 3 to 5 stay 1) and the value texts by row and state (value_texts).
// The accessors below name them as InstallOptions does.
#pragma once

#include <array>
#include <cstdint>

#include "installer/state.h"
#include "platform/cp866.h"
#include "tui/menus.h"
#include "tui/windows.h"

namespace installer {

using pc::ShortString;

// Longest value a row may hold (the prompts type at most 40 or 120).
inline constexpr std::size_t kOptionValueMax = 120;

// InstallOptions.
inline std::uint8_t& NetworkUse() {
  return TheInstaller().row_state[0];
}  // 1 on, 2 off
inline std::uint8_t& InstallExamples() {
  return TheInstaller().row_state[1];
}  // 1: 38 files, 2: 21
inline ShortString& AdminName() {
  return TheInstaller().value_texts[2][0];
}
inline ShortString& TeacherDir() {
  return TheInstaller().value_texts[3][0];
}
inline ShortString& UserDir() {
  return TheInstaller().value_texts[4][0];
}

// The fixed texts of rows 1 and 2, an empty administrator's name, the
// default directories "c:\TEST_ADM" and "c:\TEST_USR"; the row states stay.
void SetDefaultOptions();
// The whole screen; its windows are closed again when it returns.
void OptionsScreen();
// The help panel window (columns 3 to 77, rows 2 to 7) and its closing.
void OpenHelpPanel();
void CloseHelpPanel();
// The four lines in the panel's inside, white on green.
void ShowHelpText(const ShortString& l1, const ShortString& l2, const ShortString& l3,
                  const ShortString& l4);
// The prompt of row 3, 4 or 5: edits the row's value; Esc keeps the value the
// row had, and an empty value cannot be confirmed.
void EditOptionValue(int row);
// The menu line of a row: label and value cut to 70, a longer line than 52
// shows its first 52 characters and 11h, padded and cut to 53 characters.
ShortString OptionLine(int row);

}  // namespace installer
