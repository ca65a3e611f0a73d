// The page's store, made to outlast a killed browser. localStorage answers at
// once, which the game needs, but the browser writes it to disk only every
// few seconds: a browser killed in between loses the last writes. So every
// write also goes to IndexedDB with strict durability (on disk within
// milliseconds), and before the game starts the page replays into
// localStorage the journal's writes that localStorage lost.
//
// Each write is numbered; localStorage keeps the last number it took under
// "store-seq", committed with the writes it counts. At start, only the
// journal's entries numbered above it are replayed: those the browser did not
// get to disk. An entry changed by hand in localStorage is left as it is (the
// game then reads it as it finds it). A key removed is journalled as null.
(function() {
  var kName = "burstrun-store", kEntries = "entries", kSeq = "store-seq";
  var db = null;
  var seq = 0;
  var waiting = [];  // writes made before the database opened
  var opened = false;  // the opening has ended, with a database or without

  function readSeq() {
    try {
      var n = parseInt(localStorage.getItem(kSeq) || "0", 10);
      return isFinite(n) && n > 0 ? n : 0;
    } catch (e) {
      return 0;
    }
  }

  function store(key, entry) {
    try {
      var tx = db.transaction(kEntries, "readwrite", {durability: "strict"});
      tx.objectStore(kEntries).put(entry, key);
    } catch (e) {
      // The journal is a second copy: localStorage still holds the write.
    }
  }

  function write(key, value) {
    seq = Math.max(seq, readSeq()) + 1;
    try {
      localStorage.setItem(kSeq, String(seq));
    } catch (e) {
    }
    var entry = {v: value, s: seq};
    if (db) {
      store(key, entry);
    } else if (!opened) {
      waiting.push([key, entry]);
    }
  }

  Module["burstrunJournal"] = {
    put: function(key, value) { write(key, value); },
    remove: function(key) { write(key, null); },
  };

  Module["preRun"] = [].concat(Module["preRun"] || [], function() {
    if (typeof indexedDB === "undefined") return;
    addRunDependency("burstrun-journal");
    var finished = false;
    var finish = function() {
      if (finished) return;
      finished = true;
      opened = true;
      var held = waiting;
      waiting = [];
      if (db) held.forEach(function(w) { store(w[0], w[1]); });
      removeRunDependency("burstrun-journal");
    };
    // A browser that never answers must not keep the game from starting.
    setTimeout(finish, 2000);
    try {
      var request = indexedDB.open(kName, 1);
      request.onupgradeneeded = function() { request.result.createObjectStore(kEntries); };
      request.onerror = finish;
      request.onblocked = finish;
      request.onsuccess = function() {
        // Too late: the game runs on what localStorage held.
        if (finished) {
          request.result.close();
          return;
        }
        db = request.result;
        var tx = db.transaction(kEntries, "readonly");
        var store = tx.objectStore(kEntries);
        var keys = store.getAllKeys(), values = store.getAll();
        tx.oncomplete = function() {
          try {
            var kept = readSeq(), last = kept;
            for (var i = 0; i < keys.result.length; ++i) {
              var entry = values.result[i];
              if (!entry || typeof entry.s !== "number" || entry.s <= kept) continue;
              if (entry.v === null) {
                localStorage.removeItem(keys.result[i]);
              } else {
                localStorage.setItem(keys.result[i], entry.v);
              }
              last = Math.max(last, entry.s);
            }
            if (last > kept) localStorage.setItem(kSeq, String(last));
            seq = last;
          } catch (e) {
          }
          finish();
        };
        tx.onerror = finish;
        tx.onabort = finish;
      };
    } catch (e) {
      finish();
    }
  });
})();
