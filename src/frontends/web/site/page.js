// The page around the program: the canvas, the keyboard, the speaker in Web
// Audio, the buttons, and window.yeb, through which tests and tools read the
// screen. The program reaches all of it through page_bridge.js.
(function () {
  'use strict';

  const columns = 80;
  const rows = 25;
  const pictureWidth = 640;
  const pictureHeight = 350;
  const cellWidth = 8;
  const cellHeight = 14;

  const element = (id) => document.getElementById(id);
  const canvas = element('screen');
  const stage = element('stage');
  const statusLine = element('status');

  let state = 'loading';
  let exitCode = null;
  let screenCells = null;

  function say(text) {
    statusLine.textContent = text;
  }

  // --- Waiting: the program sleeps here, the browser runs meanwhile ---------

  // A message to ourselves comes back at once, unlike a timer, which the
  // browser holds back to 4 ms when timers follow each other closely.
  const yields = [];
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const next = yields.shift();
    if (next) next();
  };
  function soon(callback) {
    yields.push(callback);
    channel.port2.postMessage(0);
  }

  // Input events wait here until the program takes them; the kind numbers
  // are those of yeb_page_take_event.
  const events = [];
  let eventWaiter = null;
  function queueEvent(event) {
    events.push(event);
    if (eventWaiter) {
      const wake = eventWaiter;
      eventWaiter = null;
      soon(wake);
    }
  }

  function sleep(milliseconds, wakeOnEvent, precise, wakeUp) {
    let done = false;
    let timer = 0;
    const finish = () => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      if (eventWaiter === finish) eventWaiter = null;
      wakeUp();
    };
    if (wakeOnEvent) {
      if (events.length > 0) {
        soon(finish);
        return;
      }
      eventWaiter = finish;
    }
    if (precise && milliseconds < 4) {
      soon(finish);
    } else {
      timer = setTimeout(finish, milliseconds);
    }
  }

  // --- Keyboard ----------------------------------------------------------------

  const keyKind = { down: 1, repeat: 3, up: 4 };
  const modifierBits = { shift: 1, ctrl: 2, alt: 4, altGraph: 8 };

  // Keys typed into the page's own controls are theirs; every other key is
  // the game's, and the browser does nothing with it: no scrolling, no
  // moving the focus, no shortcut. The system's own (with the Command or
  // Windows key) and the browser's zoom are left alone.
  function forTheGame(event) {
    if (state !== 'running') return false;
    const target = event.target;
    if (target && /^(INPUT|SELECT|TEXTAREA)$/.test(target.tagName)) return false;
    if (event.metaKey) return false;
    const zoom = event.ctrlKey && !event.altKey && ['+', '-', '=', '0'].includes(event.key);
    return !zoom;
  }

  function queueKey(kind, event) {
    let modifiers = 0;
    if (event.shiftKey) modifiers |= modifierBits.shift;
    if (event.ctrlKey) modifiers |= modifierBits.ctrl;
    if (event.altKey) modifiers |= modifierBits.alt;
    if (event.getModifierState && event.getModifierState('AltGraph')) {
      modifiers |= modifierBits.altGraph;
    }
    queueEvent({ kind: kind, key: event.key, code: event.code, modifiers: modifiers });
  }

  // A held key's auto-repeats and its release go to the program too, which
  // keeps the repeats from running ahead of it.
  document.addEventListener('keydown', (event) => {
    if (!forTheGame(event)) return;
    event.preventDefault();
    startSound();
    queueKey(event.repeat ? keyKind.repeat : keyKind.down, event);
  }, true);

  document.addEventListener('keyup', (event) => {
    if (!forTheGame(event)) return;
    event.preventDefault();
    queueKey(keyKind.up, event);
  }, true);

  // --- Mouse -------------------------------------------------------------------

  // The numbers of platform::MouseAction: the left button pressed, dragged
  // onto another cell, let go; the right button pressed; the wheel turned.
  const mouseEvent = 2;
  const mouseAction = { press: 1, drag: 2, release: 3, rightPress: 4, wheel: 5 };
  let dragCell = null;  // the cell the left button was last pressed or dragged on
  let wheelTurned = 0;  // a part of a notch

  // The screen cell under the pointer; the canvas shows exactly the screen.
  // A point beside it gives the nearest cell.
  function cellOf(event) {
    const box = canvas.getBoundingClientRect();
    const clamp = (value, most) => Math.min(most, Math.max(0, value));
    return {
      column: clamp(Math.floor((event.clientX - box.left) / box.width * columns), columns - 1),
      row: clamp(Math.floor((event.clientY - box.top) / box.height * rows), rows - 1),
    };
  }

  function queueMouse(action, cell, notches = 0) {
    if (state !== 'running') return;
    queueEvent({ kind: mouseEvent, mouse: [action, cell ? cell.column : 0, cell ? cell.row : 0, notches] });
  }

  canvas.addEventListener('pointerdown', (event) => {
    startSound();
    canvas.focus();
    const cell = cellOf(event);
    if (event.button === 0) {
      canvas.setPointerCapture(event.pointerId);
      dragCell = cell;
      queueMouse(mouseAction.press, cell);
    } else if (event.button === 2) {
      queueMouse(mouseAction.rightPress, cell);
    }
  });
  canvas.addEventListener('pointermove', (event) => {
    if (!dragCell || (event.buttons & 1) === 0) return;
    const cell = cellOf(event);
    if (cell.column === dragCell.column && cell.row === dragCell.row) return;
    dragCell = cell;
    queueMouse(mouseAction.drag, cell);
  });
  canvas.addEventListener('pointerup', (event) => {
    if (event.button !== 0 || !dragCell) return;
    dragCell = null;
    queueMouse(mouseAction.release, cellOf(event));
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  // A wheel's notch comes as 100 pixels, 3 lines or a page; a touchpad's
  // small movements add up to notches.
  canvas.addEventListener('wheel', (event) => {
    if (state !== 'running') return;
    event.preventDefault();
    wheelTurned += event.deltaY / ([100, 3, 1][event.deltaMode] || 100);
    const notches = Math.trunc(wheelTurned);
    if (notches === 0) return;
    wheelTurned -= notches;
    queueMouse(mouseAction.wheel, null, notches);
  }, { passive: false });

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }

  // --- Screen ------------------------------------------------------------------

  // The program's picture as it arrives, 640 x 350; the canvas shows it at
  // whole multiples of its pixels, which the browser then shrinks smoothly
  // to a 4:3 box that fits the page.
  const picture = document.createElement('canvas');
  picture.width = pictureWidth;
  picture.height = pictureHeight;
  const pictureContext = picture.getContext('2d');
  const frame = pictureContext.createImageData(pictureWidth, pictureHeight);
  const framePixels = new Uint32Array(frame.data.buffer);
  const screenContext = canvas.getContext('2d', { alpha: false });
  let scaleX = 1;
  let scaleY = 1;

  function drawPicture(x, y, width, height) {
    screenContext.imageSmoothingEnabled = false;
    screenContext.drawImage(picture, x, y, width, height,
      x * scaleX, y * scaleY, width * scaleX, height * scaleY);
  }

  function fit() {
    const box = stage.getBoundingClientRect();
    const width = Math.max(160, Math.min(box.width, box.height * 4 / 3));
    const height = width * 3 / 4;
    const ratio = window.devicePixelRatio || 1;
    scaleX = Math.max(1, Math.ceil(width * ratio / pictureWidth));
    scaleY = Math.max(1, Math.ceil(height * ratio / pictureHeight));
    canvas.width = pictureWidth * scaleX;
    canvas.height = pictureHeight * scaleY;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    drawPicture(0, 0, pictureWidth, pictureHeight);
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);

  function present(buffer, address, firstColumn, lastColumn, firstRow, lastRow, border) {
    stage.style.background = '#' + border.toString(16).padStart(6, '0');
    if (firstRow > lastRow || firstColumn > lastColumn) return;
    // ARGB words from the program, RGBA bytes for the canvas.
    const source = new Uint32Array(buffer, address, pictureWidth * pictureHeight);
    const left = firstColumn * cellWidth;
    const top = firstRow * cellHeight;
    const width = (lastColumn - firstColumn + 1) * cellWidth;
    const height = (lastRow - firstRow + 1) * cellHeight;
    for (let y = top; y < top + height; ++y) {
      let at = y * pictureWidth + left;
      for (const end = at + width; at < end; ++at) {
        const argb = source[at];
        framePixels[at] = (argb & 0xFF00FF00) | ((argb >>> 16) & 0xFF) | ((argb & 0xFF) << 16);
      }
    }
    pictureContext.putImageData(frame, 0, 0, left, top, width, height);
    drawPicture(left, top, width, height);
  }

  // --- Sound ---------------------------------------------------------------------

  // The speaker as a square-wave oscillator switched by a gate, through
  // filters like those of a small speaker. Each change is scheduled at its
  // moment on the program's clock plus a fixed latency, so the 1 ms steps of
  // a drum keep their spacing.
  const soundLatency = 0.03;  // seconds
  const fullVolume = 0.25;
  let muted = localStorage.getItem('yeb-muted') === 'yes';
  let sound = null;
  let speakerChanges = 0;

  function startSound() {
    if (sound) {
      if (sound.context.state === 'suspended') sound.context.resume();
      return;
    }
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    const context = new AudioContext({ latencyHint: 'interactive' });
    const oscillator = context.createOscillator();
    oscillator.type = 'square';
    const gate = context.createGain();
    gate.gain.value = 0;
    const highPass = context.createBiquadFilter();
    highPass.type = 'highpass';
    highPass.frequency.value = 120;
    const lowPass = context.createBiquadFilter();
    lowPass.type = 'lowpass';
    lowPass.frequency.value = 4500;
    const volume = context.createGain();
    volume.gain.value = muted ? 0 : fullVolume;
    oscillator.connect(gate);
    gate.connect(highPass);
    highPass.connect(lowPass);
    lowPass.connect(volume);
    volume.connect(context.destination);
    oscillator.start();
    sound = { context, oscillator, gate, volume, anchorPage: 0, anchorAudio: -1 };
    if (context.state === 'suspended') context.resume();
  }

  // The audio clock's time for a moment of the page's clock (milliseconds).
  // The mapping is kept while it stays within reach, so that changes keep
  // their spacing, and set afresh when the audio has fallen behind or gone
  // far ahead (a stall, a suspended device).
  function audioTime(pageMs) {
    const now = sound.context.currentTime;
    let time = sound.anchorAudio + (pageMs - sound.anchorPage) / 1000;
    if (sound.anchorAudio < 0 || time < now || time > now + soundLatency + 0.2) {
      sound.anchorPage = pageMs;
      sound.anchorAudio = now + soundLatency;
      time = sound.anchorAudio;
    }
    return time;
  }

  function speaker(delayMs, frequency) {
    ++speakerChanges;
    if (!sound || sound.context.state !== 'running') return;
    const time = audioTime(performance.now() + delayMs);
    if (frequency === 0) {
      sound.gate.gain.setValueAtTime(0, time);
    } else {
      sound.oscillator.frequency.setValueAtTime(frequency, time);
      sound.gate.gain.setValueAtTime(1, time);
    }
  }

  const soundButton = element('sound');
  function showSound() {
    soundButton.textContent = muted ? 'Sound: off' : 'Sound: on';
    soundButton.setAttribute('aria-pressed', muted ? 'false' : 'true');
  }
  soundButton.addEventListener('click', () => {
    muted = !muted;
    localStorage.setItem('yeb-muted', muted ? 'yes' : 'no');
    startSound();
    if (sound) sound.volume.gain.setValueAtTime(muted ? 0 : fullVolume, sound.context.currentTime);
    showSound();
    canvas.focus();
  });
  showSound();

  // --- Files -----------------------------------------------------------------------

  let folder = null;  // set by page_bridge.js once the folder is open
  let storageFailure = null;
  const fileList = element('files');
  const openInput = element('open-file');

  function refreshFiles() {
    if (!folder) return;
    const chosen = fileList.value;
    const names = folder.names();
    fileList.replaceChildren(...names.map((name) => new Option(name, name)));
    if (names.includes(chosen)) fileList.value = chosen;
  }

  function storageChanged(failure) {
    storageFailure = failure;
    if (failure) say('This browser keeps no files for the game: they last until the page closes.');
    refreshFiles();
  }

  // A name the game can open in its folder: no path, nothing hidden.
  function usableName(name) {
    return /^[A-Za-z0-9_][A-Za-z0-9 _.()-]{0,54}$/.test(name);
  }

  element('open').addEventListener('click', () => openInput.click());
  openInput.addEventListener('change', async () => {
    const notes = [];
    for (const file of openInput.files) {
      if (!usableName(file.name)) {
        notes.push(`${file.name}: not a name the game can use`);
        continue;
      }
      folder.write(file.name, new Uint8Array(await file.arrayBuffer()));
      const extension = file.name.slice(-4).toUpperCase();
      if (extension === '.YEB') {
        notes.push(`${file.name} is in the game's folder: W on the title screen chooses it`);
      } else if (extension === '.SAV') {
        notes.push(`${file.name} is in the game's folder: R on the title screen restores it`);
      } else {
        notes.push(`${file.name} is in the game's folder`);
      }
    }
    openInput.value = '';
    refreshFiles();
    say(notes.join('; '));
    canvas.focus();
  });

  fileList.addEventListener('focus', refreshFiles);
  fileList.addEventListener('pointerdown', refreshFiles);
  element('download').addEventListener('click', () => {
    const name = fileList.value;
    if (!folder || !name) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([folder.read(name)], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    canvas.focus();
  });

  element('again').addEventListener('click', () => location.reload());

  // ?world=NAME starts on that world of the folder.
  function worldParameter() {
    const world = new URLSearchParams(location.search).get('world');
    return world && usableName(world) ? world : null;
  }

  // --- The program -------------------------------------------------------------------

  function started(cells) {
    screenCells = cells;
    state = 'running';
    folder = page.folder;
    refreshFiles();
    if (!storageFailure) say('Saved games and worlds stay in this browser.');
    canvas.focus();
  }

  function ended(code) {
    state = 'ended';
    exitCode = code;
    element('ended').hidden = false;
    if (sound) sound.gate.gain.setValueAtTime(0, sound.context.currentTime);
  }

  const page = {
    events,
    sleep,
    speaker,
    present,
    toggleFullscreen,
    started,
    ended,
    worldParameter,
    storageChanged,
    folder: null,
  };

  // For tests and tools: the screen as the program holds it, and the page's
  // state.
  window.yeb = {
    get state() { return state; },
    get exitCode() { return exitCode; },
    get speakerChanges() { return speakerChanges; },
    get soundState() { return sound ? sound.context.state : 'not started'; },
    get muted() { return muted; },
    // characters: 25 strings of 80 characters whose codes are the cells'
    // character bytes; attributes: 25 arrays of 80 attribute bytes.
    screen() {
      const cells = screenCells();
      const characters = [];
      const attributes = [];
      for (let y = 0; y < rows; ++y) {
        let line = '';
        const colours = [];
        for (let x = 0; x < columns; ++x) {
          const at = (y * columns + x) * 2;
          line += String.fromCharCode(cells[at]);
          colours.push(cells[at + 1]);
        }
        characters.push(line);
        attributes.push(colours);
      }
      return { characters, attributes };
    },
    files() { return folder ? folder.names() : []; },
    readFile(name) { return Array.from(folder.read(name)); },
    // Resolves once every change to the folder is in the browser's storage
    // (with the failure, or null).
    storageSettled() { return folder ? folder.settled() : Promise.resolve('no folder'); },
  };

  window.Module = {
    yebPage: page,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => {
      state = 'ended';
      say('The game stopped: ' + what);
    },
  };

  fit();
  const script = document.createElement('script');
  script.src = 'yeb.js';
  script.onerror = () => say('The game could not be loaded.');
  document.body.appendChild(script);
})();
