#!/usr/bin/env bash
# Builds and runs one game of the pack:
#   play.sh <build folder> <game> <jobs> <CMake generator> [CMake arguments...]
# Only the game's program and its content are built (not the tests or the
# benchmarks); when no game exists yet, nothing is built at all.
set -euo pipefail
build=$1
game=$2
jobs=$3
generator=$4
shift 4
src=$(cd "$(dirname "$0")/.." && pwd)
games=(Nubrane Dravolet Merrivane Olsmere Gantrell)

# Runs a program from the bin folder in a window. Without a display the
# platform would choose its headless backend, where a program with moving
# pieces and no script runs on unseen: say so instead.
run() {
  if [ -z "${VANTOREL_BACKEND:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "'make play' shows the game in a window and needs a display (DISPLAY or WAYLAND_DISPLAY is not set)."
    echo "Without one, run it headless with a script: see 'Running the demonstration programs' in the README."
    exit 1
  fi
  cd "$build/bin"
  exec "./$1"
}

# The library's demonstration title, until the games are there to play.
if [ "${game,,}" = "demo" ]; then
  cmake -S "$src" -B "$build" -G "$generator" "$@" >/dev/null
  cmake --build "$build" -j "$jobs" --target telbor_demo
  run telbor_demo
fi

ready=()
for g in "${games[@]}"; do
  [ -f "$src/games/$g/CMakeLists.txt" ] && ready+=("$g")
done
if [ ${#ready[@]} -eq 0 ]; then
  echo "No game exists yet: the pack's programs are still to come. 'make test' builds and checks what exists;"
  echo "'make play GAME=demo' shows the library's demonstration title; the README shows the other demonstrations."
  exit 0
fi

chosen=""
for g in "${games[@]}"; do
  [ "${g,,}" = "${game,,}" ] && chosen=$g
done
if [ -z "$chosen" ]; then
  echo "Unknown game '$game'. Choose one of: ${games[*]} (for example: make play GAME=${ready[0]})"
  exit 1
fi
if [[ " ${ready[*]} " != *" $chosen "* ]]; then
  echo "$chosen does not exist yet. Ready: ${ready[*]} (for example: make play GAME=${ready[0]})"
  exit 1
fi

cmake -S "$src" -B "$build" -G "$generator" "$@" >/dev/null
cmake --build "$build" -j "$jobs" --target "$chosen"
run "$chosen"
