// A round finished while the service is down waits in the page's storage and reaches the board
// once the service is back: the game is loaded once (so the page starts offline), the service is
// stopped, the attract mode plays one round to its end, the service starts again, and the next
// start sends the waiting score with the scores page, once, and never again after that.
//
// usage: node tests/web/waiting_scores.js SERVER CONFIG DIST DATA_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const { launchPhone } = require('./browser');
const { freePort, serve } = require('./service');

const [server, config, dist, dataDir] = process.argv.slice(2);
if (!dataDir) {
  console.error('usage: node waiting_scores.js SERVER CONFIG DIST DATA_DIR');
  process.exit(2);
}
const readCode = /^read_code *= *(.*)$/m.exec(fs.readFileSync(config, 'utf8'))[1].trim();
// The page is 405 CSS px wide on a 1080-wide design.
const at = (x, y) => [x * 405 / 1080, y * 405 / 1080];

async function waitForLine(log, pattern, timeout) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const line = log.find((text) => pattern.test(text));
    if (line) return line;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`no console line like ${pattern} in ${timeout} ms; last lines:\n${log.slice(-10).join('\n')}`);
}

// Where the game draws the element of that name, in the page's CSS pixels: its middle.
async function middleOf(page, name) {
  const found = await page.evaluate((wanted) => window.Module.chompstopElementBox(wanted), name);
  assert(found, 'nothing named ' + name + ' on the screen');
  return [found.left + found.width / 2, found.top + found.height / 2];
}

async function firstFrame(page) {
  await page.waitForFunction(() => window.chompstop && window.chompstop.firstFrameMs !== null, null, { timeout: 30000 });
}

// Opens the scores page from the menu; a tap made while the menu is still fading in is tried again.
async function openScores(page, log) {
  const end = Date.now() + 15000;
  while (!log.some((line) => /Game data loaded!/.test(line))) {
    assert(Date.now() < end, 'the scores page did not open: ' + log.slice(-10).join('\n'));
    await page.touchscreen.tap(...await middleOf(page, 'Scores'));
    await page.waitForTimeout(500);
  }
}

async function main() {
  const started = Date.now();
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  // The round is the attract mode's on a seed and faster than real time, dealt by no board, which
  // a verified board does not rank: the board here is an open one, which keeps it as its record.
  const extraArgs = ['--board-mode', 'open'];
  let stop = await serve({ server, config, dist, dataDir, port, extraArgs });
  const { context, close } = await launchPhone();
  try {
    const page = context.pages()[0] || await context.newPage();
    const log = [];
    page.on('console', (message) => log.push(message.text()));
    // The round goes as its record (a POST to /replay/); a service that does not take rounds
    // answers that with 404 and gets the bare score (/add/). `adds` holds every answer to either.
    const isScore = (url) => url.includes('/add/') || url.includes('/replay/');
    const adds = [];
    page.on('response', (response) => {
      if (isScore(response.url())) adds.push(response.status());
    });
    page.on('requestfailed', (request) => {
      if (isScore(request.url())) adds.push('failed');
    });
    await page.goto(base + '/');
    await firstFrame(page);
    await page.evaluate(() => navigator.serviceWorker.ready);

    await stop();
    await page.goto(base + '/?autoplay=11&rounds=1&steps=20');
    const report = JSON.parse(await waitForLine(log, /^\{"round":1,/, 120000));
    await waitForLine(log, /Autoplay moment: finished/, 120000);
    await page.waitForFunction(() => window.Module.chompstopStorageSettled(), null, { timeout: 30000 });
    assert(log.some((line) => /Error uploading/.test(line)), 'the upload did not fail with the service stopped');
    assert(!adds.includes(200), 'an add was answered with the service stopped');

    stop = await serve({ server, config, dist, dataDir, port, extraArgs });
    adds.length = 0;
    log.length = 0;
    await page.goto(base + '/');
    await firstFrame(page);
    await openScores(page, log);
    const sent = Date.now() + 20000;
    while (!adds.includes(200)) {
      assert(Date.now() < sent, 'the waiting score was not sent: ' + adds.join(', ') + '\n' + log.slice(-10).join('\n'));
      await page.waitForTimeout(100);
    }
    const board = await (await fetch(`${base}/lb/${readCode}/pipe/`)).text();
    assert(board.split('\n').includes('N/A|' + report.score), `the board has no N/A|${report.score}:\n${board}`);

    // The next start finds nothing waiting (once the list's new state is in IndexedDB; a page
    // closed before that sends the score again, and the service's round id keeps it once).
    await page.waitForFunction(() => window.Module.chompstopStorageSettled(), null, { timeout: 30000 });
    log.length = 0;
    await page.goto(base + '/');
    await firstFrame(page);
    await openScores(page, log);
    await page.waitForTimeout(1500);
    assert.deepStrictEqual(adds.filter((status) => status === 200), [200],
                           'the waiting score was not sent exactly once: ' + adds.join(', '));
    console.log(`web waiting scores: passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } finally {
    await close();
    await stop();
  }
}

main().catch((error) => {
  console.error('web waiting scores: FAILED\n' + (error && error.stack || error));
  process.exit(1);
});
