// The growth tables' shared parts: the sizes to run with their run counts,
// read from the command line as SIZE or SIZE:RUNS, and the verdicts.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Size {
  long long amount = 0;  // records or megabytes, as the program counts its work
  int runs = 0;
};

// The sizes named by argv[1...] as SIZE or SIZE:RUNS (runs default to
// `runs`); the defaults when none is named. Exits with a message on a bad one.
std::vector<Size> SizesFrom(int argc, char** argv, std::vector<Size> defaults, int runs = 5);

// "yes" or "NO", for a goal met or missed.
inline const char* Met(bool met) {
  return met ? "yes" : "NO";
}

// Whether a peak resident size stays flat as the work grows: the largest
// size's at most 10% or 0.5 MB (whichever is more) above the one before it.
// (A fixed buffer that a small run only partly touches makes the smallest
// sizes lower: that is no growth with the work.)
bool Flat(double before_mb, double largest_mb);
// The peaks of the sizes in order as "5.1 / 5.9 / 5.9 MB: flat" (or
// "GROWS"); the verdict by Flat on the last two.
std::string PeakVerdict(const std::vector<double>& peaks_mb);

// 10000000 as "10,000,000".
std::string Grouped(long long n);

}  // namespace bench
