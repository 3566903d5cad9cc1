// The web build's figures, in one run:
//   download     the first visit's files as the service sends them: raw, gzip and brotli (each
//                file asked for with that encoding; the build's precompressed copies)
//   first frame  navigation to the first drawn frame, against a trivial page that draws one
//                WebGL frame, both served by the same service in the same browser; median of runs
//   second visit the game's next start after one visit: a new start of the same browser profile
//                with the service stopped, so the page comes from the worker's cache; against the
//                trivial page's first frame above (also a fresh browser start)
//   heap         the WebAssembly memory and the JavaScript heap in use after the menu has run a while
//   longest frame  after the first frame, during the menu's first three seconds (sounds made,
//                every picture drawn): the longest wait for a frame (end of one drawn frame to the
//                end of the next, the browser's drawing included) and the longest step of the
//                game's own frame, as the page reports them; medians of runs
//
// usage: node bench/web/measure.js SERVER CONFIG SITE_DIR DATA_DIR [RUNS]
//   SITE_DIR is the published build (tools/web/build.sh) with bench/web/trivial.html beside it
//   as bench-trivial.html.
'use strict';
const fs = require('fs');
const os = require('os');
const http = require('http');
const path = require('path');
const { launchPhone } = require('../../tests/web/browser');
const { freePort, serve } = require('../../tests/web/service');

const [server, config, dist, dataDir, runsText] = process.argv.slice(2);
const runs = Number(runsText || 7);
const gameReady = () => window.chompstop && window.chompstop.firstFrameMs;
const trivialReady = () => window.firstFrameMs || null;

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The bytes of a file's body as the service sends it for one Accept-Encoding.
function servedBytes(url, acceptEncoding) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { 'Accept-Encoding': acceptEncoding } }, (response) => {
      let bytes = 0;
      response.on('data', (chunk) => { bytes += chunk.length; });
      response.on('end', () => resolve(bytes));
    }).on('error', reject);
  });
}

async function visit(page, url, ready) {
  await page.goto(url);
  await page.waitForFunction(ready, null, { timeout: 30000 });
  return page.evaluate(ready);
}

// One browser start: the trivial page and the game, each on its first visit.
async function firstVisit(base) {
  const trivial = await (async () => {
    const { context, close } = await launchPhone();
    try {
      return await visit(context.pages()[0] || await context.newPage(), base + '/bench-trivial.html', trivialReady);
    } finally {
      await close();
    }
  })();
  const { context, close } = await launchPhone();
  try {
    const page = context.pages()[0] || await context.newPage();
    const requested = [];
    page.on('request', (request) => requested.push(request.url()));
    const ms = await visit(page, base + '/index.html', gameReady);
    await page.waitForTimeout(3000);
    const longestFrame = await page.evaluate(() => ({ wait: window.chompstop.longestFrameMs, work: window.chompstop.longestFrameWorkMs }));
    const session = await context.newCDPSession(page);
    const usage = await session.send('Runtime.getHeapUsage');
    const wasm = await page.evaluate(() => window.Module.HEAP8.length);
    return { trivial, ms, heap: { wasm, js: usage.usedSize }, requested, longestFrame };
  } finally {
    await close();
  }
}

// Two browser starts on one profile: the game once with the service up, then, the browser
// closed and the service stopped, the game started again from what the first start kept.
async function secondVisit(base, stopService) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'chompstop-chromium-'));
  try {
    const first = await launchPhone({ profile });
    try {
      const page = first.context.pages()[0] || await first.context.newPage();
      await visit(page, base + '/index.html', gameReady);
      // The worker has kept the build once it is active: its cache is opened at the start of its
      // install and filled whole during it, so a cache alone may still be half full (on a busy
      // machine the browser was closed before the install ended, and the second start had nothing).
      const end = Date.now() + 20000;
      while (!(await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return Boolean(registration && registration.active) && (await caches.keys()).some((key) => key.startsWith('chompstop-'));
      }))) {
        if (Date.now() > end) throw new Error('the worker kept no build');
        await page.waitForTimeout(50);
      }
    } finally {
      await first.close();
    }
    await stopService();
    const second = await launchPhone({ profile });
    try {
      return await visit(second.context.pages()[0] || await second.context.newPage(), base + '/index.html', gameReady);
    } finally {
      await second.close();
    }
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const start = () => serve({ server, config, dist, dataDir, port });
  let stop = await start();
  try {
    const game = [], trivial = [], secondGame = [], longest = [], work = [];
    let heap = null, requested = [];
    for (let run = 0; run < runs; ++run) {
      const first = await firstVisit(base);
      trivial.push(first.trivial);
      game.push(first.ms);
      longest.push(first.longestFrame.wait);
      work.push(first.longestFrame.work);
      heap = first.heap;
      requested = first.requested;
      secondGame.push(await secondVisit(base, stop));
      stop = await start();
    }

    // The first visit's files: what the page asked for, and the worker with what it keeps.
    const worker = fs.readFileSync(path.join(dist, 'sw.js'), 'utf8');
    const kept = JSON.parse(/const build = (\{.*\});/.exec(worker)[1]).files;
    const files = [...new Set(requested.filter((url) => url.startsWith(base)).map((url) => new URL(url).pathname)
      .map((name) => (name === '/' ? '/index.html' : name)).concat(['/sw.js'], kept.map((name) => '/' + name)))]
      .filter((name) => fs.existsSync(path.join(dist, name)));
    let raw = 0, gzip = 0, brotli = 0;
    const rows = [];
    for (const name of files) {
      const sizes = [await servedBytes(base + name, 'identity'), await servedBytes(base + name, 'gzip'),
        await servedBytes(base + name, 'br')];
      raw += sizes[0]; gzip += sizes[1]; brotli += sizes[2];
      const shown = name.replace(/\.[0-9a-f]{16}\./, '.');
      rows.push(`  ${shown.padEnd(22)} ${sizes.map((n) => String(n).padStart(8)).join(' ')}`);
    }
    const kb = (n) => (n / 1024).toFixed(0) + ' KB';
    console.log('first visit download, as served (bytes)   raw     gzip   brotli');
    rows.forEach((row) => console.log(row));
    console.log(`  total                  ${kb(raw).padStart(8)} ${kb(gzip).padStart(8)} ${kb(brotli).padStart(8)}`);
    const g = median(game), t = median(trivial);
    console.log(`first frame: game ${g.toFixed(0)} ms, trivial canvas page ${t.toFixed(0)} ms, ratio ${(g / t).toFixed(2)} (median of ${runs})`);
    // The same comparison run by run: the yardstick varies from one browser start to the next
    // (its first WebGL context waits for the GPU side to come up), and each pair shares a start time.
    const pairs = game.map((ms, run) => ms / trivial[run]);
    console.log(`first frame per run: ratio ${median(pairs).toFixed(2)} (median of ${runs} pairs, ` +
      `${Math.min(...pairs).toFixed(2)} to ${Math.max(...pairs).toFixed(2)})`);
    // The next start, as a phone makes it: a fresh browser start, the service out of reach.
    const sg = median(secondGame);
    const secondPairs = secondGame.map((ms, run) => ms / trivial[run]);
    console.log(`second visit, service stopped: game ${sg.toFixed(0)} ms from the worker's cache, ratio ` +
      `${(sg / t).toFixed(2)} to the trivial page; per run ${median(secondPairs).toFixed(2)} (median of ${runs} pairs, ` +
      `${Math.min(...secondPairs).toFixed(2)} to ${Math.max(...secondPairs).toFixed(2)})`);
    const range = (values) => `${Math.min(...values).toFixed(1)} to ${Math.max(...values).toFixed(1)}`;
    console.log(`longest frame after the first: wait ${median(longest).toFixed(1)} ms (${range(longest)}), ` +
      `game's own step ${median(work).toFixed(1)} ms (${range(work)}) (medians of ${runs})`);
    console.log(`heap: WebAssembly memory ${kb(heap.wasm)}, JavaScript heap in use ${kb(heap.js)}`);
    console.log(JSON.stringify({ download_raw: raw, download_gzip: gzip, download_brotli: brotli,
      first_frame_ms: g, trivial_first_frame_ms: t, first_frame_ratio: g / t, first_frame_pair_ratio: median(pairs),
      second_visit_ms: sg, second_visit_ratio: sg / t, second_visit_pair_ratio: median(secondPairs),
      wasm_heap: heap.wasm, js_heap: heap.js, longest_frame_ms: median(longest), longest_frame_step_ms: median(work) }));
  } finally {
    await stop();
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
