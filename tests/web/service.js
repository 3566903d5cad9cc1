// The leaderboard service serving a web build, started and stopped from a browser test or the
// web bench (which stop it to see the game start without it).
'use strict';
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

// Starts the service on `port` with the build in `dist`; resolves, once it answers, to a
// function that stops it and resolves when it has exited.
async function serve({ server, config, dist, dataDir, port }) {
  // The board as shipped (verified), as in tests/web/run.sh: rounds go up as their records.
  const child = spawn(server, ['--config', config, '--web', dist, '--port', String(port), '--data-dir', dataDir,
    '--access-log', 'off'], { stdio: 'ignore' });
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

module.exports = { freePort, serve };
