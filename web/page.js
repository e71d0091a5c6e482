// The page's side of the program, put in front of its JavaScript: the data folder in the browser's storage,
// sound unlocked by the first touch, tilt from the device's orientation, and the automation console as
// window.haulroute.console(line).

(function () {
  const DATA = '/data';
  const api = (typeof window !== 'undefined' && window.haulroute) || {};
  const notice = (text) => (api.notice ? api.notice(text) : console.warn(text));

  // ---------------------------------------------------------------- the data folder
  // /data lives in IndexedDB (IDBFS). It is read back before the game starts; after each durable write
  // (the store's files are written to a temporary file and renamed over the old one) and when the page is
  // hidden it goes back. One sync is one IndexedDB transaction, so a reload during it leaves the old or the
  // new files, never a mix; a sync asked for while one runs follows it.
  let storageOk = false;
  let syncing = false;
  let syncAgain = false;
  let syncTimer = 0;

  function syncData() {
    syncTimer = 0;
    if (!storageOk) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) {
        notice('Your progress could not be saved in this browser (' + (error.message || error) + ').');
        api.lastSyncError = String(error.message || error);
      } else {
        api.syncs = (api.syncs || 0) + 1;
      }
      if (syncAgain) {
        syncAgain = false;
        syncData();
      }
    });
  }
  function syncSoon() {
    if (!syncTimer) syncTimer = setTimeout(syncData, 0);
  }
  api.syncData = syncData;
  api.syncPending = () => syncing || syncAgain || syncTimer !== 0;

  function storageBlocked(reason) {
    storageOk = false;
    api.storage = 'blocked';
    api.storageProblem = String(reason);
    notice('This browser does not let the page store data, so the game cannot save: ' +
           'you can play, but your progress is lost when the page closes.');
  }

  Module.preRun = [].concat(Module.preRun || [], function () {
    FS.mkdir(DATA);
    FS.mount(IDBFS, {}, DATA);
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      if (String(to).startsWith(DATA + '/')) syncSoon();
      return result;
    };

    addRunDependency('haulroute-data');
    let settled = false;
    const settle = (error) => {
      if (settled) return;
      settled = true;
      if (error) {
        storageBlocked(error.message || error);
      } else {
        storageOk = true;
        api.storage = 'ok';
      }
      removeRunDependency('haulroute-data');
    };
    // A browser that neither opens nor refuses the database is treated as refusing it.
    setTimeout(() => settle(new Error('the storage did not answer')), 8000);
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('IndexedDB is not available');
      FS.syncfs(true, (error) => settle(error));
    } catch (e) {
      settle(e);
    }
  });

  // ---------------------------------------------------------------- after main
  Module.postRun = [].concat(Module.postRun || [], function () {
    api.console = (line) => {
      const answer = Module.ccall('hr_console', 'string', ['string'], [String(line)]);
      return answer ? JSON.parse(answer) : null;
    };

    const hidden = () => {
      Module._hr_page_hidden();
      syncData();
    };
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') hidden();
    });
    window.addEventListener('pagehide', hidden);
  });

  // ---------------------------------------------------------------- sound and tilt
  // Browsers start sound only from a player's gesture, and some ask before they report the orientation.
  let tiltListening = false;
  function listenToTilt() {
    if (tiltListening) return;
    tiltListening = true;
    window.addEventListener('deviceorientation', (e) => {
      if (e.beta == null || e.gamma == null || !Module._hr_tilt) return;
      const angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
      let tilt;
      switch ((angle + 360) % 360) {
        case 90: tilt = e.beta; break;
        case 270: tilt = -e.beta; break;
        case 180: tilt = -e.gamma; break;
        default: tilt = e.gamma; break;
      }
      Module._hr_tilt(tilt);
    });
  }
  const asksForTilt = typeof DeviceOrientationEvent !== 'undefined' &&
                      typeof DeviceOrientationEvent.requestPermission === 'function';
  if (!asksForTilt && typeof window !== 'undefined') listenToTilt();

  let tiltAsked = false;
  function gesture() {
    const sdl = Module.SDL2;
    const context = sdl && sdl.audioContext;
    if (context && context.state === 'suspended') context.resume();
    if (asksForTilt && !tiltAsked) {
      tiltAsked = true;
      DeviceOrientationEvent.requestPermission().then((answer) => {
        if (answer === 'granted') listenToTilt();
      }, () => {});
    }
  }
  for (const type of ['pointerup', 'touchend', 'keydown', 'click'])
    window.addEventListener(type, gesture, { capture: true, passive: true });
})();
