/*
 * Reads the benchmark sizes from the command line and formats the results, with PeakVerdict
 * relying on Flat to compare the last two peaks.
 */
#include "bench/support/table.h"

#include <cstdlib>

namespace bench {

std::vector<Size> SizesFrom(int argc, char** argv, std::vector<Size> defaults, int runs) {
  std::vector<Size> sizes;
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    Size s{std::strtoll(argv[i], &end, 10), runs};
    // end stops at the first unparsed character. "100:3" gives 3 runs; "100:" parses as 0 runs and
    // is rejected below.
    if (*end == ':') s.runs = static_cast<int>(std::strtol(end + 1, &end, 10));
    if (*end != '\0' || s.amount <= 0 || s.runs <= 0) {
      std::fprintf(stderr, "%s: a size is SIZE or SIZE:RUNS, not %s\n", argv[0], argv[i]);
      std::exit(1);
    }
    sizes.push_back(s);
  }
  return sizes.empty() ? defaults : sizes;
}

bool Flat(double before_mb, double largest_mb) {
  // Below 5 MB the fixed 0.5 applies: from 4.0, 4.5 is flat and 4.6 is not.
  const double allowance = before_mb * 0.1 > 0.5 ? before_mb * 0.1 : 0.5;
  return largest_mb <= before_mb + allowance;
}

std::string PeakVerdict(const std::vector<double>& peaks_mb) {
  std::string out;
  char number[32];
  for (double p : peaks_mb) {
    std::snprintf(number, sizeof number, "%.1f", p);
    out += (out.empty() ? "" : " / ") + std::string(number);
  }
  out += " MB";
  // A single peak has nothing to compare with, so it gets no verdict.
  if (peaks_mb.size() >= 2)
    out += Flat(peaks_mb[peaks_mb.size() - 2], peaks_mb.back()) ? ": flat" : ": GROWS";
  return out;
}

std::string Grouped(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits remains: 1234567 gets them before 2 and 5.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

}  // namespace bench
