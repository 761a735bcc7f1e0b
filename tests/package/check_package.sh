#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a built tree and checks what it holds: every file in its
# place, the programs stripped and hardened, the icons at their sizes (the scalable one drawn
# as the 32 px one), the menu entry and the AppStream entry valid, the copyright and the
# changelog, the dependencies that the programs need, and what the shell completion offers.
# A second build of the same tree must give the same bytes, and lintian, when it is installed,
# must find nothing to say.
#   check_package.sh BUILD_DIR SOURCE_DIR COMPILER_ID
set -euo pipefail
build=$1
source=$2
compiler=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Builds the package into the folder $1 and prints its path.
build_package() {
  mkdir -p "$1"
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$1" >"$1/cpack.log" 2>&1 ||
    { cat "$1/cpack.log" >&2; return 1; }
  local debs=("$1"/tavisk_*.deb)
  [ -f "${debs[0]}" ] || { echo "no tavisk_*.deb was built in $1" >&2; return 1; }
  echo "${debs[0]}"
}
# The time that a package records when nothing sets it is checked below.
unset SOURCE_DATE_EPOCH
deb=$(build_package "$work/first")
failed=0
fail() { echo "FAIL: $*"; failed=1; }

expected=$(cat <<'LIST'
./usr/bin/tavisk
./usr/bin/tavisk-lines
./usr/share/applications/tavisk.desktop
./usr/share/bash-completion/completions/tavisk-lines
./usr/share/doc/tavisk/changelog.gz
./usr/share/doc/tavisk/copyright
./usr/share/icons/hicolor/128x128/apps/tavisk.png
./usr/share/icons/hicolor/16x16/apps/tavisk.png
./usr/share/icons/hicolor/32x32/apps/tavisk.png
./usr/share/icons/hicolor/48x48/apps/tavisk.png
./usr/share/icons/hicolor/64x64/apps/tavisk.png
./usr/share/icons/hicolor/scalable/apps/tavisk.svg
./usr/share/lintian/overrides/tavisk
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
grep -qx 'Keywords=sort;lines;column;' "$root/usr/share/applications/tavisk.desktop" ||
  fail "the menu entry has no English keywords"
grep -qx 'Keywords\[ja\]=ソート;行;桁;sort;lines;column;' "$root/usr/share/applications/tavisk.desktop" ||
  fail "the menu entry has no Japanese keywords"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.tavisk.tavisk.metainfo.xml" >/dev/null ||
  fail "the AppStream entry is invalid"
for page in tavisk tavisk-lines; do
  gzip -t "$root/usr/share/man/man1/$page.1.gz" || fail "$page.1.gz is no gzip file"
done
"$root/usr/bin/tavisk-lines" --version | grep -q '^tavisk-lines ' || fail "tavisk-lines does not run"
"$root/usr/bin/tavisk-lines" --version | grep -qx 'License MIT: <https://spdx.org/licenses/MIT.html>.' ||
  fail "tavisk-lines --version names no licence"

# The licence: LICENSE is the MIT licence, and the copyright file, in Debian's machine-readable
# form, gives its holder, years and terms.
grep -qx 'MIT License' "$source/LICENSE" || fail "LICENSE is not the MIT licence"
licence_holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
[ -n "$licence_holder" ] || fail "LICENSE has no copyright line"
licence_terms=$(sed '1,/^Copyright (c) /d' "$source/LICENSE" | sed '/./,$!d')
copyright=$root/usr/share/doc/tavisk/copyright
head -1 "$copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable form"
grep -qx "Copyright: $licence_holder" "$copyright" ||
  fail "the copyright file does not name \"$licence_holder\""
grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no Expat (MIT) licence"
copyright_terms=$(sed '1,/^License: Expat$/d' "$copyright" | sed 's/^ //; s/^\.$//')
[ "$copyright_terms" = "$licence_terms" ] || {
  fail "the copyright file's terms differ from LICENSE's:"
  diff <(echo "$licence_terms") <(echo "$copyright_terms") || true
}

# The changelog: made from NEWS, its newest entry the package's version, signed by its
# Maintainer, and compressed as Debian's tools do (no name or time in the gzip header).
changelog=$root/usr/share/doc/tavisk/changelog.gz
version=$(dpkg-deb -f "$deb" Version)
maintainer=$(dpkg-deb -f "$deb" Maintainer)
gzip -t "$changelog" || fail "changelog.gz is no gzip file"
[ "$(od -An -tx1 -j4 -N4 "$changelog" | tr -d ' ')" = 00000000 ] ||
  fail "changelog.gz records a time"
gzip -dc "$changelog" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's newest entry is not version $version"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)" = "$maintainer" ] ||
  fail "the changelog is not signed by the Maintainer, $maintainer"
grep -qxF "Tavisk $version, $(dpkg-parsechangelog -l "$work/changelog" -S Timestamp |
  xargs -I{} date -u -d @{} +%F)" "$source/NEWS" || fail "the changelog's entry is not NEWS's"
[[ $maintainer =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\.[a-z]+\>$ ]] ||
  fail "the Maintainer \"$maintainer\" is no name with a mail address"

# Hardening, read from the programs themselves: position-independent, relocations read-only
# and bound at start, a stack protector, and nothing in .comment. The checked copy functions
# show in tavisk-lines; the window's calls all copy to buffers of run-time size, which stay
# plain (the lintian override says so), so hardening-check leaves out that one test for it.
for program in tavisk tavisk-lines; do
  elf=$root/usr/bin/$program
  # Read whole before grep looks: grep -q stops at the first match.
  header=$(readelf -h "$elf") dynamic=$(readelf -d "$elf") segments=$(readelf -lW "$elf")
  sections=$(readelf -SW "$elf") symbols=$(readelf --dyn-syms -W "$elf")
  grep -q 'Type: *DYN' <<<"$header" || fail "$program is no position-independent executable"
  grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "$program is not marked PIE"
  grep -q '(FLAGS) *BIND_NOW' <<<"$dynamic" || fail "$program is not bound at start"
  grep -q GNU_RELRO <<<"$segments" || fail "$program has no read-only relocations"
  grep -q __stack_chk_fail <<<"$symbols" || fail "$program has no stack protector"
  ! grep -q ' \.comment ' <<<"$sections" || fail "$program keeps its .comment section"
done
grep -q '__[a-z]*_chk@' <<<"$(readelf --dyn-syms -W "$root/usr/bin/tavisk-lines")" ||
  fail "tavisk-lines calls no checked copy function"
if command -v hardening-check >/dev/null; then
  hardening-check --nocfprotection "$root/usr/bin/tavisk-lines" ||
    fail "hardening-check finds tavisk-lines lacking"
  hardening-check --nocfprotection --nofortify "$root/usr/bin/tavisk" ||
    fail "hardening-check finds tavisk lacking"
fi

# Built in any folder, the programs are the same bytes: no path of the source or the build
# folder is in them. With GCC that holds for the debugging information of the build tree's
# own programs too, which the build ID (a hash of the unstripped program) covers; clang 16
# names its lambdas' types in that information by their file's full path.
unstripped=()
[ "$compiler" = GNU ] && unstripped=("$build/app/tavisk" "$build/cli/tavisk-lines")
for elf in "$root/usr/bin/tavisk" "$root/usr/bin/tavisk-lines" "${unstripped[@]}"; do
  paths=$(strings -a "$elf" | grep -cF -e "$source" -e "$build" || true)
  [ "$paths" -eq 0 ] || fail "$elf names the folder it was built in, $paths times"
done

# The scalable icon: an SVG of the 32 px picture's size. Drawn at 32 px, it gives the PNG's
# pixels but for the smoothed edges of the marker's slopes and the page's corner.
svg=$root/usr/share/icons/hicolor/scalable/apps/tavisk.svg
grep -q '<svg [^>]*viewBox="0 0 32 32"' "$svg" || fail "the scalable icon is no 32 × 32 SVG"
if command -v rsvg-convert >/dev/null; then
  rsvg-convert -w 32 -h 32 "$svg" -o "$work/svg32.png" || fail "the scalable icon does not draw"
  differing=$(compare -metric AE -fuzz 10% "$work/svg32.png" \
    "$root/usr/share/icons/hicolor/32x32/apps/tavisk.png" null: 2>&1 || true)
  [[ $differing =~ ^[0-9]+$ ]] && [ "$differing" -le 12 ] ||
    fail "the scalable icon at 32 px differs from the 32 px icon in $differing pixels"
fi

# Reproducible: a second build gives the same bytes, and every time in it is the last
# commit's, or SOURCE_DATE_EPOCH's when that is set.
second=$(sleep 1 && build_package "$work/second")
cmp -s "$deb" "$second" || fail "a second build of the same tree gives other bytes"
# The times of a package's files, of its control files and of its first archive member (from
# the ar header, bytes 24 to 35, in seconds), one line for each time.
package_times() {
  { dpkg-deb --fsys-tarfile "$1" | TZ=UTC tar -tv --full-time | awk '{print $4 " " $5}'
    dpkg-deb --ctrl-tarfile "$1" | TZ=UTC tar -tv --full-time | awk '{print $4 " " $5}'
    date -u -d "@$(head -c 36 "$1" | tail -c 12 | tr -d ' ')" '+%F %T'; } | sort -u
}
if commit_time=$(git -C "$source" log -1 --format=%ct 2>/dev/null); then
  times=$(package_times "$deb")
  [ "$times" = "$(date -u -d "@$commit_time" '+%F %T')" ] ||
    fail "the package is not dated at the last commit ($commit_time): $times"
fi
given=$(SOURCE_DATE_EPOCH=1234567890 build_package "$work/given")
times=$(package_times "$given")
[ "$times" = '2009-02-13 23:31:30' ] || fail "SOURCE_DATE_EPOCH does not date the package: $times"

# lintian, when it is installed, must find no error and give no warning. Its information and
# pedantic tags are shown; those that this package mends are checked above on their own
# (PIE, binding, .comment, the keywords), because one of them, hardening-no-fortify-functions,
# depends on the compiler: clang leaves tavisk-lines no checked call that lintian counts.
if command -v lintian >/dev/null; then
  # Root is warned about on standard error; every tag goes to standard output.
  lintian --pedantic -I "$deb" >"$work/lintian.txt" 2>/dev/null || true
  if grep -q '^[EW]: ' "$work/lintian.txt"; then
    fail "lintian finds fault with the package:"
  fi
  cat "$work/lintian.txt"
fi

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
sort --|--column --field --separator --zero-terminated --output --quiet --encoding --line-break --help --version --descending --numeric --stable --unique --buffer-size --temporary-directory
extract --v|--version
extract --i|--ignore-case
delete -m |contains prefix suffix exact regex
sort --encoding |auto cp932 euc-jp utf-8 utf-16le utf-16be
CASES

[ $failed -eq 0 ] && echo "package $(basename "$deb") holds what it should"
exit $failed
