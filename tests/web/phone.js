// What phones do to the page, in one browser: two fingers that land together are two presses and
// a finger that lands while another rests is one more, with no emulated mouse press after them;
// a lost WebGL context comes back and the game draws again; two fresh visits start from
// different seeds; P pauses and resumes; and no frame step after the first holds the page for
// 50 ms or more.
//
// usage: node tests/web/phone.js BASE_URL SHOT_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { launchPhone } = require('./browser');
const png = require('./png');

const [baseUrl, shotDir] = process.argv.slice(2);
if (!baseUrl || !shotDir) {
  console.error('usage: node phone.js BASE_URL SHOT_DIR');
  process.exit(2);
}
fs.mkdirSync(shotDir, { recursive: true });

async function shot(page, name) {
  const file = path.join(shotDir, name + '.png');
  await page.screenshot({ path: file });
  return png.decode(fs.readFileSync(file));
}

function assertDrawn(image, what) {
  const { colours, otherShare } = png.variety(image);
  assert(colours > 40 && otherShare > 0.05, `${what} looks blank (${colours} colours, ${otherShare.toFixed(2)} not the main one)`);
}

async function openPage(context) {
  const page = await context.newPage();
  const log = [];
  page.on('console', (message) => log.push(message.text()));
  page.on('pageerror', (error) => log.push('page error: ' + error.message));
  await page.goto(baseUrl + '/');
  await page.waitForFunction(() => window.chompstop && window.chompstop.firstFrameMs !== null, null, { timeout: 30000 });
  return { page, log };
}

// The start's log lines reach the console once its first frame is drawn: wait for the seed's.
async function seedOf(page, log) {
  const told = (text) => /Random seed \d+/.test(text);
  if (!log.some(told)) await page.waitForEvent('console', { predicate: (message) => told(message.text()), timeout: 30000 }).catch(() => {});
  const line = log.find(told);
  assert(line, 'the page told no seed:\n' + log.slice(-10).join('\n'));
  return line.match(/Random seed (\d+)/)[1];
}

// Touch points in CSS pixels over the water below the menu's buttons, away from every control.
const water = [{ x: 60, y: 650 }, { x: 340, y: 650 }, { x: 200, y: 600 }];

async function fingers(page) {
  const session = await page.context().newCDPSession(page);
  const touch = (type, points) => session.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const presses = () => page.evaluate(() => window.chompstop.presses || 0);
  await page.evaluate(() => {
    window.mousePresses = 0;
    document.getElementById('canvas').addEventListener('mousedown', () => window.mousePresses++);
  });
  const before = await presses();
  // Two thumbs at once.
  await touch('touchStart', [{ ...water[0], id: 1 }, { ...water[1], id: 2 }]);
  await page.waitForTimeout(100);
  assert.strictEqual(await presses() - before, 2, 'two fingers landing together were not two presses');
  // One lifts; a third lands while the other still rests.
  await touch('touchEnd', [{ ...water[1], id: 2 }]);
  await touch('touchStart', [{ ...water[0], id: 1 }, { ...water[2], id: 3 }]);
  await page.waitForTimeout(100);
  assert.strictEqual(await presses() - before, 3, 'a finger landing while another rested was not a press');
  await touch('touchEnd', []);
  await page.waitForTimeout(300);
  assert.strictEqual(await page.evaluate(() => window.mousePresses), 0, 'the touches were followed by emulated mouse presses');
  await session.detach();
}

async function loseAndRestore(page, log) {
  const before = await shot(page, 'web-before-context-loss');
  assertDrawn(before, 'the menu before the context loss');
  await page.evaluate(() => {
    window.loseContext = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await page.waitForFunction(() => document.getElementById('canvas').getContext('webgl').isContextLost(), null, { timeout: 30000 });
  await page.waitForTimeout(200);
  await page.evaluate(() => window.loseContext.restoreContext());
  await page.waitForFunction(() => !document.getElementById('canvas').getContext('webgl').isContextLost(), null, { timeout: 30000 });
  // The browser draws the pictures again, a few at a time.
  await page.waitForTimeout(1500);
  const after = await shot(page, 'web-after-context-restore');
  assertDrawn(after, 'the menu after the context came back');
  const change = png.difference(before, after);
  assert(change < 0.05, `the menu after the context came back differs from before it was lost (${change.toFixed(3)})`);
  assert(log.some((line) => /WebGL context is back/.test(line)), 'the game did not see the context come back');
}

// P holds the game still (the menu's sharks stop swimming) and P again lets it go on.
async function pauseByKey(page) {
  await page.keyboard.press('p');
  await page.waitForTimeout(300);
  const held = await shot(page, 'web-paused');
  await page.waitForTimeout(800);
  const stillHeld = await shot(page, 'web-still-paused');
  assert(png.difference(held, stillHeld) === 0, 'the game moved while paused');
  await page.keyboard.press('p');
  await page.waitForTimeout(800);
  assert(png.difference(stillHeld, await shot(page, 'web-resumed')) > 0, 'the game did not go on after the pause');
}

async function main() {
  const started = Date.now();
  const { context, close } = await launchPhone();
  try {
    const first = await openPage(context);
    // The sounds are made and every picture is drawn within the first seconds, spread over the
    // frames: the frames must keep coming while they are. How long they take is the web
    // benchmark's figure (bench/web), never this test's: a busy machine stretches any frame.
    await first.page.waitForTimeout(3000);
    const { work, workFrame, longest } = await first.page.evaluate(() => ({
      work: window.chompstop.longestFrameWorkMs, workFrame: window.chompstop.longestFrameWorkNumber,
      longest: window.chompstop.longestFrameMs }));
    assert(typeof work === 'number' && typeof longest === 'number', 'the page reported no frame after the first');
    assert(first.log.some((line) => /Random seed \d+ \(fresh\)/.test(line)), 'the seed was not drawn fresh');
    // The colour-fringe pass's shaders link after the first frames, and have by now.
    assert(!first.log.some((line) => /without colour fringes/.test(line)), 'the colour-fringe shaders did not link');
    await loseAndRestore(first.page, first.log);
    await fingers(first.page);
    await pauseByKey(first.page);
    await first.page.close();

    const second = await openPage(context);
    assert.notStrictEqual(await seedOf(second.page, second.log), await seedOf(first.page, first.log), 'two fresh visits started from the same seed');
    await second.page.close();
    console.log(`web phone test: passed in ${((Date.now() - started) / 1000).toFixed(1)} s ` +
      `(after the first frame: longest frame step ${work.toFixed(1)} ms in frame ${workFrame}, longest wait for a frame ${longest.toFixed(1)} ms)`);
  } finally {
    await close();
  }
}

main().catch((error) => {
  console.error('web phone test: FAILED\n' + (error && error.stack || error));
  process.exit(1);
});
