// One floppy's transfer: records appended to the central file, made durable,
// and only then the floppy's file deleted.
#include <memory>
#include <span>

#include "collector/karvelo.h"
#include "collector/texts.h"
#include "platform/dos/clock.h"
#include "platform/text/console.h"
#include "tui/events.h"
#include "tui/screen.h"

namespace karvelo {

using namespace tui;

namespace {

// Records moved per read and write (about 1 MB), and counted on the progress
// line at once.
constexpr std::size_t kChunkRecords = 12288;

// " Скопировано :" n " из " total at column 1 of row 2. While the number
// keeps its width only its digits and the total are rewritten: the cells, the
// cursor and the colours end as a full rewrite leaves them.
void ShowProgress() {
  KarveloState& s = TheKarvelo();
  const ShortString number = IntToText(static_cast<std::int32_t>(s.record_number));
  const ShortString& total = s.total_text;
  SetPaper(1);
  if (number.size() == s.progress_digits) {
    SetInk(14);
    WriteAt(number, static_cast<int>(texts::kCopied.size()) + 1, 2);
    pc::ConsoleGotoXY(
        static_cast<int>(texts::kCopied.size() + number.size() + texts::kOf.size()) + 1, 2);
  } else {
    SetInk(7);
    WriteAt(texts::kCopied, 1, 2);
    SetInk(14);
    pc::ConsoleWrite(number);
    SetInk(7);
    pc::ConsoleWrite(texts::kOf);
    s.progress_digits = number.size();
  }
  SetInk(15);
  pc::ConsoleWrite(total);
}

void WipeProgress() {
  SetInk(7);
  SetPaper(0);
  WriteCharRun(0xB1, 1, 2, 60);
}

// A failure message over the buttons, until any event; then both of its
// lines are blanked and the buttons are drawn again by the next menu step.
struct FailureMessage {
  const ShortString& ending;  // after " Файл " and the source path
  std::size_t cut;            // the first line is cut to this many characters
  int column;                 // where the first line starts on row 5
  int wipe_column;            // where the blanks that wipe row 5 start
  int row5_blanks;            // how many blanks wipe row 5
  int row7_blanks;            // how many blanks wipe row 7, from column 20
};

void ShowFailure(const FailureMessage& m) {
  KarveloState& s = TheKarvelo();
  SetPaper(1);
  SetInk(12);
  WriteAt((texts::kFile + s.source_path + m.ending).Substr(0, m.cut), m.column, 5);
  SetInk(15);
  WriteAt(texts::kPressToContinue, 24, 7);
  WaitForEvent();
  s.redraw = 1;
  SetInk(15);
  SetPaper(1);
  WriteAt(Spaces(static_cast<std::uint8_t>(m.row5_blanks)), m.wipe_column, 5);
  WriteAt(Spaces(static_cast<std::uint8_t>(m.row7_blanks)), 20, 7);
}

void ReadFailure() {
  ShowFailure({.ending = texts::kCannotRead,
               .cut = 65,
               .column = 10,
               .wipe_column = 8,
               .row5_blanks = 67,
               .row7_blanks = 53});
}
void DeleteFailure() {
  ShowFailure({.ending = texts::kCannotDelete,
               .cut = 53,
               .column = 20,
               .wipe_column = 20,
               .row5_blanks = 53,
               .row7_blanks = 50});
}

// Where this transfer's records went in the central file.
struct Appended {
  std::int64_t start = 0;  // where the first record goes: the file's last whole record's end
  std::int64_t end = 0;    // the end of the last record written, in bytes
  bool contiguous = true;  // no one else's bytes between start and end
  bool cut_tail = false;   // a partial record after start, cut off before the first write
};

// Appends the source's records from the progress count up to the record
// total; false on a failed read or append. The central file then ends after
// the last record fully written.
bool AppendRecords(pc::RecordFile& source, std::span<std::uint8_t> buffer, Appended& where) {
  KarveloState& s = TheKarvelo();
  s.total_text = IntToText(static_cast<std::int32_t>(s.record_total));
  while (s.record_number < s.record_total) {
    const auto left = static_cast<std::uint64_t>(s.record_total - s.record_number);
    const std::size_t want = left < kChunkRecords ? static_cast<std::size_t>(left) : kChunkRecords;
    std::size_t got = 0;
    const int read = source.Read(buffer.first(want * kRecordSize), got);
    // A partial record at the end (a writer that stopped half-way) is cut
    // off, so that the records appended start on a whole record; a file
    // that gets no record keeps it.
    if (got > 0 && where.cut_tail) {
      if (s.target.Truncate(where.start / static_cast<std::int64_t>(kRecordSize)) != pc::kDosOk)
        return false;
      where.cut_tail = false;
    }
    std::size_t written = 0;
    const int wrote =
        got > 0 ? s.target.Write(buffer.first(got * kRecordSize), written) : pc::kDosOk;
    if (written > 0) {
      // Someone who appends without the lock may have come in between.
      const auto bytes = static_cast<std::int64_t>(written * kRecordSize);
      if (s.target.BytePosition() - bytes != where.end) where.contiguous = false;
      where.end = s.target.BytePosition();
      // The disk starts on the block while the next one is read; the flush
      // at the end then waits for less.
      s.target.StartFlush();
      // The progress line is drawn once per block of records: between two
      // presents of the screen only the last count can ever be seen, and
      // the count shown after the block is the one of its last record.
      s.record_number += static_cast<std::int64_t>(written);
      ShowProgress();
    }
    if (read != pc::kDosOk || wrote != pc::kDosOk || got < want || written < got) return false;
  }
  return true;
}

// How long a transfer waits for a file that another collector is working on.
constexpr std::int64_t kLockWaitMs = 30'000;
constexpr unsigned kLockRetryMs = 50;
// How often a transfer follows the central file's name to a new file before
// it gives up (someone replacing the file again and again).
constexpr int kTargetLookups = 8;
// The pause before the floppy's size is looked at again while a writer is
// in the middle of a record.
constexpr unsigned kStillPauseMs = 20;

// Takes the file's lock, waiting while another collector holds it. The wait
// is a string of short delays, so the screen stays alive and a stop request
// ends the program there. False when the lock cannot be had: held past the
// limit, or a file system that cannot lock.
bool LockWaiting(pc::RecordFile& file) {
  std::int64_t waited = 0;
  for (;;) {
    const int result = file.Lock();
    if (result == pc::kDosOk) return true;
    if (result != pc::kDosLockViolation || waited >= kLockWaitMs) return false;
    // Measured per delay, so that a time of day passing midnight cannot
    // make the wait endless.
    const std::int64_t before = pc::ClockMs();
    pc::Delay(kLockRetryMs);
    const std::int64_t step = pc::ClockMs() - before;
    waited += step > 0 ? step : kLockRetryMs;
  }
}

// Locks the central file that the path names now. The teacher may have
// moved it away (archiving a term), deleted it or put another file in its
// place since it was opened: the records go where the path leads today, to
// a file created there if there is none. False when no file can be had there
// or locked.
bool LockTarget() {
  KarveloState& s = TheKarvelo();
  for (int lookup = 0; lookup < kTargetLookups; ++lookup) {
    if (!s.target.IsOpen() && !OpenTarget()) return false;
    if (!LockWaiting(s.target)) return false;
    const auto named = pc::IdentityOf(s.target_path);
    if (named && named == s.target.Identity() && !s.target.Deleted()) return true;
    s.target.Close();  // the lock goes with it
  }
  return false;
}

// Puts the central file back as it was before this transfer, after a
// failure, so that collecting the floppy again brings no duplicates and a
// full disk is freed. Only while nobody else's records follow ours.
void CutBack(const Appended& where) {
  KarveloState& s = TheKarvelo();
  std::int64_t size = 0;
  if (where.end == where.start) return;
  if (!where.contiguous || s.target.SizeInBytes(size) != pc::kDosOk || size != where.end) return;
  if (s.target.Truncate(where.start / static_cast<std::int64_t>(kRecordSize)) == pc::kDosOk)
    (void)s.target.Flush();
}

// Copies until the floppy's file holds still: pupils' machines may still
// append to it (a shared results directory), and what they added while the
// records were copied goes too, before the file is deleted. Each round ends
// with the central file durable.
bool CopyUntilStill(pc::RecordFile& source, Appended& where) {
  KarveloState& s = TheKarvelo();
  // Every byte is read into it before it is written out: no need to clear it.
  const auto buffer_bytes =
      std::make_unique_for_overwrite<std::uint8_t[]>(kChunkRecords * kRecordSize);
  const std::span<std::uint8_t> buffer(buffer_bytes.get(), kChunkRecords * kRecordSize);
  std::int64_t looked = 0;
  if (source.SizeInBytes(looked) != pc::kDosOk) return false;
  s.record_total = looked / static_cast<std::int64_t>(kRecordSize);
  for (;;) {
    const std::int64_t before = s.record_number;
    if (!AppendRecords(source, buffer, where)) return false;
    if (s.record_number > before && s.target.Flush() != pc::kDosOk) return false;
    std::int64_t now = 0;
    if (source.SizeInBytes(now) != pc::kDosOk) return false;
    if (now == looked) return true;
    // A record only partly written yet: give the writer a moment.
    if (now / static_cast<std::int64_t>(kRecordSize) == s.record_total) pc::Delay(kStillPauseMs);
    looked = now;
    s.record_total = now / static_cast<std::int64_t>(kRecordSize);
    s.progress_digits = 0;  // the total changed: the whole line again
  }
}

// Reads the floppy's records into the central file and makes them durable.
// The floppy's file is locked for the whole transfer, so that a second
// collector given the same floppy waits and then finds the file gone; the
// central file is locked from before its end is taken until the records are
// on stable storage, so that collectors sharing it append one after another.
bool CopyRecords(pc::RecordFile& source) {
  KarveloState& s = TheKarvelo();
  // The central file named as the floppy's file is never read into itself
  // nor deleted.
  const auto floppy = source.Identity();
  const auto same = [&] {
    return floppy && (floppy == s.target.Identity() || floppy == pc::IdentityOf(s.target_path));
  };
  if (same() || !LockWaiting(source) || source.Deleted()) return false;
  if (!LockTarget()) return false;
  if (same()) {
    s.target.Unlock();
    return false;
  }
  s.record_number = 0;
  s.record_total = 0;
  s.progress_digits = 0;
  // The end is taken afresh: another collector, or anyone else, may have
  // appended since the last transfer.
  Appended where;
  std::int64_t bytes = 0;
  bool ok = s.target.SizeInBytes(bytes) == pc::kDosOk;
  const auto record = static_cast<std::int64_t>(kRecordSize);
  where.start = where.end = bytes / record * record;
  where.cut_tail = bytes % record != 0;
  if (ok) ok = CopyUntilStill(source, where);
  if (ok && s.target_created) {
    if (s.target.FlushDirectory() != pc::kDosOk) ok = false;
    if (ok) s.target_created = false;
  }
  if (!ok) CutBack(where);
  s.target.Unlock();
  return ok;
}

}  // namespace

void TransferResults() {
  KarveloState& s = TheKarvelo();
  pc::RecordFile source(kRecordSize);
  s.record_total = 0;
  // A link in the floppy's place is refused: it could lead anywhere on this
  // machine, and what is collected may be read by others.
  const bool opened =
      s.source_path_fits && source.Open(s.source_path, pc::FinalLink::kRefuse) == pc::kDosOk;
  if (!opened || !CopyRecords(source)) {
    ReadFailure();
    source.Close();
    return;
  }
  // Everything appended is on stable storage before the floppy's copy goes;
  // it goes while still locked, and only when its name still means the file
  // that was copied (a floppy changed meanwhile keeps its new file).
  const bool deleted = source.DeleteOpened(s.source_path) == pc::kDosOk;
  s.floppies_collected += 1;
  s.records_collected += s.record_number;
  if (!deleted) s.kept_floppies.push_back(source.HostPath());
  source.Close();
  if (!deleted) DeleteFailure();
  WipeProgress();
}

}  // namespace karvelo
