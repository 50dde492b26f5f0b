#!/usr/bin/env bash
# The full reliability campaign: every writing command killed many times (KILLS per path, default
# 30), after a build. CI runs the same test with a few kills per path.
#   bash scripts/reliability.sh [KILLS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
B=$(realpath "${BUILD_DIR:-build}")
cd "$B" && PYTALNIK_KILLS=${1:-30} QTEST_FUNCTION_TIMEOUT=86400000 ctest -R '^tst_kill_anywhere$' --output-on-failure --timeout 86400 -V | grep -E 'QINFO|FAIL|PASS|Totals'
