#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, when missing.
set -euo pipefail
pkgs=(g++ cmake ninja-build qt6-base-dev libgtest-dev libgmock-dev
      libbenchmark-dev python3-dbfread fonts-dejavu-core fonts-liberation qt6-qpa-plugins
      qt6-translations-l10n
      # the Debian package and its checks (scripts/package.sh)
      dpkg-dev file lintian desktop-file-utils appstream
      # X servers of the tests' own: the installed program (tests/install), X11's clipboard
      xvfb xauth xdotool x11-utils xclip)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
