#!/usr/bin/env bash
# The package step of scripts/setup.sh, run for real against stand-ins on
# PATH: `id` says who runs it, `sudo` has or lacks rights without a password,
# `dpkg-query` reports what is missing, `apt-get` knows a package only after
# its lists were updated (as with empty or stale lists), and `cmake` only
# notes that it was called. Every call is written to a log that the cases
# read back.
#   tests/scripts/setup_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${1:?usage: setup_test.sh SOURCE_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

stubs=$work/stubs
mkdir -p "$stubs"
stub() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$stubs/$1"
  chmod +x "$stubs/$1"
}
stub id '[ "$1" = -u ] && echo "$STUB_UID" || echo "uid=$STUB_UID"'
# NOPASSWD rights with a locked password: no question needed, and any
# question asked could never be answered. With a password: sudo -n refuses.
stub sudo 'echo "sudo $*" >>"$STUB_LOG"
case $1 in
  -n) [ "$STUB_SUDO" = nopasswd ] || { echo "sudo: a password is required" >&2; exit 1; }
      shift; exec "$@" ;;
  -v) echo "[sudo] password for teacher: Sorry, try again." >&2; exit 1 ;;
  *)  [ "$STUB_SUDO" = nopasswd ] || exit 1; exec "$@" ;;
esac'
stub dpkg-query 'for p in $STUB_MISSING; do [ "$p" = "${!#}" ] && exit 1; done
echo "install ok installed"'
stub apt-get 'args=(); for a in "$@"; do case $a in -y|-q) ;; *) args+=("$a") ;; esac; done
echo "apt-get ${args[*]} as $STUB_UID DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}" >>"$STUB_LOG"
case ${args[0]} in
  update)
    echo "Hit:1 http://deb.example bookworm InRelease"
    [ -z "$STUB_UPDATE_FAILS" ] || { echo "E: network unreachable" >&2; exit 100; }
    touch "$STUB_STATE/updated" ;;
  install)
    if [ -n "$STUB_STALE" ] && [ ! -e "$STUB_STATE/updated" ]; then
      for p in "${args[@]:2}"; do echo "E: Unable to locate package $p" >&2; done
      exit 100
    fi
    for p in "${args[@]:2}"; do echo "Setting up $p"; done ;;
esac'
stub cmake 'echo "cmake $*" >>"$STUB_LOG"'

# check NAME CONDITION: a failed condition names the case and shows its run.
check() {
  if ! eval "$2"; then
    echo "setup_test: $case_name: expected $1" >&2
    sed 's/^/  output: /' "$dir/output" >&2
    sed 's/^/  call: /' "$dir/log" >&2
    failures=$((failures + 1))
  fi
}
log_has() { grep -q "$1" "$dir/log"; }
output_has() { grep -q "$1" "$dir/output"; }
# The line number of the first log line matching a pattern (0: none).
line_of() {
  local n
  n=$(grep -n "$1" "$dir/log" | head -n 1 | cut -d: -f1)
  echo "${n:-0}"
}

# run NAME UID SUDO MISSING STALE UPDATE_FAILS [terminal]: setup.sh with no
# terminal, or with a pseudo-terminal (util-linux's script) as its input.
run() {
  case_name=$1
  dir=$work/$case_name
  mkdir -p "$dir"
  : >"$dir/log"
  status=0
  local command=(bash "$source_dir/scripts/setup.sh")
  [ "${7:-}" != terminal ] || command=(script -qec "bash '$source_dir/scripts/setup.sh'" /dev/null)
  (cd "$dir" && PATH=$stubs:$PATH STUB_LOG=$dir/log STUB_STATE=$dir STUB_UID=$2 STUB_SUDO=$3 \
    STUB_MISSING=$4 STUB_STALE=$5 STUB_UPDATE_FAILS=$6 KVALIKS_BUILD_DIR=$dir/build \
    "${command[@]}" </dev/null >"$dir/output" 2>&1) || status=$?
}

# A user with sudo rights without a password, stale lists: sudo is asked
# without a question, the lists are updated quietly before the install, and
# the build goes on.
run nopasswd 1000 nopasswd "tmux clang-format" stale ""
check "exit code 0, got $status" '[ "$status" -eq 0 ]'
check "sudo -n tried" 'log_has "^sudo -n true"'
check "no password asked" '! log_has "^sudo -v"'
check "the lists updated through sudo" 'log_has "^apt-get update as 1000"'
check "the update before the install" \
  '[ "$(line_of "^apt-get update")" -gt 0 ] && [ "$(line_of "^apt-get update")" -lt "$(line_of "^apt-get install")" ]'
check "both packages installed" 'log_has "^apt-get install --no-install-recommends clang-format tmux as 1000 DEBIAN_FRONTEND=noninteractive"'
check "no \"Unable to locate\" shown" '! output_has "Unable to locate"'
check "the update's own lines not shown" '! output_has "^Hit:"'
check "the build configured" 'log_has "^cmake -S"'

# A user whose sudo needs a password, without a terminal to ask on: nothing
# is asked, nothing installed, and the administrator's command is named.
run password 1000 password "tmux" "" ""
check "exit code 1, got $status" '[ "$status" -eq 1 ]'
check "no password asked" '! log_has "^sudo -v"'
check "nothing installed" '! log_has "^apt-get"'
check "the administrator's command" 'output_has "apt-get update && apt-get install --no-install-recommends tmux"'
check "no build" '! log_has "^cmake"'

# The same user at a terminal: sudo asks for the password there, only after
# the question-less try.
if command -v script >/dev/null; then
  run password-terminal 1000 password "tmux" "" "" terminal
  check "exit code 1, got $status" '[ "$status" -eq 1 ]'
  check "sudo -n tried first" \
    '[ "$(line_of "^sudo -n true")" -eq 1 ] && [ "$(line_of "^sudo -v")" -eq 2 ]'
  check "nothing installed" '! log_has "^apt-get"'
fi

# Root: no sudo; the lists are updated before the install all the same.
run root 0 password "tmux" stale ""
check "exit code 0, got $status" '[ "$status" -eq 0 ]'
check "no sudo" '! log_has "^sudo"'
check "the update before the install" \
  '[ "$(line_of "^apt-get update")" -gt 0 ] && [ "$(line_of "^apt-get update")" -lt "$(line_of "^apt-get install")" ]'

# An update that fails is shown and the install tried with the lists there
# are.
run update-fails 0 password "tmux" "" failing
check "exit code 0, got $status" '[ "$status" -eq 0 ]'
check "the failure said" 'output_has "apt-get update failed"'
check "apt's reason shown" 'output_has "network unreachable"'
check "the install tried" 'log_has "^apt-get install"'

# Nothing missing: neither sudo nor apt-get is called.
run complete 1000 password "" stale ""
check "exit code 0, got $status" '[ "$status" -eq 0 ]'
check "no sudo" '! log_has "^sudo"'
check "no apt-get" '! log_has "^apt-get"'
check "the build configured" 'log_has "^cmake -S"'

if [ "$failures" -gt 0 ]; then
  echo "setup_test: $failures expectations failed" >&2
  exit 1
fi
echo "setup_test: all passed"
