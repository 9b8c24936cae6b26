// The installer's screen texts, exactly as the user sees them, and the names
// of the files it reads and writes.
#pragma once

#include <array>

#include "platform/cp866.h"

namespace installer::texts {

using pc::operator""_cp;
using pc::ShortString;

// ---- Start-up and flow ----
inline constexpr auto kPictureFile = "inst_01.pic"_cp;
inline constexpr auto kPictureError = " Ошибка при чтении файла Inst_01.pic !"_cp;

// The blanks at both ends are part of the text: its 39 characters fill columns 1 to 39, so that
// the notice can start in column 40.
inline constexpr auto kTitle = " Программа установки пакета \"КВАЛИКС\". "_cp;
// size() counts CP866 bytes, one for each character, so the lengths asserted in these texts are
// widths in screen cells, not lengths of the UTF-8 source.
static_assert(kTitle.size() == 39);
// The notice after the title, columns 40 to 80: grey, one word blinking.
inline constexpr auto kNoticeBefore = " Новая сборка на C++ для терминалов "_cp;
inline constexpr auto kNoticeWord = "Linux"_cp;
// The two pieces must fill the rest of an 80-column row: 36 + 5 = 41, and 39 + 41 = 80. Whoever
// rewords one piece has to make up the difference in the other.
static_assert(kNoticeBefore.size() + kNoticeWord.size() == 41);

inline constexpr auto kWarningTitle = " ПРЕДУПРЕЖДЕНИЕ "_cp;
inline constexpr auto kWarningLine1 = " Далее следуйте всем указаниям программы."_cp;
static_assert(kWarningLine1.size() == 41);
inline constexpr auto kWarningLine2 = "    Для отказа  от  установки  \"КВАЛИКС\""_cp;
inline constexpr auto kWarningLine3 = " выберите \"Прервать\"."_cp;
inline constexpr auto kContinueButton = " Продолжить "_cp;
inline constexpr auto kAbortButton = " Прервать "_cp;
static_assert(kContinueButton.size() == 12 && kAbortButton.size() == 10);

// The key bar on row 25: pairs of (key in white, meaning in grey).
inline constexpr std::array<ShortString, 8> kKeyBar = {
    "F2-"_cp,  "Начать уст. "_cp,   "Enter-"_cp, "Измен. опции "_cp,
    "ESC-"_cp, "Прервать уст. "_cp, "F10-"_cp,   "Выход "_cp,
};

// ---- Options screen ----
inline constexpr auto kOptionsTitle = " Опции установки пакета \"КВАЛИКС\" "_cp;

// The order is shared with kOptionHelp: entry i there explains label i here, so both arrays have
// to be reordered together. Dots and blanks bring each label to 34 characters, which lets the
// values after them line up in one column.
inline constexpr std::array<ShortString, 5> kOptionLabels = {
    " Работа с локальной сетью ....... "_cp, " Установка примеров тестов ...... "_cp,
    " Ф,И,О администратора ........... "_cp, " Путь к каталогу преподавателя  = "_cp,
    " Путь к каталогу пользователя   = "_cp,
};
static_assert(kOptionLabels[0].size() == 34 && kOptionLabels[1].size() == 34 &&
              kOptionLabels[2].size() == 34 && kOptionLabels[3].size() == 34 &&
              kOptionLabels[4].size() == 34);

// Padded to the 15 characters of its opposite, so that either one written over the other leaves no
// letters behind: the blank and the word make 12, and three blanks follow.
inline constexpr auto kNetworkOn = " установлена   "_cp;
inline constexpr auto kNetworkOff = " не установлена"_cp;
inline constexpr auto kExamplesYes = " да            "_cp;
inline constexpr auto kExamplesNo = " нет            "_cp;
static_assert(kNetworkOn.size() == 15 && kNetworkOff.size() == 15 && kExamplesYes.size() == 15 &&
              kExamplesNo.size() == 16);

// Has no backslash at the end, because names such as kDataBase bring their own: the two together
// give c:\TEST_ADM\DataBase, 11 + 9 = 20 characters.
inline constexpr auto kDefaultTeacherDir = "c:\\TEST_ADM"_cp;
inline constexpr auto kDefaultUserDir = "c:\\TEST_USR"_cp;

using HelpLines = std::array<ShortString, 4>;
// Each entry has exactly four lines; a shorter text is filled up with empty ones. Words are broken
// over the lines by hand, so rewording one line can mean moving the break in the next.
inline constexpr std::array<HelpLines, 5> kOptionHelp = {{
    {"    Если Вы желаете работать в локальной сети, то установите эту опцию."_cp,
     "    Для нормальной работы в сети Вы должны сделать каталог пользователя"_cp,
     "    доступным для ввода/вывода со всех рабочих мест. Желательно  исклю-"_cp,
     "    чить доступ пользователей к каталогу преподавателя."_cp},
    {""_cp, "      Если Вы определили \"да\", то при установке системы будут так же"_cp,
     "          скопированы готовые тесты, созданные в среде \"КВАЛИКС\"    "_cp, ""_cp},
    {"    Введите фамилию, имя и отчество администратора пакета, т.е. того,"_cp,
     "    кто отвечает за работу системы в этом классе. Имя показывается"_cp,
     "    только здесь, в опциях установки, и ни в один файл не записывается."_cp, ""_cp},
    {"   Если идет устанавкы системы \"под сеть\", то в данный момент Вы   дол- "_cp,
     "   жны работать с сетью на правах преподавателя, т.е. должны иметь дос-"_cp,
     "   туп для ввода/вывода к каталогу преподавателя. Если  есть  необходи-"_cp,
     "   мость, скорректируйте путь к каталогу преподавателя."_cp},
    {"Если идет устанавкы системы \"под сеть\", то в данный момент Вы должны ра-"_cp,
     "ботать с сетью на правах  преподавателя, т.е.  должны  иметь  доступ для"_cp,
     "ввода/вывода как к каталогу преподавателя,так и к каталогу пользователя."_cp,
     "Если есть необходимость, скорректируйте путь к каталогу пользователя."_cp},
}};
// No help line may wrap in the panel's 73 columns.
consteval bool HelpFits() {
  // A line of 72 characters passes and one of 73 fails, which keeps at least one of the panel's
  // columns free. One line too long stops the build at the assertion below.
  for (const HelpLines& lines : kOptionHelp)
    for (const ShortString& line : lines)
      if (line.size() > 72) return false;
  return true;
}
static_assert(HelpFits());

// These follow the order of the last three option labels: title i belongs to label i + 2, so title
// 0 asks for the name of label 2.
inline constexpr std::array<ShortString, 3> kPromptTitles = {
    " Введите Ваше имя :"_cp,
    " Введите путь к каталогу администратора:"_cp,
    " Введите путь к каталогу пользователя:"_cp,
};

// ---- Installation run ----
inline constexpr auto kInstallTitle = " Идет установка системы \"КВАЛИКС\" "_cp;
inline constexpr auto kIoFailure = "Ошибка ввода/вывода. Установка прервана !"_cp;
static_assert(kIoFailure.size() == 41);
inline constexpr auto kDataBase = "\\DataBase"_cp;
inline constexpr auto kTestOut = "\\TestOut"_cp;

// ---- Path files ----
inline constexpr auto kTeacherPathFile = "\\dozorn.pth"_cp;
inline constexpr auto kTestPathFile = "\\test.pth"_cp;
inline constexpr auto kDatabaseLine = "\\database"_cp;
// Without the leading backslash this is a path relative to the current directory; kDatabaseLine,
// with it, can be added straight to a directory name.
inline constexpr auto kDatabaseRelative = "database"_cp;
inline constexpr auto kTestOutRelative = "TestOut"_cp;

}  // namespace installer::texts
