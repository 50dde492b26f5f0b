#!/usr/bin/env bash
# Installs what is missing, builds, starts a private Firebird server on 127.0.0.1, runs every test,
# and stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
bash scripts/deps.sh
bash scripts/build.sh
B=$(realpath "${BUILD_DIR:-build}")
export PYTALNIK_TEST_SERVER=127.0.0.1 PYTALNIK_TEST_SYSDBA_PASSWORD=masterkey1
bash scripts/fbserver.sh start "$B/fbroot" "$PYTALNIK_TEST_SYSDBA_PASSWORD"
trap 'bash "$ROOT/scripts/fbserver.sh" stop "$B/fbroot"' EXIT
export PYTALNIK_SERVER_ROOT="$B/fbroot"
cd "$B" && ctest --output-on-failure -j2 --timeout 600
