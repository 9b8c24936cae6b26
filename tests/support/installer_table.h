// The installer's table of files, in its order: the names as a distribution
// holds them (UTF-8). Row numbers are 1-based, as the table counts them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace testsupport {

inline constexpr int kInstallerRows = 38;

inline constexpr std::array<std::string_view, kInstallerRows> kInstallerFiles = {
    "Tvorek.exe",  "Pultor.exe",  "Dozorn.exe",  "Klyuchar.exe", "Karvelo.exe", "Sprav.exe",
    "Tvorek.ddd",  "Pultor.ddd",  "Dozorn.ddd",  "Litt.Chr",     "Tscr.Chr",    "Sans.Chr",
    "EgaVga.Bgi",  "Doz_01.pic",  "Doz_02.pic",  "Doz_03.pic",   "Doz_04.pic",  "Ekran.pic",
    "Vnutrek.exe", "Prohod.exe",  "Prohod.sps",  "Primer1.frm",  "Primer1.tst", "Primer1.res",
    "Primer1.ini", "Primer2.frm", "Primer2.tst", "Primer2.res",  "Primer2.ini", "Primer3.frm",
    "Primer3.tst", "Primer3.res", "Primer3.ini", "Primer4.frm",  "Primer4.tst", "Primer4.res",
    "Primer4.ini", "klyuchar.$$$"};

// The name of a row (1..38).
constexpr std::string_view InstallerFile(int row) {
  return kInstallerFiles.at(static_cast<std::size_t>(row - 1));
}

}  // namespace testsupport
