// The browser backend's page side: runs the compiled engine one frame at a
// time, draws its screen on a canvas and feeds it the keyboard and the mouse.
"use strict";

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
    };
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
    if (world) {
      fs.writeFile(worldPath, world.bytes);
      this.host = this.api.createOnWorld(this.dataFolder, worldPath, world.name);
    } else {
      this.host = this.api.create(this.dataFolder);
    }
    this.running = this.api.start(this.host) === 1;
    return this.running;
  }

  // One engine frame, then the canvas. False once the run has ended.
  frame() {
    if (!this.running) return false;
    this.running = this.api.runFrame(this.host) === 1;
    this.draw();
    return this.running;
  }

  stop() {
    if (this.host) this.api.destroy(this.host);
    this.host = 0;
    this.running = false;
  }

  exitStatus() { return this.host ? this.api.exitStatus(this.host) : 0; }
  consoleText() { return this.host ? this.api.consoleText(this.host) : ""; }
  // The last frame as a line of the headless replay tool's script.
  frameLine() { return this.host ? this.api.frameLine(this.host) : ""; }
  framesPresented() { return this.host ? this.api.framesPresented(this.host) : 0; }
  // Copies of the last presented frame and of the screen as shown (64000
  // palette indices each) and of the colour table (768 six-bit components).
  presentedFrame() { return this.copy(this.api.presentedFrame(this.host), 64000); }
  shownScreen() { return this.copy(this.api.shownScreen(this.host), 64000); }
  colours() { return this.copy(this.api.colours(this.host), 768); }

  copy(pointer, length) { return this.engine.HEAPU8.slice(pointer, pointer + length); }

  draw() {
    const pointer = this.api.screenRgba(this.host);
    this.imageData.data.set(this.engine.HEAPU8.subarray(pointer, pointer + 320 * 200 * 4));
    this.pictureContext.putImageData(this.imageData, 0, 0);
    this.context.imageSmoothingEnabled = false;
    this.context.drawImage(this.picture, 0, 0, this.canvas.width, this.canvas.height);
  }

  // Keyboard on the whole window, the mouse through pointer lock on the canvas.
  attachInput(windowObject) {
    const doc = windowObject.document;
    const onKey = (pressed) => (event) => {
      if (!this.running || event.target instanceof HTMLInputElement) return;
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
