#!/usr/bin/env bash
# Sets up (packages, configure, build) and runs the demo in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
exec build/installer/screen_demo "$@"
