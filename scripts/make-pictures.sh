#!/usr/bin/env bash
# Makes the README's pictures (docs/pictures/) from the games' own end-to-end
# runs: builds the games docs/pictures/pictures.txt names, runs their e2e tests
# and copies the shots the list names. The "pictures" test fails when a
# committed picture no longer matches the shot the build draws; this script is
# how they are brought up to date.
#   make-pictures.sh [build folder]    (default: build)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build=$src/$build
list=$src/docs/pictures/pictures.txt
jobs=${JOBS:-$(nproc)}

# The list: picture, game, shot of the game's e2e run; '#' starts a comment.
games=()
while read -r picture game shot rest; do
  [ -z "${picture:-}" ] || [[ $picture = \#* ]] && continue
  if [ -z "${shot:-}" ] || [ -n "${rest:-}" ]; then
    echo "$list: \"$picture $game $shot $rest\" is no line of three words (picture, game, shot)" >&2
    exit 1
  fi
  [[ " ${games[*]} " = *" $game "* ]] || games+=("$game")
done <"$list"
if [ ${#games[@]} -eq 0 ]; then
  echo "$list names no picture" >&2
  exit 1
fi

cmake -S "$src" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$jobs" --target "${games[@]}"
pattern=$(IFS='|'; echo "^(${games[*]})_e2e\$")
(cd "$build" && VANTOREL_BACKEND=headless ctest -j "$jobs" -R "$pattern" --output-on-failure)

while read -r picture game shot rest; do
  [ -z "${picture:-}" ] || [[ $picture = \#* ]] && continue
  from=$build/games/$game/${game}_e2e/$shot
  if [ ! -f "$from" ]; then
    echo "$game's end-to-end run took no shot $shot (see games/$game/e2e/script.txt)" >&2
    exit 1
  fi
  cp "$from" "$src/docs/pictures/$picture"
  echo "docs/pictures/$picture: $game's $shot"
done <"$list"
