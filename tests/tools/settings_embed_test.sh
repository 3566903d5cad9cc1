#!/usr/bin/env bash
# The build reads the settings files it compiles in with the game's and the service's reader
# (settings_check): a mistake stops it, named by file and line. The compact text the game carries
# keeps every setting on its line, so the game names the file's line too.
#   settings_embed_test.sh SETTINGS_CHECK EMBED_TEXT_PY PYTHON REPOSITORY
set -euo pipefail
check="$1" embed="$2" python="$3" root="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$check" "$root"/config/*.conf

expect_refused() {
  local text="$1" said="$2"
  printf '%b' "$text" >"$work/bad.conf"
  if "$check" "$work/bad.conf" 2>"$work/said"; then
    echo "settings_check took: $text" >&2
    exit 1
  fi
  grep -qxF "$work/bad.conf:$said" "$work/said" || { echo "expected \"$said\", got: $(cat "$work/said")" >&2; exit 1; }
}
expect_refused '# a comment\n\nport=1\nport 2\n' '4: expected key=value'
expect_refused 'port=1\n# again\nport=2\n' '3: "port" is given twice (first on line 1)'

printf '# heading\n  # indented\nport = 1\n\nread_code=abc\n' >"$work/good.conf"
printf 'R"x_(@TEXT@)x_"\n' >"$work/template.in"
"$python" "$embed" "$work/template.in" "$work/out.h" "TEXT=$work/good.conf"
printf 'R"x_(\n\nport = 1\n\nread_code=abc\n)x_"\n' >"$work/expected.h"
cmp "$work/out.h" "$work/expected.h" || { echo "the compact text moved a setting off its line:" >&2; cat "$work/out.h" >&2; exit 1; }
echo "settings files are checked and embedded line for line"
