#!/usr/bin/env bash
# Builds the Debian package of the program with CPack into build/package/ and checks it:
# its files, its dependencies (those of the binaries by dpkg-shlibdeps, and the fonts, Qt's
# window-system plugins and Qt's German translations that the program loads), lintian
# without errors, the desktop entry and the AppStream metadata valid, the man pages without
# warnings, and nothing in it naming the source or the build tree.
#
#     scripts/package.sh
#     sudo apt install ./build/package/anlagenerfassung_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
rm -rf build/package
(cd build && cpack -B package >/dev/null)
deb=$(ls build/package/*.deb)
echo "Paket: $deb"
fail() { echo "FEHLER: $*" >&2; exit 1; }

# The files, no more and no fewer.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
expected=$(sort <<'LIST'
./usr/bin/anlagen-setup
./usr/bin/anlagenerfassung
./usr/share/applications/de.qor.anlagenerfassung.desktop
./usr/share/doc/anlagenerfassung/README.md
./usr/share/doc/anlagenerfassung/changelog.Debian.gz
./usr/share/doc/anlagenerfassung/copyright
./usr/share/doc/anlagenerfassung/docs/geraeteerfassung.png
./usr/share/icons/hicolor/scalable/apps/de.qor.anlagenerfassung.svg
./usr/share/man/man1/anlagen-setup.1.gz
./usr/share/man/man1/anlagenerfassung.1.gz
./usr/share/metainfo/de.qor.anlagenerfassung.metainfo.xml
LIST
)
[ "$files" = "$expected" ] || fail "the package holds other files:
$(diff <(echo "$expected") <(echo "$files") || true)"

# Dependencies: the binaries' libraries and what the program loads besides.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for dep in libc6 libstdc++6 libqt6widgets6 fonts-liberation fonts-dejavu-core qt6-qpa-plugins qt6-translations-l10n; do
  grep -qxF "$dep" <<<"$names" || fail "Depends lacks $dep: $depends"
done

# lintian: no error (its warnings are listed; see the README).
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

unpacked=$(mktemp -d /tmp/qor-package.XXXXXX)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/de.qor.anlagenerfassung.desktop"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/de.qor.anlagenerfassung.metainfo.xml"
for page in "$unpacked"/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done
if grep -rlaF -e "$PWD" "$unpacked"; then fail "the files above name $PWD"; fi
echo "Paket geprüft: $deb"
