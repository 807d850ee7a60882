// The preference store's side in the page (linked with --pre-js; PrefsWeb.cpp reads and writes
// through it). Each store is one text, the whole store as JSON, kept in IndexedDB (database
// "skirmora", object store "prefs") under "skirmora:" and the store's path.
//
// The game reads its store synchronously, so every stored text is read into memory before
// main runs: the read starts as soon as the script does (beside the download of the data) and
// holds the start through a run dependency until it is done.
//
// A save changes the text in memory, starts its IndexedDB transaction at once (committed at
// once where the browser can), and also writes the new text to localStorage under
// "skirmora-pending:" and the path, which is removed once the transaction has completed. A
// page closed or reloaded before the transaction lands therefore loses nothing: the next start
// finds the pending text, which is newer than the stored one, and stores it.
//
// Where IndexedDB cannot be used (refused, private browsing, no answer within a few seconds),
// the console says so and the stores live in localStorage under "skirmora:" and the path, as
// they did before IndexedDB; without localStorage either, in memory only (the game plays and
// says its progress is not saved). Stores found under "skirmora:" in localStorage when
// IndexedDB works (the game's older saves, or those of a start without IndexedDB) are moved in
// once: copied whole where IndexedDB has no store of that name, else laid key by key over it,
// and then removed from localStorage.
(function () {
  "use strict";
  var kept = "skirmora:", pending = "skirmora-pending:";
  var saved = Module["skirmoraSavedState"] = { mode: "memory", texts: {} };
  if (typeof window === "undefined") return;  // not a page (node): nothing is kept

  function warn(text) { console.warn("Skirmora: saved state: " + text); }
  function local() {
    try {
      var s = window.localStorage;
      s.getItem(kept);
      return s;
    } catch (e) {
      return null;
    }
  }
  var ls = local();
  function localTexts(prefix) {
    var out = {};
    if (!ls) return out;
    for (var i = 0; i < ls.length; ++i) {
      var k = ls.key(i);
      if (k !== null && k.indexOf(prefix) === 0) out[k.slice(prefix.length)] = ls.getItem(k);
    }
    return out;
  }
  function isStore(v) { return v !== null && typeof v === "object" && !Array.isArray(v); }
  function parsed(text) {
    try {
      var v = JSON.parse(text);
      return isStore(v) ? v : null;
    } catch (e) {
      return null;
    }
  }

  var ready = false, waiting = null;
  function done() {
    if (ready) return;
    ready = true;
    if (waiting) waiting();
  }
  function withoutIndexedDb(why) {
    if (ready) return;
    saved.db = null;
    saved.texts = localTexts(kept);
    saved.mode = ls ? "localStorage" : "memory";
    warn("IndexedDB cannot be used (" + why + "); " +
         (ls ? "progress is saved in localStorage instead" : "localStorage cannot be used either: progress is not saved"));
    done();
  }

  // Another tab of the game saved: its text is the one this tab's next save builds on.
  window.addEventListener("storage", function (e) {
    if (e.key === null || e.newValue === null) return;
    var prefix = saved.mode === "indexeddb" ? pending : kept;
    if (e.key.indexOf(prefix) === 0) saved.texts[e.key.slice(prefix.length)] = e.newValue;
  });

  // Reads every store and brings in what localStorage holds, in one transaction.
  function load(db) {
    var texts = {}, moved = {}, replayed = {};
    var tx;
    try {
      tx = db.transaction("prefs", "readwrite");
    } catch (e) {
      withoutIndexedDb(String(e));
      return;
    }
    var store = tx.objectStore("prefs");
    var cursor = store.openCursor();
    cursor.onsuccess = function () {
      var c = cursor.result;
      if (c) {
        texts[String(c.key).slice(kept.length)] = c.value;
        c.continue();
        return;
      }
      var old = localTexts(kept);
      for (var path in old) {
        if (texts[path] === undefined) {
          texts[path] = old[path];
        } else {
          var over = parsed(old[path]), under = parsed(texts[path]);
          if (!over) {
            warn("\"" + kept + path + "\" in localStorage is not a store; left there");
            continue;
          }
          texts[path] = JSON.stringify(under ? Object.assign(under, over) : over);
        }
        moved[path] = old[path];
        store.put(texts[path], kept + path);
      }
      var late = localTexts(pending);
      for (var p in late) {
        texts[p] = late[p];
        replayed[p] = late[p];
        store.put(late[p], kept + p);
      }
    };
    tx.oncomplete = function () {
      var n = 0;
      for (var path in moved) {
        if (ls.getItem(kept + path) === moved[path]) ls.removeItem(kept + path);
        ++n;
      }
      for (var p in replayed)
        if (ls.getItem(pending + p) === replayed[p]) ls.removeItem(pending + p);
      if (n) console.log("Skirmora: saved state: " + n + " store(s) moved from localStorage into IndexedDB");
      if (ready) return;  // too late: this start already went on without IndexedDB
      saved.db = db;
      saved.texts = texts;
      saved.mode = "indexeddb";
      done();
    };
    tx.onabort = function () {
      withoutIndexedDb(tx.error ? tx.error.name + ": " + tx.error.message : "reading it was aborted");
    };
  }

  try {
    if (!window.indexedDB) throw new Error("this browser has none");
    var open = window.indexedDB.open("skirmora", 1);
    open.onupgradeneeded = function () { open.result.createObjectStore("prefs"); };
    open.onsuccess = function () {
      // A later version of the game upgrading the database in another tab: let it.
      open.result.onversionchange = function () { open.result.close(); };
      load(open.result);
    };
    open.onerror = function (e) {
      e.preventDefault();
      withoutIndexedDb(open.error ? open.error.name + ": " + open.error.message : "it could not be opened");
    };
    open.onblocked = function () { withoutIndexedDb("another tab holds an older version open"); };
    setTimeout(function () { withoutIndexedDb("no answer within 10 s"); }, 10000);
  } catch (e) {
    withoutIndexedDb(String(e));
  }

  Module["preRun"] = [].concat(Module["preRun"] || []);
  Module["preRun"].push(function () {
    if (ready) return;
    addRunDependency("skirmora-saved-state");
    waiting = function () { removeRunDependency("skirmora-saved-state"); };
  });

  // Stores `text` under `path`: 1 when kept (or on its way into IndexedDB), 0 when it cannot be.
  saved.write = function (path, text) {
    if (saved.mode === "memory") return 0;
    saved.texts[path] = text;
    var journal = false;
    if (ls) {
      try {
        ls.setItem((saved.mode === "indexeddb" ? pending : kept) + path, text);
        journal = true;
      } catch (e) {
        warn("localStorage refused the save (" + e.name + ")");
      }
    }
    if (saved.mode !== "indexeddb") return journal ? 1 : 0;
    try {
      var tx = saved.db.transaction("prefs", "readwrite", { durability: "strict" });
      tx.objectStore("prefs").put(text, kept + path);
      tx.oncomplete = function () {
        if (journal && ls.getItem(pending + path) === text) ls.removeItem(pending + path);
      };
      tx.onabort = function () {
        warn("IndexedDB did not take a save (" + (tx.error ? tx.error.name + ": " + tx.error.message : "aborted") + "); " +
             (journal ? "it is kept in localStorage and stored at the next start" : "it is lost when the page closes"));
      };
      if (tx.commit) tx.commit();
      return 1;
    } catch (e) {
      warn("IndexedDB did not take a save (" + e + ")" + (journal ? "; it is kept in localStorage and stored at the next start" : ""));
      return journal ? 1 : 0;
    }
  };
})();
