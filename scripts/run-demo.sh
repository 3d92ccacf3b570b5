#!/usr/bin/env bash
# Sets up and runs the program on a demo installation.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
echo "Built build/anlagenerfassung. The start screen is not there yet; nothing to run."
