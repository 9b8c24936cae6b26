// Finding and opening the central results file.
#include "collector/karvelo.h"
#include "collector/texts.h"
#include "tui/screen.h"

namespace karvelo {

using namespace tui;

void LocateTarget() {
  KarveloState& s = TheKarvelo();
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
  if (line.empty()) {
    s.target_path = texts::kResultsFile;
    return;
  }
  // A path that does not fit in a string is refused: cut, it would name
  // another file.
  const auto path = pc::Joined(line, texts::kResultsFileSuffix);
  s.target_path_fits = path.has_value();
  s.target_path = path.value_or(line + texts::kResultsFileSuffix);
}

bool OpenTarget() {
  KarveloState& s = TheKarvelo();
  if (!s.target_path_fits) return false;
  constexpr auto kFollow = pc::FinalLink::kFollow;
  constexpr auto kAtEnd = pc::WriteWhere::kAtEnd;
  const int opened = s.target.Open(s.target_path, kFollow, kAtEnd);
  if (opened == pc::kDosOk) return true;
  // Only a central file that is not there yet is created; one that exists but
  // cannot be opened (read-only, a device error) is left as it is.
  if (opened != pc::kDosFileNotFound) return false;
  const int created = s.target.CreateNew(s.target_path, kAtEnd);
  if (created == pc::kDosOk) {
    s.target_created = true;
    return true;
  }
  // Another collector made it between the look and the create: it may hold
  // records already, so it is opened, not created over.
  return created == pc::kDosFileExists &&
         s.target.Open(s.target_path, kFollow, kAtEnd) == pc::kDosOk;
}

}  // namespace karvelo
