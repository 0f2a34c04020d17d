// The page's side of the game: the canvas, the arguments from the address, the loading
// bar, and a phone's habits (fullscreen and landscape on the first tap, sound after the
// first gesture, pause and store when the page is hidden, offline play).
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var bar = document.getElementById('bar');
  var query = new URLSearchParams(location.search);
  // ?scene=L_5 starts a scene, ?autoplay=1 lets the character play itself (benchmarks)
  var args = ['--data-dir', '/data'];
  if (query.get('scene')) args.push('--scene', query.get('scene'));
  if (query.get('autoplay')) args.push('--autoplay');

  window.Module = {
    canvas: canvas,
    arguments: args,
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])) + '%';
    },
    onRuntimeInitialized: function () {
      document.body.classList.add('running');
    },
    dichromaEnded: function () {
      document.body.classList.add('ended');
    },
    printErr: function (text) { console.warn(text); },
  };

  // Browsers keep sound off until a gesture: SDL's audio context resumes on each one
  // until it runs.
  function resumeSound() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  // A phone gets the whole screen held sideways on the first tap. Browsers that refuse
  // (iOS Safari, no fullscreen; desktops, no orientation lock) keep the page as it is.
  var askedFullscreen = false;
  function firstTap(e) {
    if (askedFullscreen || e.pointerType !== 'touch') return;
    askedFullscreen = true;
    var el = document.documentElement;
    if (!el.requestFullscreen || document.fullscreenElement) return;
    el.requestFullscreen({navigationUI: 'hide'}).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function () {});
  }
  ['pointerup', 'touchend', 'keydown', 'mousedown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });
  window.addEventListener('pointerup', firstTap, true);

  // A hidden page gets no frames and may be closed without a word: the game hears of it
  // at once (it pauses and writes, as on focus loss), then the data folder is stored.
  function visible(yes) {
    if (!document.body.classList.contains('running')) return;
    Module._dichroma_web_visible(yes ? 1 : 0);
    if (!yes) Module.dichromaPersist();
  }
  document.addEventListener('visibilitychange', function () {
    visible(document.visibilityState === 'visible');
  });
  window.addEventListener('pagehide', function () { visible(false); });

  if ('serviceWorker' in navigator && location.protocol !== 'file:' && !query.get('nosw'))
    navigator.serviceWorker.register('sw.js').catch(function (err) {
      console.warn('Dichroma: no offline play: ' + err);
    });
})();
