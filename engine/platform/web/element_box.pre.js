// Part of the web backend, for the page's tests: Module.chompstopElementBox(name) tells where the
// game draws the interface element of that name, {left, top, width, height} in CSS pixels of the
// page (where the canvas stands on it), or null when no such element is shown.
Module['chompstopElementBox'] = function(name) {
  var length = lengthBytesUTF8(name) + 1;
  var text = _malloc(length);
  stringToUTF8(name, text, length);
  var answer = UTF8ToString(Module['_chompstop_element_box'](text));
  _free(text);
  if (!answer) return null;
  var parts = answer.split(',').map(Number);
  var canvas = Module['canvas'].getBoundingClientRect();
  return { left: canvas.left + parts[0], top: canvas.top + parts[1], width: parts[2], height: parts[3] };
};
