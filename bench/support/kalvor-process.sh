# Shell steps shared by the benchmarks that run kalvor (and its peers) in the test session and
# measure them from outside. Sourced by a run.sh that sets:
#   bench_name  the benchmark's name, for its messages
#   scratch     a scratch folder: each program gets its home in "$scratch/<name>", its log beside
#   frames      the X Damage frame counter (bench/live_media/bench_window_frames)
#   seconds     how long `measure` watches
#   pids        an array; every started process is added to it (for the caller's clean-up)
start() {
  local name=$1; shift
  mkdir -p "$scratch/$name"
  HOME="$scratch/$name" XDG_CONFIG_HOME="$scratch/$name/.config" XDG_DATA_HOME="$scratch/$name/.local/share" \
    XDG_CACHE_HOME="$scratch/$name/.cache" QT_QPA_PLATFORM=xcb "$@" > "$scratch/$name.log" 2>&1 &
  pids+=($!)
  started=$!
}
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
# Per thread of a process: id, CPU nanoseconds and times scheduled (schedstat).
snapshot() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${task##*/}" "$( { tr ' ' '_' < "$task/comm"; } 2>/dev/null)" "$(awk '{print $1, $3}' "$task/schedstat" 2>/dev/null)"
  done
}
# Measures a process for `seconds`: prints "cpu_ns wakeups wall_ns frames threads-that-woke"
# (frames drawn into its windows, seen as X Damage; threads as name:times). A thread that ended
# meanwhile is not counted; one that started counts from zero.
measure() {
  local t0 t1 drawn
  "$frames" "$1" "$seconds" > "$scratch/frames" &
  local counter=$!
  snapshot "$1" > "$scratch/s0"; t0=$(date +%s%N)
  sleep "$seconds"
  snapshot "$1" > "$scratch/s1"; t1=$(date +%s%N)
  wait "$counter" || true
  drawn=$(cut -d' ' -f1 "$scratch/frames"); drawn=${drawn:-0}
  kill -0 "$1" 2>/dev/null || { echo "${bench_name}: pid $1 ended during its measurement"; exit 1; }
  awk -v w=$((t1 - t0)) -v f="$drawn" 'NR == FNR { c[$1] = $3; n[$1] = $4; next }
       NF == 4 { k = $4 - ($1 in n ? n[$1] : 0); tc += $3 - ($1 in c ? c[$1] : 0); tn += k
                 if (k > 0) woke = woke sprintf("%s:%d,", $2, k) }
       END { printf "%.0f %.0f %.0f %d %s\n", tc, tn, w, f, (woke == "" ? "none" : woke) }' "$scratch/s0" "$scratch/s1"
}
wait_for_launch() {
  for _ in $(seq 120); do grep -q "Kalvor launched" "$scratch/$1.log" 2>/dev/null && return; sleep 0.5; done
  echo "${bench_name}: $1 did not launch"; tail -n 20 "$scratch/$1.log"; exit 1
}
hyper_l() { xdotool key ctrl+alt+shift+super+l; }

# A ten-minute tone (a 16-bit mono WAV) with a cover beside it in folder $1, which mpv's MPRIS
# plugin publishes as the track's art.
make_tone() {
  le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
  mkdir -p "$1"
  local rate=8000 data=$((8000 * 2 * 600))
  {
    printf 'RIFF'; le32 $((36 + data)); printf 'WAVEfmt '; le32 16; printf '\x01\x00\x01\x00'; le32 $rate; le32 $((rate * 2))
    printf '\x02\x00\x10\x00data'; le32 $data
    head -c "$data" /dev/zero
  } > "$1/Kalvor Bench Tone.wav"
  convert -size 640x640 gradient:'rgb(40,110,220)-rgb(220,60,40)' "$1/cover.png"
}
