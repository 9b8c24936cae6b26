// Words for the user once the program is over: text that the program leaves
// for its user's terminal (or whatever its standard output goes to), apart
// from the PC's screen. The runner writes it on standard output after the
// front-end has given the screen back and left there what it leaves, so it is
// the last thing the user sees; then comes the run-time error report, if any,
// on standard error. It goes out on every way the program ends (its end,
// Halt, a run-time error, a stop requested by a signal), as it stands then:
// a program that has something to say only at its regular end sets it there.
//
//   pc::SetExitText("Установка завершена.\n");
//   pc::AddExitText("Каталог: " + host_dir + "\n");
//
// The text is UTF-8 as the host takes it, not CP866: it may name host paths
// that no DOS string holds, of any length. It is written exactly as given
// (end it with a line break). Each run of a program starts with none.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// Replaces the text.
void SetExitText(std::string utf8);
// Appends to it.
void AddExitText(std::string_view utf8);
// The text as it stands.
const std::string& ExitText();

}  // namespace pc
