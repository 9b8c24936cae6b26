// The installer's 38 files for the benchmarks: the programs large, the
// example tests small, `total` bytes in all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/installer_table.h"

namespace bench {

inline void MakeDistribution(const std::filesystem::path& dir, std::uintmax_t total) {
  std::vector<double> weight(38, 0.2);
  for (int i : {0, 1, 2, 3, 4, 5, 18, 19}) weight[static_cast<std::size_t>(i)] = 10;
  double sum = 0;
  for (double w : weight) sum += w;
  std::vector<char> block(1 << 16);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + i / 7);
  for (std::size_t i = 0; i < 38; ++i) {
    auto size = static_cast<std::uintmax_t>(static_cast<double>(total) * weight[i] / sum);
    std::ofstream out(dir / testsupport::kInstallerFiles[i], std::ios::binary | std::ios::trunc);
    for (std::uintmax_t left = size; left > 0;) {
      const std::size_t n = left < block.size() ? static_cast<std::size_t>(left) : block.size();
      out.write(block.data(), static_cast<std::streamsize>(n));
      left -= n;
    }
  }
}

}  // namespace bench
