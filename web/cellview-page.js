// The page around the engine: data files, the frame loop on animation
// frames, messages for the ends of a run, fullscreen, and a test hook.
"use strict";

(() => {
  const DATA_FILES = ["block.gfx", "NORM.PAL", "data.gfx"];
  const params = new URLSearchParams(window.location.search);
  // ?record keeps every frame and its replay line; ?hold stops after the
  // first frame until __cellviewResume() is called. Both are for tests.
  const recording = params.has("record");
  const holdFirst = params.has("hold");
  const MAX_RECORDED_FRAMES = 1200;

  const $ = (id) => document.getElementById(id);
  const canvas = $("screen");
  const defaults = {};
  const chosen = {};
  // The world to run on: null for the generated world, else {name, bytes}.
  // ?world=gallery starts on the gallery.
  const GALLERY = "gallery.world";
  let world = null;
  let backend = null;
  let animation = 0;
  let paused = false;
  let runs = 0;
  let lastTick = 0;
  let pictures = 0;
  // The run so far as replay script lines, identical frames folded into
  // runs ("@N line") as a recording holds them.
  const session = { lines: [], last: null, count: 0 };

  // What the tests read.
  const status = { state: "loading", runs: 0, frames: 0, exitStatus: null, message: "" };
  window.__cellviewStatus = status;
  window.__cellviewFrames = [];
  window.__cellviewJournal = [];
  window.__cellviewScreen = () => ({ shown: backend.shownScreen(), colours: backend.colours() });
  window.__cellviewPresented = () => backend.presentedFrame();
  window.__cellviewState = () => backend.state();
  window.__cellviewPause = () => { paused = true; cancelAnimationFrame(animation); };
  window.__cellviewResume = () => { paused = false; schedule(); };

  const setStatus = (text) => { $("status").textContent = text; };

  function showMessage(text, detail, withButton) {
    $("message-text").textContent = text;
    $("message-detail").textContent = detail || "";
    $("again").hidden = !withButton;
    $("message").hidden = false;
    status.message = [text, detail].filter(Boolean).join("\n");
  }

  // The run-time error report names a place; say which file it was.
  const FILE_AT = { "0001:001": "block.gfx", "0001:002": "NORM.PAL", "0001:003": "data.gfx" };
  const RECORD_BYTES = { "block.gfx": 163840, "NORM.PAL": 769, "data.gfx": 64001 };
  function explain(consoleText, code) {
    if (code === 65) return "The world file was refused: the line named above says what is wrong.";
    const m = /Runtime error (\d+) at ([0-9A-F]{4}):([0-9A-F]{4})/i.exec(consoleText);
    if (!m) return "";
    const file = FILE_AT[`${m[2]}:${m[3].slice(0, 3)}`.toUpperCase()];
    if (!file) return m[2] === "0002" ? "The start-up buffers did not fit in memory." : "";
    switch (Number(m[1])) {
      case 2: return `${file} was not found.`;
      case 3: return `The folder of ${file} was not found.`;
      case 100: return `${file} is shorter than its ${RECORD_BYTES[file]}-byte record.`;
      default: return `${file} could not be read.`;
    }
  }

  function filesForRun() {
    const files = {};
    for (const name of DATA_FILES) files[name] = chosen[name] || defaults[name] || null;
    return files;
  }

  function start() {
    cancelAnimationFrame(animation);
    paused = false;
    $("message").hidden = true;
    runs += 1;
    Object.assign(status, { state: "starting", runs, frames: 0, exitStatus: null, message: "" });
    window.__cellviewFrames = [];
    window.__cellviewJournal = [];
    Object.assign(session, { lines: [], last: null, count: 0 });
    $("watch-controls").hidden = true;
    if (!backend.start(filesForRun(), world)) {
      ended();
      return;
    }
    status.state = "running";
    const data = Object.keys(chosen).length ? "your files" : "the default data";
    setStatus(world ? `Running on ${data}, in ${world.name}.` : `Running on ${data}.`);
    canvas.focus();
    schedule();
  }

  function schedule() {
    if (!paused && backend.running) animation = requestAnimationFrame(tick);
  }

  // One engine frame per animation frame.
  function tick() {
    const more = backend.frame();
    status.frames += 1;
    if (recording || status.frames === 1) {
      if (window.__cellviewFrames.length < MAX_RECORDED_FRAMES) window.__cellviewFrames.push(backend.presentedFrame());
    }
    const line = backend.frameLine();
    if (recording) window.__cellviewJournal.push(line);
    keepLine(line);
    if (!more) {
      ended();
      return;
    }
    if (holdFirst && status.frames === 1) paused = true;
    schedule();
  }

  function keepLine(line) {
    if (session.count > 0 && line === session.last) {
      session.count += 1;
      return;
    }
    foldLast();
    session.last = line;
    session.count = 1;
  }

  function foldLast() {
    if (session.count > 0) session.lines.push(session.count > 1 ? `@${session.count} ${session.last}` : session.last);
    session.count = 0;
  }

  async function sha256Hex(bytes) {
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
    return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
  }

  // The recording's header, as the viewer writes it: the version, and the
  // digests of the data files and the world the run used.
  async function recordingHeader() {
    let text = `# cellview ${backend.version()} session recording; replay it with cellview-replay\n`;
    text += "# frame lines: [@N] MS DX DY BUTTONS [KEYS]\n";
    const files = filesForRun();
    for (const name of DATA_FILES) {
      text += files[name] ? `# data ${name} sha256 ${await sha256Hex(files[name])}\n` : `# data ${name} unreadable\n`;
    }
    if (world) text += `# world ${world.name.replace(/[\r\n]/g, "?")} sha256 ${await sha256Hex(world.bytes)}\n`;
    return text;
  }

  async function recordingText() {
    const pending = session.count > 0 ? [session.count > 1 ? `@${session.count} ${session.last}` : session.last] : [];
    const lines = session.lines.concat(pending);
    return (await recordingHeader()) + lines.map((l) => `${l}\n`).join("");
  }
  window.__cellviewRecordingText = recordingText;

  function download(blob, name) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  // The frame on screen as presented (before the text over it), through the
  // colour table, at its own 320 x 200 pixels: what the viewer's F12 saves.
  function pictureBlob() {
    const frame = backend.presentedFrame();
    const colours = backend.colours();
    const picture = document.createElement("canvas");
    picture.width = 320;
    picture.height = 200;
    const context = picture.getContext("2d");
    const image = context.createImageData(320, 200);
    const widen = (c) => ((c & 63) << 2) | ((c & 63) >> 4);
    for (let i = 0; i < frame.length; i++) {
      const c = frame[i] * 3;
      image.data.set([widen(colours[c]), widen(colours[c + 1]), widen(colours[c + 2]), 255], i * 4);
    }
    context.putImageData(image, 0, 0);
    return new Promise((resolve) => picture.toBlob(resolve, "image/png"));
  }

  async function watchRecording(bytes, name) {
    cancelAnimationFrame(animation);
    $("message").hidden = true;
    const problem = backend.watch(filesForRun(), world, bytes);
    if (problem) {
      status.state = "failed";
      showMessage(`${name} cannot be played.`, problem, true);
      return;
    }
    Object.assign(status, { state: "watching", frames: 0, message: "" });
    setStatus(`Watching ${name}.`);
    $("watch-controls").hidden = false;
    lastTick = performance.now();
    animation = requestAnimationFrame(watchTick);
  }

  function watchTick(now) {
    if (!backend.watching) return;
    backend.watchTick(Math.max(0, now - lastTick));
    lastTick = now;
    const shown = backend.watchStatus();
    status.frames += 1;
    status.watchFrame = shown.frame;
    $("watch-readout").textContent = shown.readout;
    $("watch-progress").value = shown.fraction;
    $("watch-play").textContent = shown.paused ? "Play" : "Pause";
    animation = requestAnimationFrame(watchTick);
  }

  function ended() {
    const code = backend.exitStatus();
    const text = backend.consoleText().trim();
    status.exitStatus = code;
    if (document.pointerLockElement) document.exitPointerLock();
    if (code === 0) {
      status.state = "ended";
      setStatus("Ended.");
      showMessage("The run has ended (Escape).", "", true);
      return;
    }
    status.state = "failed";
    setStatus(`Stopped with exit status ${code}.`);
    const detail = [text || `Exit status ${code}.`, explain(text, code)].filter(Boolean).join("\n");
    showMessage("The engine could not start.", detail, true);
  }

  async function fetchDefaults() {
    await Promise.all([...DATA_FILES, GALLERY].map(async (name) => {
      try {
        const response = await fetch(name, { cache: "no-cache" });
        if (response.ok) defaults[name] = new Uint8Array(await response.arrayBuffer());
      } catch (e) { /* left out: the engine reports the missing file */ }
    }));
  }

  function chooseWorld(next) {
    world = next;
    if (!next) $("file-world").value = "";
    start();
  }

  // The run stops while the map editor has the page, so keys typed there
  // never reach the engine.
  function halt() {
    cancelAnimationFrame(animation);
    paused = true;
    if (document.pointerLockElement) document.exitPointerLock();
    backend.stop();
    status.state = "halted";
    setStatus("Stopped while the map is edited.");
  }

  // What the map editor uses: the engine's module (it holds the world-file
  // code too), the data files in use, and runs of its own world.
  function offerToEditor(engine) {
    window.cellviewPage = {
      engine,
      dataFiles: filesForRun,
      galleryWorld: () => defaults[GALLERY] || null,
      play: chooseWorld,
      halt,
      resume: start,
    };
    window.dispatchEvent(new Event("cellview-page-ready"));
  }

  function wireControls() {
    $("world-generated").addEventListener("click", () => chooseWorld(null));
    $("world-gallery").addEventListener("click", () => {
      if (defaults[GALLERY]) chooseWorld({ name: GALLERY, bytes: defaults[GALLERY] });
    });
    $("file-world").addEventListener("change", async () => {
      const file = $("file-world").files[0];
      if (file) chooseWorld({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    });
    $("again").addEventListener("click", start);
    $("download-recording").addEventListener("click", async () => {
      download(new Blob([await recordingText()], { type: "text/plain" }), "cellview-session.txt");
    });
    $("save-picture").addEventListener("click", async () => {
      pictures += 1;
      download(await pictureBlob(), `cellview-${String(pictures).padStart(4, "0")}.png`);
    });
    $("file-recording").addEventListener("change", async () => {
      const file = $("file-recording").files[0];
      if (file) await watchRecording(new Uint8Array(await file.arrayBuffer()), file.name);
      $("file-recording").value = "";
    });
    for (const button of document.querySelectorAll("#watch-buttons button[data-key]")) {
      button.addEventListener("click", () => { backend.watchKey(button.dataset.key); canvas.focus(); });
    }
    $("watch-progress").addEventListener("click", (event) => {
      const box = $("watch-progress").getBoundingClientRect();
      backend.watchSeek((event.clientX - box.left) / box.width);
    });
    $("watch-stop").addEventListener("click", start);
    $("fullscreen").addEventListener("click", () => {
      const stage = $("stage");
      if (document.fullscreenElement) document.exitFullscreen();
      else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
      canvas.focus();
    });
    for (const input of document.querySelectorAll("#files input[type=file]")) {
      input.addEventListener("change", async () => {
        const file = input.files[0];
        if (!file) return;
        chosen[input.dataset.name] = new Uint8Array(await file.arrayBuffer());
        start();
      });
    }
    $("defaults").addEventListener("click", () => {
      for (const name of DATA_FILES) delete chosen[name];
      for (const input of document.querySelectorAll("#files input[type=file]")) input.value = "";
      start();
    });
  }

  async function boot() {
    try {
      const engine = await createCellviewEngine();
      backend = new CellviewBackend(engine, canvas);
      backend.attachInput(window);
      wireCellviewInput(backend);
    } catch (e) {
      status.state = "failed";
      showMessage("The engine could not be loaded in this browser.", String(e), false);
      setStatus("");
      return;
    }
    await fetchDefaults();
    if (params.get("world") === "gallery" && defaults[GALLERY]) world = { name: GALLERY, bytes: defaults[GALLERY] };
    wireControls();
    start();
    offerToEditor(backend.engine);
  }

  boot();
})();
