#!/usr/bin/env bash
# Wake-ups and processor time of the window and the terminal while the
# shipped world sits on the title screen, waits paused for the first move, and
# plays with no key pressed: per state, the context switches a second of each
# thread (from /proc/PID/task/*/status) and the share of a core the process
# used (from /proc/PID/stat, in clock ticks, so to about 0.1 %).
#
#   bash tools/perf/wakeups.sh [SECONDS] [YEB]
#
# SECONDS per state (default 10); YEB, the program (default the release
# build's). The window runs under Xvfb with SDL's disk audio driver (no sound
# card needed; its thread paces itself as a device's would), the terminal in
# tmux.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
yeb=$(realpath "${2:-build/release/src/yeb}")
data=$(dirname "$yeb")/../share/yeb
[ -d "$data" ] || data=build/release/share/yeb
for tool in Xvfb tmux xdotool; do
  command -v "$tool" >/dev/null || { echo "wakeups.sh: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
cleanup() {
  tmux -L "yeb-wakeups-$$" kill-server 2>/dev/null || true
  [ -n "${window_pid:-}" ] && kill "$window_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One line per thread: its name and its context switches so far.
switches() {
  for task in /proc/"$1"/task/*; do
    local name total
    name=$(cat "$task/comm" 2>/dev/null) || continue
    [ "${task##*/}" = "$1" ] && name=main
    total=$(awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s }' "$task/status" 2>/dev/null) || continue
    echo "${task##*/} $name $total"
  done
}
cpu_ticks() { awk '{ print $14 + $15 }' /proc/"$1"/stat; }

# Prints "total/s (name n, ...) cpu%" over $seconds.
measure() {
  local pid=$1 before after ticks_before ticks_after
  before=$(switches "$pid")
  ticks_before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(switches "$pid")
  ticks_after=$(cpu_ticks "$pid")
  awk -v s="$seconds" -v hz="$(getconf CLK_TCK)" -v t0="$ticks_before" -v t1="$ticks_after" '
    NR == FNR { was[$1] = $3; next }
    { n = ($3 - was[$1]) / s; total += n; if (n >= 0.5) parts = parts sprintf("%s%s %.0f", parts ? ", " : "", $2, n) }
    END { printf "%6.0f/s  %5.2f %%  (%s)\n", total, (t1 - t0) * 100 / hz / s, parts }
  ' <(echo "$before") <(echo "$after")
}

setup_folder() {
  local folder=$work/$1
  mkdir -p "$folder"
  cp "$data"/* "$folder/"
  echo "$folder"
}

echo "program: $yeb"
echo "window (Xvfb, SDL disk audio):"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
folder=$(setup_folder window)
(cd "$folder" && DISPLAY=$display SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
  exec "$yeb" --sdl --folder "$folder" DEMO >/dev/null 2>&1) &
window_pid=$!
sleep 3
window_key() { DISPLAY=$display xdotool search --pid "$window_pid" --onlyvisible windowactivate --sync key "$1" >/dev/null 2>&1 || DISPLAY=$display xdotool key "$1"; }
window_key Escape
sleep 2
printf '  %-8s ' title; measure "$window_pid"
window_key p
sleep 2
printf '  %-8s ' paused; measure "$window_pid"
window_key Right
sleep 2
printf '  %-8s ' playing; measure "$window_pid"
kill "$window_pid" 2>/dev/null || true
wait "$window_pid" 2>/dev/null || true
window_pid=

echo "terminal (tmux):"
folder=$(setup_folder terminal)
socket="yeb-wakeups-$$"
tmux -L "$socket" new-session -d -x 80 -y 25 "cd '$folder' && exec '$yeb' --terminal --folder '$folder' DEMO"
sleep 3
terminal_pid=$(tmux -L "$socket" list-panes -F '#{pane_pid}')
tmux -L "$socket" send-keys Escape
sleep 2
printf '  %-8s ' title; measure "$terminal_pid"
tmux -L "$socket" send-keys p
sleep 2
printf '  %-8s ' paused; measure "$terminal_pid"
tmux -L "$socket" send-keys Right
sleep 2
printf '  %-8s ' playing; measure "$terminal_pid"
