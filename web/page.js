// The page's side of the game: where the program finds its canvas and files, and the moments
// the tests and the benchmark read (window.chompstop).
(function() {
  'use strict';
  var status = window.chompstop = {
    firstFrameMs: null,   // from navigation to the first drawn frame
    storageSyncs: 0,      // completed writes of the data directory to IndexedDB
    lines: [],            // the program's standard output, line by line
    captures: {},         // the first frame of each name the game asked to keep (attract mode with
                          // &captures=1): name → PNG data URL
    errors: []
  };
  var message = document.getElementById('message');
  // The safe-area insets in CSS pixels (left, top, right, bottom), read by the game as it sizes its
  // canvas. A test may set status.safeAreaOverride to stand for a phone's notch.
  var probe = document.createElement('div');
  probe.id = 'safe-area';
  document.body.appendChild(probe);
  status.safeAreaInsets = function() {
    if (status.safeAreaOverride) return status.safeAreaOverride;
    var style = getComputedStyle(probe);
    return [parseFloat(style.paddingLeft) || 0, parseFloat(style.paddingTop) || 0,
            parseFloat(style.paddingRight) || 0, parseFloat(style.paddingBottom) || 0];
  };
  window.Module = {
    canvas: document.getElementById('canvas'),
    print: function(text) { status.lines.push(text); console.log(text); },
    printErr: function(text) { console.warn(text); },
    onCapture: function(name) {
      if (!(name in status.captures)) status.captures[name] = window.Module.canvas.toDataURL('image/png');
    },
    onFirstFrame: function() {
      status.firstFrameMs = performance.now();
      window.dispatchEvent(new Event('chompstop-first-frame'));
    },
    onStorageSynced: function() { status.storageSyncs++; },
    onAbort: function(what) {
      status.errors.push(String(what));
      message.textContent = 'The game stopped: ' + what;
      message.hidden = false;
    }
  };
  // No page gestures outside the canvas either: pinch zoom and double-tap zoom on iOS.
  document.addEventListener('gesturestart', function(event) { event.preventDefault(); });
  document.addEventListener('dblclick', function(event) { event.preventDefault(); });
  document.addEventListener('contextmenu', function(event) {
    if (event.target && event.target.id === 'canvas') event.preventDefault();
  });
})();
