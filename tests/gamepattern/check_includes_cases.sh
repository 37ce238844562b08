#!/usr/bin/env bash
# The include check on a game folder made for each case: check_includes_cases.sh <check-includes.sh>
# Each case is one file of the game (path and content); the check must pass or fail as the table says.
set -uo pipefail
check=$1
ROOT=$(cd "$(dirname "$check")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expect | file in the game | its text
cases=(
  'pass|main.cpp|#include <quarrin/dib_obj.h>\n#include <telbor/tree.h>\n#include <gamekit/game_title.h>\n#include <windows.h>\n#include <vector>\n#include <string.h>\n#include "scenes/scene.h"'
  'pass|scenes/scene.cpp|#include "scene.h"\n#include "../main.h"'
  'pass|content/gen.cpp|#include <kvd_writer.h>\n#include "kvd_adpcm.h"\n#include "maps.h"\n#include <cstdio>'
  'fail|main.cpp|#include "../../platform/src/screen.h"'
  'fail|main.cpp|#include <screen.h>'
  'fail|main.cpp|#include "trace.h"'
  'fail|main.cpp|#include <pixel_span.h>'
  'fail|main.cpp|#include <vt/headless.h>'
  'fail|main.cpp|#include <nubrane/scene.h>'
  'fail|main.cpp|#include "../other/pieces.h"'
  'fail|main.cpp|#include "/usr/include/stdio.h"'
  'fail|main.cpp|#include <kvd_writer.h>'
  'pass|scenes/level.h|#include <kvd/format.h>'
  'pass|content/gen.cpp|#include "../scenes/scene.h"'
  'fail|content/gen.cpp|#include <quarrin/res_file.h>'
  'fail|scenes/deep/piece.h|#  include <quarrin/../../res_mgr.h>'
)

failures=0
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r expect file text <<<"$c"
  n=$((n + 1))
  game=$work/case$n/games/probe
  mkdir -p "$game/scenes" "$game/content" "$work/case$n/games/other"
  : >"$game/main.h"
  : >"$game/scenes/scene.h"
  : >"$game/content/maps.h"
  : >"$work/case$n/games/other/pieces.h"
  mkdir -p "$(dirname "$game/$file")"
  printf '%b\n' "$text" >"$game/$file"
  if out=$(bash "$check" --game "$game" 2>&1); then got=pass; else got=fail; fi
  if [ "$got" != "$expect" ]; then
    echo "case $n ($file: $(printf '%b' "$text" | head -n 1)...): expected $expect, got $got"
    echo "$out"
    failures=$((failures + 1))
  fi
done

# Include directories, from a build's compile commands: a public root passes,
# a private folder of the platform fails, the build folder passes.
for c in "pass|$ROOT/graphics/include" "fail|$ROOT/platform/src" "pass|@BUILD@/generated" "fail|$ROOT/graphics"; do
  IFS='|' read -r expect dir <<<"$c"
  n=$((n + 1))
  game=$work/case$n/games/probe
  build=$work/case$n/build
  mkdir -p "$game" "$build"
  dir=${dir/@BUILD@/$build}
  echo '#include <windows.h>' >"$game/main.cpp"
  cat >"$build/compile_commands.json" <<JSON
[
{
  "directory": "$build",
  "command": "/usr/bin/c++ -I$game -I $dir -isystem /usr/include/SDL2 -o main.o -c $game/main.cpp",
  "file": "$game/main.cpp",
  "output": "main.o"
}
]
JSON
  if out=$(bash "$check" --game "$game" --build "$build" 2>&1); then got=pass; else got=fail; fi
  if [ "$got" != "$expect" ]; then
    echo "case $n (include directory $dir): expected $expect, got $got"
    echo "$out"
    failures=$((failures + 1))
  fi
done

echo "$n cases, $failures wrong"
[ $failures -eq 0 ]
