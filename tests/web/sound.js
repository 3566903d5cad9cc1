// The page's sound through Web Audio: after the player's first tap the audio context runs, a
// button's tap starts a clip whose samples are the synthesiser's (within one step of 16 bits),
// and it is heard at the destination; with the sound switched off plays go on being started but
// nothing reaches the destination, and switched on again it is heard again; nothing throws. When
// the sound maker's module cannot be had, the page says it plays without sound and plays on.
// What is heard is read by an analyser that this test hangs on everything the page connects to
// its destination, through an AudioContext subclass installed before the page's scripts run.
//
// usage: node tests/web/sound.js BASE_URL SYNTH
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { launchPhone } = require('./browser');

const [baseUrl, synth] = process.argv.slice(2);
if (!baseUrl || !synth) {
  console.error('usage: node sound.js BASE_URL SYNTH');
  process.exit(2);
}

// Runs in the page before its scripts: records contexts, buffer starts and the loudest sample
// that reached the destination since the test last cleared it.
function listen() {
  const heard = { contexts: [], starts: [], peak: 0 };
  window.heard = heard;
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(options) {
      super(options);
      heard.contexts.push(this);
      this.testAnalyser = super.createAnalyser();
      this.testAnalyser.fftSize = 2048;
      const samples = new Float32Array(this.testAnalyser.fftSize);
      setInterval(() => {
        this.testAnalyser.getFloatTimeDomainData(samples);
        for (const sample of samples) heard.peak = Math.max(heard.peak, Math.abs(sample));
      }, 10);
    }
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function(target, ...rest) {
    if (target instanceof AudioDestinationNode && this.context.testAnalyser) connect.call(this, this.context.testAnalyser);
    return connect.call(this, target, ...rest);
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(...rest) {
    heard.starts.push({ buffer: this.buffer });
    return start.apply(this, rest);
  };
}

// The synthesiser's clips as samples in [-1, 1), by name.
function synthesisedClips() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'chompstop-sounds-'));
  try {
    execFileSync(synth, [folder]);
    const clips = {};
    for (const name of fs.readdirSync(folder)) {
      const bytes = fs.readFileSync(path.join(folder, name));
      const data = bytes.indexOf('data', 12);
      const count = bytes.readUInt32LE(data + 4) / 2;
      const samples = new Float32Array(count);
      for (let index = 0; index < count; ++index) samples[index] = bytes.readInt16LE(data + 8 + 2 * index) / 32768;
      clips[name.replace(/\.wav$/, '')] = { rate: bytes.readUInt32LE(24), samples };
    }
    return clips;
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

const box = (page, name) => page.evaluate((wanted) => window.Module.chompstopElementBox(wanted), name);

async function tap(page, name) {
  let found = null;
  for (let attempt = 0; attempt < 50 && !found; ++attempt) {
    found = await box(page, name);
    if (!found) await page.waitForTimeout(100);
  }
  assert(found, `nothing named ${name} to press`);
  await page.touchscreen.tap(found.left + found.width / 2, found.top + found.height / 2);
}

const starts = (page) => page.evaluate(() => window.heard.starts.length);

// Taps a button and waits for the clip it starts to be over; the loudest sample heard meanwhile.
async function tapAndListen(page, name) {
  const before = await starts(page);
  await page.evaluate(() => { window.heard.peak = 0; });
  await tap(page, name);
  await page.waitForFunction((count) => window.heard.starts.length > count, before, { timeout: 30000 });
  await page.waitForTimeout(700);
  return page.evaluate(() => window.heard.peak);
}

async function main() {
  const started = Date.now();
  const clips = synthesisedClips();
  const { context, close } = await launchPhone();
  try {
    await context.addInitScript(listen);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push('page error: ' + error.message));
    await page.goto(baseUrl + '/');
    await page.waitForFunction(() => window.chompstop && window.chompstop.firstFrameMs !== null, null, { timeout: 30000 });

    // The first tap, on the water away from every control, lets the sound start.
    await page.touchscreen.tap(200, 600);
    await page.waitForFunction(() => window.heard.contexts.length > 0 && window.heard.contexts[0].state === 'running',
      null, { timeout: 30000 });
    assert.strictEqual(await page.evaluate(() => window.heard.contexts.length), 1, 'the page made more than one audio context');

    // As in the settings test, the menu has its first seconds (its pictures arrive then) before
    // the gear is tapped: a tap earlier was once lost on a busy machine.
    await page.waitForFunction((since) => performance.now() - since > 1500,
      await page.evaluate(() => window.chompstop.firstFrameMs), { timeout: 30000 });
    await tap(page, 'Settings');
    await page.waitForTimeout(500);
    const heardOn = await tapAndListen(page, 'Motion Switch');
    assert(heardOn > 0.01, `a tap was not heard (loudest sample ${heardOn})`);

    // Every clip started so far is one of the synthesiser's, sample for sample.
    const played = await page.evaluate(() => window.heard.starts.map((start) => ({
      rate: start.buffer.sampleRate, channels: start.buffer.numberOfChannels,
      samples: Array.from(start.buffer.getChannelData(0)),
    })));
    for (const clip of played) {
      assert.strictEqual(clip.channels, 1);
      const same = Object.entries(clips).filter(([, made]) => made.samples.length === clip.samples.length && made.rate === clip.rate);
      assert(same.length > 0, `a clip of ${clip.samples.length} samples at ${clip.rate} Hz is none of the synthesiser's`);
      const off = Math.min(...same.map(([, made]) => made.samples.reduce((most, sample, index) =>
        Math.max(most, Math.abs(sample - clip.samples[index])), 0)));
      assert(off <= 1 / 32768 + 1e-9, `a clip's samples are off by up to ${off}`);
    }

    // Switched off: what plays falls silent at once, plays are still started, and nothing is heard.
    await tap(page, 'Sound Switch');
    await page.waitForTimeout(150);
    await page.evaluate(() => { window.heard.peak = 0; });
    await page.waitForTimeout(500);
    const tail = await page.evaluate(() => window.heard.peak);
    assert.strictEqual(tail, 0, `what played went on being heard once the sound was switched off (loudest sample ${tail})`);
    const heardOff = await tapAndListen(page, 'Motion Switch');
    assert.strictEqual(heardOff, 0, `the sound was heard while switched off (loudest sample ${heardOff})`);
    await tap(page, 'Sound Switch');
    await page.waitForTimeout(300);
    const heardAgain = await tapAndListen(page, 'Motion Switch');
    assert(heardAgain > 0.01, `the sound was not heard after it was switched on again (loudest sample ${heardAgain})`);

    assert.deepStrictEqual(errors, [], 'the page threw');
    console.log(`web sound test: passed in ${((Date.now() - started) / 1000).toFixed(1)} s ` +
      `(${played.length} clips checked, loudest ${heardOn.toFixed(2)})`);
  } finally {
    await close();
  }
}

// The sound maker's module refused: the game says so once, makes no audio context at the first
// tap, and its frames go on.
async function withoutSoundMaker() {
  const { context, close } = await launchPhone();
  try {
    await context.addInitScript(listen);
    await context.route(/sound-maker\.[0-9a-f]+\.wasm$/, (route) => route.abort());
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push('page error: ' + error.message));
    // The game's log comes out on the console.
    let said = null;
    const saidIt = new Promise((resolve) => page.on('console', (message) => {
      if (message.text().includes('Playing without sound')) resolve(said = message.text());
    }));
    await page.goto(baseUrl + '/');
    await Promise.race([saidIt, page.waitForTimeout(30000)]);
    assert(said, 'the page did not say it plays without sound');
    await page.touchscreen.tap(200, 600);
    const frameTime = () => page.evaluate(() => window.Module._chompstop_game_time());
    const before = await frameTime();
    await page.waitForFunction((since) => window.Module._chompstop_game_time() > since + 0.5, before, { timeout: 10000 });
    assert.strictEqual(await page.evaluate(() => window.heard.contexts.length), 0, 'an audio context was made without sounds');
    assert.deepStrictEqual(errors, [], 'the page threw without its sound maker');
    console.log(`web sound test: without its sound maker the page plays on (${said.trim()})`);
  } finally {
    await close();
  }
}

main().then(withoutSoundMaker).catch((error) => {
  console.error('web sound test: FAILED\n' + (error && error.stack || error));
  process.exit(1);
});
