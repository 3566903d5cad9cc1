// The browser build end to end, as a phone plays it: the served page draws the menu; a touch on
// Play opens the card hand and is one press; "New cards?" plays the stand-in advert, which is
// skipped; a touch on a card starts the round; held sideways the phone gets the turn-your-phone
// notice over a paused game, which a desktop window never gets, and back upright the round waits
// on its resume screen, as it does after the page was hidden, with no jump in its clock; the attract mode
// plays a round to its end (keeping pictures of the card hand, a busy round with several skins,
// the gun, the revive offer and the drain), and the service, a verified board as shipped, refuses
// its scores, which the parade changed from outside the game; a reload keeps the level and the highscore list; the name field looks the same while typing and
// after, and stays in view above the keyboard; every screen is kept at five screen shapes
// (screens.js); two more attract rounds reach the board as their records, and the native game
// plays each of those records back to the same end. Screenshots go to SHOT_DIR.
//
// usage: node tests/web/e2e.js BASE_URL READ_CODE SHOT_DIR NATIVE_GAME
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const os = require('os');
const { spawnSync } = require('child_process');
const { launchPhone } = require('./browser');
const { shapes, shootShapes } = require('./screens');
const { get } = require('./service');
const png = require('./png');

const [baseUrl, readCode, shotDir, nativeGame, openBaseUrl] = process.argv.slice(2);
if (!baseUrl || !readCode || !shotDir || !nativeGame) {
  console.error('usage: node e2e.js BASE_URL READ_CODE SHOT_DIR NATIVE_GAME [OPEN_BOARD_URL]');
  process.exit(2);
}
// Where the pages are opened. The rounds the attract mode plays on a seed and faster than real
// time were dealt by no board, so a verified board does not rank them: the pages that need them
// taken open on an open board (OPEN_BOARD_URL), which plays and keeps each record the same way.
let pageBase = baseUrl;
fs.mkdirSync(shotDir, { recursive: true });

// The page is 405 × 720 CSS pixels, exactly the 1080 × 1920 reference screen scaled by 0.375.
const toCss = 405 / 1080;
const at = (x, yFromTop) => [x * toCss, yFromTop * toCss];


async function shot(page, name) {
  const file = path.join(shotDir, name + '.png');
  await page.screenshot({ path: file });
  return png.decode(fs.readFileSync(file));
}

function assertDrawn(image, what) {
  const { colours, otherShare } = png.variety(image);
  assert(colours > 40 && otherShare > 0.05, `${what} looks blank (${colours} colours, ${otherShare.toFixed(2)} not the main one)`);
}

// A screen that comes in behind a fade: pictures are taken until it is drawn (the fade has
// lifted), and the last one is kept. A slow machine takes longer, never fails for it.
async function shotOnceDrawn(page, name, what, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const image = await shot(page, name);
    const { colours, otherShare } = png.variety(image);
    if ((colours > 40 && otherShare > 0.05) || Date.now() > end) {
      assertDrawn(image, what);
      return image;
    }
    await page.waitForTimeout(100);
  }
}

// The stand-in advert's screen: its dark backdrop where the game shows water or sky.
function isAdvert(image) {
  const at = (10 * image.width + 10) * image.channels;
  const [r, g, b] = [image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]];
  return Math.abs(r - 20) + Math.abs(g - 32) + Math.abs(b - 56) < 30;
}

// A touch at the middle of the interface element of that name, where the game draws it; false
// when it is not on the screen.
async function tapElement(page, name) {
  const box = await page.evaluate((wanted) => window.Module.chompstopElementBox(wanted), name);
  if (!box) return false;
  await page.touchscreen.tap(box.left + box.width / 2, box.top + box.height / 2);
  return true;
}

// Screenshots every 300 ms until one passes `test` (doing `act` before each look, if given);
// the last one is kept as NAME.
async function until(page, name, test, timeout, act) {
  const end = Date.now() + timeout;
  for (;;) {
    if (act) await act();
    await page.waitForTimeout(300);
    const image = await shot(page, name);
    if (test(image)) return image;
    if (Date.now() > end) throw new Error(`${name}: not seen in ${timeout} ms`);
  }
}

async function openPage(context, query = '') {
  const page = await context.newPage();
  const log = [];
  page.on('console', (message) => log.push(message.text()));
  page.on('pageerror', (error) => log.push('page error: ' + error.message));
  await page.goto(pageBase + '/' + query);
  await page.waitForFunction(() => window.chompstop && window.chompstop.firstFrameMs !== null, null, { timeout: 30000 });
  await page.evaluate(() => {
    window.mousePresses = 0;
    document.getElementById('canvas').addEventListener('mousedown', () => window.mousePresses++);
  });
  return { page, log };
}

// The files of the data directory as IndexedDB holds them: path → bytes as text.
async function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const files = {};
      const store = open.result.transaction('FILE_DATA').objectStore('FILE_DATA');
      const cursor = store.openCursor();
      cursor.onsuccess = () => {
        const entry = cursor.result;
        if (!entry) { open.result.close(); resolve(files); return; }
        if (entry.value.contents) files[entry.key] = Array.from(entry.value.contents).join(',');
        entry.continue();
      };
    };
  }));
}

async function waitForLine(log, pattern, timeout) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const line = log.find((text) => pattern.test(text));
    if (line) return line;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`no console line like ${pattern} in ${timeout} ms; last lines:\n${log.slice(-10).join('\n')}`);
}

// The page as the browser has it when another tab or app comes to the front, and back.
async function setHidden(page, hidden) {
  await page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (value ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Mid-round: a round held (the phone turned) comes back on its resume screen; hidden for a
// while it comes back on it too, with its clock where it stopped, and Resume goes on from there.
async function resumeAfterHidden(page) {
  const gameTime = () => page.evaluate(() => window.Module._chompstop_game_time());
  await page.waitForTimeout(200);
  assert(await page.evaluate(() => window.chompstop.gamePaused), 'the round held sideways did not pause');
  assert(await tapElement(page, 'Resume'), 'no resume screen after the round was held');
  await page.waitForFunction(() => !window.chompstop.gamePaused, null, { timeout: 30000 });
  await page.waitForTimeout(300);
  await setHidden(page, true);
  const hiddenAt = await gameTime();
  await page.waitForTimeout(1000);
  await setHidden(page, false);
  await page.waitForTimeout(300);
  assert(await page.evaluate(() => window.chompstop.gamePaused), 'the round did not pause while the page was hidden');
  await shot(page, 'web-resume-screen');
  assert.strictEqual(await gameTime(), hiddenAt, 'the round\'s clock moved while it was hidden or paused');
  assert(await tapElement(page, 'Resume'), 'no resume screen after the page was hidden');
  await page.waitForFunction(() => !window.chompstop.gamePaused, null, { timeout: 30000 });
  const resumedAt = await gameTime();
  assert(resumedAt - hiddenAt < 0.5, `the round jumped ${(resumedAt - hiddenAt).toFixed(3)} s on resuming`);
  await page.waitForTimeout(300);
  assert(await gameTime() > resumedAt, 'the round did not go on after Resume');
}

// Rounds played in the browser go to the board as their records: the attract mode (without the
// skin parade, which changes a round from outside the game) plays two rounds; each is posted as
// the bytes of a round record under its round id, the first with the ticket the menu asked for
// when the service gave one, and the service, which plays each record itself, takes both. The
// native game plays each record back from the same start to the same end. Answers the rounds as
// { round, ticket, bytes, score }, in the order played, for the check against the board.
async function recordedRounds(context) {
  const { page, log } = await openPage(context, '?autoplay=7&rounds=2&steps=20');
  const posts = [];
  const answers = [];
  page.on('request', (request) => {
    if (request.method() !== 'POST' || !request.url().includes('/replay/')) return;
    const query = new URL(request.url()).searchParams;
    posts.push({ round: query.get('round'), ticket: query.get('ticket'), bytes: request.postDataBuffer() });
  });
  page.on('response', async (response) => {
    if (response.request().method() !== 'POST' || !response.url().includes('/replay/')) return;
    const round = new URL(response.url()).searchParams.get('round');
    answers.push({ round, status: response.status(), body: (await response.text().catch(() => '')).trim() });
  });
  await waitForLine(log, /Autoplay moment: finished/, 240000);
  await page.waitForFunction(() => window.Module.chompstopStorageSettled(), null, { timeout: 30000 });
  await page.close();
  const reports = log.filter((line) => /^\{"round":/.test(line)).map((line) => JSON.parse(line));
  assert.strictEqual(reports.length, 2, 'the attract mode did not report two rounds');
  // A round sent again (its ticket refused) keeps its round id: one entry a round. The record
  // that counts is the last one sent.
  const rounds = [];
  for (const post of posts) {
    const known = rounds.find((round) => round.round === post.round);
    if (known) Object.assign(known, post);
    else rounds.push(post);
  }
  assert.strictEqual(rounds.length, 2, 'the two rounds were not posted: ' + JSON.stringify(posts.map((post) => post.round)));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'chompstop-web-rounds-'));
  try {
    for (const [index, round] of rounds.entries()) {
      assert(/^[0-9a-f]{32}$/.test(round.round), 'a round went without its round id');
      assert(round.bytes && round.bytes.subarray(0, 4).toString('latin1') === 'CSRP', 'a round was posted without its record');
      round.score = reports[index].score;
      const answer = answers.filter((reply) => reply.round === round.round).pop();
      assert(answer && answer.status === 200,
             `the service did not take round ${index + 1}: ${answer ? answer.status + ' ' + answer.body : 'no answer'}`);
      // The game's own playback, as a player's `--headless --replay` of the file would be.
      const file = path.join(work, `round-${index + 1}.replay`);
      fs.writeFileSync(file, round.bytes);
      const played = spawnSync(nativeGame, ['--headless', '--replay', file, '--assets', path.join(__dirname, '../../assets')],
                               { encoding: 'utf8', timeout: 60000 });
      assert.strictEqual(played.status, 0, `the native game did not play round ${index + 1} back as recorded:\n${played.stderr}`);
      assert.strictEqual(JSON.parse(played.stdout.trim()).score, round.score,
                         `the native playback of round ${index + 1} scored otherwise: ${played.stdout}`);
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  assert.strictEqual(log.filter((line) => /Upload Succesful/.test(line)).length, 2, 'the service did not take both rounds');
  assert(!log.some((line) => /refused the score/.test(line)), 'the service refused a round:\n' + log.filter((line) => /refused/.test(line)).join('\n'));
  console.log('web end-to-end: rounds posted with ' + rounds.map((round) => (round.ticket ? 'a ticket' : 'no ticket')).join(', ') +
              ', ' + rounds.map((round) => round.bytes.length + ' bytes').join(' and ') + ', taken and played back natively');
  return rounds;
}

// Watching rounds: `?replay=ID` plays a board entry's round in the page and goes on to the menu,
// the world tab offers the entries that have one, and a round the board does not have gives a
// notice. The board's replay requests are answered here (the round is one this browser played,
// taken from its data directory); nothing of the watch reaches the board or the saved files.
async function watchRounds(context) {
  // A round of this browser's own, kept as its best (the attract mode above parades skins, so its
  // rounds are not kept).
  const player = await openPage(context, '?autoplay=5&rounds=1&steps=20');
  await waitForLine(player.log, /Autoplay moment: finished/, 120000);
  await player.page.waitForFunction(() => window.Module.chompstopStorageSettled(), null, { timeout: 30000 });
  const files = await storedFiles(player.page);
  const bestName = Object.keys(files).find((name) => name.endsWith('/BestRound.replay'));
  assert(bestName, 'the best round is not in IndexedDB: ' + Object.keys(files).join(', '));
  const record = Buffer.from(files[bestName].split(',').map(Number));
  await player.page.close();

  const page = await context.newPage();
  const log = [];
  page.on('console', (message) => log.push(message.text()));
  const sent = [];
  page.on('request', (request) => {
    if (request.method() !== 'GET' || /\/add\//.test(request.url())) sent.push(request.method() + ' ' + request.url());
  });
  await page.route('**/lb/*/replay/round-web-0001', (route) =>
    route.fulfill({ status: 200, contentType: 'application/octet-stream', body: record }));
  await page.route('**/lb/*/replay/round-web-gone', (route) =>
    route.fulfill({ status: 404, contentType: 'text/plain', body: 'no replay\n' }));
  await page.route('**/lb/*/pipe/', (route) =>
    route.fulfill({ status: 200, contentType: 'text/plain', body: 'AAA|900\nBBB|800\nCCC|700\n' }));
  await page.route('**/lb/*/replays/', (route) =>
    route.fulfill({ status: 200, contentType: 'text/plain', body: 'AAA|900|round-web-0001\nBBB|800|\nCCC|700|round-web-gone\n' }));
  const box = (name) => page.evaluate((wanted) => window.Module.chompstopElementBox(wanted), name);
  const waitForBox = async (name, timeout, present = true) => {
    const end = Date.now() + timeout;
    for (;;) {
      if (!!(await box(name)) === present) return;
      if (Date.now() > end) throw new Error(`"${name}" ${present ? 'did not show' : 'did not go'} in ${timeout} ms`);
      await page.waitForTimeout(100);
    }
  };
  const centre = async () => {
    const canvas = await page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.width, r.height]; });
    await page.touchscreen.tap(canvas[0] / 2, canvas[1] / 2);
  };

  await page.goto(pageBase + '/?replay=round-web-0001');
  await page.waitForFunction(() => window.chompstop && window.chompstop.firstFrameMs !== null, null, { timeout: 30000 });
  const filesBefore = await storedFiles(page);
  // The round plays by itself: its pause button is up and its clock runs with no press of ours.
  await waitForBox('Pause Button', 30000);
  const playingAt = await page.evaluate(() => window.Module._chompstop_game_time());
  await page.waitForTimeout(1500);
  assert(await page.evaluate(() => window.Module._chompstop_game_time()) > playingAt, 'the watched round does not go on');
  assertDrawn(await shot(page, 'web-watching'), 'the watched round');
  // A touch leaves it for the menu.
  await centre();
  await waitForBox('Play', 30000);
  await waitForBox('Pause Button', 30000, false);
  await shotOnceDrawn(page, 'web-menu-after-watching', 'the menu after watching');
  await page.waitForFunction(() => window.Module.chompstopStorageSettled(), null, { timeout: 30000 });
  // The menu it comes back to tops up the spare round tickets, as any menu online does.
  const withoutTickets = (files) => Object.fromEntries(Object.entries(files).filter(([name]) => name !== '/data/SpareTickets'));
  assert.deepStrictEqual(withoutTickets(await storedFiles(page)), withoutTickets(filesBefore), 'watching changed the saved files');

  // The world tab: a watch control beside the entries with a round, none beside the other. The
  // menu takes presses once its curtain has lifted: Scores is pressed until its page shows.
  for (let tries = 0; tries < 20 && !(await box('Global Tab')); ++tries) {
    await tapElement(page, 'Scores');
    await page.waitForTimeout(500);
  }
  await waitForBox('Global Tab', 30000);
  assert(await tapElement(page, 'Global Tab'), 'no world tab');
  await waitForBox('Watch 1', 30000);
  assert(!(await box('Watch 2')), 'an entry without a round has a watch control');
  assert(await box('Watch 3'), 'the third entry has no watch control');
  await shot(page, 'web-world-tab-watch');
  // One the board no longer has: a notice, and the board stays.
  assert(await tapElement(page, 'Watch 3'));
  await waitForBox('Watch Notice Text', 30000);
  await shot(page, 'web-watch-notice');
  assert(await box('Global Tab'), 'the scores page went away with the notice');
  // One it has: played, and back on the world tab.
  assert(await tapElement(page, 'Watch 1'));
  await waitForBox('Pause Button', 30000);
  await page.waitForTimeout(500);
  await centre();
  await waitForBox('Watch 1', 30000);
  assert(await box('Global Tab'), 'not back on the scores page');
  assert.deepStrictEqual(sent, [], 'watching sent something to the board');
  await page.close();

  // An id the board does not have: the notice, on the menu.
  const missing = await context.newPage();
  await missing.route('**/lb/*/replay/round-web-gone', (route) =>
    route.fulfill({ status: 404, contentType: 'text/plain', body: 'no replay\n' }));
  await missing.goto(pageBase + '/?replay=round-web-gone');
  await missing.waitForFunction(() => window.chompstop && window.chompstop.firstFrameMs !== null, null, { timeout: 30000 });
  const seen = await missing.evaluate(async () => {
    for (let tries = 0; tries < 100; ++tries) {
      if (window.Module.chompstopElementBox('Watch Notice Text') && window.Module.chompstopElementBox('Play')) return true;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return false;
  });
  assert(seen, 'a round the board does not have gave no notice on the menu');
  await shot(missing, 'web-watch-missing');
  await missing.close();
}

// Where the game draws the element of that name, in the page's CSS pixels: its middle.
async function middleOf(page, name) {
  const found = await page.evaluate((wanted) => window.Module.chompstopElementBox(wanted), name);
  assert(found, 'nothing named ' + name + ' on the screen');
  return [found.left + found.width / 2, found.top + found.height / 2];
}

async function main() {
  const started = Date.now();
  const { context, close } = await launchPhone();
  let firstScore = 0;
  try {
    // The menu, then one touch on Play: the card hand, and no emulated mouse press after it.
    const { page } = await openPage(context);
    await page.waitForTimeout(400);
    const menu = await shot(page, 'web-menu');
    assertDrawn(menu, 'the menu');
    await page.touchscreen.tap(...at(540, 893));
    await page.waitForTimeout(2500);
    const hand = await shot(page, 'web-card-hand');
    assertDrawn(hand, 'the card hand');
    assert(png.difference(menu, hand) > 0.1, 'a touch on Play did not leave the menu');
    assert.strictEqual(await page.evaluate(() => window.mousePresses), 0, 'a touch was followed by an emulated mouse press');

    // Once the hand is dealt, "New cards?" plays the stand-in advert over everything (its dark
    // backdrop covers the water); its skip works after a second and brings the hand back. The
    // game's clock runs behind real time on a busy machine, so the test waits for what it sees.
    const advert = await until(page, 'web-advert', isAdvert, 15000, () => tapElement(page, 'New Cards'));
    assertDrawn(advert, 'the advert');
    await page.waitForTimeout(1500);
    assert(await tapElement(page, 'Skip Advert'), 'the advert has no skip control');
    const skipped = await until(page, 'web-advert-skipped', (image) => !isAdvert(image), 6000);
    assert(png.difference(hand, skipped) > 0.01, 'after the advert the card hand is not back');

    // A touch on the first card: the hand goes and the round starts.
    await page.touchscreen.tap(...at(190, 900));
    await page.waitForTimeout(3000);
    const round = await shot(page, 'web-round-start');
    assertDrawn(round, 'the round');
    assert(png.difference(hand, round) > 0.05, 'a touch on a card did not start the round');
    // The hand's heading ("Pick a card!", 350 to 490 reference pixels from the top) has gone with it.
    const heading = { x: 68, y: 262, width: 675, height: 106 };
    assert(png.difference(hand, round, heading) > 0.05, 'the card hand is still up after a touch on a card');

    // The phone held sideways: the turn-your-phone notice over a paused game; upright again,
    // the game goes on.
    await page.setViewportSize({ width: 915, height: 412 });
    await page.waitForFunction(() => window.chompstop.turned && window.chompstop.paused, null, { timeout: 30000 });
    assert(await page.isVisible('#turn-phone'), 'no turn-your-phone notice on a phone held sideways');
    // A plain notice: mostly the sea's blue, with the picture and the words on it.
    const notice = png.variety(await shot(page, 'web-turn-phone'));
    assert(notice.otherShare > 0.01, 'the turn-your-phone notice looks blank');
    await page.setViewportSize({ width: 405, height: 720 });
    await page.waitForFunction(() => !window.chompstop.turned && !window.chompstop.paused, null, { timeout: 30000 });
    assert(!(await page.isVisible('#turn-phone')), 'the notice stayed after the phone was turned upright');
    await resumeAfterHidden(page);
    await page.close();

    // A desktop browser window of the same shape keeps the game with its upright strip.
    const desktop = await context.newPage();
    const session = await context.newCDPSession(desktop);
    await session.send('Emulation.setTouchEmulationEnabled', { enabled: false });
    await session.send('Emulation.setEmitTouchEventsForMouse', { enabled: false });
    await desktop.setViewportSize({ width: 1280, height: 800 });
    await desktop.goto(baseUrl + '/');
    await desktop.waitForFunction(() => window.chompstop && window.chompstop.firstFrameMs !== null, null, { timeout: 30000 });
    assert(!(await desktop.evaluate(() => window.chompstop.turned || window.chompstop.paused)), 'a desktop window was taken for a phone held sideways');
    assert(!(await desktop.isVisible('#turn-phone')), 'a desktop window shows the turn-your-phone notice');
    await desktop.close();

    // The attract mode plays three rounds to their end with a parade of skins and hands over the
    // pictures of its moments (the first of each). The parade changes a round from outside the
    // game, so its rounds have no record and go as bare scores, which the verified board refuses.
    // Three rounds, because whether the bot earns the gun in a round depends on its luck.
    const attract = await openPage(context, '?autoplay=3&rounds=3&steps=20&skins=GoldShark,AntiShark,RedShark,CyanShark&captures=1');
    const reportLine = await waitForLine(attract.log, /^\{"round":1,/, 120000);
    const report = JSON.parse(reportLine);
    assert(report.score > 0, 'the attract round scored nothing: ' + reportLine);
    await waitForLine(attract.log, /refused the score .*verified rounds only/, 20000);
    // Finished: the drain has written the last of the level file, and IndexedDB holds all of it.
    await waitForLine(attract.log, /Autoplay moment: finished/, 240000);
    await attract.page.waitForFunction(() => window.Module.chompstopStorageSettled(), null, { timeout: 30000 });
    const captures = await attract.page.evaluate(() => window.chompstop.captures);
    const moments = {};
    for (const [name, url] of Object.entries(captures)) {
      const file = path.join(shotDir, 'web-' + name + '.png');
      fs.writeFileSync(file, Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
      moments[name] = png.decode(fs.readFileSync(file));
      assertDrawn(moments[name], 'the moment ' + name);
    }
    for (const name of ['card-hand', 'round', 'revive-offer', 'post-round']) assert(moments[name], 'no picture of the moment ' + name);
    const reports = attract.log.filter((line) => /^\{"round":/.test(line)).map((line) => JSON.parse(line));
    assert.strictEqual(reports.length, 3, 'the attract mode did not report three rounds');
    const gunsTaken = reports.some((round) => round.guns > 0);
    if (gunsTaken) assert(moments.gun, 'the gun was taken but there is no picture of it');
    else console.log('web end-to-end: the bot took no gun in three rounds, so there is no picture of one');
    assert(png.difference(moments['card-hand'], moments['round']) > 0.05, 'the busy round looks like the card hand');
    assert(png.difference(moments['round'], moments['post-round']) > 0.1, 'the post-round screen looks like the round');
    assert(!attract.log.some((line) => /Upload Succesful/.test(line)), 'the verified board took a parade round');
    const board = await get(`${baseUrl}/lb/${readCode}/pipe/`);
    assert.strictEqual(board.status, 200);
    assert.strictEqual(board.body.trim(), '', 'the board holds scores nobody sent a round for:\n' + board.body);
    const before = await storedFiles(attract.page);
    const level = Object.keys(before).find((name) => name.endsWith('/SaveData.LevelInfo'));
    const scores = Object.keys(before).find((name) => name.endsWith('/SaveData.Highscores'));
    assert(level && scores, 'the saves are not in IndexedDB: ' + Object.keys(before).join(', '));

    // A reload (the same page, the same browser): the game reads the level and the scores back.
    await attract.page.goto(baseUrl + '/');
    await attract.page.waitForFunction(() => window.chompstop && window.chompstop.firstFrameMs !== null);
    await attract.page.waitForTimeout(600);
    const reloaded = await shot(attract.page, 'web-menu-after-reload');
    // The level badge, its title and its bar below the buttons show the level the round reached.
    const badge = { x: 120, y: 1140, width: 570, height: 240 };
    assert(png.difference(menu, reloaded, badge) > 0.03, 'the level badge after the reload is the first level\'s');
    const after = await storedFiles(attract.page);
    assert.strictEqual(after[level], before[level], 'the level file changed on reload');
    assert.strictEqual(after[scores], before[scores], 'the highscore file changed on reload');
    const reloadLog = [];
    attract.page.on('console', (message) => reloadLog.push(message.text()));
    await attract.page.touchscreen.tap(...await middleOf(attract.page, 'Scores'));
    await waitForLine(reloadLog, /Game data loaded!/, 10000);
    await attract.page.waitForTimeout(1500);
    assertDrawn(await shot(attract.page, 'web-scores-after-reload'), 'the scores page');
    // The name field: a touch raises the page's real input (the phone's keyboard), typing reaches it.
    await attract.page.touchscreen.tap(...await middleOf(attract.page, 'Player Name'));
    await attract.page.waitForFunction(() => {
      const input = document.getElementById('name-input');
      return input && !input.hidden && document.activeElement === input;
    }, null, { timeout: 30000 });
    await attract.page.keyboard.type('Reef');
    // The game keeps three letters; the page's input shows the game's text, not its own, from the
    // game's next frame on (a busy machine may take a while to draw it).
    await attract.page.waitForFunction(() => document.getElementById('name-input').value === 'Ree', null, { timeout: 30000 })
      .catch(() => {});
    assert.strictEqual(await attract.page.evaluate(() => document.getElementById('name-input').value), 'Ree');
    // While typing, the field looks as it does afterwards: the input is clear, over the game's
    // frame, in the game's font.
    const input = await attract.page.evaluate(() => {
      const element = document.getElementById('name-input');
      const box = element.getBoundingClientRect();
      const style = getComputedStyle(element);
      return { x: box.x, y: box.y, width: box.width, height: box.height, font: style.fontFamily, background: style.backgroundColor };
    });
    assert(/Chomp Stop Display/.test(input.font), 'the name input is not in the game\'s font: ' + input.font);
    assert.strictEqual(input.background, 'rgba(0, 0, 0, 0)', 'the name input has a background of its own');
    // Screenshot pixels are twice CSS pixels; the caret is left out of the comparison.
    const fieldRegion = { x: Math.round(input.x * 2), y: Math.round(input.y * 2), width: Math.round(input.width * 2), height: Math.round(input.height * 2) };
    await attract.page.evaluate(() => { document.getElementById('name-input').style.caretColor = 'transparent'; });
    const editing = await shot(attract.page, 'web-name-editing');
    // A keyboard over the lower half of the page: the view moves up so that the input stays in sight.
    const lifted = await attract.page.evaluate(async () => {
      const viewport = window.visualViewport;
      Object.defineProperty(viewport, 'height', { configurable: true, get: () => 330 });
      viewport.dispatchEvent(new Event('resize'));
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const bottom = document.getElementById('name-input').getBoundingClientRect().bottom;
      delete viewport.height;
      viewport.dispatchEvent(new Event('resize'));
      return bottom;
    });
    assert(lifted <= 330, `the name input is under the keyboard (its bottom at ${lifted} of 330 visible CSS px)`);
    await attract.page.keyboard.press('Enter');
    await attract.page.waitForFunction(() => document.getElementById('name-input').hidden, null, { timeout: 30000 });
    await attract.page.waitForTimeout(300);
    const entered = await shot(attract.page, 'web-name-entered');
    const change = png.difference(editing, entered, fieldRegion);
    assert(change < 0.03, `the name field looks different after typing (${(change * 100).toFixed(1)} % of it changed)`);
    firstScore = report.score;
    await attract.page.close();

    pageBase = openBaseUrl || baseUrl;
    const rounds = await recordedRounds(context);
    // The board keeps a name's best round, as the score its own playback of the record gives.
    const replays = await get(`${pageBase}/lb/${readCode}/replays/`);
    const bestRound = rounds.reduce((a, b) => (b.score > a.score ? b : a));
    assert.strictEqual(replays.status, 200, 'the service lists no replays: ' + replays.body);
    // One line: both rounds went under the player's name, and the board keeps a name's best,
    // with the simulation version that played it.
    const lines = replays.body.trim().split('\n');
    assert(lines.length === 1 && /\|\d+$/.test(lines[0]) &&
             lines[0].replace(/\|\d+$/, '').endsWith(`|${bestRound.score}|${bestRound.round}`),
           `the board does not hold the best round ${bestRound.round} with the score ${bestRound.score}:\n${replays.body}`);

    await watchRounds(context);
  } finally {
    await close();
  }

  // Every screen at every shape, as pictures.
  const shapesStarted = Date.now();
  const kept = await shootShapes(baseUrl, shotDir);
  for (const file of kept) {
    const image = png.decode(fs.readFileSync(file));
    // The turn-your-phone notice is plain by design: the sea's blue with a picture and a line.
    if (file.endsWith('-turn-phone.png')) assert(png.variety(image).otherShare > 0.01, path.basename(file) + ' looks blank');
    else assertDrawn(image, path.basename(file));
  }
  console.log(`web end-to-end: ${kept.length} pictures of the screens at ${shapes.length} shapes in ` +
              `${((Date.now() - shapesStarted) / 1000).toFixed(1)} s`);
  console.log(`web end-to-end: passed in ${((Date.now() - started) / 1000).toFixed(1)} s (first score ${firstScore})`);
}

main().catch((error) => {
  console.error('web end-to-end: FAILED\n' + (error && error.stack || error));
  process.exit(1);
});
