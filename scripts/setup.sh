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
  rpm                                             # the RPM package: rpmbuild makes it, rpm reads its files
  desktop-file-utils appstream                    # the package's test: desktop entries and metainfo validated
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

say() { echo "setup: $*" >&2; }

# Root needs no sudo. Sudo rights without a password (NOPASSWD, as cloud
# images set them up, often with the password locked) are tried first without
# a question; only then, with a terminal to ask on, sudo asks for the password.
sudo_rights() {
  if [ "$(id -u)" -eq 0 ]; then
    sudo=()
  elif command -v sudo >/dev/null && { sudo -n true 2>/dev/null || { [ -t 0 ] && sudo -v; }; }; then
    sudo=(sudo)
  else
    return 1
  fi
}

if [ ${#missing[@]} -gt 0 ]; then
  say "installing Debian packages: ${missing[*]}"
  if ! sudo_rights; then
    say "installing packages needs root or sudo rights; ask an administrator to run:"
    say "  apt-get update && apt-get install --no-install-recommends ${missing[*]}"
    exit 1
  fi
  # sudo resets the environment: the setting goes through env, so that no
  # package stops to ask a question that nobody sees.
  apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q)
  # The package lists first: empty or old lists know none or not all of the
  # packages. Quietly; only a failure is shown, and the install is tried with
  # the lists there are.
  say "updating the package lists"
  if ! update_log=$("${apt[@]}" update 2>&1); then
    printf '%s\n' "$update_log" | tail -n 5 >&2
    say "apt-get update failed; trying the package lists there are"
  fi
  "${apt[@]}" install --no-install-recommends "${missing[@]}" ||
    { say "could not install ${missing[*]}; check the network or the apt sources"; exit 1; }
fi

build_dir=${KVALIKS_BUILD_DIR:-build}
say "configuring in $build_dir"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${KVALIKS_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
say "building in $build_dir"
cmake --build "$build_dir"
say "built: $build_dir/collector/Karvelo, $build_dir/installer/installer"
