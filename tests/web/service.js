// The leaderboard service serving a web build, started and stopped from a browser test or the
// web bench (which stop it to see the game start without it).
'use strict';
const fs = require('fs');
const http = require('http');
const net = require('net');
const { spawn } = require('child_process');

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function answers(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
    socket.on('error', () => resolve(false));
  });
}

// A plain GET: resolves to its status and body.
function get(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, body }));
    }).on('error', reject);
  });
}

// Starts the service on `port` with the build in `dist`; resolves, once it answers, to a
// function that stops it and resolves when it has exited.
// `extraArgs` go to the service after the others; with `logFile` its log (access log included)
// goes there, otherwise the access log is off and nothing is kept.
async function serve({ server, config, dist, dataDir, port, extraArgs = [], logFile = null }) {
  // The board as shipped (verified), as in tests/web/run.sh: rounds go up as their records.
  const args = ['--config', config, '--web', dist, '--port', String(port), '--data-dir', dataDir];
  if (!logFile) args.push('--access-log', 'off');
  const child = spawn(server, args.concat(extraArgs),
    { stdio: logFile ? ['ignore', 'ignore', fs.openSync(logFile, 'w')] : 'ignore' });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  // A test that fails or is stopped half-way leaves no service behind.
  const orphaned = () => child.kill('SIGTERM');
  process.once('exit', orphaned);
  exited.then(() => process.removeListener('exit', orphaned));
  // Waits for the port itself; a service that ends first is a failure at once, and the deadline
  // only stops a start that hangs.
  let ended = false;
  exited.then(() => { ended = true; });
  const end = Date.now() + 120000;
  while (!(await answers(port))) {
    if (ended) throw new Error('the service ended at its start');
    if (Date.now() > end) throw new Error('the service did not start');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return async () => {
    child.kill('SIGTERM');
    await exited;
  };
}

module.exports = { freePort, get, serve };
