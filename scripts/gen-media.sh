#!/usr/bin/env bash
# Generates the media files the tests, the benchmarks and the demo play.
# Nothing here is committed: every file is made from ffmpeg's synthetic
# sources, so the whole set can be rebuilt on any machine with ffmpeg.
#
#   scripts/gen-media.sh OUTDIR              all files (tests, benchmarks, demo)
#   scripts/gen-media.sh --demo-only OUTDIR  only OUTDIR/demo.mp4
#
# Idempotent: OUTDIR/.stamp holds a hash of this script; when it matches and
# every file is present, nothing is redone. Edit this script and the next run
# regenerates everything.
set -euo pipefail

me=${0##*/}
usage() { echo "usage: $me [--demo-only] OUTDIR" >&2; exit 2; }

demo_only=0
case "${1:-}" in
  --demo-only) demo_only=1; shift ;;
  -h|--help) usage ;;
esac
[ $# -eq 1 ] || usage
out=$1

if ! command -v ffmpeg >/dev/null 2>&1; then
  echo "$me: ffmpeg is not installed; run scripts/install-deps.sh (Debian package 'ffmpeg')" >&2
  exit 1
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)

# Two build trees may share one media directory: one generator at a time.
exec 9>"$out/.lock"
flock 9

# The files every full run leaves behind. The stamp is only trusted when
# they all exist.
files=(
  clip.mp4 quadrants.mp4 wide.mp4 clip.webm clip.mpg audio.ogg audio.mp3
  video_only.mp4 long.mp4 hd1080.mp4 multi_audio.mkv
  pcm_u8_mono.wav pcm_s16_stereo.wav pcm_s24_stereo.wav pcm_s32_stereo.wav
  pcm_f32_stereo.wav pcm_s16_6ch.wav
  truncated.mp4 truncated_tail.mp4 truncated_noindex.mp4
  not_media.mp4 empty.mp4 garbage.avi demo.mp4
)
files+=(rotated.mp4)
# Subtitle tracks and MPEG transport streams.
files+=(subtitles.mkv subtitles.mp4 clip.ts)
# The container and codec matrix.
files+=(m_h264_8bit.mp4 m_h264_10bit.mkv m_hevc.mp4 m_av1.webm m_vp8.webm m_vp9.webm
  m_theora.ogv m_mpeg2.mpg m_mpegts.ts m_mjpeg.avi m_prores.mov m_wmv.wmv
  m_flac.mkv m_ac3_51.mkv m_fragmented.mp4 m_ntsc_2997.mp4 m_odd_vp9.webm
  m_odd_h264.mp4 m_anamorphic.mp4 m_rotated.mp4)
# Alternative streams: three audio languages and a subtitle track.
files+=(streams.mkv)
have_mp3=0
encoders=$(ffmpeg -hide_banner -encoders 2>/dev/null || true)
if grep -q " libmp3lame " <<<"$encoders"; then
  have_mp3=1
fi

hash=$( { sha256sum < "${BASH_SOURCE[0]}"; ffmpeg -version | sed -n 1p; } | sha256sum | cut -d' ' -f1)

all_present() {
  local f
  for f in "$@"; do
    [ "$f" = audio.mp3 ] && [ $have_mp3 -eq 0 ] && continue
    [ -e "$out/$f" ] || return 1
  done
}
stamp_matches() { [ -f "$out/$1" ] && [ "$(cat "$out/$1")" = "$hash" ]; }

if stamp_matches .stamp && all_present "${files[@]}"; then
  echo "$me: media in $out are up to date"
  exit 0
fi
if [ $demo_only -eq 1 ] && { stamp_matches .stamp || stamp_matches .demo-stamp; } && all_present demo.mp4; then
  echo "$me: $out/demo.mp4 is up to date"
  exit 0
fi

work="$out/.partial"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

ff() { ffmpeg -hide_banner -nostdin -loglevel error -y "$@"; }

# Moves a finished file from the work directory into place and reports it.
done_file() {
  mv -f "$work/$1" "$out/$1"
  printf '%s: made %-22s %8d bytes\n' "$me" "$1" "$(stat -c %s "$out/$1")"
}

# Common encoder settings. Small clips use ultrafast with a keyframe every
# second so that seeks land close to their target.
x264=(-c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25)
# SD pictures are tagged BT.601 so every decoder converts colours the same way.
bt601=(-colorspace smpte170m -color_primaries smpte170m -color_trc smpte170m -color_range tv)
aac=(-c:a aac -b:a 96k -ac 2)

testsrc() { echo "testsrc=size=${1}:rate=${2}:duration=${3}"; }
sine() { echo "sine=frequency=${1}:sample_rate=48000:duration=${2}"; }

# Four solid quadrants: red, green / blue, white. Edges fall on even pixels
# so 4:2:0 chroma never straddles two colours.
quadrants() {
  local w=$1 h=$2 rate=$3 dur=$4 hw=$(( $1 / 2 )) hh=$(( $2 / 2 ))
  echo "color=c=white:size=${w}x${h}:rate=${rate}:duration=${dur},format=yuv420p,\
drawbox=x=0:y=0:w=${hw}:h=${hh}:color=0xFF0000:t=fill,\
drawbox=x=${hw}:y=0:w=${hw}:h=${hh}:color=0x00FF00:t=fill,\
drawbox=x=0:y=${hh}:w=${hw}:h=${hh}:color=0x0000FF:t=fill"
}

make_demo() {
  # 20 s, 1280x720: a zooming fractal with a title and a gentle arpeggio over
  # a slow chord progression (C, Am, F, G).
  local font="" text=""
  for f in /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
           /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf; do
    [ -f "$f" ] && { font=$f; break; }
  done
  if [ -n "$font" ]; then
    text=",drawtext=fontfile=${font}:text='Lumivista demo':fontsize=72:fontcolor=white:\
borderw=3:bordercolor=black@0.6:x=(w-text_w)/2:y=h-text_h-60,\
drawtext=fontfile=${font}:text='%{pts\\:hms}':fontsize=28:fontcolor=white@0.8:x=w-text_w-30:y=30"
  fi
  # Arpeggio: one note every 0.4 s from a pentatonic pattern (semitones
  # above C4), each with a short attack and a decay that ends at silence.
  local n='mod(floor(t/0.4),8)'
  local k="if(eq($n,0),0,if(eq($n,1),4,if(eq($n,2),7,if(eq($n,3),12,if(eq($n,4),9,if(eq($n,5),7,if(eq($n,6),4,2)))))))"
  local m='mod(t,0.4)'
  local env="min(1,$m/0.01)*exp(-6*$m)*(1-$m/0.4)"
  local lead="0.25*$env*sin(2*PI*261.63*pow(2,($k)/12)*t)"
  # Pad: root and fifth, chord changes every 3.2 s with soft edges.
  local c='mod(floor(t/3.2),4)'
  local r="if(eq($c,0),0,if(eq($c,1),-3,if(eq($c,2),-7,-5)))"
  local pm='mod(t,3.2)'
  local penv="min(1,min($pm/0.3,(3.2-$pm)/0.3))"
  local root="130.81*pow(2,($r)/12)"
  local pad="$penv*(0.12*sin(2*PI*$root*t)+0.06*sin(2*PI*$root*1.5*t)+0.04*sin(2*PI*$root*2*t))"
  ff -f lavfi -i "mandelbrot=size=1280x720:rate=25:maxiter=256${text},trim=duration=20" \
     -f lavfi -i "aevalsrc='$lead+$pad|0.8*($lead)+1.1*($pad)':sample_rate=48000:duration=20" \
     -c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p -g 50 -c:a aac -b:a 128k \
     -movflags +faststart -t 20 "$work/demo.mp4"
  done_file demo.mp4
}

if [ $demo_only -eq 1 ]; then
  make_demo
  echo "$hash" > "$out/.demo-stamp"
  exit 0
fi

rm -f "$out/.stamp"

# --- Main clips ------------------------------------------------------------
# clip.mp4: exactly 100 frames / 4.0 s, index at the front (+faststart) so a
# truncated copy still carries it.
ff -f lavfi -i "$(testsrc 320x240 25 4)" -f lavfi -i "$(sine 440 4)" \
   "${x264[@]}" "${bt601[@]}" "${aac[@]}" -movflags +faststart "$work/clip.mp4"
done_file clip.mp4

ff -f lavfi -i "$(quadrants 320 240 25 4)" -f lavfi -i "$(sine 440 4)" \
   "${x264[@]}" -qp 4 "${bt601[@]}" "${aac[@]}" -movflags +faststart "$work/quadrants.mp4"
done_file quadrants.mp4

ff -f lavfi -i "$(quadrants 640 272 25 2)" \
   "${x264[@]}" -qp 4 "${bt601[@]}" -an -movflags +faststart "$work/wide.mp4"
done_file wide.mp4

ff -f lavfi -i "$(testsrc 320x240 25 3)" -f lavfi -i "$(sine 440 3)" \
   -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -b:v 300k -pix_fmt yuv420p -g 25 \
   -c:a libopus -b:a 64k -ac 2 "$work/clip.webm"
done_file clip.webm

ff -f lavfi -i "$(testsrc 320x240 25 3)" -f lavfi -i "$(sine 440 3)" \
   -c:v mpeg2video -q:v 3 -g 12 -pix_fmt yuv420p -c:a mp2 -b:a 192k -ac 2 \
   -f vob "$work/clip.mpg"
done_file clip.mpg

ff -f lavfi -i "$(sine 440 3)" -ac 2 -c:a libvorbis -q:a 3 "$work/audio.ogg"
done_file audio.ogg

if [ $have_mp3 -eq 1 ]; then
  ff -f lavfi -i "$(sine 440 3)" -ac 2 -c:a libmp3lame -b:a 128k "$work/audio.mp3"
  done_file audio.mp3
else
  echo "$me: no MP3 encoder in this ffmpeg; audio.mp3 not made"
fi

ff -f lavfi -i "$(testsrc 320x240 25 3)" "${x264[@]}" "${bt601[@]}" -an \
   -movflags +faststart "$work/video_only.mp4"
done_file video_only.mp4

# long.mp4 must read 90.5 s. 90.5 s is not a whole number of 25 fps frames,
# so the picture stops after 2262 frames (90.48 s) and the sound runs exactly
# 90.5 s; the container reports the longer of the two.
ff -f lavfi -i "$(testsrc 320x240 25 90.48)" -f lavfi -i "$(sine 440 90.5)" \
   -c:v libx264 -preset ultrafast -pix_fmt yuv420p -crf 45 -g 250 "${bt601[@]}" \
   -c:a aac -b:a 24k -movflags +faststart "$work/long.mp4"
done_file long.mp4

ff -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=10" -f lavfi -i "$(sine 440 10)" \
   -c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p -g 60 \
   -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv \
   "${aac[@]}" -movflags +faststart "$work/hd1080.mp4"
done_file hd1080.mp4

ff -f lavfi -i "$(testsrc 320x240 25 3)" \
   -f lavfi -i "$(sine 440 3)" -f lavfi -i "$(sine 660 3)" -f lavfi -i "$(sine 880 3)" \
   -map 0:v -map 1:a -map 2:a -map 3:a "${x264[@]}" "${bt601[@]}" "${aac[@]}" \
   -metadata:s:a:0 language=eng -metadata:s:a:0 title=English \
   -metadata:s:a:1 language=fra -metadata:s:a:1 title=Français \
   -metadata:s:a:2 language=deu -metadata:s:a:2 title=Deutsch \
   -disposition:a:0 default -disposition:a:1 0 -disposition:a:2 0 \
   "$work/multi_audio.mkv"
done_file multi_audio.mkv

# --- PCM WAVs, 1 s at 48 kHz ----------------------------------------------
for spec in u8:pcm_u8:1:mono s16:pcm_s16le:2:stereo s24:pcm_s24le:2:stereo \
            s32:pcm_s32le:2:stereo f32:pcm_f32le:2:stereo; do
  IFS=: read -r tag codec ch name <<<"$spec"
  ff -f lavfi -i "$(sine 440 1)" -ac "$ch" -c:a "$codec" "$work/pcm_${tag}_${name}.wav"
  done_file "pcm_${tag}_${name}.wav"
done
# Six channels (5.1), a different tone on each so a mix-up is audible.
ff -f lavfi -i "aevalsrc='0.5*sin(2*PI*440*t)|0.5*sin(2*PI*550*t)|0.5*sin(2*PI*660*t)|0.5*sin(2*PI*110*t)|0.5*sin(2*PI*770*t)|0.5*sin(2*PI*880*t)':channel_layout=5.1:sample_rate=48000:duration=1" \
   -c:a pcm_s16le "$work/pcm_s16_6ch.wav"
done_file pcm_s16_6ch.wav

# --- Bad inputs -----------------------------------------------------------
size=$(stat -c %s "$out/clip.mp4")
head -c $(( size * 40 / 100 )) "$out/clip.mp4" > "$work/truncated.mp4"
done_file truncated.mp4
head -c $(( size * 70 / 100 )) "$out/clip.mp4" > "$work/truncated_tail.mp4"
done_file truncated_tail.mp4
# Same cut, but the index sits at the end of the file, so it is lost.
ff -f lavfi -i "$(testsrc 320x240 25 4)" -f lavfi -i "$(sine 440 4)" \
   "${x264[@]}" "${aac[@]}" "$work/clip_moov_at_end.mp4"
size=$(stat -c %s "$work/clip_moov_at_end.mp4")
head -c $(( size * 70 / 100 )) "$work/clip_moov_at_end.mp4" > "$work/truncated_noindex.mp4"
rm -f "$work/clip_moov_at_end.mp4"
done_file truncated_noindex.mp4

printf 'This is a plain text file, not a media file.\nIt only carries an .mp4 name.\n' \
  > "$work/not_media.mp4"
done_file not_media.mp4
: > "$work/empty.mp4"
done_file empty.mp4
# 64 KiB of noise from a fixed seed (same bytes on every run).
ff -f lavfi -i "anoisesrc=seed=20240611:color=white:amplitude=1:sample_rate=8000" \
   -t 8.192 -ac 1 -f u8 "$work/garbage.avi"
done_file garbage.avi

# --- Rotated video ----------------------------------------------------------
# rotated.mp4: the 320x240 quadrants stored landscape with the display
# matrix a phone writes for a portrait recording (turn 90 degrees clockwise
# to show: ffprobe "rotation of -90.00 degrees", GStreamer
# image-orientation=rotate-90). Shown right it is 240x320 with blue, red on
# top and white, green below. ffmpeg 5 sets the matrix from the "rotate" tag
# (counter-clockwise degrees, so 270); ffmpeg 6 and later from the input
# option -display_rotation (counter-clockwise, so -90).
ff -f lavfi -i "$(quadrants 320 240 25 3)" -f lavfi -i "$(sine 440 3)" \
   "${x264[@]}" -qp 4 "${bt601[@]}" "${aac[@]}" -movflags +faststart "$work/upright.mp4"
if grep -q -- "-display_rotation" <<<"$(ffmpeg -hide_banner -h full 2>/dev/null || true)"; then
  ff -display_rotation:v:0 -90 -i "$work/upright.mp4" -c copy -movflags +faststart "$work/rotated.mp4"
else
  ff -i "$work/upright.mp4" -c copy -metadata:s:v:0 rotate=270 -movflags +faststart "$work/rotated.mp4"
fi
rm -f "$work/upright.mp4"
if ! grep -q "rotation of -90" <<<"$(ffprobe -hide_banner "$work/rotated.mp4" 2>&1 || true)"; then
  echo "$me: rotated.mp4 carries no 90-degree display matrix" >&2
  exit 1
fi
done_file rotated.mp4

# --- Subtitle tracks and MPEG transport streams ----------------------------
# The test clip with a text track: SRT in Matroska, mov_text in MP4.
cat > "$work/subtitles.srt" <<'SRT'
1
00:00:00,500 --> 00:00:01,500
First line

2
00:00:02,000 --> 00:00:03,000
Second line
SRT
ff -i "$out/clip.mp4" -i "$work/subtitles.srt" -map 0 -map 1 -c:v copy -c:a copy -c:s srt \
   "$work/subtitles.mkv"
done_file subtitles.mkv
ff -i "$out/clip.mp4" -i "$work/subtitles.srt" -map 0 -map 1 -c:v copy -c:a copy -c:s mov_text \
   "$work/subtitles.mp4"
done_file subtitles.mp4
rm -f "$work/subtitles.srt"
# An MPEG transport stream as ffmpeg writes it: its time stamps start well
# above zero, as broadcast recordings do.
ff -i "$out/clip.mp4" -c:v copy -c:a copy -f mpegts "$work/clip.ts"
done_file clip.ts
# --- Container and codec matrix -------------------------------------------
# Two-second quadrant clips (red, green / blue, white) from other encoders
# and muxers than the main clips, small so the whole set takes seconds. The
# matrix test checks length, size, audio format and picture of each.
quad=(-f lavfi -i "$(quadrants 176 144 25 2)")
tone() { echo "sine=frequency=440:sample_rate=${1}:duration=2"; }
a48=(-f lavfi -i "$(tone 48000)")
# matrix NAME ENCODER-ARGS...: one clip, inputs and codecs in the arguments.
matrix() { local name=$1; shift; ff "$@" -t 2 "$work/$name"; done_file "$name"; }
matrix m_h264_8bit.mp4 "${quad[@]}" "${a48[@]}" "${x264[@]}" -crf 18 "${bt601[@]}" "${aac[@]}"
matrix m_h264_10bit.mkv "${quad[@]}" "${a48[@]}" -c:v libx264 -preset ultrafast -crf 18 \
  -pix_fmt yuv420p10le "${bt601[@]}" "${aac[@]}"
matrix m_hevc.mp4 "${quad[@]}" "${a48[@]}" -c:v libx265 -preset ultrafast -crf 20 \
  -x265-params log-level=error -tag:v hvc1 "${bt601[@]}" "${aac[@]}"
matrix m_av1.webm "${quad[@]}" "${a48[@]}" -c:v libaom-av1 -cpu-used 8 -row-mt 1 -crf 30 \
  -b:v 0 -g 25 "${bt601[@]}" -c:a libopus -b:a 64k -ac 2
matrix m_vp8.webm "${quad[@]}" -f lavfi -i "$(tone 44100)" -c:v libvpx -deadline realtime \
  -cpu-used 8 -b:v 400k -g 25 -c:a libvorbis -q:a 3 -ac 2
matrix m_vp9.webm "${quad[@]}" "${a48[@]}" -c:v libvpx-vp9 -deadline realtime -cpu-used 8 \
  -b:v 400k -g 25 -c:a libopus -b:a 64k -ac 1
matrix m_theora.ogv "${quad[@]}" "${a48[@]}" -c:v libtheora -q:v 8 -g 25 \
  -c:a libvorbis -q:a 3 -ac 2
matrix m_mpeg2.mpg "${quad[@]}" "${a48[@]}" -c:v mpeg2video -q:v 2 -g 12 -c:a mp2 -b:a 192k \
  -ac 2 -f vob
matrix m_mpegts.ts "${quad[@]}" "${a48[@]}" "${x264[@]}" -crf 18 "${bt601[@]}" \
  -c:a ac3 -b:a 192k -ac 2 -f mpegts
matrix m_mjpeg.avi "${quad[@]}" -f lavfi -i "$(tone 22050)" -c:v mjpeg -q:v 2 \
  -pix_fmt yuvj420p -c:a pcm_s16le -ac 1
matrix m_prores.mov "${quad[@]}" "${a48[@]}" -c:v prores_ks -profile:v 0 -pix_fmt yuv422p10le \
  -c:a pcm_s24le -ac 2
matrix m_wmv.wmv "${quad[@]}" -f lavfi -i "$(tone 44100)" -c:v wmv2 -q:v 2 -g 25 \
  -c:a wmav2 -b:a 128k -ac 2
matrix m_flac.mkv "${quad[@]}" -f lavfi -i "$(tone 44100)" "${x264[@]}" -crf 18 "${bt601[@]}" \
  -c:a flac -sample_fmt s16 -ac 2
matrix m_ac3_51.mkv "${quad[@]}" -f lavfi \
  -i "aevalsrc='0.3*sin(2*PI*440*t)|0.3*sin(2*PI*550*t)|0.3*sin(2*PI*660*t)|0.3*sin(2*PI*110*t)|0.3*sin(2*PI*770*t)|0.3*sin(2*PI*880*t)':channel_layout=5.1:sample_rate=48000:duration=2" \
  "${x264[@]}" -crf 18 "${bt601[@]}" -c:a ac3 -b:a 384k
matrix m_fragmented.mp4 "${quad[@]}" "${a48[@]}" "${x264[@]}" -crf 18 "${bt601[@]}" "${aac[@]}" \
  -movflags frag_keyframe+empty_moov+default_base_moof
matrix m_ntsc_2997.mp4 -f lavfi -i "$(quadrants 176 144 30000/1001 2.002)" "${a48[@]}" \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 30 -crf 18 "${bt601[@]}" "${aac[@]}"
# Odd sizes: drawn in RGB (4:2:0 drawing rounds to even sizes), VP9 keeps
# 175x99 in 4:2:0; H.264 4:2:0 needs even sizes, so an uneven 250x138.
matrix m_odd_vp9.webm -f lavfi -i "$(quadrants 175 99 25 2 | sed s/format=yuv420p/format=rgb24/)" \
  "${a48[@]}" -pix_fmt yuv420p -c:v libvpx-vp9 \
  -deadline realtime -cpu-used 8 -b:v 400k -g 25 -c:a libopus -b:a 64k -ac 2
matrix m_odd_h264.mp4 -f lavfi -i "$(quadrants 250 138 25 2)" "${a48[@]}" "${x264[@]}" -crf 18 \
  "${bt601[@]}" "${aac[@]}"
# 176x144 stored, shown 16:9 (256x144): pixels 16:11 wide.
matrix m_anamorphic.mp4 "${quad[@]}" "${a48[@]}" -vf setsar=16/11 "${x264[@]}" -crf 18 \
  "${bt601[@]}" "${aac[@]}"
# A phone's portrait clip: stored landscape, tagged to be turned 90 degrees
# clockwise. (This ffmpeg's rotate tag counts counter-clockwise; GStreamer
# reads the result as image-orientation rotate-90.)
ff "${quad[@]}" "${a48[@]}" "${x264[@]}" -crf 18 "${bt601[@]}" "${aac[@]}" -t 2 \
   "$work/m_unrotated.mp4"
matrix m_rotated.mp4 -i "$work/m_unrotated.mp4" -c copy -metadata:s:v:0 rotate=270
rm -f "$work/m_unrotated.mp4"

# --- Alternative streams --------------------------------------------------
# A plain dark-blue picture (so drawn subtitles stand out), three audio
# languages each with its own tone (440, 660, 880 Hz) and an English
# subtitle track that is not selected by default, with a cue every half
# second (a track switched on shows its next cue).
for i in $(seq 0 15); do
  printf '%d\n00:00:%02d,%03d --> 00:00:%02d,%03d\nSUBTITLE TEXT %d\n\n' $((i + 1)) \
    $((i / 2)) $((i % 2 * 500)) $(((i + 1) / 2)) $(((i + 1) % 2 * 500)) $((i + 1))
done > "$work/streams.srt"
ff -f lavfi -i "color=c=0x000040:size=320x240:rate=25:duration=8" \
   -f lavfi -i "$(sine 440 8)" -f lavfi -i "$(sine 660 8)" -f lavfi -i "$(sine 880 8)" \
   -i "$work/streams.srt" \
   -map 0:v -map 1:a -map 2:a -map 3:a -map 4:s "${x264[@]}" "${bt601[@]}" "${aac[@]}" -c:s srt \
   -metadata:s:a:0 language=eng -metadata:s:a:0 title=English \
   -metadata:s:a:1 language=fra -metadata:s:a:1 title=Français \
   -metadata:s:a:2 language=deu -metadata:s:a:2 title=Deutsch \
   -metadata:s:s:0 language=eng -metadata:s:s:0 title="English subtitles" \
   -disposition:a:0 default -disposition:a:1 0 -disposition:a:2 0 -disposition:s:0 0 \
   "$work/streams.mkv"
done_file streams.mkv
rm -f "$work/streams.srt"

# --- Demo -----------------------------------------------------------------
make_demo

echo "$hash" > "$out/.stamp"
echo "$me: all media in $out"
