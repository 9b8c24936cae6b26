// The collector's screen texts, exactly as the teacher sees them.
#pragma once

#include <array>

#include "platform/cp866.h"

namespace karvelo::texts {

using pc::operator""_cp;

// Lengths count here as well as wording: the code places and pads text by size(), taking one
// character as one screen column.
inline constexpr auto kNotice = " Karvelo: копирование результатов тестирования пакета КВАЛИКС"_cp;

inline constexpr auto kWindowTitle =
    " Вставте дискету с результатами тестирования и выберите \"Копировать\" "_cp;
inline constexpr auto kCopyButton = " Копировать "_cp;
inline constexpr auto kEndButton = " Конец работы "_cp;
inline constexpr auto kHint =
    "      Для выхода из утилиты копирования результатов выберите \"Конец работы\"    "_cp;

inline constexpr auto kNoPathFile1 =
    " Не найден путь к файлу prohod.out, указываемый в файле dozorn.pth "_cp;
inline constexpr auto kNoPathFile2 =
    "        Файл prohod.out будет открыт в текущем каталоге !           "_cp;

// The target path goes between this and the next text; TargetFailureScreen adds as many spaces as
// the path has characters to the two lines below it.
inline constexpr auto kTargetFailed1 = "      Файл "_cp;
inline constexpr auto kTargetFailed1End = " не может быть открыт !      "_cp;
inline constexpr auto kTargetFailed2 = "       Скорректируйте файл dozorn.pth. "_cp;
inline constexpr auto kTargetFailed3 = "       ДЛЯ ВЫХОДА НАЖМИТЕ ЛЮБУЮ КЛАВИШУ."_cp;

// ShowProgress works out its columns from the sizes of this and kOf: 14 characters put the number
// at column 15, and with a two-digit number and the 4 of kOf the total starts at column 21.
inline constexpr auto kCopied = " Скопировано :"_cp;
inline constexpr auto kOf = " из "_cp;
// Followed by the source path and one of the two endings, then cut to 65 characters for a read
// failure or 53 for a delete failure. With a:\database\testout\prohod.out the read message takes 6
// + 30 + 25 = 61, so only trailing spaces are lost.
inline constexpr auto kFile = " Файл "_cp;
inline constexpr auto kCannotRead = " не может быть прочитан !         "_cp;
inline constexpr auto kCannotDelete = " не может быть удален !         "_cp;
inline constexpr auto kPressToContinue = " ДЛЯ ПРОДОЛЖЕНИЯ НАЖМИТЕ ЛЮБУЮ КЛАВИШУ."_cp;

inline constexpr auto kPathFile = "dozorn.pth"_cp;
inline constexpr auto kResultsFile = "prohod.out"_cp;
// Brings its own backslash, so the directory before it is given without one: a:\database\testout
// becomes a:\database\testout\prohod.out.
inline constexpr auto kResultsFileSuffix = "\\prohod.out"_cp;

inline constexpr auto kBlank57 = "                                                         "_cp;
static_assert(kBlank57.size() == 57);

// The help screen, rows 3 to 23; the last row is written in white.
inline constexpr std::array<pc::ShortString, 21> kUsage = {
    "      Программа копирования результатов  тестирования из"_cp,
    "      файлов Prohod.out с гибких дисков на жесткий диск."_cp,
    "      Эта программа входит  в  состав  пакета  \"КВАЛИКС\"."_cp,
    "      Она применяется в  случае  использования  пакета в "_cp,
    "      компьютерном классе, не оснащенном локальной сетью."_cp,
    "      Установка тестов на дискеты производится так:      "_cp,
    kBlank57,
    "          tvorek/Определение базы данных/Копия (F2).   "_cp,
    kBlank57,
    "            По окончании тестирования  соберите  дискеты "_cp,
    "      и запустите karvelo, указав в  качестве  параметра "_cp,
    "      путь к файлу PROHOD.OUT, находящемуся  на  гибком  "_cp,
    "      диске и содержащем зашифрованные результаты.       "_cp,
    ""_cp,
    "      Например: Karvelo a:\\database\\testout              "_cp,
    kBlank57,
    "      Но мы  Вам советуем  пользоваться  интегрированной   "_cp,
    "      дой преподавателя (Pultor.exe). Это удобней !       "_cp,
    ""_cp,
    ""_cp,
    "              ДЛЯ ВЫХОДА НАЖМИТЕ ЛЮБУЮ КЛАВИШУ"_cp,
};

}  // namespace karvelo::texts
