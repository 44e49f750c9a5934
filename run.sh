#!/usr/bin/env bash
# Installs what is missing, builds, makes a few sample clips, and starts Reelvane in samples/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/install-packages.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target reelvane
./scripts/make-samples.sh samples
cd samples
exec ../build/reelvane
