/*
 * Copies the character bytes of video memory into a text file, one line per screen row, passing
 * each file operation's result through Check.
 */
#include "tui/text_dump.h"

#include "platform/dos/files.h"
#include "platform/dos/system.h"
#include "platform/machine.h"
#include "platform/text/video.h"

namespace tui {

using pc::operator""_cp;

namespace {
// Any result but kDosOk goes to RunError as its code.
void Check(int result) {
  if (result != pc::kDosOk) pc::RunError(result);
}
}  // namespace

void WriteTextScreenDump() {
  pc::TextFile file;
  Check(file.Create("scr"_cp));
  for (int row = 1; row <= pc::kRows; ++row) {
    pc::ShortString line;
    for (int column = 1; column <= pc::kColumns; ++column)
      line.Push(pc::PeekVideo(pc::CellOffset(column, row)));
    Check(file.WriteLine(line));
  }
  Check(file.Close());
}

}  // namespace tui
