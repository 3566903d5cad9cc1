// Where a start's time goes: one first visit of the game (or of any page of the served build) in
// headless Chromium at a CPU throttle, traced through the DevTools protocol from navigation to a
// second after the first frame. Prints the main thread's tasks by what ran in them, the longest
// tasks in order, and the JavaScript functions with the most time of their own (the sampling
// profiler), so that what holds the first frame up can be read off one start.
//
// usage: node bench/web/profile.js SERVER CONFIG SITE_DIR DATA_DIR [THROTTLE [PAGE [TRACE_FILE [TAP]]]]
//   THROTTLE is the CPU slow-down (4 by default), PAGE the page to load (index.html), TRACE_FILE
//   where the whole trace is kept for a closer look (chrome://tracing or the DevTools' Performance
//   panel read it; "-" for none). With TAP, the name of an interface element of the game ("Play"),
//   the trace is of something else: the menu settles for 6 s untraced, then the element is tapped
//   and the next 4 s are traced (the round's scene loading, for "Play").
'use strict';
const fs = require('fs');
const { launchPhone } = require('../../tests/web/browser');
const { freePort, serve } = require('../../tests/web/service');

const [server, config, dist, dataDir, throttleText, pageName, traceFileName, tap] = process.argv.slice(2);
const traceFile = traceFileName && traceFileName !== '-' ? traceFileName : null;
const throttle = Number(throttleText || 4);
const page = pageName || 'index.html';
const categories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'v8', 'blink',
  'loading', 'toplevel', 'gpu', 'disabled-by-default-v8.compile', 'blink.user_timing'];

async function trace(base) {
  const { context, close } = await launchPhone();
  try {
    const tab = context.pages()[0] || await context.newPage();
    // A page of the same site first, so that the throttle set below stays with the renderer the
    // page is loaded into.
    await tab.goto(base + '/no-such-page');
    const session = await context.newCDPSession(tab);
    await session.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    if (tap) return await traceTap(tab, session, base);
    const { events, finished } = await startRecording(session);
    await tab.goto(base + '/' + page);
    await tab.waitForFunction(() => (window.chompstop && window.chompstop.firstFrameMs) || window.firstFrameMs, null,
      { timeout: 60000 });
    const firstFrame = await tab.evaluate(() => (window.chompstop && window.chompstop.firstFrameMs) || window.firstFrameMs);
    await tab.waitForTimeout(1000);
    const { profile } = await session.send('Profiler.stop');
    await session.send('Tracing.end');
    await finished;
    return { events, profile, firstFrame };
  } finally {
    await close();
  }
}

// The sampling profiler and a trace, started together; the trace's events gather in `events`
// until `finished`.
async function startRecording(session) {
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 200 });
  const events = [];
  session.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const finished = new Promise((resolve) => session.once('Tracing.tracingComplete', resolve));
  await session.send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: { includedCategories: categories } });
  await session.send('Profiler.start');
  return { events, finished };
}

// The game's menu for 6 s, then a tap on the element named TAP and 4 s of it traced. The "first
// frame" of the summary is then the tap.
async function traceTap(tab, session, base) {
  await tab.goto(base + '/' + page);
  await tab.waitForFunction(() => window.chompstop && window.chompstop.firstFrameMs, null, { timeout: 60000 });
  await tab.waitForTimeout(6000);
  const { events, finished } = await startRecording(session);
  const box = await tab.evaluate((name) => window.Module.chompstopElementBox(name), tap);
  if (!box) throw new Error('no element ' + tap + ' on the screen');
  const tappedAt = await tab.evaluate(() => performance.now());
  await tab.touchscreen.tap(box.left + box.width / 2, box.top + box.height / 2);
  await tab.waitForTimeout(3000);
  const { profile } = await session.send('Profiler.stop');
  await session.send('Tracing.end');
  await finished;
  return { events, profile, firstFrame: tappedAt, tapped: true };
}

function mainThread(events, navigationUrl) {
  // The renderer's main thread that ran the page: the one whose navigation started it.
  const names = new Map();
  for (const event of events) {
    if (event.ph === 'M' && event.name === 'thread_name') names.set(`${event.pid}:${event.tid}`, event.args.name);
  }
  const start = events.find((event) => event.name === 'navigationStart' && event.args && event.args.data &&
    String(event.args.data.documentLoaderURL || '').includes(navigationUrl));
  if (!start) throw new Error('no navigation of ' + navigationUrl + ' in the trace');
  return { pid: start.pid, tid: start.tid, origin: start.ts, names };
}

// The deepest well-known event inside each top-level task names the task.
const kinds = [
  ['v8.compileModule', 'WebAssembly compile'], ['wasm.CompileLazy', 'WebAssembly compile'],
  ['v8.wasm.streamFromResponseCallback', 'WebAssembly streaming'], ['v8.wasm.compiledModule', 'WebAssembly compile'],
  ['ParseHTML', 'HTML parsing'], ['ParseAuthorStyleSheet', 'style sheet parsing'],
  ['v8.compile', 'script compile'], ['v8.parseOnBackground', 'script compile'], ['EvaluateScript', 'script'],
  ['v8.evaluateModule', 'script'], ['FunctionCall', 'script'], ['FireAnimationFrame', 'animation frame (game frame)'],
  ['TimerFire', 'timer'], ['UpdateLayoutTree', 'style'], ['Layout', 'layout'], ['Paint', 'paint'],
  ['PrePaint', 'paint'], ['Commit', 'compositing'], ['MajorGC', 'garbage collection'], ['MinorGC', 'garbage collection'],
  ['V8.GC_MC_BACKGROUND_MARKING', 'garbage collection'], ['ResourceReceivedData', 'loading'],
  ['ResourceSendRequest', 'loading'], ['ResourceFinish', 'loading'], ['EventDispatch', 'event']];

function summarise(events, thread, firstFrame, profile, heading) {
  const onMain = events.filter((event) => event.pid === thread.pid && event.tid === thread.tid && event.ph === 'X' &&
    typeof event.dur === 'number');
  const end = thread.origin + (firstFrame + 1000) * 1000;
  const tasks = onMain.filter((event) => event.name === 'RunTask' && event.ts >= thread.origin && event.ts <= end);
  const inside = (task) => onMain.filter((event) => event.ts >= task.ts && event.ts + event.dur <= task.ts + task.dur &&
    event !== task);
  const byKind = new Map();
  const listed = [];
  let busy = 0;
  for (const task of tasks) {
    const children = inside(task);
    // The task's time by kind: each child's own time (less its children), the rest to the first.
    const named = children.map((event) => ({ event, kind: (kinds.find(([name]) => name === event.name) || [])[1] }))
      .filter(({ kind }) => kind);
    let label = named.length ? named[0].kind : 'other';
    const script = children.find((event) => event.name === 'EvaluateScript' || event.name === 'v8.compile');
    const url = script && script.args && script.args.data && script.args.data.url;
    if (url) label += ' ' + url.replace(/^.*\//, '').replace(/\.[0-9a-f]{16}\./, '.');
    byKind.set(label, (byKind.get(label) || 0) + task.dur / 1000);
    busy += task.dur / 1000;
    listed.push({ at: (task.ts - thread.origin) / 1000, ms: task.dur / 1000, label,
      names: [...new Set(children.filter((event) => event.dur > 500).map((event) => event.name))].slice(0, 6) });
  }
  console.log(heading || `first frame at ${firstFrame.toFixed(0)} ms; main thread busy ${busy.toFixed(0)} ms until a second after it`);
  console.log('\nmain-thread time by task (ms):');
  [...byKind.entries()].sort((a, b) => b[1] - a[1]).slice(0, 20)
    .forEach(([label, ms]) => console.log(`  ${ms.toFixed(1).padStart(8)}  ${label}`));
  // The sampling profiler's samples by time (its clock is the trace's), for what ran in each task.
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const samples = [];
  let time = profile.startTime;
  profile.samples.forEach((id, index) => {
    time += profile.timeDeltas[index];
    samples.push({ time, frame: byId.get(id).callFrame, ms: (profile.timeDeltas[index + 1] || 0) / 1000 });
  });
  const functionName = (frame) => {
    const file = frame.url ? frame.url.replace(/^.*\//, '').replace(/\.[0-9a-f]{16}\./, '.') : '';
    return `${(frame.functionName || '(anonymous)').replace(/std::__2::/g, 'std::').slice(0, 90)} ${file}`.trim();
  };
  const topFunctions = (from, to, count) => {
    const own = new Map();
    for (const sample of samples) {
      if (sample.time < from || sample.time > to) continue;
      const key = functionName(sample.frame);
      if (key !== '(idle)') own.set(key, (own.get(key) || 0) + sample.ms);
    }
    return [...own.entries()].sort((a, b) => b[1] - a[1]).slice(0, count);
  };
  console.log('\ntasks over 8 ms, in order (start ms, length ms, what ran), and for those over 30 ms the functions with most time of their own in them:');
  listed.filter((task) => task.ms > 8).forEach((task) => {
    console.log(`  ${task.at.toFixed(0).padStart(6)} ${task.ms.toFixed(1).padStart(7)}  ${task.label}  [${task.names.join(', ')}]`);
    if (task.ms <= 30) return;
    const from = thread.origin + task.at * 1000;
    topFunctions(from, from + task.ms * 1000, 8).forEach(([key, ms]) => console.log(`           ${ms.toFixed(1).padStart(7)}  ${key}`));
  });

  // Other threads' busy time in the same span: compiling off the main thread, the GPU side.
  const others = new Map();
  for (const event of events) {
    if (event.ph !== 'X' || event.name !== 'ThreadControllerImpl::RunTask' && event.name !== 'RunTask') continue;
    if (event.ts < thread.origin || event.ts > end || (event.pid === thread.pid && event.tid === thread.tid)) continue;
    const name = thread.names.get(`${event.pid}:${event.tid}`) || `${event.pid}:${event.tid}`;
    others.set(name, (others.get(name) || 0) + event.dur / 1000);
  }
  console.log('\nother threads, busy ms in the same span:');
  [...others.entries()].sort((a, b) => b[1] - a[1]).slice(0, 8)
    .forEach(([name, ms]) => console.log(`  ${ms.toFixed(1).padStart(8)}  ${name}`));

  // The sampling profiler: own time per function (wasm functions carry their index, or their name
  // in a build linked with --profiling-funcs).
  console.log('\nfunctions by own time (ms, sampled from navigation to a second after the first frame):');
  topFunctions(thread.origin, end, 25).forEach(([key, ms]) => console.log(`  ${ms.toFixed(1).padStart(8)}  ${key}`));
}

async function main() {
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const stop = await serve({ server, config, dist, dataDir, port });
  try {
    const { events, profile, firstFrame, tapped } = await trace(base);
    if (traceFile) fs.writeFileSync(traceFile, JSON.stringify({ traceEvents: events }));
    let thread;
    if (tapped) {
      // No navigation in this trace: the page's thread is the one that ran the game's frames, and
      // the times count from the trace's start, with the tap at 0.
      const frame = events.find((event) => event.name === 'FireAnimationFrame');
      const first = Math.min(...events.filter((event) => event.ts > 0).map((event) => event.ts));
      thread = { pid: frame.pid, tid: frame.tid, origin: first, names: new Map() };
      summarise(events, thread, 2000, profile, `the tap on ${tap} at the trace's start; three seconds traced`);
    } else {
      summarise(events, mainThread(events, '/' + page), firstFrame, profile);
    }
  } finally {
    await stop();
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
