// Part of the web backend: the page's text input that stands in for the game's name field, so
// that phones raise their own keyboard. Made on first use if the page has none with the id
// "name-input". Enter, or leaving the input, ends the edit. The input is clear and lies over the
// field's frame, which the game keeps drawing; it sets its text in the game's font, size, colour
// and inset (web_app.cpp places it), so typing looks as the field looks afterwards.
Module['chompstopNameInput'] = function() {
  var input = document.getElementById('name-input');
  if (!input) {
    input = document.createElement('input');
    input.id = 'name-input';
    input.type = 'text';
    input.hidden = true;
    (Module['canvas'] && Module['canvas'].parentElement || document.body).appendChild(input);
  }
  if (!input.dataset['wired']) {
    input.dataset['wired'] = 'yes';
    input.setAttribute('autocomplete', 'off');
    input.setAttribute('autocapitalize', 'characters');
    input.setAttribute('spellcheck', 'false');
    input.setAttribute('enterkeyhint', 'done');
    input.addEventListener('keydown', function(event) {
      if (event.key === 'Enter') { event.preventDefault(); input.dataset['finished'] = 'yes'; }
    });
    input.addEventListener('blur', function() { if (!input.hidden) input.dataset['finished'] = 'yes'; });
    // A phone's keyboard shrinks the visible part of the page (the visual viewport), not the
    // page, and the field sits low on the screen.
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', Module['chompstopNameKeepInView']);
      window.visualViewport.addEventListener('scroll', Module['chompstopNameKeepInView']);
    }
  }
  return input;
};

// While the input is up, the game's view (the input's container, with the canvas) moves up just
// far enough that the input stays above the keyboard; it moves back when the keyboard goes or the
// edit ends. The canvas moves with it, so the field's frame stays under the input and presses
// still land where things are drawn.
Module['chompstopNameKeepInView'] = function() {
  var input = document.getElementById('name-input');
  var view = input && input.parentElement;
  if (!view || view === document.body) return;
  var shift = Number(view.dataset['keyboardShift'] || 0);
  var next = 0;
  var viewport = window.visualViewport;
  if (!input.hidden && viewport) {
    var margin = 12;
    var box = input.getBoundingClientRect();
    var bottom = box.bottom - shift, top = box.top - shift;
    next = Math.min(0, viewport.offsetTop + viewport.height - margin - bottom);
    // Never so far that its top leaves the visible part.
    next = Math.min(0, Math.max(next, viewport.offsetTop + margin - top));
  }
  if (next === shift) return;
  view.dataset['keyboardShift'] = String(next);
  view.style.transform = next ? 'translateY(' + next + 'px)' : '';
};

// The game's fonts, from the files it reads itself, for the page's own text: no second download.
Module['chompstopPageFonts'] = function(display, displayFamily, text, textFamily) {
  if (Module['chompstopPageFontsLoaded'] || typeof FontFace === 'undefined' || !document.fonts) return;
  Module['chompstopPageFontsLoaded'] = true;
  [[displayFamily, display], [textFamily, text]].forEach(function(pair) {
    try {
      var face = new FontFace(pair[0], FS.readFile(pair[1]));
      document.fonts.add(face);
      face.load().catch(function() {});
    } catch (error) {
      console.warn('The page cannot use the font ' + pair[1] + ': ' + error);
    }
  });
};
