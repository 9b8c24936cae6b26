// The installation run: directories, the file table's copies, the path files.
#include "installer/run.h"

#include <algorithm>

#include "graphics/dump_key.h"
#include "installer/options.h"
#include "installer/outcome.h"
#include "installer/path_files.h"
#include "installer/texts.h"
#include "platform/dos/files.h"
#include "platform/dos/system.h"
#include "platform/text/console.h"
#include "tui/events.h"
#include "tui/screen.h"
#include "tui/windows.h"

namespace installer {

using namespace tui;
using pc::operator""_cp;

const std::array<ShortString, kInstallFileCount> InstallFileTable = {
    "Tvorek.exe"_cp,  "Pultor.exe"_cp,  "Dozorn.exe"_cp,   "Klyuchar.exe"_cp, "Karvelo.exe"_cp,
    "Sprav.exe"_cp,   "Tvorek.ddd"_cp,  "Pultor.ddd"_cp,   "Dozorn.ddd"_cp,   "Litt.Chr"_cp,
    "Tscr.Chr"_cp,    "Sans.Chr"_cp,    "EgaVga.Bgi"_cp,   "Doz_01.pic"_cp,   "Doz_02.pic"_cp,
    "Doz_03.pic"_cp,  "Doz_04.pic"_cp,  "Ekran.pic"_cp,    "Vnutrek.exe"_cp,  "Prohod.exe"_cp,
    "Prohod.sps"_cp,  "Primer1.frm"_cp, "Primer1.tst"_cp,  "Primer1.res"_cp,  "Primer1.ini"_cp,
    "Primer2.frm"_cp, "Primer2.tst"_cp, "Primer2.res"_cp,  "Primer2.ini"_cp,  "Primer3.frm"_cp,
    "Primer3.tst"_cp, "Primer3.res"_cp, "Primer3.ini"_cp,  "Primer4.frm"_cp,  "Primer4.tst"_cp,
    "Primer4.res"_cp, "Primer4.ini"_cp, "klyuchar.$$$"_cp,
};

namespace {

constexpr WindowColours kInstallWindowColours{15, 5, 15, 5, 8, 0};
constexpr int kInstallLeft = 16, kInstallTop = 15, kInstallRight = 64, kInstallBottom = 20;
constexpr WindowColours kFatalColours{7, 4, 15, 4, 8, 0};
constexpr int kFatalLeft = 3, kFatalTop = 10, kFatalBottom = 14;
constexpr std::size_t kFatalMessageMax = 71;

void WriteDot() {
  pc::ConsoleWrite("."_cp);
}

std::size_t BlockCount(std::int64_t bytes) {
  const auto b = static_cast<std::uint64_t>(std::max<std::int64_t>(bytes, 0));
  return static_cast<std::size_t>((b + kCopyBlock - 1) / kCopyBlock);
}

// Ends a copy: the destination is closed first, failures of closing ignored.
std::uint8_t EndCopy(pc::RecordFile& destination, pc::RecordFile& source, std::uint8_t result) {
  destination.Close();
  source.Close();
  return result;
}

// The run cannot go on: the red box, then InstallWindow closed.
std::uint8_t Fail(ScreenRegion& window) {
  if (LatestRun().end != RunOutcome::End::kFailed) NoteFailure({}, "ошибка ввода/вывода");
  FatalMessage(texts::kIoFailure);
  CloseWindow(window, kInstallLeft, kInstallTop, kInstallRight, kInstallBottom);
  return 1;
}

}  // namespace

void MakePath(const ShortString& path) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const bool last = i + 1 == path.size();
    if (last) {
      pc::MakeDirectory(path);
    } else if (path[i] == '\\') {
      pc::MakeDirectory(path.Substr(0, i));
    }
  }
}

std::uint8_t CopyOneFile(const ShortString& source_name, const ShortString& destination_path) {
  CopyRun run;
  return CopyOneFile(source_name, destination_path, run);
}

std::uint8_t CopyOneFile(const ShortString& source_name, const ShortString& destination_path,
                         CopyRun& run) {
  // Without the buffer no block can move: the copy fails as a block does,
  // before any file is touched.
  pc::HeapBlock buffer = pc::TryAllocate(kCopyBlock);
  if (buffer.empty()) {
    NoteFailure({}, "не хватает памяти для буфера копирования");
    return kCopyBlockFailed;
  }

  pc::RecordFile destination(1), source(1);
  std::int64_t remaining = 0;

  // A destination that names the source itself, however it is written, is
  // not created over it (that would empty the source): the file already
  // holds what it should.
  const auto source_id = pc::IdentityOf(source_name);
  bool itself = false;
  const bool created = Watched(destination_path, [&] {
                         if (!source_id) return destination.Create(destination_path);
                         const int r = destination.CreateUnless(destination_path, *source_id);
                         itself = r == pc::kDosFileExists;
                         return itself ? pc::kDosOk : r;
                       }) == pc::kDosOk;
  if (itself) {
    if (Watched(source_name, [&] { return source.OpenToRead(source_name); }) != pc::kDosOk ||
        Watched(source_name, [&] { return source.Size(remaining); }) != pc::kDosOk)
      return EndCopy(destination, source, kCopyOpenFailed);
    for (std::size_t i = BlockCount(remaining); i > 0; --i) WriteDot();
    return EndCopy(destination, source, kCopied);
  }

  const bool opened =
      Watched(source_name, [&] { return source.OpenToRead(source_name); }) == pc::kDosOk;
  if (!created || !opened ||
      Watched(source_name, [&] { return source.Size(remaining); }) != pc::kDosOk)
    return EndCopy(destination, source, kCopyOpenFailed);
  // What runs in the distribution runs where it is installed. A file system
  // without Unix modes (a FAT stick, some network shares) refuses the change
  // and keeps its own: the copy goes on, as cp's does.
  (void)destination.SetPermissionsOf(source, run.umask);

  // The blocks are the dots': the copy moves a chunk of many at a time and
  // then writes the dots of the blocks that the bytes so far have filled
  // (at the end, the last block's however short). A chunk that fails or
  // comes short ends the copy after the dot of the block it stopped in, as
  // if each block had been copied on its own.
  const std::span<std::uint8_t> bytes = buffer.bytes();
  const std::int64_t size = remaining;
  std::int64_t done = 0;
  std::size_t dots = 0;
  const auto dots_to = [&](std::size_t count) {
    for (; dots < count; ++dots) WriteDot();
  };
  while (remaining > 0) {
    const auto chunk = static_cast<std::size_t>(
        std::min<std::int64_t>(remaining, static_cast<std::int64_t>(kCopyChunk)));
    // Read and written as the host can do it best: inside the kernel, or
    // through the buffer.
    std::size_t moved = 0;
    const IoWatch watch;
    const int copied = destination.CopyFrom(source, chunk, bytes, moved);
    const bool ok = copied == pc::kDosOk && moved == chunk;
    remaining -= static_cast<std::int64_t>(chunk);
    done += static_cast<std::int64_t>(moved);
    if (!ok) {
      dots_to(std::min(BlockCount(done + 1), BlockCount(size)));
      // A read that failed is the source's; any other failure, the
      // destination's. No failure but fewer bytes: the source got shorter.
      if (copied == pc::kDosOk)
        NoteFailure(HostPlace(source_name), "файл стал короче во время копирования");
      watch.Check(copied, copied == pc::kDosDiskReadError ? source_name : destination_path);
      return EndCopy(destination, source, kCopyBlockFailed);
    }
    dots_to(remaining > 0 ? static_cast<std::size_t>(done / static_cast<std::int64_t>(kCopyBlock))
                          : BlockCount(size));
  }
  // The disk starts on this file while the next one is copied.
  run.write_behind.StartFlush(destination);
  return EndCopy(destination, source, kCopied);
}

void FatalMessage(const ShortString& message) {
  const ShortString text = message.Substr(0, kFatalMessageMax);
  const int right = static_cast<int>(text.size()) + 7;
  SetTextViewport(1, 1, 80, 25);
  ScreenRegion box;
  OpenWindow(box, 32, kFatalLeft, kFatalTop, right, kFatalBottom, kFatalColours, ShortString());
  pc::ConsoleWriteLn();
  pc::ConsoleWrite(" "_cp + text);
  pc::ConsoleWriteLn();
  WaitForEvent();
  SetTextViewport(1, 1, 80, 25);
  CloseWindow(box, kFatalLeft, kFatalTop, right, kFatalBottom);
}

std::uint8_t RunInstallation() {
  ScreenRegion window;
  OpenWindow(window, 1, kInstallLeft, kInstallTop, kInstallRight, kInstallBottom,
             kInstallWindowColours, texts::kInstallTitle);
  BeginRunOutcome();

  TeacherDir() = NormalizePath(TeacherDir());
  UserDir() = NormalizePath(UserDir());
  // A directory typed as blanks or backslashes alone names nothing; its
  // files would land in the host's root directory.
  if (TeacherDir().empty() || UserDir().empty()) {
    NoteFailure({}, "каталог преподавателя или пользователя не указан");
    return Fail(window);
  }

  ShortString target = TeacherDir();
  MakePath(target);
  MakePath(UserDir());
  // A path that does not fit in a string is never used cut: its directory
  // is not made, and the copy into it fails below.
  for (const ShortString& sub : {texts::kDataBase, texts::kTestOut})
    if (const auto dir = pc::Joined(UserDir(), sub)) pc::MakeDirectory(*dir);

  const int count = InstallExamples() == 1 ? kInstallFileCount : kBaseFileCount;
  CopyRun copies;
  for (int row = 1; row <= count; ++row) {
    const ShortString& name = InstallFileTable[static_cast<std::size_t>(row - 1)];
    if (row == kFirstUserFile) target = UserDir();
    if (row == kFirstDataBaseFile) {
      const auto database = pc::Joined(target, texts::kDataBase);
      if (!database) return Fail(window);
      target = *database;
    }
    if (gfx::GetEventOrDump() == kKeyEsc) {
      NoteStopped();
      CloseWindow(window, kInstallLeft, kInstallTop, kInstallRight, kInstallBottom);
      return 1;
    }
    SetInk(14);
    SetPaper(5);
    pc::ConsoleWrite(Spaces(6) + name + " "_cp);
    const auto destination = pc::Joined(target, "\\"_cp + name);
    if (!destination || CopyOneFile(name, *destination, copies) != kCopied) return Fail(window);
    pc::ConsoleWriteLn();
  }

  if (!WritePathFiles()) return Fail(window);
  NoteFinished();
  CloseWindow(window, kInstallLeft, kInstallTop, kInstallRight, kInstallBottom);
  Tone(300, 100);
  return 0;
}

}  // namespace installer
