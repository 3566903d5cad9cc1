// Headless Chromium through playwright-core, set up as a phone (touch, device-pixel ratio 2).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

function requirePlaywright() {
  const places = [process.env.CHOMPSTOP_NODE_MODULES, path.join(__dirname, '../../build-web/node-deps/node_modules')];
  for (const place of places) {
    if (place && fs.existsSync(path.join(place, 'playwright-core'))) return require(path.join(place, 'playwright-core'));
  }
  return require('playwright-core');
}

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim(); } catch (error) { /* next */ }
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

const arguments_ = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic'];

// A browser with a fresh profile of its own; close() removes the profile. With options.profile
// the browser uses that folder and leaves it, so a later start finds what this one stored;
// options.args are further command-line switches.
async function launchPhone(options = {}) {
  const { chromium } = requirePlaywright();
  const profile = options.profile || fs.mkdtempSync(path.join(os.tmpdir(), 'chompstop-chromium-'));
  const args = arguments_.concat(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [], options.args || []);
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args,
    viewport: options.viewport || { width: 405, height: 720 },
    deviceScaleFactor: options.deviceScaleFactor || 2, hasTouch: true, isMobile: true,
  });
  const close = async () => {
    await context.close();
    if (!options.profile) fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

module.exports = { launchPhone, arguments_ };
