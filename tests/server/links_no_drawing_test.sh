#!/usr/bin/env bash
# The service plays replays in the game's simulation and draws nothing: its program loads no
# graphics, window or sound library, and holds none of the code of the drawing libraries.
#   links_no_drawing_test.sh PROGRAM [STATIC_LIBRARY...]
set -euo pipefail
program="$1"
shift
failed=0
if ldd "$program" | grep -Ei 'lib(GLESv2|GL|EGL|glfw|openal)\.so'; then
  echo "$program loads a graphics, window or sound library" >&2
  failed=1
fi
# Functions a drawing library defines (T: its own code, not the inline and template copies every
# object that uses a header carries) must not be in the program.
program_symbols="$(mktemp)"
trap 'rm -f "$program_symbols"' EXIT
nm --defined-only "$program" | awk '$2 == "T" || $2 == "t" { print $3 }' | sort -u >"$program_symbols"
for library in "$@"; do
  shared="$(nm --defined-only "$library" 2>/dev/null | awk '$2 == "T" { print $3 }' | sort -u | comm -12 - "$program_symbols")"
  if [[ -n "$shared" ]]; then
    echo "$program holds code of $library:" >&2
    echo "$shared" | head -5 | c++filt >&2
    failed=1
  fi
done
((failed == 0)) && echo "$program links no drawing library"
exit "$failed"
