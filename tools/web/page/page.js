// The page around the game: its shape on the screen, the loading screen,
// the saves on IndexedDB, pausing when hidden, and offline play.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const progress = document.getElementById("progress");
  const status = document.getElementById("status");
  const opened = performance.now();

  // The game is portrait, 9:16 to 9:21 (height over width). A viewport of
  // such a shape is filled; a wider one (a desktop, a phone held sideways)
  // gets bars left and right, a taller one bars above and below.
  const kMinAspect = 16 / 9, kMaxAspect = 21 / 9;
  function layout() {
    const vw = window.innerWidth, vh = window.innerHeight;
    let w = vw, h = vh;
    if (vh / vw < kMinAspect) w = Math.round(vh / kMinAspect);
    else if (vh / vw > kMaxAspect) h = Math.round(vw * kMaxAspect);
    for (const el of [canvas, loading]) {
      el.style.width = w + "px";
      el.style.height = h + "px";
      el.style.left = Math.floor((vw - w) / 2) + "px";
      el.style.top = Math.floor((vh - h) / 2) + "px";
    }
  }
  layout();
  window.addEventListener("resize", layout);
  window.addEventListener("orientationchange", layout);

  // No page gestures over the game: a long press selects nothing, a pinch
  // zooms nothing, a drag scrolls nothing.
  for (const type of ["touchmove", "gesturestart", "gesturechange", "dblclick", "contextmenu", "selectstart"])
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });

  // The saves: the game's data folder is an IndexedDB-backed folder. It is
  // read in before the game starts, and copied back after every store
  // flush (the game asks) and when the page is hidden. One copy runs at a
  // time; a request meanwhile makes one more copy after it.
  const kDataRoot = "/idb";
  let syncing = false, syncAgain = false, syncs = 0, syncWaiters = [];
  function syncDataFolder() {
    if (typeof FS === "undefined" && !Module.FS) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      syncs++;
      if (err) console.error("pearlfall: the saves could not be copied to IndexedDB:", err);
      if (syncAgain) {
        syncAgain = false;
        syncDataFolder();
      } else {
        const waiters = syncWaiters;
        syncWaiters = [];
        for (const w of waiters) w();
      }
    });
  }

  // The sound: browsers start an audio context only after the player
  // touches the page, and a hidden page should be quiet.
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  function wakeAudio() {
    const ctx = audioContext();
    if (ctx && ctx.state === "suspended" && document.visibilityState !== "hidden") ctx.resume().catch(() => {});
  }
  for (const type of ["pointerdown", "touchend", "keydown"]) document.addEventListener(type, wakeAudio, true);

  function setVisible(visible) {
    if (!Module._pf_page_set_visible || !started) return;
    Module._pf_page_set_visible(visible ? 1 : 0);  // hidden: pauses, and flushes the store
    const ctx = audioContext();
    if (ctx) (visible ? ctx.resume() : ctx.suspend()).catch(() => {});
    if (!visible) syncDataFolder();
  }
  document.addEventListener("visibilitychange", () => setVisible(document.visibilityState !== "hidden"));
  window.addEventListener("pagehide", () => setVisible(false));

  let started = false, firstFrameMs = -1;
  function watchFirstFrame() {
    const state = Module._pf_page_state ? JSON.parse(Module.UTF8ToString(Module._pf_page_state())) : null;
    if (state && state.frame > 0) {
      firstFrameMs = performance.now() - opened;
      loading.classList.add("gone");
      return;
    }
    requestAnimationFrame(watchFirstFrame);
  }

  window.Module = {
    canvas,
    arguments: ["--data-dir", kDataRoot + "/pearlfall"],
    preRun: [
      () => {
        const FS = Module.FS;
        FS.mkdir(kDataRoot);
        FS.mount(Module.IDBFS, {}, kDataRoot);
        Module.addRunDependency("pearlfall-saves");
        FS.syncfs(true, (err) => {
          if (err) console.error("pearlfall: the saves could not be read from IndexedDB:", err);
          Module.removeRunDependency("pearlfall-saves");
        });
      },
    ],
    postRun: [
      () => {
        started = true;
        if (document.visibilityState === "hidden") setVisible(false);
        requestAnimationFrame(watchFirstFrame);
      },
    ],
    pfSyncDataFolder: syncDataFolder,
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m) progress.style.width = Math.min(100, (100 * Number(m[1])) / Math.max(1, Number(m[2]))) + "%";
      else if (!text) progress.style.width = "100%";
      status.textContent = text ? text.replace(/\s*\(.*\)\s*$/, "").replace("...", "…") : "Starting…";
    },
    printErr(text) {
      console.warn(text);
    },
  };

  // What the tests (and a curious player's console) can ask of the page.
  window.pearlfall = {
    state: () => (Module._pf_page_state ? JSON.parse(Module.UTF8ToString(Module._pf_page_state())) : null),
    firstFrameMs: () => firstFrameMs,
    // The game's own milliseconds per frame since the last call.
    frameTimes: () =>
      Module._pf_page_frame_times ? JSON.parse(Module.UTF8ToString(Module._pf_page_frame_times())) : null,
    syncs: () => syncs,
    // Resolves once every copy asked for so far has reached IndexedDB.
    synced: () =>
      new Promise((resolve) => {
        if (!syncing) resolve();
        else syncWaiters.push(resolve);
      }),
    flush: () => {
      if (Module._pf_page_store_flush) Module._pf_page_store_flush();
    },
  };

  // Offline: a second visit plays from the service worker's copy.
  if ("serviceWorker" in navigator && window.isSecureContext)
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("pearlfall: no offline copy:", e));
})();
