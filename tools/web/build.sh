#!/usr/bin/env bash
# Builds the browser page into build-web/dist: index.html, its manifest and service worker, and
# the program, the page's scripts, style and icons under content-hashed names (chompstop.<hash>.js,
# .wasm, .data, page.<hash>.js, ...), each with brotli and gzip copies. Installs Emscripten and its
# helpers from Debian first when they are missing (tools/packages/web.txt), and the closure
# compiler from npm into BUILD_DIR/closure-compiler.
#
# usage: tools/web/build.sh [BUILD_DIR]        (default: build-web)
#        CHOMPSTOP_LEADERBOARD_CONFIG=/etc/chompstop/leaderboard.conf tools/web/build.sh   (a deployment's codes)
# Serve it with the leaderboard service: build/chompstop-server --web build-web/dist --port 8080
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/build-web}"

missing=()
while read -r package _; do
  [[ -z "$package" || "$package" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done < "$root/tools/packages/web.txt"
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Emscripten's optimiser needs acorn, which Debian installs as a system-wide Node.js module.
acorn_dir=$(dpkg -L node-acorn | grep -m1 -E '/node_modules/acorn$|/nodejs/acorn$' || true)
export NODE_PATH="${acorn_dir:+$(dirname "$acorn_dir"):}/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"

# Emscripten's closure step, which renames and prunes the program's JavaScript, runs the closure
# compiler from npm, at the version and with the dependencies in tools/web/closure-compiler's lock
# file. It is installed again when the lock file changes.
closure="$(realpath -m "$out/closure-compiler")"
if ! cmp -s "$root/tools/web/closure-compiler/package-lock.json" "$closure/package-lock.json" ||
   [[ ! -x "$closure/node_modules/.bin/google-closure-compiler" ]]; then
  mkdir -p "$closure"
  cp "$root/tools/web/closure-compiler/package.json" "$root/tools/web/closure-compiler/package-lock.json" "$closure/"
  (cd "$closure" && npm ci --no-audit --no-fund --loglevel=error) ||
    { echo "Could not install the closure compiler from npm (tools/web/closure-compiler)" >&2; exit 1; }
fi

# CHOMPSTOP_LEADERBOARD_CONFIG names the leaderboard settings a deployment builds the page with
# (the service's own config file); without it, config/leaderboard.conf.
emcmake cmake -S "$root" -B "$out" -DCHOMPSTOP_WEB=ON -DCMAKE_BUILD_TYPE=Release \
  "-DCHOMPSTOP_CLOSURE_COMPILER=$closure/node_modules/.bin/google-closure-compiler" \
  "-DCHOMPSTOP_LEADERBOARD_CONFIG=${CHOMPSTOP_LEADERBOARD_CONFIG:-$root/config/leaderboard.conf}" >/dev/null
cmake --build "$out" -j"$(nproc)"
# The files under content-hashed names, which browsers may keep for good.
python3 "$root/tools/web/publish.py" "$out/site" "$out/dist"
# A brotli and a gzip copy beside each file, kept where they save a twentieth or more (not for the
# icons, already compressed): the leaderboard service sends the one the browser takes.
find "$out/dist" -type f ! -name '*.gz' ! -name '*.br' -print0 | while IFS= read -r -d '' file; do
  gzip -9 -n -k -f "$file"
  brotli -q 11 -k -f "$file"
  size=$(stat -c %s "$file")
  for copy in "$file.gz" "$file.br"; do
    (($(stat -c %s "$copy") * 20 <= size * 19)) || rm "$copy"
  done
done
echo "built $out/dist"
