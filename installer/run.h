// The installation run: the teacher's and the user's directory made with
// every directory on their paths, "DataBase" and "TestOut" under the user's,
// the table's 21 or 38 files copied from the current directory with a log
// line per file (a dot per block of up to 65 535 bytes), then the three path
// files (path_files.h). Esc before a file, or an input/output failure, stops
// the run; a failure is shown in a red box first.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>

#include "platform/cp866.h"
#include "platform/dos/files.h"
#include "platform/dos/write_behind.h"

namespace installer {

using pc::ShortString;

inline constexpr int kInstallFileCount = 38;
inline constexpr int kBaseFileCount = 21;         // without the example tests
inline constexpr int kFirstUserFile = 19;         // from here into the user's directory
inline constexpr int kFirstDataBaseFile = 22;     // from here into its "DataBase"
inline constexpr std::size_t kCopyBlock = 65535;  // bytes per dot, and of the copy buffer
// Bytes asked of the host at a time: whole pages, so that the kernel copies
// page by page, and many blocks for each call.
inline constexpr std::size_t kCopyChunk = std::size_t{1} << 20;

// Row r (1..38) is entry r - 1.
extern const std::array<ShortString, kInstallFileCount> InstallFileTable;

// CopyOneFile results.
inline constexpr std::uint8_t kCopied = 0;
inline constexpr std::uint8_t kCopyOpenFailed = 1;   // destination, source open or size
inline constexpr std::uint8_t kCopyBlockFailed = 2;  // a block read or write, or no buffer

// Normalises TeacherDir and UserDir in place, then installs. 0 when the run
// finished (a 300 Hz tone), 1 when it did not (Esc, or a failure already
// reported to the user). Called with the output window at the whole screen.
std::uint8_t RunInstallation();
// Copies a file of the current directory to the destination path, writing a
// dot at the cursor per block. The destination is created (emptied) before
// the source is opened and stays behind when the source cannot be opened.
// It takes the source's permission bits less the umask, as cp gives them, so
// that an executable source stays executable (where the file system keeps
// Unix modes; elsewhere the copy goes on without them).
// A destination that is the source itself is left as it is and counts as
// copied, with its dots.
std::uint8_t CopyOneFile(const ShortString& source, const ShortString& destination);
// What the copies of one run share: the process's umask, read once, and the
// writer that starts each copied file out to the disk while the next one is
// copied (its end waits for the last).
struct CopyRun {
  mode_t umask = pc::ProcessUmask();
  pc::WriteBehind write_behind;
};
// The same as one of a run of copies.
std::uint8_t CopyOneFile(const ShortString& source, const ShortString& destination, CopyRun& run);
// Makes each directory along the path, the whole path last; failures are
// ignored.
void MakePath(const ShortString& path);
// The red box with the message (at most 71 characters) until any event.
void FatalMessage(const ShortString& message);

}  // namespace installer
