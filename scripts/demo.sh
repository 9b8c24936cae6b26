#!/usr/bin/env bash
# Sets up (packages, configure, build) and runs the installer demo in this
# terminal. The demo distribution is copied into a fresh sandbox directory and
# the installer runs there with drive C: mapped into the sandbox (and the
# desktop menu's launcher it writes goes there too), so the demo touches
# nothing of yours. Afterwards it says where the files went and how to
# try Karvelo in the installed teacher's directory with a demo floppy.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=${KVALIKS_BUILD_DIR:-build}
# Its steps, the packages' installation and the build's progress show as they
# go (on a terminal, ninja keeps its progress on one line).
KVALIKS_BUILD_DIR=$build_dir scripts/setup.sh
case $build_dir in /*) ;; *) build_dir=$root/$build_dir ;; esac

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/kvaliks-demo-XXXXXX")
echo "demo: starting the installer in a copy of the demo distribution in $sandbox" >&2
cp -r "$build_dir/distribution" "$sandbox/distribution"
rm -f "$sandbox/distribution/.complete"
mkdir -p "$sandbox/c" "$sandbox/floppy"

status=0
(cd "$sandbox/distribution" &&
  KVALIKS_DRIVE_C="$sandbox/c" XDG_DATA_HOME="$sandbox/share" "$build_dir/installer/installer" "$@") ||
  status=$?

echo
echo "КВАЛИКС demo sandbox: $sandbox"
echo "  the distribution (the installer's current directory): distribution/"
echo "  drive C: is the folder c/"
if [ "$status" -ne 0 ]; then
  echo "The installer ended with exit code $status." >&2
  exit "$status"
fi

mapfile -t path_files < <(find "$sandbox/c" -name dozorn.pth 2>/dev/null | sort)
if [ ${#path_files[@]} -eq 0 ]; then
  echo "No installation finished on drive C: (nothing installed, or the paths chosen lie elsewhere)."
  exit 0
fi

echo "Files installed (folders of the sandbox):"
while IFS= read -r dir; do
  n=$(find "$dir" -maxdepth 1 -type f | wc -l)
  [ "$n" -gt 0 ] && echo "  ${dir#"$sandbox/"}/  ($n files)"
done < <(find "$sandbox/c" -mindepth 1 -type d | sort)

# A demo floppy with a results file of three 84-byte records.
for i in 1 2 3; do printf '%-84s' "Demo result record $i"; done >"$sandbox/floppy/prohod.out"

teacher=$(dirname "${path_files[0]}")
karvelo=$(find "$teacher" -maxdepth 1 -iname karvelo.exe | head -n 1)
if [ -n "$karvelo" ]; then
  cat >"$sandbox/try-karvelo.sh" <<TRY
#!/usr/bin/env bash
# Karvelo in the installed teacher's directory, collecting the demo floppy
# (drive A:) into the central results file named by dozorn.pth.
cd '$teacher' && KVALIKS_DRIVE_A='$sandbox/floppy' KVALIKS_DRIVE_C='$sandbox/c' exec ./$(basename "$karvelo") 'a:'
TRY
  chmod +x "$sandbox/try-karvelo.sh"
  echo
  echo "Try Karvelo there with a demo floppy of three results (drive A: is floppy/):"
  echo "  $sandbox/try-karvelo.sh"
  echo "Choose \" Копировать \" to collect the floppy, then \" Конец работы \"."
  # Line 2 of dozorn.pth names the central results file's directory.
  results=$(sed -n '2{s/\r$//;p;q}' "${path_files[0]}")
  case $results in
    [cC]:*) results_dir=$sandbox/c$(printf '%s' "${results:2}" | tr '\\' /) ;;
    *) results_dir=$teacher ;;
  esac
  echo "The results land in $results_dir/prohod.out"
  echo "(line 2 of dozorn.pth: $results)."
fi
