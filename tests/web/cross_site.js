// Pages of other sites cannot add scores or take tickets through their visitors' browsers, and a
// name pointed at the service (DNS rebinding) gets nothing from it, while the service's own page
// adds as before. Runs its own open board (where a plain add would be stored), a foreign page on
// another port of 127.0.0.1 (same site, other origin) and on localhost (another site), and maps
// rebind.test to 127.0.0.1 in Chromium.
//
// usage: node tests/web/cross_site.js SERVER CONFIG DIST DATA_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const { launchPhone } = require('./browser');
const { freePort, get, serve } = require('./service');

const [server, config, dist, dataDir] = process.argv.slice(2);
if (!dataDir) {
  console.error('usage: node cross_site.js SERVER CONFIG DIST DATA_DIR');
  process.exit(2);
}
const codeOf = (key) => new RegExp(`^${key} *= *(.*)$`, 'm').exec(fs.readFileSync(config, 'utf8'))[1].trim();
const writeCode = codeOf('write_code');
const readCode = codeOf('read_code');



// The foreign page tries every way a page has without the service's consent.
function foreignPage(base) {
  return `<!doctype html><title>elsewhere</title><script>
  const image = (url) => new Promise((done) => { const picture = new Image(); picture.onload = picture.onerror = done; picture.src = url; });
  window.attack = async (tag) => {
    await image('${base}/lb/${writeCode}/add/' + tag + 'Image/9');
    await image('${base}/lb/${writeCode}/ticket/?' + tag);
    await fetch('${base}/lb/${writeCode}/add/' + tag + 'Fetch/9', { mode: 'no-cors' }).catch(() => {});
    await fetch('${base}/lb/${writeCode}/ticket/?' + tag + 'Fetch', { mode: 'no-cors' }).catch(() => {});
    return 'done';
  };
  </script>`;
}

async function main() {
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const logFile = `${dataDir}/service.log`;
  const stop = await serve({ server, config, dist, dataDir, port, extraArgs: ['--board-mode', 'open'], logFile });
  const foreignPort = await freePort();
  const foreign = http.createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end(foreignPage(base));
  });
  await new Promise((resolve) => foreign.listen(foreignPort, '127.0.0.1', resolve));
  const { context, close } = await launchPhone({ args: ['--host-resolver-rules=MAP rebind.test 127.0.0.1'] });
  try {
    const page = context.pages()[0] || await context.newPage();
    // The service's own page: its adds and tickets are taken.
    await page.goto(`${base}/manifest.webmanifest`);
    const own = await page.evaluate(async ([write]) => {
      const add = await fetch(`/lb/${write}/add/Own/1`);
      const ticket = await fetch(`/lb/${write}/ticket/`);
      return [add.status, ticket.status];
    }, [writeCode]);
    assert.deepStrictEqual(own, [200, 200], 'the service\'s own page was refused');

    // Another origin on the same host (same site) and another site altogether.
    for (const [tag, origin] of [['Port', `http://127.0.0.1:${foreignPort}`], ['Site', `http://localhost:${foreignPort}`]]) {
      await page.goto(`${origin}/`);
      assert.strictEqual(await page.evaluate((name) => window.attack(name), tag), 'done');
    }

    // A name of someone else's pointed at the service: nothing is answered, not even the page.
    const rebound = await page.goto(`http://rebind.test:${port}/`);
    assert.strictEqual(rebound.status(), 421, 'a page under a foreign name was served');
    const reboundAdd = await page.goto(`http://rebind.test:${port}/lb/${writeCode}/add/Rebound/9`);
    assert.strictEqual(reboundAdd.status(), 421, 'an add under a foreign name was taken');

    const board = await get(`${base}/lb/${readCode}/pipe/`);
    assert.deepStrictEqual(board, { status: 200, body: 'Own|1\n' }, 'another site\'s page changed the board');
  } finally {
    await close();
    foreign.close();
    await stop();
  }
  // Each attempt reached the service and was refused, so none was lost on the way.
  const log = fs.readFileSync(logFile, 'utf8');
  for (const tag of ['Port', 'Site']) {
    for (const target of [`add/${tag}Image/9`, `add/${tag}Fetch/9`, `ticket/?${tag} `, `ticket/?${tag}Fetch `]) {
      assert(new RegExp(`GET /lb/<code>/${target.replace(/[?]/g, '\\?')}\\s*403`).test(log),
        `no refusal of ${target} in the service log:\n${log}`);
    }
  }
  assert(!log.includes(writeCode), 'the write code is in the log');
  console.log('cross_site.js: passed (image and no-cors adds and tickets from other pages refused, rebound names not served)');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
