#!/usr/bin/env bash
# Builds and runs the benchmarks and prints the figures.
#   bench/run.sh [build-dir] [idle-seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-bench}
idle_seconds=${2:-5}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build_dir" --target terminal_bench terminal_figures key_echo Karvelo -j2 >/dev/null
cmake --build "$build_dir" --target terminal_graphics_bench graphics_figures graph_show -j2 >/dev/null
echo "== terminal front-end in a pseudo-terminal"
"$build_dir/bench/terminal_figures" "$idle_seconds"
cmake --build "$build_dir" --target startup_figures -j2 >/dev/null
echo "== start-up and resident size in a pseudo-terminal, beside an ncurses menu"
"$build_dir/bench/startup_figures"
echo "== terminal front-end, pure parts"
"$build_dir/bench/terminal_bench" --benchmark_min_time=0.2 2>/dev/null
echo "== graphics in the terminal: one present of a frame"
"$build_dir/bench/terminal_graphics_bench" --benchmark_min_time=0.2 2>/dev/null
echo "== graphics in the terminal: the star field in a pseudo-terminal"
"$build_dir/bench/graphics_figures"
cmake --build "$build_dir" --target bench_transfer bench_install installer graph_bench picture_bench -j2 >/dev/null
echo "== Karvelo: one transfer beside cat + sync + rm"
"$build_dir/bench/collector/bench_transfer"
echo "== installer: 38 files of 50 MB beside cp -r + sync"
"$build_dir/bench/installer/bench_install"
cmake --build "$build_dir" --target bench_transfer_growth bench_install_growth bench_picture_growth -j2 >/dev/null
echo "== how cost grows with the work, beside the peers (free space: $(df -h --output=avail "${TMPDIR:-/tmp}" | tail -1 | tr -d ' ') in ${TMPDIR:-/tmp})"
"$build_dir/bench/collector/bench_transfer_growth"
"$build_dir/bench/installer/bench_install_growth"
"$build_dir/bench/picture/bench_picture_growth"
echo "== graphics library"
"$build_dir/bench/graph/graph_bench" --benchmark_min_time=0.2 2>/dev/null
echo "== picture files"
"$build_dir/bench/picture/picture_bench" --benchmark_min_time=0.2 2>/dev/null
