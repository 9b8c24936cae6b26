// One floppy's transfer: records appended to the central file, made durable,
// and only then the floppy's file deleted.
#include <filesystem>
#include <vector>

#include "collector/karvelo.h"
#include "collector/texts.h"
#include "platform/text/console.h"
#include "tui/events.h"
#include "tui/screen.h"

namespace karvelo {

using namespace tui;

namespace {

// Records moved per read and write; the progress line still counts each one.
constexpr std::size_t kChunkRecords = 2048;

void ShowProgress(const KarveloState& s) {
  SetPaper(1);
  SetInk(7);
  WriteAt(texts::kCopied, 1, 2);
  SetInk(14);
  pc::ConsoleWrite(IntToText(static_cast<std::int32_t>(s.record_number)));
  SetInk(7);
  pc::ConsoleWrite(texts::kOf);
  SetInk(15);
  pc::ConsoleWrite(IntToText(static_cast<std::int32_t>(s.record_total)));
}

void WipeProgress() {
  SetInk(7);
  SetPaper(0);
  WriteCharRun(0xB1, 1, 2, 60);
}

void ReadFailure(KarveloState& s) {
  SetPaper(1);
  SetInk(12);
  WriteAt((texts::kFile + s.source_path + texts::kCannotRead).Substr(0, 65), 10, 5);
  SetInk(15);
  WriteAt(texts::kPressToContinue, 24, 7);
  WaitForEvent();
  s.redraw = 1;
  SetInk(15);
  SetPaper(1);
  WriteAt(Spaces(67), 8, 5);
  WriteAt(Spaces(53), 20, 7);
}

void DeleteFailure(KarveloState& s) {
  SetPaper(1);
  SetInk(12);
  WriteAt((texts::kFile + s.source_path + texts::kCannotDelete).Substr(0, 53), 20, 5);
  SetInk(15);
  WriteAt(texts::kPressToContinue, 24, 7);
  WaitForEvent();
  s.redraw = 1;
  SetInk(15);
  SetPaper(1);
  WriteAt(Spaces(53), 20, 5);
  WriteAt(Spaces(50), 20, 7);
}

// The directory that holds the central file, as a DOS path.
ShortString TargetDirectory(const ShortString& target_path) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i < target_path.size(); ++i)
    if (target_path[i] == '\\' || target_path[i] == '/' || target_path[i] == ':') cut = i + 1;
  if (cut == 0) return "."_cp;
  ShortString dir = target_path.Substr(0, cut);
  if (dir.back() == ':') dir.Push('.');  // "a:" alone is the drive's current directory
  return dir;
}

// Appends every whole record of the open source; false on a failed read or
// append. The central file then ends after the last record fully written.
bool AppendRecords(KarveloState& s, pc::RecordFile& source, std::int64_t target_start) {
  std::vector<std::uint8_t> buffer(kChunkRecords * kRecordSize);
  s.record_number = 0;
  while (s.record_number < s.record_total) {
    const auto left = static_cast<std::uint64_t>(s.record_total - s.record_number);
    const std::size_t want = left < kChunkRecords ? static_cast<std::size_t>(left) : kChunkRecords;
    std::size_t got = 0;
    const int read = source.Read(std::span(buffer).first(want * kRecordSize), got);
    std::size_t written = 0;
    const int wrote =
        got > 0 ? s.target.Write(std::span(buffer).first(got * kRecordSize), written) : pc::kDosOk;
    for (std::size_t i = 0; i < written; ++i) {
      ++s.record_number;
      ShowProgress(s);
    }
    if (read != pc::kDosOk || wrote != pc::kDosOk || got < want || written < got) {
      // A record cut short by a failed write is not kept: the next one
      // appended starts where it began.
      s.target.Seek(target_start + s.record_number);
      return false;
    }
  }
  return true;
}

}  // namespace

void TransferResults(KarveloState& s) {
  pc::RecordFile source(kRecordSize);
  s.record_total = 0;
  bool ok = source.Open(s.source_path) == pc::kDosOk;
  // The central file named as the floppy's file is never read into itself
  // nor deleted.
  if (ok && source.Identity() && source.Identity() == s.target.Identity()) ok = false;
  if (ok && source.Size(s.record_total) != pc::kDosOk) ok = false;

  std::int64_t target_start = 0;
  if (ok && s.target.Size(target_start) != pc::kDosOk) ok = false;
  if (ok) ok = AppendRecords(s, source, target_start);
  // Everything appended is on stable storage before the floppy's copy goes.
  if (ok && s.record_total > 0 && s.target.Flush() != pc::kDosOk) ok = false;
  if (ok && s.target_created) {
    if (pc::FlushDirectory(TargetDirectory(s.target_path)) != pc::kDosOk) ok = false;
    if (ok) s.target_created = false;
  }
  if (!ok) {
    ReadFailure(s);
    source.Close();
    return;
  }
  const bool closed = source.Close() == pc::kDosOk;
  if (!closed || pc::DeleteFile(s.source_path) != pc::kDosOk) DeleteFailure(s);
  WipeProgress();
}

}  // namespace karvelo
