#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a built Tavisk package into a fresh, minimal Debian 12 root and runs it there: the
# command-line tool, the window's --version, and the window itself under Xvfb, whose screen is
# saved as a PNG to look at. Only the package's own dependencies are installed (no
# Recommends), so a missing library or font shows up here as it would on a new machine.
#
# Usage (as root, with debootstrap and the network to a Debian mirror):
#   packaging/check-clean-install.sh [BUILD_DIR]      # BUILD_DIR defaults to build
# Environment:
#   TAVISK_MIRROR      Debian mirror (default http://deb.debian.org/debian)
#   TAVISK_SCREENSHOT  where the window's PNG goes (default /tmp/tavisk-clean-install.png)
#   TAVISK_KEEP_ROOT   set to 1 to keep the Debian root afterwards (it is named on exit)
# It takes a few minutes, so it is not one of the tests that ctest runs.
set -euo pipefail

build=$(realpath "${1:-build}")
mirror=${TAVISK_MIRROR:-http://deb.debian.org/debian}
screenshot=${TAVISK_SCREENSHOT:-/tmp/tavisk-clean-install.png}

[ "$(id -u)" -eq 0 ] || { echo "run as root: debootstrap and chroot need it" >&2; exit 2; }
for tool in debootstrap cpack convert iconv; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done
[ -f "$build/CPackConfig.cmake" ] || { echo "no built tree in $build" >&2; exit 2; }

work=$(mktemp -d /tmp/tavisk-clean-install.XXXXXX)
root=$work/root
mounted=()
cleanup() {
  # Unmounts in the reverse order of mounting, so /dev/pts goes before /dev.
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" || true; done
  if [ "${TAVISK_KEEP_ROOT:-0}" = 1 ]; then
    echo "the Debian root is kept in $root"
  else
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT

echo "== building the package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
debs=("$work"/deb/tavisk_*.deb)
[ -f "${debs[0]}" ] || { echo "cpack wrote no tavisk_*.deb" >&2; exit 1; }

echo "== making a minimal Debian 12 root from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log"; exit 1; }
cp "${debs[0]}" "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# A Shift-JIS file with Japanese text and CR LF line ends, for the window to show in its
# fixed-pitch font.
printf '%s\r\n' '3 東京 渋谷' '1 大阪 梅田' '2 名古屋 栄' | iconv -f UTF-8 -t SHIFT_JIS >"$root/tmp/lines.txt"
for fs in proc sys dev dev/pts; do
  case $fs in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sysfs "$root/sys" ;;
    dev) mount --bind /dev "$root/dev" ;;
    dev/pts) mount -t devpts devpts "$root/dev/pts" -o newinstance,ptmxmode=0666 ;;
  esac
  mounted+=("$root/$fs")
done

echo "== installing and running it inside the root"
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive /bin/bash -euo pipefail -s <<'INSIDE'
cd /tmp
apt-get update -qq
apt-get install -y -qq --no-install-recommends ./tavisk_*.deb >/tmp/apt.log ||
  { cat /tmp/apt.log; exit 1; }
dpkg -L tavisk | while read -r path; do
  [ -e "$path" ] || { echo "FAIL: $path is listed but not installed"; exit 1; }
done
for program in /usr/bin/tavisk /usr/bin/tavisk-lines \
               /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so; do
  ! ldd "$program" | grep 'not found' || { echo "FAIL: $program lacks libraries"; exit 1; }
done
echo "-- tavisk-lines --help"
tavisk-lines --help | head -3
echo "-- tavisk-lines sort lines.txt (shown as UTF-8)"
sorted=$(tavisk-lines sort lines.txt | iconv -f SHIFT_JIS -t UTF-8)
echo "$sorted"
[ "$(cut -c1 <<<"$sorted" | tr -d '\n')" = 123 ] || { echo "FAIL: not sorted"; exit 1; }
echo "-- tavisk --version (no display)"
tavisk --version
echo "-- the fonts installed"
find /usr/share/fonts -name '*.tt[fc]' | sort

echo "-- the window under Xvfb"
apt-get install -y -qq --no-install-recommends xvfb >>/tmp/apt.log || { cat /tmp/apt.log; exit 1; }
mkdir -p /tmp/screen
# -displayfd picks a display number that is free, here and on the host, whose X sockets
# the root shares, and writes it once the server is ready.
Xvfb -displayfd 3 -screen 0 800x600x24 -fbdir /tmp/screen -nolisten tcp \
  3>/tmp/display 2>/tmp/xvfb.log &
xvfb=$!
for _ in $(seq 40); do [ -s /tmp/display ] && break; sleep 0.5; done
display=$(cat /tmp/display)
[ -n "$display" ] || { echo "FAIL: Xvfb did not start"; cat /tmp/xvfb.log; exit 1; }
# The window runs as an ordinary user, as on a desktop.
useradd --create-home tester
cp lines.txt /home/tester/
setpriv --reuid=tester --regid=tester --init-groups env HOME=/home/tester DISPLAY=":$display" \
  tavisk /home/tester/lines.txt 2>/tmp/tavisk.log &
window=$!
sleep 5
kill -0 "$window" || { echo "FAIL: the window ended"; cat /tmp/tavisk.log; exit 1; }
cp /tmp/screen/Xvfb_screen0 /tmp/screen.xwd
kill "$window" "$xvfb"
wait || true
cat /tmp/tavisk.log
INSIDE

convert "xwd:$root/tmp/screen.xwd" "$screenshot"
echo "== the window's screen is in $screenshot: check that its Japanese text is drawn"
