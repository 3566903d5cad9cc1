// The page's sound (web_audio_output.cpp): the audio context, the master gain every voice plays
// through (muting sets it to 0), the clips' buffers by number (0 is none), and for each voice its
// gain and the source playing on it (null once it has ended).
var chompstopAudio = null;
var chompstopAudioMaster = null;
var chompstopAudioBuffers = [null];
var chompstopAudioVoiceGains = [];
var chompstopAudioSources = [];
