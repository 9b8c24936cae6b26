// The words after the end, and the menu's launcher of the installed Karvelo.
#include "installer/farewell.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "installer/desktop_entry.h"
#include "installer/host_reasons.h"
#include "installer/launcher.h"
#include "installer/options.h"
#include "installer/outcome.h"
#include "installer/run.h"
#include "platform/dos/exit_text.h"

namespace installer {

namespace fs = std::filesystem;
using pc::operator""_cp;

namespace {

// Counted from 1, so Finished subtracts 1 to index InstallFileTable.
constexpr int kKarveloRow = 5;  // Karvelo.exe in the file table

// The drive settings of the environment for the drives that the teacher's
// and the user's directory name, as the platform took them.
std::vector<std::pair<std::string, std::string>> DrivePins() {
  // A set keeps each letter once and in order: two directories on the same drive give one setting.
  std::set<char> letters;
  for (const ShortString* dir : {&TeacherDir(), &UserDir()}) {
    if (dir->size() < 2 || (*dir)[1] != ':') continue;
    const auto c = static_cast<char>((*dir)[0] & ~0x20);  // upper case
    if (c > 'A' && c <= 'Z') letters.insert(c);           // A: is Karvelo's floppy
  }
  std::vector<std::pair<std::string, std::string>> pins;
  for (char letter : letters) {
    const std::string name = std::string("KVALIKS_DRIVE_") + letter;
    const char* value = std::getenv(name.c_str());
    // An unset or empty variable gives no pin, so the command says nothing about that drive.
    if (value == nullptr || *value == '\0') continue;
    std::error_code ec;
    const fs::path whole = fs::absolute(value, ec);
    // The word "removable" is kept as it is, since it is not a path. Other values are made
    // absolute because Karvelo starts in the teacher's directory, where a relative path would lead
    // elsewhere. If that conversion fails, the value is passed on unchanged.
    pins.emplace_back(name, std::string_view(value) == "removable" || ec ? value : whole.string());
  }
  return pins;
}

std::string LauncherWords(const LauncherResult& r) {
  using What = LauncherResult::What;
  const std::string file = r.file.string();
  switch (r.what) {
    case What::kWritten:
    case What::kReplaced:
      return "Значок «Сбор результатов (КВАЛИКС)» добавлен в меню: " + file + "\n";
    case What::kLink:
      return "Значок в меню не записан: на месте " + file +
             " стоит символическая ссылка, она оставлена как есть.\n";
    case What::kForeign:
      return "Значок в меню не записан: " + file + " — не наш файл, он оставлен как есть.\n";
    // The error is an errno from a host call, so the DOS result is passed as 0 and plays no part.
    case What::kFailed:
      return "Значок в меню не записан: " + file + ": " + ReasonText(0, r.error) + ".\n";
    // Yields an empty text, so the farewell does not mention the menu when its directory could not
    // be made.
    case What::kNoDirectory:
      break;
  }
  return {};
}

// Builds one HostCommand and uses it twice, for the printed shell line and for the launcher, so
// both start Karvelo with the same drive settings. Writing the launcher is a side effect of
// composing the words.
std::string Finished() {
  const std::string teacher = HostPlace(TeacherDir());
  const std::string user = HostPlace(UserDir());
  const std::string karvelo = HostPlace(TeacherDir() + "\\"_cp + InstallFileTable[kKarveloRow - 1]);
  const HostCommand command{DrivePins(), {karvelo, "a:"}};

  std::string words = "Установка пакета «КВАЛИКС» завершена.\n";
  words += "  каталог преподавателя: " + teacher + "\n";
  words += "  каталог пользователя:  " + user + "\n";
  words += "Сбор результатов с дискеты (диск A:), в каталоге преподавателя:\n";
  // The pieces join to: cd DIR && NAME=value ./FILE a: where the settings hold for that one
  // command only. The "./" is needed because a shell does not normally search the current
  // directory for programs.
  words += "  cd " + ShellWord(teacher) + " &&";
  for (const auto& [name, value] : command.env) words += " " + name + "=" + ShellWord(value);
  words += " ./" + ShellWord(fs::path(karvelo).filename().string()) + " a:\n";

  // Without an applications directory nothing is written or said. With one, a missing text means
  // that KarveloLauncher refused a path or value.
  const auto dir = UserApplicationsDir();
  const auto text = KarveloLauncher(command, teacher);
  if (dir && !text) {
    words += "Значок в меню не записан: путь к каталогу преподавателя не годится для него.\n";
  } else if (dir) {
    words += LauncherWords(WriteLauncher(*dir, kLauncherName, *text));
  }
  return words;
}

}  // namespace

void SayHowItEnded() {
  const RunOutcome& run = LatestRun();
  if (run.end == RunOutcome::End::kFinished) {
    pc::SetExitText(Finished());
  } else if (run.end == RunOutcome::End::kFailed && run.place.empty()) {
    pc::SetExitText("Установка пакета «КВАЛИКС» прервана: " + run.reason + ".\n");
  } else if (run.end == RunOutcome::End::kFailed) {
    pc::SetExitText("Установка пакета «КВАЛИКС» прервана: ошибка ввода/вывода.\n  файл:    " +
                    run.place + "\n  причина: " + run.reason + "\n");
  }
}

}  // namespace installer
