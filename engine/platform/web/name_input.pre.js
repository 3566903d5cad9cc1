// Part of the web backend: the page's text input that stands in for the game's name field, so
// that phones raise their own keyboard. Made on first use if the page has none with the id
// "name-input". Enter, or leaving the input, ends the edit.
Module['chompstopNameInput'] = function() {
  var input = document.getElementById('name-input');
  if (!input) {
    input = document.createElement('input');
    input.id = 'name-input';
    input.type = 'text';
    input.hidden = true;
    document.body.appendChild(input);
  }
  if (!input.dataset.wired) {
    input.dataset.wired = 'yes';
    input.setAttribute('autocomplete', 'off');
    input.setAttribute('autocapitalize', 'characters');
    input.setAttribute('spellcheck', 'false');
    input.setAttribute('enterkeyhint', 'done');
    input.addEventListener('keydown', function(event) {
      if (event.key === 'Enter') { event.preventDefault(); input.dataset.finished = 'yes'; }
    });
    input.addEventListener('blur', function() { if (!input.hidden) input.dataset.finished = 'yes'; });
  }
  return input;
};
