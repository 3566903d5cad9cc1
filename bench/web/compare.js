// Two builds of the page measured against each other in one run, starts taking turns, so that a
// busy machine's changing load meets both alike: the first frame on a first and on a second visit,
// the longest wait between frames and the game's longest step in the first 10 s, at each throttle,
// with the trivial WebGL page's first visits beside them from the same run.
//
// usage: node bench/web/compare.js SERVER CONFIG SITE_DIR DATA_DIR RUNS BEFORE AFTER [THROTTLES [LIGHTHOUSE]]
//   SITE_DIR holds both builds' dist folders as the subfolders BEFORE and AFTER (each with its own
//   worker and cache, under its own scope), and bench/web/trivial.html and blank.html as
//   bench-trivial.html and bench-blank.html. THROTTLES is a comma-separated list (1,4), or "none"
//   for Lighthouse alone. LIGHTHOUSE is the lighthouse command (bench/web/run.sh installs it
//   beside playwright-core): three rounds of its mobile run of the trivial page and both builds
//   in turn, after the browser starts.
// Benchmarks report; nothing here fails on a figure.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { arguments_ } = require('../../tests/web/browser');
const { gameReady, trivialReady, median, start, visit, waitForKeptBuild } = require('./page_timing');
const { freePort, serve } = require('../../tests/web/service');

const [server, config, dist, dataDir, runsText, before, after, throttlesText, lighthouse] = process.argv.slice(2);
const runs = Number(runsText || 5);
const throttles = throttlesText === 'none' ? [] : (throttlesText || '1,4').split(',').map(Number);
const lighthouseRounds = 3;
const gapWindowMs = 10000;
async function measureGame(base, folder, throttle) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'chompstop-chromium-'));
  try {
    const figures = {};
    let browser = await start(base, profile, throttle);
    try {
      figures.first = await visit(browser.tab, `${base}/${folder}/index.html`, gameReady);
      const left = gapWindowMs - await browser.tab.evaluate(() => performance.now());
      if (left > 0) await browser.tab.waitForTimeout(left);
      Object.assign(figures, await browser.tab.evaluate(() => ({
        gap: window.chompstop.longestFrameMs, step: window.chompstop.longestFrameWorkMs,
        stepFrame: window.chompstop.longestFrameWorkNumber })));
      await waitForKeptBuild(browser.tab);
    } finally {
      await browser.close();
    }
    browser = await start(base, profile, throttle);
    try {
      figures.second = await visit(browser.tab, `${base}/${folder}/index.html`, gameReady);
    } finally {
      await browser.close();
    }
    return figures;
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function measureTrivial(base, throttle) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'chompstop-chromium-'));
  try {
    const browser = await start(base, profile, throttle);
    try {
      return { first: await visit(browser.tab, base + '/bench-trivial.html', trivialReady) };
    } finally {
      await browser.close();
    }
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// One Lighthouse mobile run (its simulated 4× CPU and slow 4G) of a page, as bench/web/measure.js
// runs it.
function lighthouseRun(url) {
  const flags = ['--headless=new'].concat(arguments_, process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []);
  const output = execFileSync(lighthouse, [url, '--output=json', '--output-path=stdout', '--quiet',
    '--only-categories=performance', '--chrome-flags=' + flags.join(' ')],
  { env: { ...process.env, CHROME_PATH: process.env.CHROME_PATH || '/usr/bin/chromium' }, maxBuffer: 1 << 28 });
  const report = JSON.parse(output.toString());
  // An audit with nothing to count (no long task blocks the trivial page) has no figure: 0.
  const value = (id) => (report.audits[id] && report.audits[id].numericValue) || 0;
  return { tbt: value('total-blocking-time'), fid: value('max-potential-fid'), speedIndex: value('speed-index'),
    fcp: value('first-contentful-paint'), mainThread: value('mainthread-work-breakdown') };
}

async function main() {
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const stop = await serve({ server, config, dist, dataDir, port });
  const load = () => os.loadavg()[0].toFixed(1);
  const loadBefore = load();
  try {
    const results = new Map(throttles.map((throttle) => [throttle, { trivial: [], before: [], after: [] }]));
    for (let run = 0; run < runs; ++run) {
      for (const throttle of throttles) {
        const at = results.get(throttle);
        at.trivial.push(await measureTrivial(base, throttle));
        // Which build goes first changes run by run.
        const order = run % 2 ? [['after', after], ['before', before]] : [['before', before], ['after', after]];
        for (const [key, folder] of order) at[key].push(await measureGame(base, folder, throttle));
      }
      console.error(`run ${run + 1} of ${runs} done`);
    }
    const ms = (value) => (Number.isNaN(value) ? 'n/a' : `${value.toFixed(0)} ms`);
    console.log(`${runs} runs, load average ${loadBefore} at the start and ${load()} at the end; medians (max)`);
    console.log('| Figure | Before | After | Trivial page |');
    console.log('|---|---|---|---|');
    for (const throttle of throttles) {
      const at = results.get(throttle);
      const cell = (key, figure) => {
        const values = at[key].map((run) => run[figure]);
        return `${ms(median(values))} (max ${ms(Math.max(...values))})`;
      };
      console.log(`| First frame, first visit, ${throttle}× | ${cell('before', 'first')} | ${cell('after', 'first')} | ${cell('trivial', 'first')} |`);
      console.log(`| First frame, second visit, ${throttle}× | ${cell('before', 'second')} | ${cell('after', 'second')} | |`);
      console.log(`| Longest wait between frames, ${throttle}× | ${cell('before', 'gap')} | ${cell('after', 'gap')} | |`);
      console.log(`| Longest game step, ${throttle}× | ${cell('before', 'step')} | ${cell('after', 'step')} | |`);
      console.log(`| Frames of the longest step, ${throttle}× | ${at.before.map((run) => run.stepFrame).join(', ')} | ` +
        `${at.after.map((run) => run.stepFrame).join(', ')} | |`);
    }
    if (lighthouse) {
      const pages = { trivial: '/bench-trivial.html', before: `/${before}/index.html`, after: `/${after}/index.html` };
      const figures = { trivial: [], before: [], after: [] };
      for (let round = 0; round < lighthouseRounds; ++round)
        for (const key of ['trivial', 'before', 'after']) figures[key].push(lighthouseRun(base + pages[key]));
      console.log(`Lighthouse, ${lighthouseRounds} rounds in turn, load average ${load()} at their end; medians (range)`);
      console.log('| Figure | Before | After | Trivial page |');
      console.log('|---|---|---|---|');
      for (const [name, figure] of [['Total Blocking Time', 'tbt'], ['Max Potential FID', 'fid'], ['Speed Index', 'speedIndex'],
        ['First Contentful Paint', 'fcp'], ['Main-thread work', 'mainThread']]) {
        const cell = (key) => {
          const values = figures[key].map((run) => run[figure]);
          return `${ms(median(values))} (${ms(Math.min(...values))} to ${ms(Math.max(...values))})`;
        };
        console.log(`| ${name} | ${cell('before')} | ${cell('after')} | ${cell('trivial')} |`);
      }
    }
  } finally {
    await stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
