// The Ctrl-S text-screen dump: the file "scr" in the current directory,
// created or emptied, with 25 lines of the 80 character bytes of each screen
// row of page 0 (attributes are not written), each line ending with CR LF:
// 2,050 bytes. A failure to create or write the file ends the program with
// the run-time error report of the failing file operation.
#pragma once

namespace tui {

void WriteTextScreenDump();

}  // namespace tui
