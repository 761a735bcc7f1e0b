#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a built tree and checks what it holds: every file in its
# place, the programs stripped, the icons at their sizes, the menu entry and the AppStream
# entry valid, the dependencies that the programs need, and what the shell completion offers.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
debs=("$work"/tavisk_*.deb)
[ -f "${debs[0]}" ] || { echo "no tavisk_*.deb was built"; ls "$work"; exit 1; }
deb=${debs[0]}
failed=0
fail() { echo "FAIL: $*"; failed=1; }

expected=$(cat <<'LIST'
./usr/bin/tavisk
./usr/bin/tavisk-lines
./usr/share/applications/tavisk.desktop
./usr/share/bash-completion/completions/tavisk-lines
./usr/share/icons/hicolor/128x128/apps/tavisk.png
./usr/share/icons/hicolor/16x16/apps/tavisk.png
./usr/share/icons/hicolor/32x32/apps/tavisk.png
./usr/share/icons/hicolor/48x48/apps/tavisk.png
./usr/share/icons/hicolor/64x64/apps/tavisk.png
./usr/share/man/man1/tavisk-lines.1.gz
./usr/share/man/man1/tavisk.1.gz
./usr/share/metainfo/org.tavisk.tavisk.metainfo.xml
LIST
)
actual=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | LC_ALL=C sort)
if [ "$actual" != "$(LC_ALL=C sort <<<"$expected")" ]; then
  fail "the package's files differ from the list:"
  diff <(LC_ALL=C sort <<<"$expected") <(echo "$actual") || true
fi

depends=$(dpkg-deb -f "$deb" Depends)
depended=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for needed in libc6 libstdc++6 libicu72 libqt6core6 libqt6gui6 libqt6widgets6 \
              qt6-qpa-plugins fonts-ipafont-gothic; do
  grep -qxF "$needed" <<<"$depended" || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = tavisk ] || fail "the package is not named tavisk"
# apt and dpkg show the description as it stands, so no line may be wider than 80 columns.
wide=$(dpkg-deb -f "$deb" Description | awk 'length($0) > 80')
[ -z "$wide" ] || fail "description lines wider than 80 columns: $wide"

root=$work/root
dpkg-deb -x "$deb" "$root"
for program in tavisk tavisk-lines; do
  file "$root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
for size in 16 32 48 64 128; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/tavisk.png" |
    grep -q "PNG image data, $size x $size," || fail "the ${size} px icon has another size"
done
desktop-file-validate "$root/usr/share/applications/tavisk.desktop" || fail "menu entry invalid"
grep -qx 'Exec="/usr/bin/tavisk" %f' "$root/usr/share/applications/tavisk.desktop" ||
  fail "the menu entry does not pass the file to /usr/bin/tavisk"
grep -qx 'MimeType=text/plain;text/csv;' "$root/usr/share/applications/tavisk.desktop" ||
  fail "the menu entry names no text types"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.tavisk.tavisk.metainfo.xml" >/dev/null ||
  fail "the AppStream entry is invalid"
for page in tavisk tavisk-lines; do
  gzip -t "$root/usr/share/man/man1/$page.1.gz" || fail "$page.1.gz is no gzip file"
done
"$root/usr/bin/tavisk-lines" --version | grep -q '^tavisk-lines ' || fail "tavisk-lines does not run"

# The shell completion, as bash runs it for the words typed so far: what it offers for the last.
completions() {
  bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
    _tavisk_lines tavisk-lines "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    echo "${COMPREPLY[*]}"' completions \
    "$root/usr/share/bash-completion/completions/tavisk-lines" tavisk-lines "$@"
}
while IFS='|' read -r words offered; do
  read -ra typed <<<"$words"
  if [[ -z $words || $words == *' ' ]]; then typed+=(''); fi  # the next word, not begun
  got=$(completions "${typed[@]}")
  [ "$got" = "$offered" ] || fail "completion of \"tavisk-lines $words\": \"$got\", not \"$offered\""
done <<'CASES'
|sort extract delete --help --version
sort --|--column --field --separator --zero-terminated --output --quiet --encoding --line-break --help --version --descending --numeric --stable --unique
extract --v|--version
extract --i|--ignore-case
delete -m |contains prefix suffix exact regex
sort --encoding |auto cp932 utf-8
CASES

[ $failed -eq 0 ] && echo "package $(basename "$deb") holds what it should"
exit $failed
