# Shared by the web end-to-end test and the web bench (sourced, not run): playwright-core in the
# web build's folder, and a work folder and a served page that go away on exit.
# Expects $web (the web build folder); sets CHOMPSTOP_NODE_MODULES, $work and cleans up $server_pid.
if [[ ! -d "$web/node-deps/node_modules/playwright-core" ]]; then
  mkdir -p "$web/node-deps"
  (cd "$web/node-deps" && npm install --no-audit --no-fund --silent playwright-core@1 >/dev/null)
fi
export CHOMPSTOP_NODE_MODULES="$web/node-deps/node_modules"

work=$(mktemp -d)
server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
