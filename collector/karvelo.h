// Karvelo, the results collector: appends the records of a floppy's results
// file "prohod.out" to the teacher's central results file, one floppy per
// " Копировать ", until " Конец работы ".
//
// Started in the teacher's directory with one parameter, the floppy's results
// directory. The central file is named by line 2 of "dozorn.pth" in the current
// directory (or is "prohod.out" there) and stays open for the whole run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/dos/files.h"
#include "tui/keys.h"
#include "tui/menus.h"
#include "tui/windows.h"

namespace karvelo {

using pc::ShortString;

// One record of a results file; its contents are never looked at.
inline constexpr std::size_t kRecordSize = 84;

// The two-button menu on row 5 of the window: " Копировать " at column 22,
// " Конец работы " 10 columns after its end.
inline constexpr std::uint8_t kCopyButton = 1;
inline constexpr std::uint8_t kEndButton = 2;
inline constexpr std::uint8_t kButtons = 2;
inline constexpr int kMenuColumn = 22;
inline constexpr int kMenuRow = 5;
inline constexpr int kButtonGap = 10;

// The state of one run, from start-up to exit.
struct KarveloState {
  tui::ScreenRegion saved_screen;
  tui::ScreenRegion window_region;
  tui::WindowColours window_colours{7, 1, 15, 1, 8, 0};
  tui::WindowColours menu_colours{15, 1, 0, 7, 0, 0};
  tui::MenuTexts menu_texts{};
  std::uint8_t selected_button = kCopyButton;
  std::uint8_t redraw = 1;
  tui::KeyCode last_key = 0;
  ShortString target_path;
  ShortString source_path;
  // A path whose parts do not fit in one string is shown cut but never used.
  bool target_path_fits = true;
  bool source_path_fits = true;
  // The central file, every record written at its end as it is then. Closed
  // between transfers only when the file its path named was gone and no new
  // one could be had; the next transfer tries again.
  pc::RecordFile target{kRecordSize};
  bool target_created = false;  // created in this run: its directory entry must be made durable
  // Record counts are 64-bit so that files beyond 32,767 records are copied whole.
  std::int64_t record_number = 0;
  std::int64_t record_total = 0;
  std::size_t progress_digits = 0;  // width of the record number now on the progress line
  ShortString total_text;           // the record total as the progress line shows it

  // What this run collected, for the word the program leaves after its end.
  std::int64_t floppies_collected = 0;
  std::int64_t records_collected = 0;
  std::vector<std::filesystem::path> kept_floppies;  // host files copied but not deleted
};

// The program's one instance, reached by the operations below. KarveloMain's
// start-up makes it fresh; the central file and the saved regions in it are
// given back on every way out of KarveloMain, the rest stays as the run
// left it.
KarveloState& TheKarvelo();

// The program: start-up, the help screen or the main screen, the menu loop
// and the exits. Ends with exit code 0 on every path.
void KarveloMain();

// The help screen for a command line without exactly one parameter.
void ShowUsage();
// The central file's name from "dozorn.pth"; warns on the screen when the
// path file cannot be read.
void LocateTarget();
// Opens the central file for appending, or creates it when it does not
// exist; a file that someone else creates meanwhile is opened, never
// emptied. False when it can be neither opened nor created.
bool OpenTarget();
// One floppy: every whole record appended to the central file (the file its
// path names at that moment), including records added to the floppy's file
// while it was copied; the central file is then made durable, and only then
// the floppy's file deleted. A transfer that fails leaves the central file as
// it was and the floppy's file in place.
void TransferResults();
// The word left for the teacher's terminal after the full exit, in UTF-8:
// how many floppies and records were collected, where the central file is,
// and which floppies' files were copied but could not be deleted. Empty when
// nothing was collected.
std::string CollectionSummary();

}  // namespace karvelo
