// The video host's embeddable player page: a <video> that speaks the player.js message protocol
// (JSON texts with context "player.js", version "0.0.11") with the page that frames it.

export const PLAYERJS_CONTEXT = 'player.js';
export const PLAYERJS_VERSION = '0.0.11';

const EVENTS = ['ready', 'play', 'pause', 'ended', 'timeupdate', 'seeked', 'error'];
const METHODS = [
  'play',
  'pause',
  'getPaused',
  'mute',
  'unmute',
  'getMuted',
  'setVolume',
  'getVolume',
  'getDuration',
  'setCurrentTime',
  'getCurrentTime',
  'setLoop',
  'getLoop',
  'addEventListener',
  'removeEventListener',
];

const escapeHtml = (text: string) =>
  text.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c] ?? c);

/** The page for one video: `videoUrl` and `posterUrl` are paths on the page's own origin. */
export function embedPage({ title, videoUrl, posterUrl, autoplay }: { title: string; videoUrl: string; posterUrl: string; autoplay: boolean }): string {
  const config = JSON.stringify({ context: PLAYERJS_CONTEXT, version: PLAYERJS_VERSION, events: EVENTS, methods: METHODS });
  return `<!doctype html>
<html lang="vi">
<head>
<meta charset="utf-8">
<title>${escapeHtml(title)}</title>
<style>html,body{margin:0;height:100%;background:#000}video{width:100%;height:100%;display:block}</style>
</head>
<body>
<video id="video" src="${escapeHtml(videoUrl)}" poster="${escapeHtml(posterUrl)}" controls playsinline preload="metadata"${autoplay ? ' autoplay muted' : ''}></video>
<script>
(function () {
  var config = ${config};
  var video = document.getElementById('video');
  var listeners = {};
  var isReady = false;
  var target = '*';
  try { if (document.referrer) target = new URL(document.referrer).origin; } catch (e) {}

  function send(event, value, listener) {
    if (window.parent === window) return;
    var data = { context: config.context, version: config.version, event: event };
    if (value !== undefined && value !== null) data.value = value;
    if (listener !== undefined && listener !== null) data.listener = listener;
    window.parent.postMessage(JSON.stringify(data), target);
  }
  function emit(event, value) {
    var list = listeners[event];
    if (!list || list.length === 0) return false;
    for (var i = 0; i < list.length; i++) send(event, value, list[i]);
    return true;
  }
  function readyData() {
    return { src: window.location.toString(), events: config.events, methods: config.methods };
  }
  function ready() {
    isReady = true;
    if (!emit('ready', readyData())) send('ready', readyData());
  }
  function duration() { return isFinite(video.duration) ? video.duration : 0; }

  var getters = {
    getPaused: function () { return video.paused; },
    getMuted: function () { return video.muted; },
    getVolume: function () { return Math.round(video.volume * 100); },
    getDuration: function () { return duration(); },
    getCurrentTime: function () { return video.currentTime; },
    getLoop: function () { return video.loop; }
  };
  var setters = {
    play: function () { var p = video.play(); if (p && p.catch) p.catch(function () {}); },
    pause: function () { video.pause(); },
    mute: function () { video.muted = true; },
    unmute: function () { video.muted = false; },
    setVolume: function (v) { video.volume = Math.max(0, Math.min(1, Number(v) / 100)); },
    setCurrentTime: function (v) { var t = Number(v); if (isFinite(t)) video.currentTime = Math.max(0, t); },
    setLoop: function (v) { video.loop = Boolean(v); }
  };

  window.addEventListener('message', function (e) {
    if (e.source !== window.parent) return;
    var data = e.data;
    if (typeof data === 'string') { try { data = JSON.parse(data); } catch (err) { return; } }
    if (!data || typeof data !== 'object' || data.context !== config.context || !data.method) return;
    var listener = data.listener === undefined ? null : data.listener;
    if (data.method === 'addEventListener') {
      var list = listeners[data.value] || (listeners[data.value] = []);
      if (list.indexOf(listener) === -1) list.push(listener);
      if (data.value === 'ready' && isReady) ready();
    } else if (data.method === 'removeEventListener') {
      var current = listeners[data.value] || [];
      var at = current.indexOf(listener);
      if (at > -1) current.splice(at, 1);
    } else if (getters[data.method]) {
      send(data.method, getters[data.method](), listener);
    } else if (setters[data.method]) {
      setters[data.method](data.value);
    } else {
      emit('error', { code: 3, msg: 'Method Not Supported "' + data.method + '"' });
    }
  });

  video.addEventListener('play', function () { emit('play'); });
  video.addEventListener('pause', function () { emit('pause'); });
  video.addEventListener('ended', function () { emit('ended'); });
  video.addEventListener('seeked', function () { emit('seeked'); });
  video.addEventListener('timeupdate', function () { emit('timeupdate', { seconds: video.currentTime, duration: duration() }); });
  video.addEventListener('error', function () { emit('error', { code: video.error ? video.error.code : 0, msg: 'media error' }); });
  if (video.readyState >= 1) ready(); else video.addEventListener('loadedmetadata', ready, { once: true });
})();
</script>
</body>
</html>
`;
}
