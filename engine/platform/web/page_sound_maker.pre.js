// The page's side of the sound maker (page_sound_maker.cpp): the worker, the clips it has sent
// and not yet written, and its end: null while it works, { done } or { error }.
var chompstopSoundMaker = null;
var chompstopSoundClips = [];
var chompstopSoundEnd = null;
