// The functions of page_bridge.h. The folder lives here, beside the file
// system it mounts; everything else is handed to the page (site/page.js),
// which Module.yebPage stands for.

mergeInto(LibraryManager.library, {
  yeb_page_wait: function (milliseconds, wakeOnEvent, precise) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.yebPage.sleep(milliseconds, wakeOnEvent !== 0, precise !== 0, wakeUp);
    });
  },

  yeb_page_events_waiting: function () {
    return Module.yebPage.events.length;
  },

  yeb_page_take_event: function (key, keySize, code, codeSize, modifiers, mouse) {
    var event = Module.yebPage.events.shift();
    if (!event) return 0;
    if (event.mouse) {
      for (var i = 0; i < 4; ++i) HEAP32[(mouse >> 2) + i] = event.mouse[i];
      return event.kind;
    }
    stringToUTF8(event.key, key, keySize);
    stringToUTF8(event.code, code, codeSize);
    HEAP32[modifiers >> 2] = event.modifiers;
    return event.kind;
  },

  yeb_page_speaker: function (delayMs, frequency) {
    Module.yebPage.speaker(delayMs, frequency);
  },

  yeb_page_present: function (pixels, firstColumn, lastColumn, firstRow, lastRow, border) {
    Module.yebPage.present(HEAPU8.buffer, pixels, firstColumn, lastColumn, firstRow, lastRow, border);
  },

  yeb_page_toggle_fullscreen: function () {
    Module.yebPage.toggleFullscreen();
  },

  yeb_page_started: function (cells, size) {
    Module.yebPage.started(function () {
      return HEAPU8.subarray(cells, cells + size);
    });
  },

  yeb_page_ended: function (exitCode) {
    Module.yebPage.ended(exitCode);
  },

  yeb_page_world_parameter: function (name, size) {
    var world = Module.yebPage.worldParameter();
    if (!world) return 0;
    stringToUTF8(world, name, size);
    return 1;
  },

  // The current folder is /yeb, kept in IndexedDB: read back at start, and
  // written out after every file closed from writing, renamed or deleted.
  // The shipped files come packaged under /shipped and are copied into the
  // folder when it lacks them, so a player's edited copy is never replaced.
  yeb_page_open_folder__deps: ['$FS', '$IDBFS'],
  yeb_page_open_folder: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      var folder = '/yeb';
      var storage = {
        syncing: false,
        again: false,
        settledWaiters: [],
        failure: null,
      };

      function settle() {
        var waiters = storage.settledWaiters;
        storage.settledWaiters = [];
        waiters.forEach(function (resolve) { resolve(storage.failure); });
      }

      function sync() {
        if (storage.syncing) {
          storage.again = true;
          return;
        }
        storage.syncing = true;
        FS.syncfs(false, function (error) {
          storage.syncing = false;
          storage.failure = error ? String(error) : null;
          Module.yebPage.storageChanged(storage.failure);
          if (storage.again) {
            storage.again = false;
            sync();
          } else {
            settle();
          }
        });
      }

      function inFolder(path) {
        return typeof path === 'string' && path.indexOf(folder + '/') === 0;
      }

      function watch() {
        var close = FS.close;
        FS.close = function (stream) {
          var written = stream && (stream.flags & 3) !== 0 && inFolder(stream.path);
          var result = close.apply(this, arguments);
          if (written) sync();
          return result;
        };
        // The program renames and deletes only in its own folder.
        ['rename', 'unlink'].forEach(function (operation) {
          var original = FS[operation];
          FS[operation] = function () {
            var result = original.apply(this, arguments);
            sync();
            return result;
          };
        });
      }

      function copyShipped() {
        var present = {};
        FS.readdir(folder).forEach(function (name) { present[name.toUpperCase()] = true; });
        var shipped = [];
        try {
          shipped = FS.readdir('/shipped');
        } catch (e) {
          shipped = [];
        }
        shipped.forEach(function (name) {
          if (name === '.' || name === '..' || present[name.toUpperCase()]) return;
          FS.writeFile(folder + '/' + name, FS.readFile('/shipped/' + name));
        });
      }

      Module.yebPage.folder = {
        path: folder,
        names: function () {
          return FS.readdir(folder).filter(function (name) {
            return name !== '.' && name !== '..' && FS.isFile(FS.stat(folder + '/' + name).mode);
          }).sort();
        },
        read: function (name) { return FS.readFile(folder + '/' + name); },
        write: function (name, bytes) {
          FS.writeFile(folder + '/' + name, bytes);
          sync();
        },
        settled: function () {
          return new Promise(function (resolve) {
            if (!storage.syncing) {
              resolve(storage.failure);
            } else {
              storage.settledWaiters.push(resolve);
            }
          });
        },
      };

      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
      FS.syncfs(true, function (error) {
        copyShipped();
        FS.chdir(folder);
        if (error) {
          storage.failure = String(error);
          Module.yebPage.storageChanged(storage.failure);
          wakeUp(-1);
          return;
        }
        watch();
        sync();
        wakeUp(0);
      });
    });
  },
});
