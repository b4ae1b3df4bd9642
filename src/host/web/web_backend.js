// The browser backend's page side: runs the compiled engine one frame at a
// time, draws its screen on a canvas and feeds it the keyboard, the mouse,
// gamepads and touch.
"use strict";

// The input sampler's pad buttons and axes, by number.
const PAD_BUTTON = { south: 0, east: 1, west: 2, north: 3, back: 4, guide: 5, start: 6, leftStick: 7, rightStick: 8,
                     leftShoulder: 9, rightShoulder: 10, up: 11, down: 12, left: 13, right: 14 };
// The Gamepad API's standard layout, button by button; the triggers (6, 7)
// are read as axes.
const STANDARD_BUTTONS = [PAD_BUTTON.south, PAD_BUTTON.east, PAD_BUTTON.west, PAD_BUTTON.north,
                          PAD_BUTTON.leftShoulder, PAD_BUTTON.rightShoulder, -1, -1, PAD_BUTTON.back, PAD_BUTTON.start,
                          PAD_BUTTON.leftStick, PAD_BUTTON.rightStick, PAD_BUTTON.up, PAD_BUTTON.down, PAD_BUTTON.left,
                          PAD_BUTTON.right, PAD_BUTTON.guide];

class CellviewBackend {
  // `engine` is the module made by createCellviewEngine(); `canvas` shows the
  // 320 x 200 screen stretched to 4:3, so every pixel is 1.2 times as tall as
  // it is wide.
  constructor(engine, canvas) {
    this.engine = engine;
    this.canvas = canvas;
    this.host = 0;
    this.running = false;
    const c = (name, ret, args) => engine.cwrap(name, ret, args);
    this.api = {
      create: c("cellview_create", "number", ["string"]),
      createOnWorld: c("cellview_create_on_world", "number", ["string", "string", "string"]),
      destroy: c("cellview_destroy", null, ["number"]),
      start: c("cellview_start", "number", ["number"]),
      runFrame: c("cellview_run_frame", "number", ["number"]),
      exitStatus: c("cellview_exit_status", "number", ["number"]),
      consoleText: c("cellview_console_text", "string", ["number"]),
      frameLine: c("cellview_frame_line", "string", ["number"]),
      key: c("cellview_key", "number", ["number", "string", "number"]),
      focusLost: c("cellview_focus_lost", null, ["number"]),
      mouseMotion: c("cellview_mouse_motion", null, ["number", "number", "number", "number", "number"]),
      mouseButtons: c("cellview_mouse_buttons", null, ["number", "number"]),
      screenRgba: c("cellview_screen_rgba", "number", ["number"]),
      presentedFrame: c("cellview_presented_frame", "number", ["number"]),
      shownScreen: c("cellview_shown_screen", "number", ["number"]),
      colours: c("cellview_colours", "number", ["number"]),
      framesPresented: c("cellview_frames_presented", "number", ["number"]),
      version: c("cellview_version", "string", []),
      watchCreate: c("cellview_watch_create", "number", ["string", "string", "string", "string"]),
      watchDestroy: c("cellview_watch_destroy", null, ["number"]),
      watchRunning: c("cellview_watch_running", "number", ["number"]),
      watchProblem: c("cellview_watch_problem", "string", ["number"]),
      watchTick: c("cellview_watch_tick", null, ["number", "number"]),
      watchKey: c("cellview_watch_key", "number", ["number", "string"]),
      watchSeek: c("cellview_watch_seek", null, ["number", "number"]),
      watchReadout: c("cellview_watch_readout", "string", ["number"]),
      watchFraction: c("cellview_watch_fraction", "number", ["number"]),
      watchPaused: c("cellview_watch_paused", "number", ["number"]),
      watchFrameShown: c("cellview_watch_frame_shown", "number", ["number"]),
      watchScreenRgba: c("cellview_watch_screen_rgba", "number", ["number"]),
      watchPresentedFrame: c("cellview_watch_presented_frame", "number", ["number"]),
      watchColours: c("cellview_watch_colours", "number", ["number"]),
      padButton: c("cellview_pad_button", null, ["number", "number", "number", "number"]),
      padAxis: c("cellview_pad_axis", null, ["number", "number", "number", "number"]),
      padRemoved: c("cellview_pad_removed", null, ["number", "number"]),
      padSettings: c("cellview_pad_settings", null, ["number", "number", "number"]),
      touchStick: c("cellview_touch_stick", null, ["number", "number", "number"]),
      touchButton: c("cellview_touch_button", null, ["number", "number", "number"]),
      touchTap: c("cellview_touch_tap", null, ["number", "number", "number"]),
      touchTurnStart: c("cellview_touch_turn_start", null, ["number", "number", "number"]),
      touchTurnMove: c("cellview_touch_turn_move", null, ["number", "number", "number", "number", "number"]),
      touchTurnEnd: c("cellview_touch_turn_end", null, ["number"]),
      stateLine: c("cellview_state_line", "string", ["number"]),
    };
    // A recording being watched instead of a run: 0 when none.
    this.watchHost = 0;
    // What each pad reported last, so only changes are handed on.
    this.pads = new Map();
    this.padSettings = { deadZone: 0.25, pointerSpeed: 1 };
    // The engine's pixels go into a 320 x 200 picture first, which is then
    // scaled onto the canvas without smoothing.
    this.picture = document.createElement("canvas");
    this.picture.width = 320;
    this.picture.height = 200;
    this.pictureContext = this.picture.getContext("2d");
    this.imageData = this.pictureContext.createImageData(320, 200);
    this.context = canvas.getContext("2d");
    this.context.imageSmoothingEnabled = false;
    this.dataFolder = "/run";
    this.engine.FS.mkdir(this.dataFolder);
  }

  // Starts a new run on the given data files ({name: Uint8Array or null}; a
  // null file is left out, as a missing file) and on `world` ({name, bytes},
  // or null for the generated world). Returns whether it runs.
  start(files, world = null) {
    const worldPath = this.prepare(files, world);
    if (world) {
      this.host = this.api.createOnWorld(this.dataFolder, worldPath, world.name);
    } else {
      this.host = this.api.create(this.dataFolder);
    }
    this.pads.clear();
    this.setPadSettings(this.padSettings);
    this.running = this.api.start(this.host) === 1;
    return this.running;
  }

  // Ends what runs, puts the data files and the world file in place and
  // clears the canvas; returns the world file's path ("" for none).
  prepare(files, world) {
    this.stop();
    const fs = this.engine.FS;
    for (const [name, bytes] of Object.entries(files)) {
      const path = `${this.dataFolder}/${name}`;
      try { fs.unlink(path); } catch (e) { /* not there yet */ }
      if (bytes) fs.writeFile(path, bytes);
    }
    // A run that fails to start leaves no picture of the one before.
    this.context.fillStyle = "#000";
    this.context.fillRect(0, 0, this.canvas.width, this.canvas.height);
    const worldPath = "/world/run.world";
    try { fs.mkdir("/world"); } catch (e) { /* made by an earlier run */ }
    try { fs.unlink(worldPath); } catch (e) { /* not there yet */ }
    if (!world) return "";
    fs.writeFile(worldPath, world.bytes);
    return worldPath;
  }

  // Watches the recording `bytes` on the given data files and world, with
  // the viewer's controls; returns "" when it plays, else why it cannot.
  watch(files, world, bytes) {
    const worldPath = this.prepare(files, world);
    const recordingPath = "/world/watched.txt";
    this.engine.FS.writeFile(recordingPath, bytes);
    this.watchHost = this.api.watchCreate(this.dataFolder, recordingPath, worldPath, world ? world.name : "");
    if (this.api.watchRunning(this.watchHost) === 1) {
      this.drawFrom(this.api.watchScreenRgba(this.watchHost));
      return "";
    }
    const problem = this.api.watchProblem(this.watchHost);
    this.stop();
    return problem;
  }

  get watching() { return this.watchHost !== 0; }
  // Real milliseconds since the last tick; then the canvas.
  watchTick(ms) {
    this.api.watchTick(this.watchHost, ms);
    this.drawFrom(this.api.watchScreenRgba(this.watchHost));
  }
  // A playback key by KeyboardEvent.code; true when it is one.
  watchKey(code) { return this.watching && this.api.watchKey(this.watchHost, code) === 1; }
  // To that fraction of the recording's time.
  watchSeek(fraction) { if (this.watching) this.api.watchSeek(this.watchHost, fraction); }
  watchStatus() {
    const w = this.watchHost;
    return { readout: this.api.watchReadout(w), fraction: this.api.watchFraction(w),
             paused: this.api.watchPaused(w) === 1, frame: this.api.watchFrameShown(w) };
  }
  version() { return this.api.version(); }

  // One engine frame, then the canvas. False once the run has ended.
  frame() {
    if (!this.running) return false;
    this.pollGamepads();
    this.running = this.api.runFrame(this.host) === 1;
    this.draw();
    return this.running;
  }

  stop() {
    if (this.host) this.api.destroy(this.host);
    if (this.watchHost) this.api.watchDestroy(this.watchHost);
    this.host = 0;
    this.watchHost = 0;
    this.running = false;
  }

  // Dead zone (0.05 ... 0.9) and pointer speed (0.1 ... 10) of the pads.
  setPadSettings({ deadZone, pointerSpeed }) {
    this.padSettings = { deadZone, pointerSpeed };
    if (this.host) this.api.padSettings(this.host, Math.round(deadZone * 1000), Math.round(pointerSpeed * 1000));
  }

  // The engine's state after the last frame, as the replay tool's --state
  // writes it.
  state() { return this.host ? JSON.parse(this.api.stateLine(this.host)) : null; }

  // The Gamepad API is read, not told: once per frame, before it runs, every
  // pad in the standard layout hands over what changed.
  pollGamepads() {
    const pads = (navigator.getGamepads && navigator.getGamepads()) || [];
    const seen = new Set();
    for (const pad of pads) {
      if (!pad || !pad.connected || pad.mapping !== "standard") continue;
      seen.add(pad.index);
      const last = this.pads.get(pad.index) || { buttons: [], axes: [] };
      STANDARD_BUTTONS.forEach((button, i) => {
        const down = !!(pad.buttons[i] && pad.buttons[i].pressed);
        if (button >= 0 && down !== !!last.buttons[i]) this.api.padButton(this.host, pad.index, button, down ? 1 : 0);
        last.buttons[i] = down;
      });
      const axes = [...pad.axes.slice(0, 4), pad.buttons[6] ? pad.buttons[6].value : 0,
                    pad.buttons[7] ? pad.buttons[7].value : 0];
      axes.forEach((v, axis) => {
        const value = Math.max(-32768, Math.min(32767, Math.round((Number.isFinite(v) ? v : 0) * 32767)));
        if (value !== last.axes[axis]) this.api.padAxis(this.host, pad.index, axis, value);
        last.axes[axis] = value;
      });
      this.pads.set(pad.index, last);
    }
    for (const index of [...this.pads.keys()]) {
      if (seen.has(index)) continue;
      this.api.padRemoved(this.host, index);
      this.pads.delete(index);
    }
  }

  // Touch on the picture: a short touch is a tap at that place, two fingers
  // turn. The page's own controls hand in the stick and the buttons.
  attachTouch() {
    const canvas = this.canvas;
    const at = (touch) => {
      const box = canvas.getBoundingClientRect();
      return {
        x: Math.floor(((touch.clientX - box.left) * 320) / box.width),
        y: Math.floor(((touch.clientY - box.top) * 200) / box.height),
      };
    };
    const middle = (touches) => ({
      clientX: (touches[0].clientX + touches[1].clientX) / 2,
      clientY: (touches[0].clientY + touches[1].clientY) / 2,
    });
    let gesture = null;
    canvas.addEventListener("touchstart", (event) => {
      event.preventDefault();
      if (!this.running) return;
      if (event.touches.length >= 2) {
        if (gesture && gesture.kind === "turn") return;
        const m = middle(event.touches);
        const p = at(m);
        gesture = { kind: "turn", last: m };
        this.api.touchTurnStart(this.host, p.x, p.y);
      } else if (!gesture) {
        const t = event.touches[0];
        gesture = { kind: "tap", x: t.clientX, y: t.clientY, start: performance.now() };
      }
    }, { passive: false });
    canvas.addEventListener("touchmove", (event) => {
      event.preventDefault();
      if (!gesture || !this.running) return;
      if (gesture.kind === "turn" && event.touches.length >= 2) {
        const m = middle(event.touches);
        const box = canvas.getBoundingClientRect();
        const units = (v) => Math.round(v * 64);
        this.api.touchTurnMove(this.host, units(m.clientX - gesture.last.clientX), units(m.clientY - gesture.last.clientY),
                               units(box.width), units(box.height));
        gesture.last = m;
      } else if (gesture.kind === "tap") {
        const t = event.touches[0];
        if (Math.hypot(t.clientX - gesture.x, t.clientY - gesture.y) > 12) gesture.kind = "none";
      }
    }, { passive: false });
    const end = (event) => {
      event.preventDefault();
      if (!gesture) return;
      if (gesture.kind === "turn" && event.touches.length < 2) {
        if (this.running) this.api.touchTurnEnd(this.host);
        gesture = event.touches.length ? { kind: "none" } : null;
      } else if (event.touches.length === 0) {
        if (gesture.kind === "tap" && this.running && performance.now() - gesture.start < 500) {
          const p = at(event.changedTouches[0]);
          this.api.touchTap(this.host, p.x, p.y);
        }
        gesture = null;
      }
    };
    canvas.addEventListener("touchend", end, { passive: false });
    canvas.addEventListener("touchcancel", end, { passive: false });
  }

  // The touch stick, -1 ... 1 each way (up and left negative), and the
  // touch buttons by the sampler's names.
  touchStick(x, y) {
    if (this.running) this.api.touchStick(this.host, Math.round(x * 32767), Math.round(y * 32767));
  }
  touchButton(name, down) {
    if (this.running) this.api.touchButton(this.host, PAD_BUTTON[name], down ? 1 : 0);
  }

  exitStatus() { return this.host ? this.api.exitStatus(this.host) : 0; }
  consoleText() { return this.host ? this.api.consoleText(this.host) : ""; }
  // The last frame as a line of the headless replay tool's script.
  frameLine() { return this.host ? this.api.frameLine(this.host) : ""; }
  framesPresented() { return this.host ? this.api.framesPresented(this.host) : 0; }
  // Copies of the last presented frame and of the screen as shown (64000
  // palette indices each) and of the colour table (768 six-bit components).
  presentedFrame() {
    return this.watching ? this.copy(this.api.watchPresentedFrame(this.watchHost), 64000)
                         : this.copy(this.api.presentedFrame(this.host), 64000);
  }
  shownScreen() { return this.copy(this.api.shownScreen(this.host), 64000); }
  colours() {
    return this.watching ? this.copy(this.api.watchColours(this.watchHost), 768)
                         : this.copy(this.api.colours(this.host), 768);
  }

  copy(pointer, length) { return this.engine.HEAPU8.slice(pointer, pointer + length); }

  draw() { this.drawFrom(this.api.screenRgba(this.host)); }

  drawFrom(pointer) {
    this.imageData.data.set(this.engine.HEAPU8.subarray(pointer, pointer + 320 * 200 * 4));
    this.pictureContext.putImageData(this.imageData, 0, 0);
    this.context.imageSmoothingEnabled = false;
    this.context.drawImage(this.picture, 0, 0, this.canvas.width, this.canvas.height);
  }

  // Keyboard on the whole window, the mouse through pointer lock on the canvas.
  attachInput(windowObject) {
    const doc = windowObject.document;
    const onKey = (pressed) => (event) => {
      if (event.target instanceof HTMLInputElement) return;
      // Watching, the playback keys move the recording; the engine hears none.
      if (this.watching) {
        if (pressed && this.watchKey(event.code)) event.preventDefault();
        return;
      }
      if (!this.running) return;
      const mapped = this.api.key(this.host, event.code, pressed ? 1 : 0) === 1;
      // The browser keeps its function keys and its Ctrl/Meta shortcuts.
      const browserKey = /^F\d+$/.test(event.code) || event.ctrlKey || event.metaKey;
      if (mapped && !browserKey) event.preventDefault();
    };
    windowObject.addEventListener("keydown", onKey(true));
    windowObject.addEventListener("keyup", onKey(false));
    // Keys let go while the page has no focus never report their release.
    const releaseAll = () => { if (this.running) this.api.focusLost(this.host); };
    windowObject.addEventListener("blur", releaseAll);
    doc.addEventListener("visibilitychange", releaseAll);

    const locked = () => doc.pointerLockElement === this.canvas;
    this.canvas.addEventListener("click", () => {
      if (this.running && !locked() && this.canvas.requestPointerLock) this.canvas.requestPointerLock();
    });
    this.canvas.addEventListener("contextmenu", (event) => event.preventDefault());
    doc.addEventListener("pointerlockchange", () => {
      if (!locked() && this.running) this.api.mouseButtons(this.host, 0);
    });
    doc.addEventListener("mousemove", (event) => {
      if (!this.running || !locked()) return;
      const shown = this.canvas.getBoundingClientRect();
      // Whole 1/64 CSS pixels, the unit pages are laid out in.
      const units = (v) => Math.round(v * 64);
      this.api.mouseMotion(this.host, units(event.movementX), units(event.movementY), units(shown.width),
                           units(shown.height));
    });
    const onButtons = (event) => {
      if (!this.running || !locked()) return;
      // The event's button mask has the driver's layout: 1 left, 2 right, 4 middle.
      this.api.mouseButtons(this.host, event.buttons & 7);
      event.preventDefault();
    };
    doc.addEventListener("mousedown", onButtons);
    doc.addEventListener("mouseup", onButtons);
  }
}
