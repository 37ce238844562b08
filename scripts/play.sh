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

# The library's demonstration title, until the games are there to play.
if [ "${game,,}" = "demo" ]; then
  cmake -S "$src" -B "$build" -G "$generator" "$@" >/dev/null
  cmake --build "$build" -j "$jobs" --target telbor_demo
  cd "$build/bin"
  exec ./telbor_demo
fi

ready=()
for g in "${games[@]}"; do
  [ -f "$src/games/${g,,}/CMakeLists.txt" ] && ready+=("$g")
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
cd "$build/bin"
exec "./$chosen"
