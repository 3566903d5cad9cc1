// The page's sound maker, in a worker of its own: runs the game's sound recipes
// (sound-maker.wasm, game/sound_maker_main.cpp) and sends each clip to the page as it is made,
// the sounds heard first ahead, then { done } with their number, or { error } if it cannot.
'use strict';
(async () => {
  try {
    // Compiled as it downloads; the module asks for nothing from outside that making a clip calls,
    // so anything it names is answered with a failure (and the growth of its memory with nothing:
    // the memory's buffer is read afresh for each clip).
    const module = await WebAssembly.compileStreaming(fetch('sound-maker.wasm'));
    const imports = {};
    for (const wanted of WebAssembly.Module.imports(module)) {
      if (wanted.kind !== 'function') throw new Error('the sound maker asks for a ' + wanted.kind);
      (imports[wanted.module] = imports[wanted.module] || {})[wanted.name] = wanted.name === 'emscripten_notify_memory_growth'
        ? () => {} : () => { throw new Error('the sound maker called ' + wanted.name); };
    }
    const maker = (await WebAssembly.instantiate(module, imports)).exports;
    if (maker._initialize) maker._initialize();
    const count = maker.chompstop_sound_count();
    const decoder = new TextDecoder();
    for (let index = 0; index < count; ++index) {
      const size = maker.chompstop_sound_make(index);
      const memory = new Uint8Array(maker.memory.buffer);
      const name = maker.chompstop_sound_name(index);
      const bytes = memory.slice(maker.chompstop_sound_bytes(), maker.chompstop_sound_bytes() + size);
      postMessage({ name: decoder.decode(memory.subarray(name, memory.indexOf(0, name))), bytes }, [bytes.buffer]);
    }
    postMessage({ done: count });
  } catch (error) {
    postMessage({ error: String(error && error.message || error) });
  }
})();
