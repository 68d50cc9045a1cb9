#!/bin/sh
# Re-renders every committed icon from the two SVG masters. Developer step only:
# the build uses the committed files and needs none of these tools.
#   Debian: apt-get install librsvg2-bin imagemagick icnsutils
# Run from anywhere; output is byte-identical on repeated runs.
set -eu

cd "$(dirname "$0")"

for tool in rsvg-convert png2icns; do
    command -v "$tool" >/dev/null 2>&1 || { echo "render.sh: $tool not found" >&2; exit 1; }
done
if command -v magick >/dev/null 2>&1; then IM=magick; else IM=convert; fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

# Master drawing for 32 px and up; 16 px has its own hand-tuned drawing.
render() { # svg size out
    rsvg-convert --format=png --width="$2" --height="$2" --keep-aspect-ratio "$1" --output "$3"
}

render quorix-16.svg 16  16x16.png
render quorix.svg    22  22x22.png
render quorix.svg    24  24x24.png
render quorix.svg    32  32x32.png
render quorix.svg    48  48x48.png
render quorix.svg    64  64x64.png
render quorix.svg    128 128x128.png
render quorix.svg    256 128x128@2x.png
render quorix.svg    512 "$tmp/512.png"

# Windows icon: 16/32/48 as 32-bit bitmaps, 256 as PNG (the encoder picks).
$IM 16x16.png 32x32.png 48x48.png 128x128@2x.png -strip icon.ico

# macOS icon: is32/s8mk, il32/l8mk, it32/t8mk, ic08, ic09.
rm -f icon.icns
png2icns icon.icns 16x16.png 32x32.png 128x128.png 128x128@2x.png "$tmp/512.png" >/dev/null
