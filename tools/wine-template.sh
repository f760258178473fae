#!/usr/bin/env bash
# Makes the Wine prefix that every Win32 and end-to-end test gets a copy of,
# once: again only when another Wine made it. No program ever runs in it
# afterwards, so each copy starts as fresh as a new prefix. A 32-bit prefix,
# or with HOLTSCAN_WINEARCH=win64 a 64-bit one, which keeps a folder of its own.
#
#   tools/wine-template.sh [DIR]   (default build/cross/wine/template, or template-win64)
set -u
here=$(cd "$(dirname "$0")" && pwd)
export HOLTSCAN_ROOT=${HOLTSCAN_ROOT:-$(cd "$here/.." && pwd)}
unset WINESERVERSOCKET DISPLAY
. "$here/wine-env.sh"
template=${1:-$(wine_template_default)}
export WINEPREFIX="$template"

mkdir -p "$(dirname "$template")"
# Tests started side by side all ask; the first one makes it.
exec 9>"$template.lock"
flock 9
if [ -f "$template/.holtscan-ready" ] && [ "$(cat "$template/.holtscan-ready")" = "$(wine_prefix_stamp)" ]; then
  exit 0
fi
rm -rf "$template"
xvfb_start || exit 1
wine_prefix_init >&2
wineserver -k 2>/dev/null
timeout 30 wineserver -w 2>/dev/null
xvfb_stop
[ -f "$template/.holtscan-ready" ] || { echo "wine: the test prefix $template was not made" >&2; exit 1; }
