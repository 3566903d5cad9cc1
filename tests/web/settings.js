// The settings page in the browser: reduced motion starts from prefers-reduced-motion until the
// player chooses; the sound, reduced-motion and vibration switches turned over are still turned
// over after the page is loaded again; the M key flips the sound switch (one setting, not two);
// and the Licences button opens licences.html in a new tab, with the fonts' notice in it. A switch's state is read from what the page shows: its track is green at
// its left end when it is on, and the knob sits there when it is off.
//
// usage: node tests/web/settings.js BASE_URL SHOT_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { launchPhone } = require('./browser');
const png = require('./png');

const [baseUrl, shotDir] = process.argv.slice(2);
if (!baseUrl || !shotDir) {
  console.error('usage: node settings.js BASE_URL SHOT_DIR');
  process.exit(2);
}
fs.mkdirSync(shotDir, { recursive: true });
const scale = 2;
const switches = ['Sound Switch', 'Motion Switch', 'Vibration Switch'];

const box = (page, name) => page.evaluate((wanted) => window.Module.chompstopElementBox(wanted), name);

async function waitForBox(page, name, timeout = 5000) {
  const end = Date.now() + timeout;
  for (;;) {
    const found = await box(page, name);
    if (found || Date.now() > end) return found;
    await page.waitForTimeout(100);
  }
}

async function tap(page, name) {
  const found = await waitForBox(page, name);
  assert(found, `nothing named ${name} to press`);
  await page.touchscreen.tap(found.left + found.width / 2, found.top + found.height / 2);
  await page.waitForTimeout(300);
}

function pixel(image, x, y) {
  const i = (Math.round(y * scale) * image.width + Math.round(x * scale)) * image.channels;
  return [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
}

// The state each switch shows (true for on), null for a switch the page does not show. The
// browser draws the pictures a few at a time after the start: until a switch's middle stands out
// from the backdrop beside it, the picture is taken again.
async function shownStates(page, shotName) {
  const file = path.join(shotDir, shotName + '.png');
  for (let attempt = 0; ; ++attempt) {
    await page.screenshot({ path: file });
    const image = png.decode(fs.readFileSync(file));
    const states = {};
    let drawn = true;
    for (const name of switches) {
      const found = await box(page, name);
      if (!found) {
        states[name] = null;
        continue;
      }
      const backdrop = pixel(image, found.left - 8, found.top + found.height / 2);
      const middle = pixel(image, found.left + found.width / 2, found.top + found.height / 2);
      if (middle.reduce((sum, value, channel) => sum + Math.abs(value - backdrop[channel]), 0) < 60) drawn = false;
      const [r, g, b] = pixel(image, found.left + found.width * 0.22, found.top + found.height * 0.45);
      states[name] = g > r + 60 && g > b + 40;
    }
    if (drawn) return states;
    assert(attempt < 100, `${shotName}: the switches were not drawn within 20 s`);
    await page.waitForTimeout(200);
  }
}

async function openSettings(page) {
  await page.waitForFunction(() => window.chompstop && window.chompstop.firstFrameMs !== null, null, { timeout: 30000 });
  // Every picture is drawn within the first seconds.
  await page.waitForTimeout(1500);
  await tap(page, 'Settings');
  assert(await waitForBox(page, 'Sound Switch'), 'the settings page did not open');
  await page.waitForTimeout(300);
}

async function main() {
  const started = Date.now();
  const { context, close } = await launchPhone();
  try {
    const page = await context.newPage();
    const log = [];
    page.on('pageerror', (error) => log.push('page error: ' + error.message));
    // Before the player chooses, reduced motion is what the browser asks for.
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.goto(baseUrl + '/');
    await openSettings(page);
    const asked = await shownStates(page, 'web-settings-reduced-motion-asked');
    assert.strictEqual(asked['Motion Switch'], true, 'reduced motion did not start from prefers-reduced-motion');
    await page.emulateMedia({ reducedMotion: 'no-preference' });
    await page.reload();
    await openSettings(page);
    const before = await shownStates(page, 'web-settings-before');
    assert.strictEqual(before['Sound Switch'], true, 'the sound starts on');
    assert.strictEqual(before['Motion Switch'], false, 'reduced motion starts off where the browser does not ask for it');
    const vibrates = await page.evaluate(() => typeof navigator.vibrate === 'function');
    assert.strictEqual(before['Vibration Switch'], vibrates ? true : null,
      vibrates ? 'vibration starts on' : 'vibration is offered where the browser cannot vibrate');

    for (const name of switches) if (before[name] !== null) await tap(page, name);
    const turned = await shownStates(page, 'web-settings-turned');
    for (const name of switches) if (before[name] !== null) assert.strictEqual(turned[name], !before[name], `${name} did not turn over`);

    // The stored preferences reach IndexedDB after the frame that wrote them.
    await page.waitForTimeout(500);
    await page.reload();
    await openSettings(page);
    const reloaded = await shownStates(page, 'web-settings-reloaded');
    assert.deepStrictEqual(reloaded, turned, 'the settings did not survive the reload');

    await page.keyboard.press('m');
    await page.waitForTimeout(300);
    const unmuted = await shownStates(page, 'web-settings-m-key');
    assert.strictEqual(unmuted['Sound Switch'], true, 'the M key did not turn the sound switch back on');

    const opened = context.waitForEvent('page', { timeout: 30000 });
    await tap(page, 'Settings Page Licences');
    const licences = await opened;
    await licences.waitForLoadState('load');
    assert(new URL(licences.url()).pathname.endsWith('/licences.html'), `the Licences button opened ${licences.url()}`);
    const notices = await licences.evaluate(() => [...document.querySelectorAll('section[data-files]')]
      .map((section) => section.dataset.files).join(' '));
    assert(notices.includes('fonts/display.otf'), 'the licences page has no notice for the fonts');
    await licences.screenshot({ path: path.join(shotDir, 'web-licences.png') });
    assert(await box(page, 'Sound Switch'), 'the game left its settings page for the licences');
    await licences.close();
    assert.deepStrictEqual(log, [], 'the page reported errors');
    console.log(`web settings test: passed in ${((Date.now() - started) / 1000).toFixed(1)} s ` +
      `(vibration ${vibrates ? 'offered' : 'not offered'} by this browser)`);
  } finally {
    await close();
  }
}

main().catch((error) => {
  console.error('web settings test: FAILED\n' + (error && error.stack || error));
  process.exit(1);
});
