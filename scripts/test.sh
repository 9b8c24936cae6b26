#!/usr/bin/env bash
# Sets up (packages, configure, build) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${KVALIKS_BUILD_DIR:-build}
KVALIKS_BUILD_DIR=$build_dir scripts/setup.sh \
  -DKVALIKS_WERROR=${KVALIKS_WERROR:-OFF} -DKVALIKS_SANITIZE=${KVALIKS_SANITIZE:-OFF}
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
