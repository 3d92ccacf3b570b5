#!/usr/bin/env bash
# Builds, sets up a demo installation under the data root when there is none, and starts
# the program. The data root is $QOR_DATA, else ~/.local/share/qor-anlagen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
export QOR_DATA="${QOR_DATA:-$HOME/.local/share/qor-anlagen}"
# An installation has the device table in \qor\ of drive C (names without regard to case).
if ! find "$QOR_DATA" -maxdepth 3 -ipath "$QOR_DATA/c/qor/geraete.dbf" 2>/dev/null | grep -q .; then
  echo "Lege eine Demo-Installation in $QOR_DATA an"
  build/anlagen-setup
fi
exec build/anlagenerfassung
