#!/usr/bin/env bash
# Draws the toolbar bitmap and the icons and writes enlarged PNG previews of
# them, for looking at the pixel art. Icons are shown twice: over the desktop's
# teal, which shows what is transparent, and over the dialog grey.
# Usage: tools/resources-preview.sh [OUTPUT_DIR]   (default build/resources-preview)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/resources-preview}
mkdir -p "$out/images"
python3 "$root/res/make_images.py" "$root/res/images" "$out/images"

convert "$out/images/toolbar.bmp" -scale 800% "$out/toolbar.png"
for icon in app doc; do
  for frame in 0 1; do
    size=$([ $frame = 0 ] && echo 32 || echo 16)
    convert \( "$out/images/$icon.ico[$frame]" -background '#008080' -flatten \) \
            \( "$out/images/$icon.ico[$frame]" -background '#c0c0c0' -flatten \) \
            +append -scale 800% "$out/$icon-$size.png"
  done
done
echo "previews in $out: toolbar.png app-32.png app-16.png doc-32.png doc-16.png"
