#!/usr/bin/env bash
# The layers of src/ and the order they build on each other:
#   platform -> gamedata -> save -> galaxy, players, ships -> app -> gui, cli
# An include of a project header may only run down this order (or stay in its own layer);
# the core (everything below gui and cli) includes no Qt header. Prints each include that
# breaks the order, with its file and line, and fails when there is one.
#   check_layers.sh [SRC_DIR]
set -euo pipefail
src=${1:-$(dirname "$0")/../../src}
cd "$src"

rank() {
  case $1 in
    platform) echo 0 ;;
    gamedata) echo 1 ;;
    save) echo 2 ;;
    galaxy | players | ships) echo 3 ;;
    app) echo 4 ;;
    gui | cli) echo 5 ;;
    *) echo -1 ;;
  esac
}

faults=0
# Only the include lines, as FILE:LINE:TEXT.
while IFS=: read -r file n line; do
  layer=${file%%/*}
  own=$(rank "$layer")
  [ "$own" -ge 0 ] || continue
  [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+) ]] || continue
  kind=${BASH_REMATCH[1]}
  target=${BASH_REMATCH[2]}
  if [ "$kind" = '<' ]; then
    if [ "$own" -lt 5 ] && [[ $target =~ ^Q[A-Za-z]*(/|$) ]]; then
      echo "$file:$n: the core includes Qt: <$target>"
      faults=$((faults + 1))
    fi
    continue
  fi
  [[ $target == */* ]] || continue
  to=${target%%/*}
  theirs=$(rank "$to")
  [ "$theirs" -ge 0 ] || continue
  if [ "$theirs" -gt "$own" ] || { [ "$theirs" -eq 5 ] && [ "$to" != "$layer" ]; }; then
    echo "$file:$n: $layer may not include \"$target\""
    faults=$((faults + 1))
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include' . | sed 's#^\./##' | sort)

if [ "$faults" -gt 0 ]; then
  echo "$faults include(s) against the layer order platform -> gamedata -> save -> galaxy, players, ships -> app -> gui, cli"
  exit 1
fi
echo "layers: every include runs down the order"
