#!/usr/bin/env bash
# Builds the Debian package in a configured and built build directory, unpacks
# it into a scratch root and tries what it holds: karvelo's help screen on the
# headless front-end, every manual page without a warning from man, the
# installer's desktop entry and the AppStream metainfo clean by
# desktop-file-validate and appstreamcli, the icons at their sizes, and no
# error or warning from lintian where it is installed.
#   scripts/package-test.sh BUILD_DIR
# Exit code 0 when all passed, 77 when a needed tool is missing, 1 otherwise.
set -euo pipefail
build_dir=$(cd "${1:?usage: package-test.sh BUILD_DIR}" && pwd)

fail() { echo "package-test: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps man desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "package-test: $tool is missing; skipped" >&2; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The package goes to a scratch directory, so the build tree keeps no copy.
(cd "$build_dir" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/cpack/kvaliks_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no kvaliks_*.deb"
deb=${debs[0]}
root=$work/root
dpkg-deb -x "$deb" "$root"

# The control file: the name, the section and what is computed or recommended.
control=$(dpkg-deb -f "$deb")
grep -qx 'Package: kvaliks' <<<"$control" || fail "package name: $control"
grep -qx 'Section: education' <<<"$control" || fail "section: $control"
grep -q '^Depends: .*libc6' <<<"$control" || fail "no computed dependencies: $control"
grep -qx 'Recommends: libsdl2-2.0-0' <<<"$control" || fail "SDL2 not recommended: $control"

for f in usr/bin/karvelo usr/bin/kvaliks-installer usr/bin/kvaliks-picture-compile \
         usr/bin/kvaliks-picture-view; do
  [ -x "$root/$f" ] || fail "$f is missing or not executable"
done
for f in usr/share/kvaliks/distribution/Karvelo.exe usr/share/kvaliks/distribution/inst_01.pic \
         usr/share/kvaliks/distribution/Litt.Chr usr/share/doc/kvaliks/HERSHEY.TXT; do
  [ -f "$root/$f" ] || fail "$f is missing"
done
[ -x "$root/usr/share/kvaliks/distribution/Karvelo.exe" ] || fail "Karvelo.exe is not executable"
[ ! -e "$root/usr/share/kvaliks/distribution/.complete" ] || fail "the build's stamp was installed"

# karvelo without a parameter shows its help screen and ends on the first key;
# headless, the screen is printed when it first waits, and no key comes. No
# settings file of the machine or the user is read.
help=$(cd "$work" && XDG_CONFIG_HOME=$work/config KVALIKS_SYSTEM_SETTINGS=$work/no-settings \
  KVALIKS_DISPLAY=headless timeout 20 "$root/usr/bin/karvelo" </dev/null) ||
  fail "karvelo's help screen ended with exit code $?"
for text in 'Karvelo: копирование результатов тестирования пакета КВАЛИКС' \
            'Например: Karvelo a:\database\testout' 'ДЛЯ ВЫХОДА НАЖМИТЕ ЛЮБУЮ КЛАВИШУ'; do
  grep -qF "$text" <<<"$help" || fail "karvelo's help screen lacks \"$text\":"$'\n'"$help"
done

# Every command has its page, gzipped, and man formats each without a warning.
pages=0
for cmd in "$root"/usr/bin/*; do
  page=$root/usr/share/man/man1/$(basename "$cmd").1.gz
  [ -f "$page" ] || fail "no manual page for $(basename "$cmd")"
  warnings=$(MANWIDTH=80 man --warnings -l -Tutf8 "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"):"$'\n'"$warnings"
  pages=$((pages + 1))
done

# The desktop: the installer's entry starts the package's installer in the
# window in the package's distribution, and both it and the metainfo are
# clean for the desktop's and the software centres' own checkers.
entry=$root/usr/share/applications/kvaliks-installer.desktop
[ -f "$entry" ] || fail "no desktop entry for the installer"
said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate:"$'\n'"$said"
[ -z "$said" ] || fail "desktop-file-validate:"$'\n'"$said"
grep -qx 'Exec=env KVALIKS_DISPLAY=window /usr/bin/kvaliks-installer' "$entry" ||
  fail "the entry's command: $(grep '^Exec=' "$entry")"
grep -qx 'Path=/usr/share/kvaliks/distribution' "$entry" ||
  fail "the entry's directory: $(grep '^Path=' "$entry")"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "no AppStream metainfo"
grep -q '<launchable type="desktop-id">kvaliks-installer.desktop</launchable>' "${metainfo[0]}" ||
  fail "the metainfo does not name the installer's entry"
for check in validate validate-tree; do
  target=${metainfo[0]}
  [ "$check" = validate-tree ] && target=$root
  said=$(appstreamcli "$check" --no-net --pedantic "$target" 2>&1) ||
    fail "appstreamcli $check:"$'\n'"$said"
  ! grep -q '^[EWIP]:' <<<"$said" || fail "appstreamcli $check:"$'\n'"$said"
done
icons=0
for name in kvaliks kvaliks-karvelo; do
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$name.svg" ] || fail "no $name.svg"
  for size in 16 22 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x$size/apps/$name.png
    [ -f "$png" ] || fail "no $name.png of $size"
    # Width and height from the PNG's header.
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    [ "$width $height" = "$size $size" ] || fail "$png is $width x $height"
    icons=$((icons + 1))
  done
done

if command -v lintian >/dev/null; then
  # Errors and warnings fail the test; the overrides shipped in the package
  # are applied.
  lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
  ! grep -q '^[EW]:' "$work/lintian.log" || { cat "$work/lintian.log" >&2; fail "lintian complains"; }
fi
echo "package-test: $(basename "$deb") holds 4 commands, $pages manual pages, a desktop entry" \
  "and $icons icons; all passed"
