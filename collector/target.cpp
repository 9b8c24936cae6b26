// Finding and opening the central results file.
#include "collector/karvelo.h"
#include "collector/texts.h"
#include "tui/screen.h"

namespace karvelo {

using namespace tui;

void LocateTarget(KarveloState& s) {
  ShortString line;
  pc::TextFile path_file;
  ShortString first;
  bool ok = path_file.OpenRead(texts::kPathFile) == pc::kDosOk &&
            path_file.ReadLine(first) == pc::kDosOk && path_file.ReadLine(line) == pc::kDosOk;
  if (path_file.Close() != pc::kDosOk) ok = false;
  if (!ok) {
    line = {};
    SetInk(12);
    WriteAt(texts::kNoPathFile1, 7, 15);
    WriteAt(texts::kNoPathFile2, 7, 16);
  }
  s.target_path = line.empty() ? texts::kResultsFile : line + "\\"_cp + texts::kResultsFile;
}

bool OpenTarget(KarveloState& s) {
  int result = s.target.Open(s.target_path);
  if (result == pc::kDosOk) {
    std::int64_t records = 0;
    if (s.target.Size(records) == pc::kDosOk && s.target.Seek(records) == pc::kDosOk) return true;
    // An existing central file that cannot be positioned is never emptied:
    // it holds the results collected so far.
    s.target.Close();
    return false;
  }
  // Only a central file that is not there yet is created; one that exists but
  // cannot be opened (read-only, a device error) is left as it is.
  if (result != pc::kDosFileNotFound) return false;
  if (s.target.Create(s.target_path) != pc::kDosOk) return false;
  s.target_created = true;
  return true;
}

}  // namespace karvelo
