#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game on its embedded defaults.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target chompstop
exec ./build/chompstop --headless "$@"
