// The web build's figures, in one run, at 1× and at 4× CPU (Chromium's throttle), each beside the
// same figure of a trivial WebGL page served alike and measured in the same run:
//   download     the first visit's files as the service sends them: raw, gzip and brotli (each
//                file asked for with that encoding; the build's precompressed copies)
//   first frame  navigation to the first drawn frame on a first visit (a fresh browser profile);
//                medians of runs, and the median of the run-by-run ratios
//   second visit a new start of the same browser profile: the game from its worker's cache, the
//                trivial page from the browser's
//   floor        the same two visits of a page that only compiles the game's program as it
//                streams and then draws the trivial page's frame: the browser's own share of the
//                game's start, which no change to the game can take away
//   frame gaps   the longest wait between two drawn frames after the first, until 10 s after
//                navigation (the browser's drawing included), and the longest step of the game's
//                own frame, as the pages report them
//   heap         the WebAssembly memory and the JavaScript heap in use, 10 s in at 1×
//   Lighthouse   (when given) mobile, simulated 4× CPU and slow 4G: Total Blocking Time, Max
//                Potential FID, Speed Index, First Contentful Paint, script boot-up and main-thread
//                work, medians of its runs, and the audits that fail
//
// usage: node bench/web/measure.js SERVER CONFIG SITE_DIR DATA_DIR [RUNS [REPORT_FILE [LIGHTHOUSE [LIGHTHOUSE_RUNS]]]]
//   SITE_DIR is the published build (tools/web/build.sh) with bench/web/trivial.html,
//   bench/web/floor.html and bench/web/blank.html beside it as bench-trivial.html,
//   bench-floor.html and bench-blank.html. REPORT_FILE gets
//   the figures as a Markdown fragment. LIGHTHOUSE is the lighthouse command to run, if any.
// Benchmarks report; nothing here fails on a figure.
'use strict';
const fs = require('fs');
const os = require('os');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');
const { arguments_ } = require('../../tests/web/browser');
const { gameReady, trivialReady, median, start, visit, waitForKeptBuild } = require('./page_timing');
const { freePort, serve } = require('../../tests/web/service');

const [server, config, dist, dataDir, runsText, reportFile, lighthouse, lighthouseRunsText] = process.argv.slice(2);
const runs = Number(runsText || 10);
const lighthouseRuns = Number(lighthouseRunsText || 3);
const throttles = [1, 4];
const gapWindowMs = 10000;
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

// Until `gapWindowMs` after navigation: the page keeps its longest waits meanwhile.
async function waitForWindow(tab) {
  const left = gapWindowMs - await tab.evaluate(() => performance.now());
  if (left > 0) await tab.waitForTimeout(left);
}

// One run at one throttle: each page's first visit on a fresh profile, then its second visit on
// that profile in a new browser start.
async function measureRun(base, throttle) {
  const floorPage = '/bench-floor.html?wasm=' + fs.readdirSync(dist).find((name) => /^chompstop\.[0-9a-f]{16}\.wasm$/.test(name));
  const profiles = [0, 1, 2].map(() => fs.mkdtempSync(path.join(os.tmpdir(), 'chompstop-chromium-')));
  const figures = { throttle };
  try {
    let browser = await start(base, profiles[0], throttle);
    try {
      figures.trivial = await visit(browser.tab, base + '/bench-trivial.html', trivialReady);
      await waitForWindow(browser.tab);
      figures.trivialGap = await browser.tab.evaluate(() => window.longestFrameMs);
    } finally {
      await browser.close();
    }
    browser = await start(base, profiles[2], throttle);
    try {
      figures.floor = await visit(browser.tab, base + floorPage, trivialReady);
    } finally {
      await browser.close();
    }
    browser = await start(base, profiles[1], throttle);
    try {
      figures.requested = [];
      browser.tab.on('request', (request) => figures.requested.push(request.url()));
      figures.game = await visit(browser.tab, base + '/index.html', gameReady);
      await waitForWindow(browser.tab);
      Object.assign(figures, await browser.tab.evaluate(() => ({
        gameGap: window.chompstop.longestFrameMs, gameGapFrame: window.chompstop.longestFrameNumber,
        gameStep: window.chompstop.longestFrameWorkMs, gameStepFrame: window.chompstop.longestFrameWorkNumber })));
      const usage = await browser.session.send('Runtime.getHeapUsage');
      figures.heap = { wasm: await browser.tab.evaluate(() => window.Module.HEAP8.length), js: usage.usedSize };
      await waitForKeptBuild(browser.tab);
    } finally {
      await browser.close();
    }
    for (const [index, page, ready, key] of [[0, '/bench-trivial.html', trivialReady, 'trivialSecond'],
      [2, floorPage, trivialReady, 'floorSecond'], [1, '/index.html', gameReady, 'gameSecond']]) {
      browser = await start(base, profiles[index], throttle);
      try {
        figures[key] = await visit(browser.tab, base + page, ready);
      } finally {
        await browser.close();
      }
    }
    return figures;
  } finally {
    profiles.forEach((profile) => fs.rmSync(profile, { recursive: true, force: true }));
  }
}

// Lighthouse's mobile run of one page (its own simulated 4× CPU and slow 4G), `lighthouseRuns`
// times: the figures the issue of a slow start names and every audit that fails.
function lighthouseFigures(url) {
  const results = [];
  for (let run = 0; run < lighthouseRuns; ++run) {
    const flags = ['--headless=new'].concat(arguments_, process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []);
    const output = execFileSync(lighthouse, [url, '--output=json', '--output-path=stdout', '--quiet',
      '--only-categories=performance,accessibility,best-practices,seo', '--chrome-flags=' + flags.join(' ')],
    { env: { ...process.env, CHROME_PATH: process.env.CHROME_PATH || '/usr/bin/chromium' }, maxBuffer: 1 << 28 });
    const report = JSON.parse(output.toString());
    // An audit with nothing to count (no long task blocks the trivial page) has no figure: 0.
    const value = (id) => (report.audits[id] && report.audits[id].numericValue) || 0;
    results.push({
      tbt: value('total-blocking-time'), fid: value('max-potential-fid'), speedIndex: value('speed-index'),
      fcp: value('first-contentful-paint'), bootup: value('bootup-time'), mainThread: value('mainthread-work-breakdown'),
      failed: Object.values(report.audits).filter((audit) => audit.score !== null && audit.score < 0.9 &&
        ['binary', 'numeric'].includes(audit.scoreDisplayMode) && !audit.id.startsWith('largest-contentful'))
        .map((audit) => audit.id),
      blocking: ((report.audits['render-blocking-resources'] || {}).details || { items: [] }).items
        .map((item) => item.url.replace(/^.*\//, '').replace(/\.[0-9a-f]{16}\./, '.')),
    });
  }
  const figures = {};
  for (const key of ['tbt', 'fid', 'speedIndex', 'fcp', 'bootup', 'mainThread']) figures[key] = median(results.map((result) => result[key]));
  // An audit counts as failing when it fails in most runs.
  const counts = new Map();
  results.forEach((result) => result.failed.forEach((id) => counts.set(id, (counts.get(id) || 0) + 1)));
  figures.failed = [...counts.entries()].filter(([, count]) => count * 2 > results.length).map(([id]) => id).sort();
  figures.blocking = [...new Set(results.flatMap((result) => result.blocking))];
  return figures;
}

async function download(base, requested) {
  // The first visit's files: what the page asked for, and the worker with what it keeps.
  const worker = fs.readFileSync(path.join(dist, 'sw.js'), 'utf8');
  const kept = JSON.parse(/const build = (\{.*\});/.exec(worker)[1]).files;
  const files = [...new Set(requested.filter((url) => url.startsWith(base)).map((url) => new URL(url).pathname)
    .map((name) => (name === '/' ? '/index.html' : name)).concat(['/sw.js'], kept.map((name) => '/' + name)))]
    .filter((name) => !name.startsWith('/bench-') && fs.existsSync(path.join(dist, name)));
  const rows = [];
  const total = { raw: 0, gzip: 0, brotli: 0 };
  for (const name of files) {
    const row = { name: name.replace(/\.[0-9a-f]{16}\./, '.').slice(1), raw: await servedBytes(base + name, 'identity'),
      gzip: await servedBytes(base + name, 'gzip'), brotli: await servedBytes(base + name, 'br') };
    for (const key of ['raw', 'gzip', 'brotli']) total[key] += row[key];
    rows.push(row);
  }
  return { rows, total };
}

function loadAverage() { return os.loadavg()[0].toFixed(1); }

const ms = (value) => (Number.isNaN(value) ? 'n/a' : `${value.toFixed(0)} ms`);
const ratio = (value) => (Number.isFinite(value) ? value.toFixed(2) : 'n/a');
const downloadLimitBytes = 260 * 1024;

async function main() {
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const stop = await serve({ server, config, dist, dataDir, port });
  const loadBefore = loadAverage();
  const began = new Date();
  try {
    const byThrottle = new Map(throttles.map((throttle) => [throttle, []]));
    // The throttles take turns run by run, so that a change in the machine's load meets both.
    for (let run = 0; run < runs; ++run) {
      for (const throttle of throttles) byThrottle.get(throttle).push(await measureRun(base, throttle));
      console.error(`run ${run + 1} of ${runs} done`);
    }
    const loadAfter = loadAverage();
    const quiet = byThrottle.get(1);
    const sizes = await download(base, quiet[quiet.length - 1].requested);
    const lighthouseResult = lighthouse ? {
      game: lighthouseFigures(base + '/index.html'), trivial: lighthouseFigures(base + '/bench-trivial.html') } : null;

    const rows = [];
    const figure = (runsAt, gameKey, trivialKey) => {
      const game = median(runsAt.map((run) => run[gameKey]));
      const trivial = median(runsAt.map((run) => run[trivialKey]));
      const pairs = median(runsAt.map((run) => run[gameKey] / run[trivialKey]));
      return { game, trivial, ratio: game / trivial, pairs, max: Math.max(...runsAt.map((run) => run[gameKey])),
        trivialMax: Math.max(...runsAt.map((run) => run[trivialKey])) };
    };
    const results = {};
    for (const throttle of throttles) {
      const at = byThrottle.get(throttle);
      results[throttle] = { first: figure(at, 'game', 'trivial'), second: figure(at, 'gameSecond', 'trivialSecond'),
        floorFirst: figure(at, 'game', 'floor'), floorSecond: figure(at, 'gameSecond', 'floorSecond'),
        gap: figure(at, 'gameGap', 'trivialGap'), step: median(at.map((run) => run.gameStep)),
        stepMax: Math.max(...at.map((run) => run.gameStep)),
        stepFrames: at.map((run) => run.gameStepFrame), gapFrames: at.map((run) => run.gameGapFrame) };
      const r = results[throttle];
      rows.push([`First frame, first visit, ${throttle}× CPU`, ms(r.first.game), ms(r.first.trivial),
        `${ratio(r.first.ratio)} (${ratio(r.first.pairs)})`]);
      rows.push([`First frame, second visit, ${throttle}× CPU`, ms(r.second.game), ms(r.second.trivial),
        `${ratio(r.second.ratio)} (${ratio(r.second.pairs)})`]);
    }
    for (const throttle of throttles) {
      const r = results[throttle];
      for (const [visitName, key] of [['first', 'floorFirst'], ['second', 'floorSecond']]) {
        rows.push([`First frame, ${visitName} visit, ${throttle}× CPU, against the floor`, ms(r[key].game),
          `the program compiled, one frame: ${ms(r[key].trivial)}`, `${ratio(r[key].ratio)} (${ratio(r[key].pairs)})`]);
      }
    }
    for (const throttle of throttles) {
      const r = results[throttle];
      rows.push([`Longest wait between frames, first 10 s, ${throttle}× CPU`, `${ms(r.gap.game)} (max ${ms(r.gap.max)})`,
        `${ms(r.gap.trivial)} (max ${ms(r.gap.trivialMax)})`, `${ratio(r.gap.ratio)} (${ratio(r.gap.pairs)})`]);
    }
    for (const throttle of throttles) {
      const r = results[throttle];
      rows.push([`Longest game step, first 10 s, ${throttle}× CPU`, `${r.step.toFixed(1)} ms (max ${r.stepMax.toFixed(1)} ms)`,
        'none (no game)', '']);
    }
    const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
    const heap = quiet[quiet.length - 1].heap;
    const lines = [];
    lines.push(`Measured ${began.toISOString().slice(0, 16).replace('T', ' ')} UTC by \`bench/web/run.sh\` on ` +
      `${os.cpus().length} hardware threads, load average ${loadBefore} at the start and ${loadAfter} at the end; ` +
      `headless Chromium with software GL as a phone (405×720, 2 device pixels per CSS pixel), Chromium's CPU throttle ` +
      `for 4×. Each figure is the median of ${runs} browser starts, the trivial WebGL page's beside it from the same ` +
      'run; the ratio is of the medians, and in brackets the median of the run-by-run ratios. The second visit is a ' +
      'new start of the same browser profile: the game from its worker\'s cache, the trivial page from the browser\'s. ' +
      'The floor is a page that compiles the game\'s program as it streams (from the browser\'s cache on the second ' +
      'visit) and then draws the trivial page\'s frame.');
    lines.push('');
    lines.push('| Figure | Game | Trivial page | Ratio |');
    lines.push('|---|---|---|---|');
    rows.forEach((row) => lines.push(`| ${row.join(' | ')} |`));
    lines.push('');
    lines.push(`Download on the first visit, as served: ${kb(sizes.total.raw)} raw, ${kb(sizes.total.gzip)} gzip, ` +
      `${kb(sizes.total.brotli)} brotli (${sizes.total.brotli.toLocaleString('en')} bytes; the limit is ` +
      `${kb(downloadLimitBytes)}, ${(100 * sizes.total.brotli / downloadLimitBytes).toFixed(1)} % of it). ` +
      `Heap 10 s in at 1×: WebAssembly ${kb(heap.wasm)}, JavaScript ${kb(heap.js)}.`);
    lines.push('');
    lines.push('| File | Raw | gzip | brotli |');
    lines.push('|---|---|---|---|');
    sizes.rows.forEach((row) => lines.push(`| ${row.name} | ${row.raw} | ${row.gzip} | ${row.brotli} |`));
    if (lighthouseResult) {
      const { game, trivial } = lighthouseResult;
      lines.push('');
      lines.push(`Lighthouse ${lighthouseVersion()} (mobile: simulated 4× CPU and slow 4G), medians of ${lighthouseRuns} runs per page:`);
      lines.push('');
      lines.push('| Figure | Game | Trivial page | Ratio |');
      lines.push('|---|---|---|---|');
      for (const [name, key] of [['Total Blocking Time', 'tbt'], ['Max Potential FID', 'fid'], ['Speed Index', 'speedIndex'],
        ['First Contentful Paint', 'fcp'], ['Script boot-up', 'bootup'], ['Main-thread work', 'mainThread']]) {
        lines.push(`| ${name} | ${ms(game[key])} | ${ms(trivial[key])} | ${ratio(game[key] / trivial[key])} |`);
      }
      const list = (ids) => (ids.length ? ids.map((id) => `\`${id}\``).join(', ') : 'none');
      lines.push(`| Audits that fail | ${list(game.failed)} | ${list(trivial.failed)} | |`);
      lines.push(`| Render-blocking resources | ${list(game.blocking)} | ${list(trivial.blocking)} | |`);
    }
    const fragment = lines.join('\n') + '\n';
    process.stdout.write(fragment);
    for (const throttle of throttles) {
      console.log(`frames of the longest game step at ${throttle}×: ${results[throttle].stepFrames.join(', ')}; ` +
        `of the longest wait: ${results[throttle].gapFrames.join(', ')}`);
    }
    if (reportFile) fs.writeFileSync(reportFile, fragment);
    // The last line, for bench/run_all.sh's own table: the 1× figures under their old names.
    const one = results[1];
    console.log(JSON.stringify({ download_raw: sizes.total.raw, download_gzip: sizes.total.gzip,
      download_brotli: sizes.total.brotli, first_frame_ms: one.first.game, trivial_first_frame_ms: one.first.trivial,
      first_frame_ratio: one.first.ratio, first_frame_pair_ratio: one.first.pairs, second_visit_ms: one.second.game,
      second_visit_ratio: one.second.ratio, second_visit_pair_ratio: one.second.pairs, wasm_heap: heap.wasm,
      js_heap: heap.js, longest_frame_ms: one.gap.game, longest_frame_step_ms: one.step,
      first_frame_4x_ratio: results[4].first.ratio, second_visit_4x_ratio: results[4].second.ratio,
      longest_frame_4x_ms: results[4].gap.game, longest_frame_step_4x_ms: results[4].step,
      lighthouse: lighthouseResult }));
  } finally {
    await stop();
  }
}

function lighthouseVersion() {
  try {
    return execFileSync(lighthouse, ['--version']).toString().trim();
  } catch (error) {
    return '';
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
