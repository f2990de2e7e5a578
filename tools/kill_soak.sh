#!/usr/bin/env bash
# Kills the program again and again while it saves a large world, and checks
# that no kill ever costs a good file or leaves a file behind for long.
#   bash tools/kill_soak.sh [KILLS]    (200 by default)
# Each round starts the headless program on a 101-board world (about 4 MB),
# plays it and saves the game over and over; once it has finished a save, the
# temporary files that earlier, killed rounds left must be gone; then it is
# killed (kill -9 and SIGTERM in turn) at a random moment. The saved game is
# then loaded (a copy of it, in a folder of its own) and must load whole.
# Prints the figures at the end; the exit status is 1 when a check failed.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-200}

bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target yeb make_soak_world >/dev/null
yeb=$PWD/build/release/src/yeb

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
build/release/tools/make_soak_world "$folder"
cd "$folder"
mkdir check
cp SOAK.YEB check/

# Play (a step ends the start pause), then save under the offered name
# SAVED for as long as the round lasts.
{
  printf 'wait 50\nkey p\nwait 100\nkey right\nwait 20\n'
  for _ in $(seq 1 5000); do printf 'key s\nkey enter\nwait 2\n'; done
} >save.txt
# Restore the one saved game there is.
printf 'wait 50\nkey r\nwait 50\nkey enter\nwait 100\n' >restore.txt

temporaries() { find . -maxdepth 1 -name '.*.tmp[0-9]*' -printf '%f\n'; }
inode() { stat -c %i SAVED.SAV 2>/dev/null || echo none; }

interrupted=0
saves=0
checked=0
failed_loads=0
survivors=0
for round in $(seq 1 "$kills"); do
  before=$(temporaries)
  saved_before=$(inode)
  "$yeb" --headless --script save.txt SOAK >/dev/null 2>&1 &
  writer=$!
  # Wait for the round's first finished save: the file is a new one then.
  saved=no
  for _ in $(seq 1 4000); do
    if [ "$(inode)" != "$saved_before" ]; then saved=yes; break; fi
    sleep 0.005
  done
  if [ "$saved" = yes ]; then
    saves=$((saves + 1))
    for name in $before; do
      if [ -e "$name" ]; then
        survivors=$((survivors + 1))
        echo "yeb: $name survived a save" >&2
      fi
    done
  fi
  sleep "$(printf '0.%03d' $((RANDOM % 200)))"
  if [ $((round % 2)) -eq 0 ]; then kill -KILL "$writer"; else kill -TERM "$writer"; fi
  wait "$writer" 2>/dev/null || true
  if temporaries | grep -q "tmp$writer\$"; then interrupted=$((interrupted + 1)); fi

  if [ -e SAVED.SAV ]; then
    cp SAVED.SAV check/SAVED.SAV
    (cd check && "$yeb" --headless --script ../restore.txt --dump restored.txt SOAK >/dev/null 2>&1) || true
    checked=$((checked + 1))
    if ! grep -q "Pausing..." check/restored.txt; then
      failed_loads=$((failed_loads + 1))
      echo "yeb: the saved game of round $round does not load:" >&2
      head -n 25 check/restored.txt >&2
    fi
  fi
done

left_at_end=$(temporaries | wc -l)
# A listing of the folder (the chooser of saved games) removes what is left.
"$yeb" --headless --script restore.txt SOAK >/dev/null 2>&1 || true
left_after_listing=$(temporaries | wc -l)

echo "kills: $kills (kill -9 and SIGTERM in turn)"
echo "kills that interrupted a save (left a temporary file): $interrupted"
echo "saved games checked: $checked, failed to load: $failed_loads"
echo "rounds that finished a save before the kill: $saves; temporary files of earlier rounds that survived it: $survivors"
echo "temporary files left by the last round: $left_at_end; after listing the folder: $left_after_listing"
[ "$failed_loads" -eq 0 ] && [ "$survivors" -eq 0 ] && [ "$left_after_listing" -eq 0 ]
