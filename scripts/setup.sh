#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, then configures
# and builds the project. Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config   # compiler and build
  libncurses-dev                                  # terminal front-end (ncursesw)
  libsixel-dev                                    # graphics screen as sixel images in the terminal
  libvterm-dev                                    # terminal emulator for end-to-end tests
  libgtest-dev libgmock-dev                       # unit and scenario tests
  libbenchmark-dev                                # benchmarks
  libpng-dev                                      # PNG output of pictures and screenshots
  libsdl2-dev                                     # window front-end (optional at build time)
  console-cyrillic                                # public-domain CP866 bitmap fonts, built into tables
  hershey-fonts-data                              # Hershey stroked fonts, made into our .Chr files
  clang libclang-rt-14-dev                        # libFuzzer fuzz targets
  clang-format                                    # one code style
  tmux                                            # trying the programs by hand
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); elif command -v sudo >/dev/null; then sudo=(sudo); else
    echo "setup: cannot install packages: not root and no sudo. Install as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    "${sudo[@]}" apt-get update || { echo "setup: apt-get update failed; check the network or the apt sources" >&2; exit 1; }
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" ||
      { echo "setup: could not install ${missing[*]}" >&2; exit 1; }
  fi
fi

build_dir=${KVALIKS_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${KVALIKS_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
cmake --build "$build_dir"
