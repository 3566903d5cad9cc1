// Gives the variables and functions of the program's JavaScript (Emscripten's runtime and the
// page's pre-js code, after the closure step) one- and two-letter names, in place. The closure
// step renames too, but this printer's output and names picked by how often each letter occurs
// compress better: about 700 bytes of brotli on the closure step's output. Every use of a name is
// in this one file (the runtime, the pre-js code and the program's inline JavaScript), so they
// are renamed together; only Module, which the page sets up before this file runs, keeps its
// name. Properties (Module.HEAP8, Module._malloc, ...) and any scope that calls eval are left
// alone, so the program behaves the same.
//
// usage: node tools/web/shorten_names.js FILE.js
// Uses the acorn parser (Debian's node-acorn, on NODE_PATH) and the terser printer that
// Emscripten ships with its optimiser.
'use strict';
const fs = require('fs');
const path = require('path');
const acorn = require('acorn');

const emscriptenRoot = process.env.EMSCRIPTEN_ROOT || '/usr/share/emscripten';
const terser = require(path.join(emscriptenRoot, 'third_party', 'terser', 'terser.js'));

const file = process.argv[2];
if (!file) {
  console.error('usage: node tools/web/shorten_names.js FILE.js');
  process.exit(2);
}
const source = fs.readFileSync(file, 'utf8');
const tree = terser.AST_Node.from_mozilla_ast(acorn.parse(source, { ecmaVersion: 'latest' }));
tree.figure_out_scope({});
tree.compute_char_frequency({});
tree.mangle_names({ toplevel: true, reserved: ['Module'] });
const shortened = tree.print_to_string({});
// The result must still parse: a printer fault stops the build rather than shipping a broken page.
acorn.parse(shortened, { ecmaVersion: 'latest' });
fs.writeFileSync(file, shortened);
