#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, then configures
# and builds the project. Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config   # compiler and build
  libncurses-dev                                  # terminal front-end (ncursesw)
  libsixel-dev                                    # reference sixel encoder for tests and benchmarks
  libvterm-dev                                    # terminal emulator for end-to-end tests
  libgtest-dev libgmock-dev                       # unit and scenario tests
  libbenchmark-dev                                # benchmarks
  libpng-dev                                      # PNG pictures: kitty/inline images, screenshots
  libsdl2-dev                                     # window front-end (optional at build time)
  console-cyrillic                                # public-domain CP866 bitmap fonts, built into tables
  hershey-fonts-data                              # Hershey stroked fonts, made into our .Chr files
  clang libclang-rt-14-dev                        # libFuzzer fuzz targets
  clang-format                                    # one code style
  tmux                                            # trying the programs by hand
  dpkg-dev                                        # the Debian package: dependencies from the binaries (dpkg-shlibdeps)
  man-db lintian                                  # the package's test: man pages and the package checked
  desktop-file-utils appstream                    # the package's test: desktop entries and metainfo validated
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

say() { echo "setup: $*" >&2; }

if [ ${#missing[@]} -gt 0 ]; then
  say "installing Debian packages: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    sudo=()
  elif command -v sudo >/dev/null && sudo -v; then
    sudo=(sudo)
  else
    say "installing packages needs root or sudo rights; ask an administrator to run:"
    say "  apt-get install --no-install-recommends ${missing[*]}"
    exit 1
  fi
  # sudo resets the environment: the setting goes through env, so that no
  # package stops to ask a question that nobody sees.
  apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q)
  if ! "${apt[@]}" install --no-install-recommends "${missing[@]}"; then
    say "updating the package lists and trying again"
    "${apt[@]}" update || { say "apt-get update failed; check the network or the apt sources"; exit 1; }
    "${apt[@]}" install --no-install-recommends "${missing[@]}" ||
      { say "could not install ${missing[*]}"; exit 1; }
  fi
fi

build_dir=${KVALIKS_BUILD_DIR:-build}
say "configuring in $build_dir"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${KVALIKS_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
say "building in $build_dir"
cmake --build "$build_dir"
say "built: $build_dir/collector/Karvelo, $build_dir/installer/installer"
