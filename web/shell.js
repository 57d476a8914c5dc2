// The page around the game's program: checks for WebGL 2, shows the download's progress, passes
// the URL's query as the command line, wakes sound on the first touch and says what goes wrong
// (no WebGL 2, a failed download, storage that cannot be kept) on the page instead of a blank one.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var bar = document.getElementById('bar');
  var statusLine = document.getElementById('status');
  var notice = document.getElementById('notice');
  var failed = false;
  var noticeTimer = 0;

  function show(text, error) {
    notice.textContent = text;
    notice.className = error ? 'error' : '';
    notice.style.display = 'block';
    clearTimeout(noticeTimer);
    if (!error) noticeTimer = setTimeout(function () { notice.style.display = 'none'; }, 6000);
  }
  // A failure replaces the loading screen's status with the reason; it stays up.
  function fail(text) {
    if (failed) return;
    failed = true;
    fill.style.width = '0%';
    bar.classList.add('hidden');
    statusLine.textContent = text;
    loading.classList.remove('hidden');
    window.slingfallPage.failure = text;
  }
  function progress(done, total) {
    var pct = total > 0 ? Math.min(100, Math.round(done * 100 / total)) : 0;
    fill.style.width = pct + '%';
    window.slingfallPage.downloadedPercent = pct;
    bar.setAttribute('aria-valuenow', String(pct));
    var mb = function (n) { return (n / 1048576).toFixed(1); };
    statusLine.textContent = total > 0 ? 'Downloading… ' + mb(done) + ' / ' + mb(total) + ' MB' : 'Downloading…';
  }

  // What the page knows, for people and for the browser test.
  window.slingfallPage = { failure: null, firstFrameMs: null, frames: 0, storageLost: null, storageNotices: 0, ended: null, messages: [] };

  // --- WebGL 2, before anything is downloaded.
  var probe = document.createElement('canvas').getContext('webgl2');
  if (!probe) {
    fail('This browser cannot show the game: it has no WebGL 2. Try a current Chrome, Firefox, Safari or Edge, ' +
         'and check that hardware acceleration is on.');
    return;
  }

  // --- WebAssembly with tail calls (Chrome and Edge 112, Firefox 121, Safari 18.2 on): a tiny
  // module whose one function ends in return_call.
  var tailCalls = new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x04, 0x01, 0x60, 0x00, 0x00,
                                  0x03, 0x02, 0x01, 0x00, 0x0a, 0x06, 0x01, 0x04, 0x00, 0x12, 0x00, 0x0b]);
  if (typeof WebAssembly !== 'object' || !WebAssembly.validate(tailCalls)) {
    fail('This browser is too old for the game (its WebAssembly lacks tail calls). Update it, or try a current ' +
         'Chrome, Firefox, Safari or Edge.');
    return;
  }

  // --- The URL's query as the command line: ?prefs-set=k=int:3&seed=7 → --prefs-set k=int:3 --seed 7.
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  });

  // --- Sound may start only after a touch or a click: resume SDL's audio then (and on each
  // later touch while the browser keeps it suspended).
  function wakeAudio() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, wakeAudio, { capture: true, passive: true });
  });

  var Module = window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    // The game's log comes on stderr as "[level] text": each level to the console's own.
    printErr: function (text) {
      // The command line's complaint about the address's options ("slingfall: --seed: ...").
      if (/^slingfall: /.test(text)) window.slingfallPage.reason = text.slice('slingfall: '.length);
      if (/^\[(error|fatal)\]/i.test(text)) console.error(text);
      else if (/^\[warn(ing)?\]/i.test(text)) console.warn(text);
      else console.log(text);
    },
    // Emscripten reports the data download as "Downloading data... (done/total)".
    setStatus: function (text) {
      if (failed || !text) return;
      var m = text.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
      if (m) progress(parseFloat(m[1]), parseFloat(m[2]));
      else statusLine.textContent = text.replace(/\.\.\./g, '…');
    },
    monitorRunDependencies: function (left) {
      if (left === 0 && !failed) statusLine.textContent = 'Starting…';
    },
    onAbort: function (what) {
      // Before the first frame this is mostly a download that failed (the wasm, the data).
      if (!window.slingfallPage.firstFrameMs)
        fail('The game could not be downloaded or started (' + (what || 'an error') + '). Check the connection and reload the page.');
      else
        fail('The game stopped: ' + (what || 'an error') + '. Reload the page to try again.');
    },
    locateFile: function (path) { return path; },
    // When the program and its data were in and main() could start (the first frame follows).
    onRuntimeInitialized: function () { window.slingfallPage.runtimeReadyMs = performance.now(); },
    slingfallMessage: function (text, error) {
      if (error && window.slingfallPage.reason) text += ' ' + window.slingfallPage.reason + '.';
      window.slingfallPage.reason = null;
      window.slingfallPage.messages.push(text);
      if (error) fail(text); else show(text, false);
    },
    slingfallNoWebGl: function (why) {
      fail('This browser cannot show the game: it has no WebGL 2 (' + why + ').');
    },
    slingfallStorageLost: function (why) {
      window.slingfallPage.storageLost = why;
      window.slingfallPage.storageNotices++;
      show('This browser does not let the game keep anything: you can play, but progress will not be kept.', false);
    },
    slingfallFirstFrame: function () {
      window.slingfallPage.firstFrameMs = performance.now();
      loading.classList.add('hidden');
      canvas.focus();
    },
    slingfallFrame: function (frame, updateMs, drawMs) {
      var p = window.slingfallPage;
      p.frames++;
      p.gameFrame = frame;
      p.updateMs = (p.updateMs || 0) + updateMs;  // summed: a reader takes the difference
      p.drawMs = (p.drawMs || 0) + drawMs;
    },
    slingfallEnded: function (code) {
      window.slingfallPage.ended = code;
      fail(code === 0 ? 'The game has ended. Reload the page to play again.'
                      : 'The game stopped with an error (' + code + '). Reload the page to try again.');
    },
  };

  // The browser may take the GPU back (a driver reset, too many pages): say so, the progress
  // is saved as it happens.
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    fail('The browser took the graphics away from the game. Reload the page to go on: your progress is kept.');
  });

  // A download that fails (the data file, the wasm) raises an error the page shows.
  window.addEventListener('error', function (e) {
    var text = e && e.message ? e.message : String(e);
    if (/NetworkError|404|Not Found|failed to fetch|network|HTTP/i.test(text) || !window.slingfallPage.firstFrameMs)
      fail('The game could not be downloaded (' + text + '). Check the connection and reload the page.');
  });
  window.addEventListener('unhandledrejection', function (e) {
    var text = e && e.reason ? (e.reason.message || String(e.reason)) : 'unknown';
    if (!window.slingfallPage.firstFrameMs) fail('The game could not be downloaded (' + text + '). Check the connection and reload the page.');
  });

  function load(src, next) {
    var s = document.createElement('script');
    s.src = src;
    s.async = false;
    s.onerror = function () { fail('The game could not be downloaded (' + src + '). Check the connection and reload the page.'); };
    if (next) s.onload = next;
    document.body.appendChild(s);
  }
  progress(0, 0);
  // The data's loader first: it registers its download with the program's start.
  load('slingfall.data.js');
  load('slingfall.js');
})();
