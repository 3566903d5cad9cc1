// Rounds played by hand on a busy phone reach the verified board: the page runs on the browser's
// own frame clock while a script in it holds up the main thread now and then (short busy spells
// before some frames, long stalls of up to a second and a half, busy work between frames that
// makes frame callbacks run late and in bunches), from a seeded random source so that a failure
// can be played again. A player taps Play, a card, punches at random places in the round, says
// "No thanks" to the revive and plays again. Every round goes with the ticket the game took for
// it, and the board, as shipped (verified), must take each: the page gets a 200 for every record
// and the service's log shows each one taken. Nothing here asserts how long a frame took.
//
// usage: node tests/web/busy_rounds.js BASE_URL READ_CODE SERVICE_LOG [ROUNDS [SEED]]
'use strict';
const assert = require('assert');
const fs = require('fs');
const { launchPhone } = require('./browser');
const { get } = require('./service');

const [baseUrl, readCode, serviceLog, roundsText, seedText] = process.argv.slice(2);
if (!baseUrl || !readCode || !serviceLog) {
  console.error('usage: node busy_rounds.js BASE_URL READ_CODE SERVICE_LOG [ROUNDS [SEED]]');
  process.exit(2);
}
const roundsWanted = Number(roundsText || 10);
const seed = Number(seedText || 23);


// Runs in the page before its own scripts: the disturbances, on a small seeded generator of
// their own (the game's random source is not touched).
function disturb(seed) {
  let state = seed >>> 0;
  const random = () => {
    state = (state + 0x6D2B79F5) >>> 0;
    let mixed = Math.imul(state ^ (state >>> 15), 1 | state);
    mixed = (mixed + Math.imul(mixed ^ (mixed >>> 7), 61 | mixed)) ^ mixed;
    return ((mixed ^ (mixed >>> 14)) >>> 0) / 4294967296;
  };
  const busy = (milliseconds) => {
    const end = performance.now() + milliseconds;
    while (performance.now() < end) { /* the main thread is held */ }
  };
  const disturbances = window.chompstopDisturbances = { late: 0, stalls: 0, between: 0 };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((timestamp) => {
    const draw = random();
    if (draw < 0.004) {
      disturbances.stalls++;
      busy(400 + random() * 1100);
    } else if (draw < 0.15) {
      disturbances.late++;
      busy(1 + random() * 30);
    }
    // Work queued for after this frame runs between frames and makes the next callbacks late.
    if (random() < 0.1) {
      disturbances.between++;
      setTimeout(() => busy(2 + random() * 20), random() * 16);
    }
    callback(timestamp);
  });
}

const box = (page, name) => page.evaluate((wanted) => window.Module.chompstopElementBox(wanted), name);

async function tap(page, area) {
  await page.touchscreen.tap(area.left + area.width / 2, area.top + area.height / 2);
}

// One player in a browser of their own: plays `count` rounds and answers what was posted
// ({ round, ticket, status, body } per request) and the page's counts of its disturbances.
async function playRounds(player, count) {
  const { context, close } = await launchPhone();
  try {
    await context.addInitScript(disturb, seed + player);
    const page = await context.newPage();
    const log = [];
    page.on('console', (message) => log.push(message.text()));
    page.on('pageerror', (error) => log.push('page error: ' + error.message));
    const posts = [];
    page.on('response', async (response) => {
      if (response.request().method() !== 'POST' || !response.url().includes('/replay/')) return;
      const query = new URL(response.url()).searchParams;
      posts.push({ round: query.get('round'), ticket: query.get('ticket'), status: response.status(),
                   body: (await response.text().catch(() => '')).trim() });
    });
    await page.goto(baseUrl + '/');
    await page.waitForFunction(() => window.chompstop && window.chompstop.firstFrameMs !== null, null, { timeout: 60000 });

    // The player's punches land anywhere in the middle of the sea, away from the pause button,
    // a few a second: enough to kill a shark now and then, few enough for short rounds.
    let punch = seed + player;
    const nextPunch = () => { punch = (punch * 1103515245 + 12345) % 2147483648; return punch / 2147483648; };
    const viewport = page.viewportSize();
    const deadline = Date.now() + count * 90000;
    const answered = () => new Set(posts.map((post) => post.round)).size;
    while (answered() < count) {
      assert(Date.now() < deadline, `player ${player}: only ${answered()} of ${count} rounds were posted in time; last lines:\n` +
             log.slice(-10).join('\n'));
      const refused = posts.find((post) => post.status !== 200);
      assert(!refused, `the board refused a round: ${refused && refused.status + ' ' + refused.body}`);
      // The post-round screen, the revive offer, the card hand and the menu, each by its button.
      let shown = null;
      for (const name of ['Play Again', 'No Thanks', 'Press', 'Play']) {
        shown = await box(page, name);
        if (shown) {
          await tap(page, shown);
          break;
        }
      }
      if (!shown) await page.touchscreen.tap(viewport.width * (0.15 + 0.7 * nextPunch()), viewport.height * (0.3 + 0.5 * nextPunch()));
      await page.waitForTimeout(shown ? 600 : 400);
    }
    await page.waitForTimeout(500);
    assert(!log.some((line) => /refused the score/.test(line)), 'the game was told a score was refused:\n' +
           log.filter((line) => /refused/.test(line)).join('\n'));
    return { posts, disturbances: await page.evaluate(() => window.chompstopDisturbances) };
  } finally {
    await close();
  }
}

async function main() {
  const started = Date.now();
  // Two players at once, each in a browser of their own: half the wait, and a busier machine.
  const players = await Promise.all([0, 1].map((player) => playRounds(player, Math.ceil((roundsWanted - player) / 2))));
  const posts = players.flatMap((player) => player.posts);
  const rounds = [...new Set(posts.map((post) => post.round))];
  assert.strictEqual(rounds.length, roundsWanted, 'not every round was posted');
  for (const round of rounds) {
    const sent = posts.filter((post) => post.round === round);
    const last = sent[sent.length - 1];
    assert(last.ticket, `round ${round} went without a ticket`);
    assert.strictEqual(last.status, 200, `the board did not take round ${round}: ${last.status} ${last.body}`);
  }

  // The service's own word: each round's replay request answered 200 (taken), in its log.
  const takenInLog = () => {
    const lines = fs.readFileSync(serviceLog, 'utf8').split('\n');
    return rounds.filter((round) => lines.some((line) => line.includes(' POST ') && line.includes('/replay/') &&
                                                        line.includes('round=' + round) && / 200 \d+ /.test(line)));
  };
  for (const end = Date.now() + 10000; takenInLog().length < rounds.length && Date.now() < end;) {
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  const missing = rounds.filter((round) => !takenInLog().includes(round));
  assert.strictEqual(missing.length, 0, 'the service\'s log does not show these rounds taken:\n' + missing.join('\n'));
  // The board keeps a name's best round: the players' best of them is on it.
  const replays = await get(`${baseUrl}/lb/${readCode}/replays/`);
  assert.strictEqual(replays.status, 200, 'the service lists no replays: ' + replays.body);
  const listed = replays.body.trim().split('\n').filter((line) => line);
  assert(listed.some((line) => rounds.includes(line.split('|')[2])), 'the board holds none of the rounds played:\n' + replays.body);

  const total = (key) => players.reduce((sum, player) => sum + player.disturbances[key], 0);
  console.log(`web busy rounds: ${rounds.length} of ${roundsWanted} rounds with their tickets taken by the verified board ` +
              `(${total('late')} late frames, ${total('stalls')} stalls, ${total('between')} busy spells between frames, ` +
              `seed ${seed}) in ${((Date.now() - started) / 1000).toFixed(1)} s`);
}

main().catch((error) => {
  console.error('web busy rounds: FAILED\n' + (error && error.stack || error));
  process.exit(1);
});
