#!/usr/bin/env bash
# Builds the Debian package in a configured and built build directory, unpacks
# it into a scratch root and tries what it holds: karvelo's help screen on the
# headless front-end, the picture viewer with the fonts beside it, every
# manual page in English and Russian found and formatted by man without a
# warning, the installer's desktop entry and the AppStream metainfo clean by
# desktop-file-validate and appstreamcli, the icons at their sizes, the RPM
# package's files where rpmbuild and rpm are installed, and no error or
# warning from lintian where it is installed.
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

# kvaliks-picture-view, without --fonts, takes the fonts of the distribution
# installed beside it: its drawing of the opening picture is the build's own
# with those fonts. Where they are not, it says so and fails, drawing nothing.
dist=$root/usr/share/kvaliks/distribution
"$build_dir/tools/picture/picture_view" "$dist/inst_01.pic" "$work/expected.png" --fonts "$dist" ||
  fail "the build's picture_view cannot draw the distribution's picture"
(cd "$work" && "$root/usr/bin/kvaliks-picture-view" "$dist/inst_01.pic" "$work/drawn.png") ||
  fail "kvaliks-picture-view without --fonts ended with exit code $?"
cmp -s "$work/expected.png" "$work/drawn.png" ||
  fail "kvaliks-picture-view did not draw with the distribution's fonts"
mv "$dist/Litt.Chr" "$work/Litt.Chr"
status=0
message=$(cd "$work" && "$root/usr/bin/kvaliks-picture-view" "$dist/inst_01.pic" "$work/none.png" 2>&1) ||
  status=$?
mv "$work/Litt.Chr" "$dist/Litt.Chr"
[ "$status" -eq 1 ] && [ ! -e "$work/none.png" ] ||
  fail "kvaliks-picture-view without its fonts: exit code $status, $message"
grep -qF "no stroked fonts in $dist" <<<"$message" || fail "kvaliks-picture-view without its fonts: $message"


# The manual pages: every command's page and the overview and picture form
# pages, each in English and in Russian, gzipped; nothing else and no page in
# one language only. man finds each through its own look-up (the Russian ones
# for the ru locale, which -L asks for without a ru locale installed) and
# formats each with every groff warning on and none given; a Russian page
# comes out with its Cyrillic headings, which a page read in another encoding
# would not. The C.UTF-8 locale keeps the caller's locale out of man's output.
mandir=$root/usr/share/man
expected=()
for cmd in "$root"/usr/bin/*; do expected+=("man1/$(basename "$cmd").1.gz"); done
expected+=(man5/kvaliks-picture.5.gz man7/kvaliks.7.gz)
installed=$(cd "$mandir" && find . -type f -printf '%P\n' | sort)
wanted=$(printf '%s\n' "${expected[@]}" "${expected[@]/#/ru/}" | sort)
[ "$installed" = "$wanted" ] ||
  fail "manual pages installed:"$'\n'"$installed"$'\n'"expected:"$'\n'"$wanted"
pages=0
for page in "${expected[@]}"; do
  file=${page#*/}
  name=${file%.*.gz}
  section=${file%.gz}
  section=${section##*.}
  for language in C ru; do
    case $language in
      C) path=$mandir/$page heading=NAME ;;
      ru) path=$mandir/ru/$page heading=ИМЯ ;;
    esac
    found=$(LC_ALL=C.UTF-8 MANPATH=$mandir man -L "$language" -w "$section" "$name" 2>&1) ||
      fail "man -L $language does not find $name($section): $found"
    [ "$found" = "$path" ] || fail "man -L $language finds $found for $name($section), not $path"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -E UTF-8 -l -Tutf8 "$path" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "${path#"$root"/}:"$'\n'"$warnings"
    # Bold headings come as overstrikes: a character, a backspace, the same.
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l -Tutf8 "$path" | LC_ALL=C.UTF-8 sed 's/.\x08//g')
    grep -qx "$heading" <<<"$text" || fail "${path#"$root"/} has no heading $heading:"$'\n'"$text"
    pages=$((pages + 1))
  done
done

# The RPM package, where rpmbuild is installed: the same files as the Debian
# package, its dependencies from the binaries' sonames; its file list read
# with rpm where rpm is installed.
rpm_note=""
if command -v rpmbuild >/dev/null; then
  (cd "$build_dir" && cpack -G RPM -B "$work/cpack" >"$work/cpack-rpm.log" 2>&1) ||
    { cat "$work/cpack-rpm.log" >&2; fail "cpack -G RPM failed"; }
  rpms=("$work"/cpack/kvaliks-*.rpm)
  [ -f "${rpms[0]}" ] || fail "cpack made no kvaliks-*.rpm"
  if command -v rpm >/dev/null; then
    (cd "$root" && find . ! -type d | sed 's/^\.//' | sort) >"$work/deb-files"
    rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "${rpms[0]}" 2>"$work/rpm.err" |
      grep -v '^d' | cut -d' ' -f2- | sort >"$work/rpm-files" ||
      { cat "$work/rpm.err" >&2; fail "rpm cannot read $(basename "${rpms[0]}")"; }
    diff "$work/deb-files" "$work/rpm-files" >"$work/files.diff" ||
      { cat "$work/files.diff" >&2; fail "the RPM's files differ from the Debian package's (< deb, > rpm)"; }
    requires=$(rpm -qp --requires "${rpms[0]}")
    for soname in 'libc\.so\.6()' 'libpng16\.so\.16()'; do
      grep -q "^$soname" <<<"$requires" || fail "the RPM does not require $soname:"$'\n'"$requires"
    done
    ! grep -qi sdl <<<"$requires" || fail "the RPM requires SDL2:"$'\n'"$requires"
    rpm_note=" and $(basename "${rpms[0]}") the same $(wc -l <"$work/rpm-files") files"
  fi
fi

# The picture form page's example, in both languages, is a picture that the
# installed compiler takes, and the same picture.
for language in en ru; do
  case $language in
    en) page=$mandir/man5/kvaliks-picture.5.gz ;;
    ru) page=$mandir/ru/man5/kvaliks-picture.5.gz ;;
  esac
  gzip -dc "$page" | sed -n '/^version /,/^\.fi$/p' | sed '$d' >"$work/example-$language.txt"
  [ -s "$work/example-$language.txt" ] || fail "no example in ${page#"$root"/}"
  "$root/usr/bin/kvaliks-picture-compile" "$work/example-$language.txt" "$work/example-$language.pic" ||
    fail "the example of ${page#"$root"/} does not compile"
done
cmp -s "$work/example-en.pic" "$work/example-ru.pic" || fail "the two examples of kvaliks-picture(5) differ"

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
commands=$(find "$root/usr/bin" -type f | wc -l)
echo "package-test: $(basename "$deb") holds $commands commands, $pages manual pages, a desktop" \
  "entry and $icons icons$rpm_note; all passed"
