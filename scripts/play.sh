#!/usr/bin/env bash
# Builds and runs one game of the pack:
#   play.sh <build folder> <game> <jobs> <CMake generator> [CMake arguments...]
# Only the game's program and its content are built (not the tests or the
# benchmarks). A game still to come, or a name that is no game, is answered
# with the games there are and builds nothing; that is no failure of make.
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

# The library's demonstration title.
if [ "${game,,}" = "demo" ]; then
  cmake -S "$src" -B "$build" -G "$generator" "$@" >/dev/null
  cmake --build "$build" -j "$jobs" --target telbor_demo
  run telbor_demo
fi

# A game plays once the README says so ("- **Name** (plays)"); a game whose
# folder is only begun is still to come.
ready=()
for g in "${games[@]}"; do
  [ -f "$src/games/$g/CMakeLists.txt" ] && grep -q "^- \*\*$g\*\* (plays)" "$src/README.md" && ready+=("$g")
done
to_come=()
for g in "${games[@]}"; do
  [[ " ${ready[*]} " != *" $g "* ]] && to_come+=("$g")
done
if [ ${#ready[@]} -eq 0 ]; then
  echo "No game plays yet: the pack's programs are still to come. 'make test' builds and checks what exists;"
  echo "'make play GAME=demo' shows the library's demonstration title; the README shows the other demonstrations."
  exit 0
fi

chosen=""
for g in "${games[@]}"; do
  [ "${g,,}" = "${game,,}" ] && chosen=$g
done
if [ -z "$chosen" ]; then
  echo "There is no game '$game'. Games that play: ${ready[*]}; still to come: ${to_come[*]:-none}."
  echo "For example: make play GAME=${ready[0]} (or GAME=demo for the library's demonstration title)"
  exit 0
fi
if [[ " ${ready[*]} " != *" $chosen "* ]]; then
  echo "$chosen is still to come. Games that play: ${ready[*]} (for example: make play GAME=${ready[0]})"
  exit 0
fi

cmake -S "$src" -B "$build" -G "$generator" "$@" >/dev/null
cmake --build "$build" -j "$jobs" --target "$chosen"
run "$chosen"
