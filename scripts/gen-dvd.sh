#!/usr/bin/env bash
# Generates the DVD-Video folder the DVD tests play: OUTDIR/VIDEO_TS, PAL
# 720x576, 4:3. Nothing here is committed; ffmpeg, spumux and dvdauthor
# (Debian packages ffmpeg and dvdauthor) make every file.
#
#   scripts/gen-dvd.sh OUTDIR
#
# Layout of the disc:
#   first play   jumps to the root menu of title set 1
#   title menu   (VMGM) three buttons, "Title 1" .. "Title 3", stacked
#   root menu    (title set 1) three buttons, "Title 1" .. "Title 3", stacked;
#                up/down move between them, each jumps to its title
#   title 1      3 chapters of 3 s: red 440 Hz, green 550 Hz, blue 660 Hz
#   title 2      1 chapter  of 5 s: yellow 770 Hz
#   title 3      2 chapters of 3 s: magenta 880 Hz, cyan 990 Hz
# Each title returns to the root menu at its end. Button n of both menus
# covers x 100..460, y 100n+40..100n+100 of the 720x576 picture.
#
# Idempotent: OUTDIR/.stamp holds a hash of this script and of ffmpeg's
# version; when it matches and the disc is present, nothing is redone.
set -euo pipefail

me=${0##*/}
[ $# -eq 1 ] || { echo "usage: $me OUTDIR" >&2; exit 2; }
out=$1

for tool in ffmpeg spumux dvdauthor; do
  if ! command -v $tool >/dev/null 2>&1; then
    echo "$me: $tool is not installed; run scripts/install-deps.sh" >&2
    exit 1
  fi
done

mkdir -p "$out"
out=$(cd "$out" && pwd)
exec 9>"$out/.lock"
flock 9

hash=$( { sha256sum < "${BASH_SOURCE[0]}"; ffmpeg -version | sed -n 1p; } | sha256sum | cut -d' ' -f1)
if [ -f "$out/.stamp" ] && [ "$(cat "$out/.stamp")" = "$hash" ] &&
   [ -f "$out/VIDEO_TS/VIDEO_TS.IFO" ]; then
  echo "$me: DVD in $out is up to date"
  exit 0
fi
rm -f "$out/.stamp"

work="$out/.partial"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

ff() { ffmpeg -hide_banner -nostdin -loglevel error -y "$@"; }
dvd_video=(-target pal-dvd -b:v 1500k -maxrate 3000k -aspect 4:3 -ac 2)

font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
# text TEXT SIZE X Y: a drawtext filter, empty without the font.
text() {
  [ -f "$font" ] && echo ",drawtext=fontfile=$font:text='$1':fontsize=$2:fontcolor=white:x=$3:y=$4"
  return 0
}

# chapter FILE COLOUR HZ SECONDS LABEL: one chapter's picture and tone.
chapter() {
  ff -f lavfi -i "color=c=$2:size=720x576:rate=25:duration=$4$(text "$5" 64 60 60)" \
     -f lavfi -i "sine=frequency=$3:sample_rate=48000:duration=$4" \
     "${dvd_video[@]}" "$work/$1"
}

# title N CHAPTER_FILES...: joins the chapters into one programme stream.
title() {
  local n=$1 list="$work/title$1.txt" f
  shift
  : > "$list"
  for f in "$@"; do echo "file '$work/$f'" >> "$list"; done
  ff -f concat -safe 0 -i "$list" -c copy -f dvd "$work/title$n.mpg"
}

chapter t1c1.mpg red 440 3 'Title 1 Chapter 1'
chapter t1c2.mpg green 550 3 'Title 1 Chapter 2'
chapter t1c3.mpg blue 660 3 'Title 1 Chapter 3'
title 1 t1c1.mpg t1c2.mpg t1c3.mpg
chapter t2c1.mpg yellow 770 5 'Title 2 Chapter 1'
title 2 t2c1.mpg
chapter t3c1.mpg magenta 880 3 'Title 3 Chapter 1'
chapter t3c2.mpg cyan 990 3 'Title 3 Chapter 2'
title 3 t3c1.mpg t3c2.mpg

# menu NAME COLOUR HEADING: a one-second still with three button labels and
# the button highlights multiplexed in as a subpicture stream.
menu() {
  local name=$1 labels="" n
  for n in 1 2 3; do labels+=$(text "Title $n" 40 120 $(( 100 * n + 50 ))); done
  ff -f lavfi -i "color=c=$2:size=720x576:rate=25:duration=1$(text "$3" 48 60 40)$labels" \
     -f lavfi -i "anullsrc=r=48000:cl=stereo" -t 1 "${dvd_video[@]}" "$work/$name.mpg"
  (cd "$work" && spumux -s0 buttons.xml < "$name.mpg" > "${name}_buttons.mpg" 2> spumux.log) ||
    { cat "$work/spumux.log" >&2; exit 1; }
}

# Highlight (selected) and select (pressed) pictures: outlines around the
# three button areas on a transparent picture.
boxes=""
for n in 1 2 3; do boxes+=",drawbox=x=100:y=$(( 100 * n + 40 )):w=360:h=60:color=COLOUR:t=4"; done
for pair in yellow:highlight red:select; do
  ff -f lavfi -i "color=c=black@0.0:size=720x576:duration=0.04,format=rgba${boxes//COLOUR/${pair%%:*}}" \
     -frames:v 1 -pix_fmt pal8 "$work/${pair#*:}.png"
done
{
  echo '<subpictures><stream>'
  echo '  <spu start="00:00:00.00" highlight="highlight.png" select="select.png" force="yes">'
  echo '    <button name="b1" x0="100" y0="140" x1="460" y1="200" down="b2"/>'
  echo '    <button name="b2" x0="100" y0="240" x1="460" y1="300" up="b1" down="b3"/>'
  echo '    <button name="b3" x0="100" y0="340" x1="460" y1="400" up="b2"/>'
  echo '  </spu>'
  echo '</stream></subpictures>'
} > "$work/buttons.xml"
menu title_menu 0x502020 'Title menu'
menu root_menu 0x203050 'Root menu'

cat > "$work/dvd.xml" <<XML
<dvdauthor dest="$work/dvd">
  <vmgm>
    <fpc>jump titleset 1 menu;</fpc>
    <menus><pgc entry="title">
      <vob file="$work/title_menu_buttons.mpg" pause="inf"/>
      <button name="b1">jump title 1;</button>
      <button name="b2">jump title 2;</button>
      <button name="b3">jump title 3;</button>
    </pgc></menus>
  </vmgm>
  <titleset>
    <menus><pgc entry="root">
      <vob file="$work/root_menu_buttons.mpg" pause="inf"/>
      <button name="b1">jump title 1;</button>
      <button name="b2">jump title 2;</button>
      <button name="b3">jump title 3;</button>
    </pgc></menus>
    <titles>
      <pgc><vob file="$work/title1.mpg" chapters="0,0:03,0:06"/><post>call menu;</post></pgc>
      <pgc><vob file="$work/title2.mpg" chapters="0"/><post>call menu;</post></pgc>
      <pgc><vob file="$work/title3.mpg" chapters="0,0:03"/><post>call menu;</post></pgc>
    </titles>
  </titleset>
</dvdauthor>
XML
VIDEO_FORMAT=PAL dvdauthor -x "$work/dvd.xml" > "$work/dvdauthor.log" 2>&1 ||
  { cat "$work/dvdauthor.log" >&2; exit 1; }

rm -rf "$out/VIDEO_TS" "$out/AUDIO_TS"
mv "$work/dvd/VIDEO_TS" "$out/VIDEO_TS"
mkdir -p "$out/AUDIO_TS"
echo "$hash" > "$out/.stamp"
echo "$me: made the DVD in $out ($(du -sb "$out/VIDEO_TS" | cut -f1) bytes)"
