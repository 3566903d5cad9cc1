// Keeps the game on the phone: the service worker (sw.js) stores the build this page belongs to,
// so the next start needs no network, and fetches a newer build in the background for the start
// after that. Browsers offer service workers to secure pages only (HTTPS, or this machine), so on
// a plain-HTTP address the game simply stays an online page.
(function() {
  'use strict';
  if (!('serviceWorker' in navigator)) return;

  // This page has all of its files, so a new build's worker may take over (sw.js).
  function handOver(registration) {
    var offer = function(worker) {
      if (!worker) return;
      if (worker.state === 'installed') worker.postMessage('take-over');
      else if (worker.state === 'installing') {
        worker.addEventListener('statechange', function() {
          if (worker.state === 'installed') worker.postMessage('take-over');
        });
      }
    };
    offer(registration.waiting);
    offer(registration.installing);
    registration.addEventListener('updatefound', function() { offer(registration.installing); });
  }

  // Once the first frame is drawn: the page then holds every file it loads, and the worker finds
  // them in the browser's cache rather than downloading them again.
  function keep() {
    navigator.serviceWorker.register('sw.js').then(function(registration) {
      handOver(registration);
      // Looks for a new build now rather than whenever the browser gets round to it; offline
      // the look fails, which changes nothing.
      return registration.update().catch(function() {});
    }).catch(function(error) { console.warn('The game could not be kept for offline play: ' + error); });
  }
  // This script loads alongside the game's, which may draw first.
  if (window.chompstop && window.chompstop.firstFrameMs !== null) keep();
  else window.addEventListener('chompstop-first-frame', keep);
})();
