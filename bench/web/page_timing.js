// What the web benchmarks share: starting a throttled phone browser, visiting a page until it
// says its first frame is drawn, waiting for the game's worker to keep its build, and medians.
'use strict';
const { launchPhone } = require('../../tests/web/browser');

// Each page says when its first frame was drawn, in ms after navigation.
const gameReady = () => window.chompstop && window.chompstop.firstFrameMs;
const trivialReady = () => window.firstFrameMs || null;

function median(values) {
  const sorted = values.filter((value) => typeof value === 'number' && !Number.isNaN(value)).sort((a, b) => a - b);
  if (!sorted.length) return NaN;
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// A browser start on `profile` with its CPU slowed `throttle` times. The throttle is set on a blank
// page of the same site: set on the browser's first empty tab, it stays with that tab's renderer,
// which the site's page does not load into (a loop measured 1.7 times slower at 4×, not 4.7).
async function start(base, profile, throttle) {
  const browser = await launchPhone({ profile });
  const tab = browser.context.pages()[0] || await browser.context.newPage();
  await tab.goto(base + '/bench-blank.html');
  const session = await browser.context.newCDPSession(tab);
  await session.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  return { ...browser, tab, session };
}

async function visit(tab, url, ready) {
  await tab.goto(url);
  await tab.waitForFunction(ready, null, { timeout: 60000, polling: 10 });
  return tab.evaluate(ready);
}

// The game has kept its build once its worker is active: the cache is opened at the start of the
// install and filled whole during it, so a cache alone may still be half full.
async function waitForKeptBuild(tab) {
  const end = Date.now() + 30000;
  while (!(await tab.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return Boolean(registration && registration.active) && (await caches.keys()).some((key) => key.startsWith('chompstop-'));
  }))) {
    if (Date.now() > end) throw new Error('the worker kept no build');
    await tab.waitForTimeout(50);
  }
}

module.exports = { gameReady, trivialReady, median, start, visit, waitForKeptBuild };
