// The installer's 38 files for the benchmarks, `total` bytes in all: the
// stroked fonts that the installer draws its opening picture with are the
// build's own (fonts_dir), the graphics driver a small marker, as in a real
// distribution; the other files are made up, the programs large and the
// example tests small, to fill the rest.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/installer_table.h"

namespace bench {

inline void MakeDistribution(const std::filesystem::path& dir, std::uintmax_t total,
                             const std::filesystem::path& fonts_dir) {
  namespace fs = std::filesystem;
  std::uintmax_t fixed = 0;
  std::vector<bool> made_up(38, true);
  for (std::size_t i = 0; i < 38; ++i) {
    const fs::path name(testsupport::kInstallerFiles[i]);
    if (name.extension() == ".Chr") {
      fs::copy_file(fonts_dir / name, dir / name, fs::copy_options::overwrite_existing);
    } else if (name == "EgaVga.Bgi") {
      std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << "graphics driver marker\n";
    } else {
      continue;
    }
    made_up[i] = false;
    fixed += fs::file_size(dir / name);
  }
  const std::uintmax_t rest = total > fixed ? total - fixed : 0;
  std::vector<double> weight(38, 0.2);
  for (int i : {0, 1, 2, 3, 4, 5, 18, 19}) weight[static_cast<std::size_t>(i)] = 10;
  double sum = 0;
  for (std::size_t i = 0; i < 38; ++i)
    if (made_up[i]) sum += weight[i];
  std::vector<char> block(1 << 16);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + i / 7);
  for (std::size_t i = 0; i < 38; ++i) {
    if (!made_up[i]) continue;
    auto size = static_cast<std::uintmax_t>(static_cast<double>(rest) * weight[i] / sum);
    std::ofstream out(dir / testsupport::kInstallerFiles[i], std::ios::binary | std::ios::trunc);
    for (std::uintmax_t left = size; left > 0;) {
      const std::size_t n = left < block.size() ? static_cast<std::size_t>(left) : block.size();
      out.write(block.data(), static_cast<std::streamsize>(n));
      left -= n;
    }
  }
}

}  // namespace bench
