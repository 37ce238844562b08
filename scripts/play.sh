#!/usr/bin/env bash
# Runs one game of the pack from the build folder: play.sh <bin folder> <game>.
set -euo pipefail
bin=$1
game=$2
games=(Nubrane Dravolet Merrivane Olsmere Gantrell)

built=()
for g in "${games[@]}"; do
  [ -x "$bin/$g" ] && built+=("$g")
done
if [ ${#built[@]} -eq 0 ]; then
  echo "No game is built yet: the pack's programs are still to come. 'make test' builds and checks what exists."
  exit 0
fi
for g in "${games[@]}"; do
  if [ "${g,,}" = "${game,,}" ]; then
    if [ -x "$bin/$g" ]; then
      cd "$bin"
      exec "./$g"
    fi
    echo "$g is not built yet. Built: ${built[*]}"
    exit 1
  fi
done
echo "Unknown game '$game'. Choose one of: ${games[*]} (for example: make play GAME=${built[0]})"
exit 1
