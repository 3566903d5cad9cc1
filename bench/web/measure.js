// The web build's figures, in one run:
//   download   every file the page fetches, as bytes on the wire: raw, gzip -9 and brotli
//   first frame  navigation to the first drawn frame, against a trivial page that draws one
//              WebGL frame, both served by the same service in the same browser; median of runs
//   heap       the WebAssembly memory and the JavaScript heap in use after the menu has run a while
//   longest frame  after the first frame, during the menu's first three seconds (sounds made,
//              every picture drawn): the longest wait for a frame (end of one drawn frame to the
//              end of the next, the browser's drawing included) and the longest step of the
//              game's own frame, as the page reports them; medians of runs
//
// usage: node bench/web/measure.js BASE_URL DIST_DIR [RUNS]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { launchPhone } = require('../../tests/web/browser');

const [baseUrl, dist, runsText] = process.argv.slice(2);
const runs = Number(runsText || 7);

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function firstFrame(url, ready) {
  const { context, close } = await launchPhone();
  try {
    const page = context.pages()[0] || await context.newPage();
    const requested = [];
    page.on('request', (request) => requested.push(request.url()));
    await page.goto(url);
    await page.waitForFunction(ready, null, { timeout: 30000 });
    const ms = await page.evaluate(ready);
    let heap = null, longestFrame = null;
    if (url.includes('index')) {
      await page.waitForTimeout(3000);
      longestFrame = await page.evaluate(() => ({ wait: window.chompstop.longestFrameMs, work: window.chompstop.longestFrameWorkMs }));
      const session = await context.newCDPSession(page);
      const usage = await session.send('Runtime.getHeapUsage');
      const wasm = await page.evaluate(() => window.Module.HEAP8.length);
      heap = { wasm, js: usage.usedSize };
    }
    return { ms, heap, requested, longestFrame };
  } finally {
    await close();
  }
}

async function main() {
  const game = [], trivial = [], longest = [], work = [];
  let heap = null, requested = [];
  for (let run = 0; run < runs; ++run) {
    const a = await firstFrame(baseUrl + '/bench-trivial.html', () => window.firstFrameMs || null);
    trivial.push(a.ms);
    const b = await firstFrame(baseUrl + '/index.html', () => window.chompstop && window.chompstop.firstFrameMs);
    game.push(b.ms);
    longest.push(b.longestFrame.wait);
    work.push(b.longestFrame.work);
    heap = b.heap;
    requested = b.requested;
  }
  const files = [...new Set(requested.map((url) => new URL(url).pathname))]
    .map((name) => (name === '/' ? '/index.html' : name))
    .filter((name) => fs.existsSync(path.join(dist, name)));
  let raw = 0, gzip = 0, brotli = 0;
  const rows = files.map((name) => {
    const bytes = fs.readFileSync(path.join(dist, name));
    const g = zlib.gzipSync(bytes, { level: 9 }).length;
    const b = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    raw += bytes.length; gzip += g; brotli += b;
    return `  ${name.padEnd(18)} ${String(bytes.length).padStart(8)} ${String(g).padStart(8)} ${String(b).padStart(8)}`;
  });
  const kb = (n) => (n / 1024).toFixed(0) + ' KB';
  console.log('download (bytes)        raw     gzip   brotli');
  rows.forEach((row) => console.log(row));
  console.log(`  total              ${kb(raw).padStart(8)} ${kb(gzip).padStart(8)} ${kb(brotli).padStart(8)}`);
  const g = median(game), t = median(trivial);
  console.log(`first frame: game ${g.toFixed(0)} ms, trivial canvas page ${t.toFixed(0)} ms, ratio ${(g / t).toFixed(2)} (median of ${runs})`);
  // The same comparison run by run: the yardstick varies from one browser start to the next
  // (its first WebGL context waits for the GPU side to come up), and each pair shares a start time.
  const pairs = game.map((ms, run) => ms / trivial[run]);
  console.log(`first frame per run: ratio ${median(pairs).toFixed(2)} (median of ${runs} pairs, ` +
    `${Math.min(...pairs).toFixed(2)} to ${Math.max(...pairs).toFixed(2)})`);
  const range = (values) => `${Math.min(...values).toFixed(1)} to ${Math.max(...values).toFixed(1)}`;
  console.log(`longest frame after the first: wait ${median(longest).toFixed(1)} ms (${range(longest)}), ` +
    `game's own step ${median(work).toFixed(1)} ms (${range(work)}) (medians of ${runs})`);
  console.log(`heap: WebAssembly memory ${kb(heap.wasm)}, JavaScript heap in use ${kb(heap.js)}`);
  console.log(JSON.stringify({ download_raw: raw, download_gzip: gzip, download_brotli: brotli,
    first_frame_ms: g, trivial_first_frame_ms: t, first_frame_ratio: g / t, first_frame_pair_ratio: median(pairs), wasm_heap: heap.wasm, js_heap: heap.js,
    longest_frame_ms: median(longest), longest_frame_step_ms: median(work) }));
}

main().catch((error) => { console.error(error); process.exit(1); });
