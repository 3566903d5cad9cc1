// The page as an installed phone app: Chromium finds nothing that keeps it from being installed;
// after one visit it starts and plays with the service stopped; a new build on the service is
// taken on the next start but one (the start in between fetches it in the background), and
// from then on no file of the old build is asked for.
//
// usage: node tests/web/app.js SERVER CONFIG DIST SECOND_DIST DATA_DIR
//   DIST and SECOND_DIST are two published builds that differ in one file (tests/web/run.sh).
'use strict';
const assert = require('assert');
const fs = require('fs');
const { launchPhone } = require('./browser');
const png = require('./png');
const { freePort, serve } = require('./service');

const [server, config, firstDist, secondDist, dataDir] = process.argv.slice(2);
if (!dataDir) {
  console.error('usage: node app.js SERVER CONFIG DIST SECOND_DIST DATA_DIR');
  process.exit(2);
}
const versionOf = (dist) => /<meta name="chompstop-build" content="([0-9a-f]+)">/.exec(
  fs.readFileSync(dist + '/index.html', 'utf8'))[1];
const hashedNames = (dist) => fs.readdirSync(dist).filter((name) => /\.[0-9a-f]{16}\.[a-z]+$/.test(name));

async function firstFrame(page) {
  await page.waitForFunction(() => window.chompstop && window.chompstop.firstFrameMs !== null, null, { timeout: 30000 });
}

async function keptBuilds(page) {
  return page.evaluate(async () => (await caches.keys()).filter((key) => key.startsWith('chompstop-')));
}

async function main() {
  const started = Date.now();
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const service = (dist) => serve({ server, config, dist, dataDir, port });
  let stop = await service(firstDist);
  const { context, close } = await launchPhone();
  try {
    const page = context.pages()[0] || await context.newPage();
    const requests = [];
    page.on('request', (request) => requests.push(request));
    await page.goto(base + '/');
    await firstFrame(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    assert.deepStrictEqual(await keptBuilds(page), ['chompstop-' + versionOf(firstDist)]);

    // Installable: a manifest Chromium reads without complaint and nothing else missing.
    const session = await context.newCDPSession(page);
    const manifest = await session.send('Page.getAppManifest');
    assert.deepStrictEqual(manifest.errors, [], 'the manifest has errors');
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, [], 'Chromium would not install the page');

    // The service stopped: the page starts from the kept build and a tap on Play plays.
    await stop();
    await page.reload();
    await firstFrame(page);
    await page.waitForTimeout(400);
    const menu = png.decode(await page.screenshot());
    await page.touchscreen.tap(540 * 405 / 1080, 893 * 405 / 1080);
    await page.waitForTimeout(2000);
    const hand = png.decode(await page.screenshot());
    assert(png.difference(menu, hand) > 0.1, 'offline, a tap on Play did not leave the menu');

    // A new build on the service: the next start still runs the kept one and fetches the new
    // one behind it; the start after that runs the new one, and only the new one.
    stop = await service(secondDist);
    await page.reload();
    await firstFrame(page);
    assert.strictEqual(await page.evaluate(() => document.querySelector('meta[name="chompstop-build"]').content),
                       versionOf(firstDist), 'the start after a new build should still run the kept one');
    // Once this page has drawn, the new build's worker, its files kept, takes over and the old
    // build's files go (this page runs on with what it holds).
    const handedOver = Date.now() + 20000;
    while ((await keptBuilds(page)).join() !== 'chompstop-' + versionOf(secondDist)) {
      assert(Date.now() < handedOver, 'the new build was not kept: ' + (await keptBuilds(page)).join());
      await page.waitForTimeout(100);
    }
    requests.length = 0;
    await page.reload();
    await firstFrame(page);
    assert.strictEqual(await page.evaluate(() => document.querySelector('meta[name="chompstop-build"]').content),
                       versionOf(secondDist), 'the second start after a new build runs the old one');
    const oldOnly = hashedNames(firstDist).filter((name) => !hashedNames(secondDist).includes(name));
    const newOnly = hashedNames(secondDist).filter((name) => !hashedNames(firstDist).includes(name));
    assert(oldOnly.length > 0 && newOnly.length > 0, 'the two builds do not differ in a hashed file');
    const asked = requests.map((request) => new URL(request.url()).pathname.slice(1));
    for (const name of oldOnly) assert(!asked.includes(name), `the new build's start asked for ${name} of the old one`);
    assert(newOnly.some((name) => asked.includes(name)), `the new build's own files were not used: ${asked.join(', ')}`);
    console.log(`web app: passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } finally {
    await close();
    await stop();
  }
}

main().catch((error) => {
  console.error('web app: FAILED\n' + (error && error.stack || error));
  process.exit(1);
});
