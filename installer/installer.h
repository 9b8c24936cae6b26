// The installer of the КВАЛИКС package: started in its distribution directory,
// it shows the opening picture, asks for confirmation, lets the user set the
// five installation options (options.h) and installs the package from there
// (run.h). Every end but a bad opening picture gives back the text screen as
// it was at the start; the exit code is 0 on every path.
//
// The program's state is one record (state.h), set up by InstallerMain
// before anything is shown.
#pragma once

#include <array>
#include <cstdint>

#include "installer/state.h"
#include "platform/cp866.h"
#include "tui/windows.h"

namespace installer {

using pc::ShortString;

// The program: start-up of both libraries, the Ctrl-Break check off, the
// option rows at their first state, the opening picture, the confirmation,
// then the key bar and the options screen, and the start screen back; then
// the words for after the end (farewell.h).
void InstallerMain();

// Saves the start screen, draws "inst_01.pic" on the hidden graphics page and
// shows it for ten seconds or until a key (discarded); then the text
// background with the title row, the clock on row 25 and the idle effect
// armed (100 stars after 120 s). A picture that does not read ends the
// program (exit code 0) with a message on a plain text screen.
void ShowSplash();
// The warning window with " Продолжить " and " Прервать "; true only for
// Enter on " Продолжить ".
bool AskConfirmation();
// The key hints of the options screen on row 25, columns 1 to 62.
void DrawKeyBar();
// The start screen back and freed, the text cursor shown.
void LeaveInstaller();

}  // namespace installer
