// The reasons of failed file operations, in Russian.
#include "installer/host_reasons.h"

#include <cerrno>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/dos/files.h"

namespace installer {

namespace {

// The texts are views of string literals, which live as long as the program, so Find may return
// them freely.
struct Words {
  int code;
  std::string_view text;
};

// The host's errors that an installation meets, in our own words.
constexpr Words kHostWords[] = {
    {ENOENT, "нет такого файла или каталога"},
    {ENOTDIR, "часть пути не является каталогом"},
    {ENAMETOOLONG, "слишком длинное имя"},
    {ELOOP, "на месте файла стоит символическая ссылка"},
    {EACCES, "нет прав доступа"},
    {EPERM, "операция не разрешена"},
    {EROFS, "файловая система смонтирована только для чтения"},
    {ENOSPC, "на диске нет места"},
    {EDQUOT, "исчерпана дисковая квота"},
    {EFBIG, "файл больше, чем позволено"},
    {EIO, "ошибка ввода/вывода устройства"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "в системе открыто слишком много файлов"},
    {EISDIR, "на месте файла стоит каталог"},
    {EEXIST, "файл уже существует"},
    {ETXTBSY, "файл занят выполняемой программой"},
    {ENXIO, "устройство недоступно"},
    {ENODEV, "устройство недоступно"},
#ifdef ENOMEDIUM
    {ENOMEDIUM, "в дисководе нет носителя"},
#endif
    {ESTALE, "сетевой файл больше не доступен"},
};

// The DOS result codes, for failures found without the host's word.
constexpr Words kDosWords[] = {
    {pc::kDosFileNotFound, "файл не найден"},
    {pc::kDosPathNotFound, "путь не найден"},
    {pc::kDosTooManyOpenFiles, "открыто слишком много файлов"},
    {pc::kDosAccessDenied, "доступ запрещён"},
    {pc::kDosInvalidDrive, "неверный диск"},
    {pc::kDosLockViolation, "файл занят другой программой"},
    {pc::kDosDiskReadError, "ошибка чтения с диска"},
    {pc::kDosDiskWriteError, "ошибка записи на диск"},
    {pc::kDosFileNotOpen, "файл не открыт"},
    {pc::kDosWriteProtected, "диск защищён от записи"},
    {pc::kDosDriveNotReady, "диск не готов"},
};

// Searches from the top, and the first row with the code wins. An empty view means "not found", so
// a row must never have an empty text.
std::string_view Find(std::span<const Words> table, int code) {
  for (const Words& w : table)
    if (w.code == code) return w.text;
  return {};
}

}  // namespace

// A host errno takes precedence, and dos_result is then ignored. ENOENT gives our Russian words
// followed by the system's message in brackets.
std::string ReasonText(int dos_result, int host_errno) {
  if (host_errno != 0) {
    // Copied at once, because strerror may reuse its buffer at the next call.
    const std::string system = std::strerror(host_errno);
    const std::string_view ours = Find(kHostWords, host_errno);
    // An errno without a row in kHostWords still gets a reason: the system's message alone,
    // without brackets.
    if (ours.empty()) return system;
    return std::string(ours) + " (" + system + ")";
  }
  // Reached only with host_errno 0. The two tables are kept apart because the same number can mean
  // different things as an errno and as a DOS code.
  const std::string_view ours = Find(kDosWords, dos_result);
  if (!ours.empty()) return std::string(ours);
  // A code with no row is given by its number, so the caller never receives an empty reason: 77
  // would read "ошибка DOS 77".
  return "ошибка DOS " + std::to_string(dos_result);
}

}  // namespace installer
