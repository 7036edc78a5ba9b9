#!/usr/bin/env bash
# Installs the build into a fresh prefix, as `cmake --install BUILD --prefix P` does for a user,
# and checks what a desktop needs: the programs, a desktop entry that desktop-file-validate
# accepts and that opens font lists, the icon, the file type of font lists and the manual pages.
# Usage: check-install.sh BUILD_DIR EDITOR(ON|OFF). Exits 77 (skipped) when desktop-file-validate
# is missing, after every other check has passed.
set -euo pipefail

build="$1"
editor="$2"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/quillstone-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; rm -f "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"

cli="$prefix/bin/quillstone-cli"
[ -x "$cli" ] || fail "no $cli"
version="$("$cli" --version)"
[[ "$version" == "quillstone-cli "* ]] || fail "the installed quillstone-cli says \"$version\""
[ -s "$prefix/share/man/man1/quillstone-cli.1" ] || fail "no manual page for quillstone-cli"

man_pages=("$prefix/share/man/man1/quillstone-cli.1")
desktop="$prefix/share/applications/quillstone.desktop"
if [ "$editor" = ON ]; then
  [ -x "$prefix/bin/quillstone" ] || fail "no $prefix/bin/quillstone"
  [ -s "$prefix/share/man/man1/quillstone.1" ] || fail "no manual page for quillstone"
  man_pages+=("$prefix/share/man/man1/quillstone.1")
  [ -s "$desktop" ] || fail "no desktop entry"
  icon="$prefix/share/icons/hicolor/scalable/apps/quillstone.svg"
  [ -s "$icon" ] || fail "no icon"
  mime="$prefix/share/mime/packages/quillstone.xml"
  [ -s "$mime" ] || fail "no file type for font lists"

  # The entry starts the installed program with the file, names the icon installed, and opens the
  # file type that the MIME package declares for *.utfl.
  grep -qx 'Exec=quillstone %f' "$desktop" || fail "the desktop entry does not start quillstone with a file"
  grep -qx 'Icon=quillstone' "$desktop" || fail "the desktop entry does not name the icon quillstone"
  type="$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime")"
  grep -q '<glob pattern="\*\.utfl"/>' "$mime" || fail "the file type does not match *.utfl"
  grep -qx "MimeType=$type;" "$desktop" || fail "the desktop entry does not open $type"

  if command -v xmllint >/dev/null; then
    xmllint --noout "$mime" "$icon" || fail "the MIME package or the icon is not well-formed XML"
  fi
  # The install brings the prefix's type database and desktop database up to date, where the tools
  # are: a MIME package that update-mime-database cannot read gives no type file.
  if command -v update-mime-database >/dev/null; then
    [ -s "$prefix/share/mime/$type.xml" ] || fail "the type database in the prefix does not know $type"
    grep -q '\*\.utfl' "$prefix/share/mime/globs2" || fail "*.utfl is not in the type database's globs"
  fi
  if command -v update-desktop-database >/dev/null; then
    grep -qx "$type=quillstone.desktop;" "$prefix/share/applications/mimeinfo.cache" ||
      fail "the desktop database in the prefix does not open $type with quillstone"
  fi
  if command -v rsvg-convert >/dev/null; then
    rsvg-convert -w 48 -h 48 "$icon" -o "$prefix/icon.png" || fail "the icon does not render"
  fi
fi

if command -v groff >/dev/null; then
  for page in "${man_pages[@]}"; do
    warnings="$(groff -man -Tutf8 -ww -z "$page" 2>&1)" || fail "groff cannot read $page: $warnings"
    [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
  done
fi

if [ "$editor" = ON ]; then
  if ! command -v desktop-file-validate >/dev/null; then
    echo "SKIP: desktop-file-validate is not installed (Debian package desktop-file-utils)"
    exit 77
  fi
  report="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
fi
echo "installed and checked in a temporary prefix"
