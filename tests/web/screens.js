// Every screen of the game at the screen shapes players hold, as pictures for people to look at:
// SHOT_DIR/shape-<shape>-<screen>.png. Each shape gets a phone of its own (viewport, device-pixel
// ratio and, where the browser can fake them, safe-area insets) that walks the menu and its pages,
// the scoreboard with both tabs (the world tab with rounds to watch) and the name field, the settings
// page, the card hand, the advert (when the game shows one), the round, the revive offer, the
// post-round screen and the menu offering that round to watch, and the round watched; a phone held
// sideways gets
// the turn-your-phone notice instead. Controls are found by name
// through the page (Module.chompstopElementBox), so the walk follows the layout wherever it puts
// them.
'use strict';
const path = require('path');
const { launchPhone } = require('./browser');

const shapes = [
  { name: '360x640', width: 360, height: 640, scale: 2 },
  { name: '390x844', width: 390, height: 844, scale: 3, insets: { top: 47, bottom: 34 } },
  { name: '412x915', width: 412, height: 915, scale: 2.625, insets: { top: 24, bottom: 24 } },
  { name: '820x1180', width: 820, height: 1180, scale: 2 },
  { name: '915x412-landscape', width: 915, height: 412, scale: 2.625 },
];

async function walkShape(baseUrl, shotDir, shape) {
  const { context, close } = await launchPhone({ viewport: { width: shape.width, height: shape.height },
                                                 deviceScaleFactor: shape.scale });
  const kept = [];
  try {
    const page = await context.newPage();
    if (shape.insets) {
      const session = await context.newCDPSession(page);
      // Only newer browsers can fake a notch; without it the picture shows the shape alone.
      await session.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 0, right: 0, ...shape.insets } })
        .catch(() => {});
    }
    // The world tab's board, with rounds to watch on some entries (the service's own board holds
    // whatever the other tests sent, none of it with a recorded round).
    await page.route('**/lb/*/pipe/', (route) => route.fulfill({ status: 200, contentType: 'text/plain',
      body: 'WWW|999999\nMAX|88888\nREE|7777\nN/A|666\n' }));
    await page.route('**/lb/*/replays/', (route) => route.fulfill({ status: 200, contentType: 'text/plain',
      body: 'WWW|999999|round-shape-0001\nMAX|88888|\nREE|7777|round-shape-0003\nN/A|666|round-shape-0004\n' }));
    await page.goto(baseUrl + '/');
    // A phone held sideways shows the turn-your-phone notice over the paused game: that is its
    // one picture (the layout check still checks the game's screens at this shape).
    if (await page.evaluate(() => window.chompstop.turned)) {
      await page.waitForFunction(() => window.Module.calledRun && window.chompstop.paused, null, { timeout: 30000 });
      await page.waitForTimeout(300);
      const file = path.join(shotDir, `shape-${shape.name}-turn-phone.png`);
      await page.screenshot({ path: file });
      kept.push(file);
      return kept;
    }
    await page.waitForFunction(() => window.chompstop && window.chompstop.firstFrameMs !== null, null, { timeout: 30000 });
    await page.waitForTimeout(500);

    const box = (names) => page.evaluate((candidates) => {
      for (const name of candidates) {
        const found = window.Module.chompstopElementBox(name);
        if (found) return found;
      }
      return null;
    }, [].concat(names));
    const waitForBox = async (names, timeout = 30000) => {
      const end = Date.now() + timeout;
      for (;;) {
        const found = await box(names);
        if (found || Date.now() > end) return found;
        await page.waitForTimeout(100);
      }
    };
    const tap = async (names, settle = 400) => {
      const found = await waitForBox(names);
      if (!found) throw new Error(`${shape.name}: nothing named ${[].concat(names).join(' or ')} to press`);
      await page.touchscreen.tap(found.left + found.width / 2, found.top + found.height / 2);
      await page.waitForTimeout(settle);
    };
    // A picture once the screen is up: its named element is there (a press lands a frame later).
    const keep = async (screen, shownBy, settle = 100) => {
      if (shownBy && !await waitForBox(shownBy)) {
        await page.screenshot({ path: path.join(shotDir, `shape-${shape.name}-${screen}-not-shown.png`) });
        throw new Error(`${shape.name}: the ${screen} screen did not come up`);
      }
      await page.waitForTimeout(settle);
      const file = path.join(shotDir, `shape-${shape.name}-${screen}.png`);
      await page.screenshot({ path: file });
      kept.push(file);
      // The same screen as a keyboard player sees it: Tab shows the focus ring on its first
      // control (the next tap hides it again).
      // Not while the page's own input has the keyboard: Tab there is the browser's.
      if (await page.evaluate(() => document.activeElement && document.activeElement.id === 'name-input')) return;
      await page.keyboard.press('Tab');
      await page.waitForTimeout(150);
      await page.screenshot({ path: path.join(shotDir, `shape-${shape.name}-${screen}-focus.png`) });
    };

    await keep('menu');
    await tap('Skins');
    await keep('sharks', 'Carousel');
    await tap(['Skin Page Back', 'Back']);
    await tap('Backgrounds');
    await keep('seas', ['Background Panels', 'Panels']);
    await tap(['Background Page Back', 'Back']);
    await tap('Scores', 1200);
    await tap('Local Tab', 300);
    await keep('highscores-this-phone', 'Local Tab');
    await tap('Global Tab', 800);
    await keep('highscores-world', 'Watch 1');
    await tap('Player Name', 300);
    await page.keyboard.type('Ree');
    await page.waitForTimeout(300);
    await keep('highscores-name-field');
    await page.keyboard.press('Enter');
    await page.waitForTimeout(200);
    await tap(['Scores Page Back', 'Back']);
    await tap('Settings');
    await keep('settings', 'Sound Switch');
    await tap('Settings Page Back');
    // Today's sharks: the day the service deals, with a full top five of long names; then the
    // same page with the board not answering, which says so in words and offers no Play.
    await page.route('**/lb/*/daily/*/', (route) => route.fulfill({ status: 200, contentType: 'text/plain',
      body: 'WWWWWWWWWWWW|999999\nMAX|88888\nREE|7777\nN/A|666\nANN|55\nBOB|4\n' }));
    await tap('Today', 1000);
    await keep('today', 'Daily Play', 500);
    await tap('Daily Page Back');
    const dailyTicket = (url) => url.pathname.endsWith('/ticket/') && url.searchParams.get('daily') === '1';
    await page.route(dailyTicket, (route) => route.fulfill({ status: 503, contentType: 'text/plain', body: 'Busy\n' }));
    await tap('Today', 1000);
    await keep('today-unavailable', 'Daily Message', 500);
    await tap('Daily Page Back');
    await page.unroute(dailyTicket);

    await tap('Play', 1000);
    // The cards are dealt one after another.
    await keep('card-hand', 'Press', 2000);
    // The advert, where the game shows one: up for a second, then skipped.
    if (await waitForBox('New Cards', 2000)) {
      await tap('New Cards', 300);
      if (await waitForBox('Skip Advert', 1500)) {
        await page.waitForTimeout(800);
        await keep('advert');
        // Skipped if it is still up: on a slow machine its four seconds may have run out while
        // the pictures were taken, and the card hand is back by itself.
        const skip = await box('Skip Advert');
        if (skip) await page.touchscreen.tap(skip.left + skip.width / 2, skip.top + skip.height / 2);
        await page.waitForTimeout(800);
      } else {
        await page.waitForTimeout(4000);
      }
    }
    await tap('Press', 4000);
    await keep('round');
    // Untouched, the sharks bite before long: the revive offer, declined, leads to the post-round.
    if (!await waitForBox('No Thanks', 90000)) throw new Error(`${shape.name}: no revive offer after 90 s`);
    await page.waitForTimeout(300);
    await keep('revive-offer', 'No Thanks');
    // Declined if it is still offered: its countdown may have run out while the pictures were
    // taken, which leads to the post-round as well.
    const decline = await box('No Thanks');
    if (decline) await page.touchscreen.tap(decline.left + decline.width / 2, decline.top + decline.height / 2);
    await page.waitForTimeout(300);
    if (!await waitForBox('Play Again', 30000)) throw new Error(`${shape.name}: no post-round screen`);
    await page.waitForTimeout(3000);
    await keep('post-round', 'Play Again');
    // That round is the best one now: the menu offers it, and it plays until a touch leaves it.
    // The menu button waits for the experience to have poured in: pressed again until the menu shows.
    // The button may be gone between seeing it and pressing it (the press before has just
    // landed and the menu is on its way), so each try presses what it saw, or waits.
    const menuBy = Date.now() + 30000;
    while (!await box('Play') && Date.now() < menuBy) {
      const menu = await box('Menu');
      if (menu) {
        await page.touchscreen.tap(menu.left + menu.width / 2, menu.top + menu.height / 2);
        await page.waitForTimeout(700);
      } else {
        await page.waitForTimeout(300);
      }
    }
    await keep('menu-best-round', 'Best Round', 300);
    await tap('Best Round', 1500);
    await keep('watching', 'Pause Button', 1000);
    await page.touchscreen.tap(shape.width / 2, shape.height / 2);
    await keep('menu-after-watching', 'Play', 800);
  } finally {
    await close();
  }
  return kept;
}

// All shapes at once: most of a walk is the game's own time (the deal, the sharks closing in),
// which runs on the clock however slowly the frames come.
async function shootShapes(baseUrl, shotDir) {
  const kept = [];
  for (const files of await Promise.all(shapes.map((shape) => walkShape(baseUrl, shotDir, shape)))) kept.push(...files);
  return kept;
}

module.exports = { shapes, shootShapes };
