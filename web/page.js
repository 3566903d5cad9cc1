// The page's side of the game: where the program finds its canvas and files, and the moments
// the tests and the benchmark read (window.chompstop).
(function() {
  'use strict';
  var status = window.chompstop = {
    firstFrameMs: null,   // from navigation to the first drawn frame
    storageSyncs: 0,      // completed writes of the data directory to IndexedDB
    turned: false,        // the turn-your-phone notice is up
    paused: false,        // the game is paused (the page is hidden or the notice is up)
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
  // A phone held sideways (a touch screen, landscape, and short: a desktop window or a tablet is
  // not one) gets the turn-your-phone notice, and the game pauses under it until the phone is
  // upright again. The game asks for the state when it starts; after that the page tells it.
  var turnNotice = document.getElementById('turn-phone');
  var sideways = window.matchMedia('(orientation: landscape) and (pointer: coarse) and (max-height: 540px)');
  function tellTurned() {
    status.turned = sideways.matches;
    turnNotice.hidden = !sideways.matches;
    if (window.Module.calledRun && window.Module._chompstop_page_turned)
      window.Module._chompstop_page_turned(sideways.matches ? 1 : 0);
  }
  if (sideways.addEventListener) sideways.addEventListener('change', tellTurned);
  else sideways.addListener(tellTurned);
  tellTurned();
  // No page gestures outside the canvas either: pinch zoom and double-tap zoom on iOS.
  document.addEventListener('gesturestart', function(event) { event.preventDefault(); });
  document.addEventListener('dblclick', function(event) { event.preventDefault(); });
  document.addEventListener('contextmenu', function(event) {
    if (event.target && event.target.id === 'canvas') event.preventDefault();
  });
})();
