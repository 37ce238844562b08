#!/usr/bin/env bash
# Who may include what.
#
#   scripts/check-includes.sh [--game DIR]... [--build DIR] [--strict]
#
# Games (every games/*/ folder, or the folders given with --game) must keep to
# the rule, and any break fails the check:
#   - the program's sources include the public headers of gamekit, Telbor and
#     Quarrin (<gamekit/...>, <telbor/...>, <quarrin/...>), the platform's
#     system headers (<windows.h>, <gx.h>, <aygshell.h>, <vt/windows.h>), the
#     format module's little-endian fields (<kvd/format.h>), the standard
#     library, and their own folder's files ("...", never leaving the
#     folder): never another game's files, the platform's test hooks or
#     extensions, or any library's private headers;
#   - the content generator (content/ of the game) includes the resource
#     writer's and the format module's headers, the standard library and its
#     own folder's files;
#   - with --build, the include directories that the build gives each of the
#     game's files (from DIR/compile_commands.json) are the public include roots
#     above, the game's own folder and the build folder.
# The rest of the tree (without --game) is checked for reaches into another
# folder's private files, by relative #include paths and, with --build, by
# include directories (a test compiled with -I platform/src); a game's
# scenes/ folder is open to its own tests (tests/<name>/), fuzz targets
# (fuzz/fuzz_<name>_*) and benchmark (bench/bench_<name>.cpp). Those findings
# are reported only, unless --strict is given.
#
# Exit status 1 when a game breaks the rule (or, with --strict, anything does).
set -uo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
GAMES=()
BUILD=""
STRICT=0
while [ $# -gt 0 ]; do
  case $1 in
    --game) GAMES+=("$(cd "$2" && pwd)") || exit 2; shift 2 ;;
    --build) BUILD=$(cd "$2" && pwd) || exit 2; shift 2 ;;
    --strict) STRICT=1; shift ;;
    -h|--help) sed -n '2,25p' "$0"; exit 0 ;;
    *) echo "check-includes: unknown argument $1" >&2; exit 2 ;;
  esac
done
TREE=1
if [ ${#GAMES[@]} -gt 0 ]; then
  TREE=0
else
  for g in "$ROOT"/games/*/; do
    [ -d "$g" ] && GAMES+=("${g%/}")
  done
fi

# The public include roots.
GAME_ROOTS=("$ROOT/gamekit/include" "$ROOT/framework/include" "$ROOT/graphics/include" "$ROOT/platform/include" "$ROOT/content/format/include")
CONTENT_ROOTS=("$ROOT/content/writer" "$ROOT/content/format/include" "$ROOT/content/generator/include")
PUBLIC_ROOTS=("${GAME_ROOTS[@]}" "${CONTENT_ROOTS[@]}" "$ROOT/tests/support")
# The C headers a game may use (the C++ standard headers have no extension).
C_HEADERS=" assert.h ctype.h errno.h float.h inttypes.h limits.h math.h stdarg.h stdbool.h stddef.h stdint.h
  stdio.h stdlib.h string.h time.h wchar.h "

# NORM: the path $1 with . and .. taken out (no subshell: this runs per line).
norm() {
  local part out=() IFS=/
  read -ra parts <<<"$1"
  for part in "${parts[@]}"; do
    case $part in
      '' | .) ;;
      ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  NORM="/${out[*]}"
}

# under PATH DIR...: PATH is DIR or inside it, for one of the DIRs.
under() {
  local path=$1 dir
  shift
  for dir in "$@"; do
    case $path/ in "$dir"/*) return 0 ;; esac
  done
  return 1
}

rel() { REL=${1#"$ROOT"/}; }

# Every #include of the C/C++ files under the given folders, as
#   file<TAB>line<TAB>< or "<TAB>name
includes() {
  find "$@" \( -name 'build*' -prune \) -o -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.c' -o -name '*.h' \
    -o -name '*.hpp' -o -name '*.inc' \) -print0 2>/dev/null |
    xargs -0 -r awk '
      match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/) {
        s = substr($0, RSTART, RLENGTH); sub(/^[ \t]*#[ \t]*include[ \t]*/, "", s)
        print FILENAME "\t" FNR "\t" substr(s, 1, 1) "\t" substr(s, 2, length(s) - 2)
      }'
}

# Include directories per source file from the build's compile commands:
#   file<TAB>dir
include_dirs() {
  local db=$BUILD/compile_commands.json
  [ -n "$BUILD" ] && [ -f "$db" ] || return 0
  awk '
    /^[ \t]*"command":/ { command = $0 }
    /^[ \t]*"file":/ {
      file = $0; sub(/^[ \t]*"file":[ \t]*"/, "", file); sub(/",?[ \t]*$/, "", file)
      n = split(command, w, /[ \t]+/)
      for (i = 1; i <= n; ++i) {
        d = ""
        if (w[i] ~ /^-I./) d = substr(w[i], 3)
        else if ((w[i] == "-I" || w[i] == "-isystem" || w[i] == "-iquote" || w[i] == "-idirafter") && i < n) d = w[++i]
        if (d != "") print file "\t" d
      }
    }' "$db"
}

game_faults=()
tree_faults=()
game_files=0

# ---- games ----
for game in "${GAMES[@]}"; do
  rel "$game"
  gname=$REL
  while IFS=$'\t' read -r file line kind name; do
    [ -n "$file" ] || continue
    rel "$file"
    if [ "$kind" = '"' ]; then where="$REL:$line: #include \"$name\""; else where="$REL:$line: #include <$name>"; fi
    generator=0
    under "$file" "$game/content" && generator=1
    case $name in
      /*) game_faults+=("$where: an absolute path"); continue ;;
    esac
    if [ "$kind" = '"' ]; then
      found=""
      for candidate in "$(dirname "$file")/$name" "$game/$name"; do
        if [ -f "$candidate" ]; then found=$candidate; break; fi
      done
      if [ -n "$found" ]; then
        norm "$found"
        under "$NORM" "$game" || game_faults+=("$where: not a file of $gname")
        continue
      fi
      # Not a file of the game: judged as if it were in angle brackets.
    fi
    case $name in
      *..*) game_faults+=("$where: leaves its folder by a relative path"); continue ;;
    esac
    if [ $generator -eq 1 ]; then
      ok=0
      for r in "${CONTENT_ROOTS[@]}"; do
        [ -f "$r/$name" ] && ok=1
      done
      case $name in */* | *.*) ;; *) ok=1 ;; esac
      [[ $C_HEADERS == *" $name "* ]] && ok=1
      [ $ok -eq 1 ] ||
        game_faults+=("$where: a content generator includes the resource writer, the format module and the standard library only")
      continue
    fi
    case $name in
      gamekit/* | telbor/* | quarrin/* | kvd/*) ;;
      windows.h | gx.h | aygshell.h | vt/windows.h) ;;
      vt/*) game_faults+=("$where: the platform's own headers (test hooks, extensions) are not for games; use <windows.h>") ;;
      */* | *.*)
        if [[ $C_HEADERS != *" $name "* ]]; then
          game_faults+=("$where: not a public header of gamekit, Telbor, Quarrin or the platform")
        fi
        ;;
      *) ;;  # a standard C++ header
    esac
  done < <(includes "$game")
  game_files=$((game_files + $(find "$game" -type f \( -name '*.cpp' -o -name '*.h' \) | wc -l)))

  declare -A seen=()
  while IFS=$'\t' read -r file dir; do
    [ -n "$file" ] || continue
    norm "$file"
    file=$NORM
    under "$file" "$game" || continue
    norm "$dir"
    dir=$NORM
    under "$dir" "$ROOT" || under "$dir" "$game" || continue  # the system's own folders
    [ -n "$BUILD" ] && under "$dir" "$BUILD" && continue
    under "$dir" "$game" && continue
    if under "$file" "$game/content"; then
      under "$dir" "${CONTENT_ROOTS[@]}" && continue
    else
      under "$dir" "${GAME_ROOTS[@]}" && continue
    fi
    rel "$dir"
    key="$gname|$REL"
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    game_faults+=("$gname: the build gives its files the include directory $REL")
  done < <(include_dirs)
  unset seen
done

# ---- the rest of the tree (report only) ----
UNITS=(platform graphics framework gamekit content tests bench fuzz)
unit_of() {  # UNIT: the top folder of $1 among UNITS, games/<name>, or empty
  local u
  UNIT=""
  if under "$1" "$ROOT/games"; then
    u=${1#"$ROOT"/games/}
    UNIT=games/${u%%/*}
    return
  fi
  for u in "${UNITS[@]}"; do
    if under "$1" "$ROOT/$u"; then UNIT=$u; return; fi
  done
}
if [ $TREE -eq 1 ]; then
  dirs=()
  for u in "${UNITS[@]}"; do
    [ -d "$ROOT/$u" ] && dirs+=("$ROOT/$u")
  done
  while IFS=$'\t' read -r file line kind name; do
    [ -n "$file" ] || continue
    [ "$kind" = '"' ] || continue
    candidate="$(dirname "$file")/$name"
    [ -f "$candidate" ] || continue
    norm "$candidate"
    target=$NORM
    unit_of "$file"
    mine=$UNIT
    unit_of "$target"
    [ "$UNIT" = "$mine" ] && continue
    under "$target" "${PUBLIC_ROOTS[@]}" && continue
    rel "$file"
    from=$REL
    rel "$target"
    tree_faults+=("$from:$line: includes $REL, a private file of ${UNIT:-another folder}")
  done < <(includes "${dirs[@]}")

  declare -A seen=()
  while IFS=$'\t' read -r file dir; do
    [ -n "$file" ] || continue
    norm "$file"
    file=$NORM
    norm "$dir"
    dir=$NORM
    under "$dir" "$ROOT" || continue
    [ -n "$BUILD" ] && under "$dir" "$BUILD" && continue
    unit_of "$file"
    mine=$UNIT
    [ -n "$mine" ] || continue
    [[ $mine == games/* ]] && continue  # checked above, as a game
    # the framework's program sources are compiled into each program, with its folders
    under "$file" "$ROOT/gamekit/program" && continue
    unit_of "$dir"
    [ -n "$UNIT" ] || continue
    [ "$UNIT" = "$mine" ] && continue
    under "$dir" "${PUBLIC_ROOTS[@]}" && continue
    # a game's scenes are what its own tests, fuzz targets and benchmark are built on
    if [[ $UNIT == games/* ]] && [ "$dir" = "$ROOT/$UNIT/scenes" ]; then
      g=${UNIT#games/}
      under "$file" "$ROOT/tests/${g,,}" && continue
      case $file in "$ROOT"/fuzz/fuzz_"${g,,}"_*) continue ;; esac
      case $file in "$ROOT"/bench/bench_"${g,,}".cpp) continue ;; esac
    fi
    rel "$(dirname "$file")"
    from=$REL
    rel "$dir"
    key="$from|$REL"
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    tree_faults+=("$from/: compiled with the include directory $REL, private to $UNIT")
  done < <(include_dirs)
  unset seen
fi

# ---- the report ----
status=0
if [ ${#game_faults[@]} -gt 0 ]; then
  echo "check-includes: games: ${#game_faults[@]} breaks of the include rule:"
  printf '  %s\n' "${game_faults[@]}"
  status=1
else
  echo "check-includes: games: ${#GAMES[@]} folders, $game_files files, within the include rule"
fi
if [ $TREE -eq 1 ]; then
  if [ ${#tree_faults[@]} -gt 0 ]; then
    if [ $STRICT -eq 1 ]; then
      echo "check-includes: tree: ${#tree_faults[@]} reaches into other folders' private files:"
      status=1
    else
      echo "check-includes: tree (report only): ${#tree_faults[@]} reaches into other folders' private files:"
    fi
    printf '  %s\n' "${tree_faults[@]}"
  else
    echo "check-includes: tree: no reach into another folder's private files"
  fi
  [ -n "$BUILD" ] && [ ! -f "$BUILD/compile_commands.json" ] &&
    echo "check-includes: $BUILD/compile_commands.json is missing: include directories not checked"
fi
exit $status
