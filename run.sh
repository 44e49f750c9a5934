#!/usr/bin/env bash
# Installs what is missing for building and running (not the test tools), builds, makes a few
# sample clips, and starts Reelvane in samples/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/install-packages.sh run
# Tests and benchmarks stay off here: their tools are ./test.sh's to install.
cmake -S . -B build -G Ninja -DREELVANE_TESTS=OFF -DREELVANE_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target reelvane
./scripts/make-samples.sh samples
cd samples
exec ../build/reelvane
