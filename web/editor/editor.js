// The map editor: tools that paint the world, the undo history, files in and
// out, the browser's storage, and playing the world being edited. Every
// change is asked of the world-file code first and refused, with its reason,
// when it would give a world the engine does not load.
"use strict";

(() => {
  const STORAGE_KEY = "cellview-editor";
  const HISTORY_STEPS = 500;
  const $ = (id) => document.getElementById(id);
  const FACE_NAMES = ["west", "north", "east", "south"];
  const DOOR_STATES = ["idle", "opening", "closing"];

  let page = null;     // what the page offers (cellview-page.js)
  let rules = null;    // WorldRules over the engine's module
  let view = null;     // MapView
  let world = null;    // the world being edited
  let history = new EditHistory(HISTORY_STEPS);
  let stroke = null;   // a brush stroke or a rectangle being dragged
  let playHere = false;
  let pagesShown = null;  // the data files the page pictures were made from
  const settings = {
    tool: "block", rectangle: false, faces: [2, 2, 2, 2], allFaces: true, face: 0, page: 2,
    door: { kind: 3, opening: 0, state: 0 }, facing: "east", zoom: 0, name: "mine.world",
  };

  function say(text, refused = false) {
    const message = $("ed-message");
    message.textContent = text;
    message.classList.toggle("ed-refused", refused);
  }

  // --- the world and its history --------------------------------------------

  // One picture per animation frame however many cells a stroke crosses.
  let pictureDue = 0;
  function redraw() {
    if (pictureDue) return;
    pictureDue = requestAnimationFrame(() => {
      pictureDue = 0;
      view.setPicture(rules.picture(world));
    });
  }

  // Makes `next` the world as one undoable step.
  function commit(label, before, next) {
    world = next;
    if (history.record(label, before, next)) save();
    refreshButtons();
    redraw();
  }

  function refreshButtons() {
    $("ed-undo").disabled = !history.canUndo();
    $("ed-redo").disabled = !history.canRedo();
    $("ed-undo").title = history.canUndo() ? `Undo ${history.nextUndo()} (Ctrl+Z)` : "Nothing to undo";
    $("ed-redo").title = history.canRedo() ? `Redo ${history.nextRedo()} (Ctrl+Y)` : "Nothing to redo";
  }

  function step(back) {
    const next = back ? history.undo(world) : history.redo(world);
    if (!next) return;
    world = next;
    say(back ? "Undone." : "Redone.");
    refreshButtons();
    redraw();
    save();
  }

  // The bytes a painting tool puts in a cell, or a refusal.
  function paintedCell() {
    switch (settings.tool) {
      case "block": {
        const pages = settings.allFaces ? [settings.page, settings.page, settings.page, settings.page] : settings.faces;
        if (pages[0] === 0) return { problem: "a block's west face cannot show page 0: that page number marks an open cell" };
        return { bytes: [...pages, 2] };
      }
      case "open": return { bytes: [0, 0, 2, 2, 2] };
      case "door": {
        const d = settings.door;
        return { bytes: [0, d.kind, 2, d.opening, d.state] };
      }
      default: return null;
    }
  }

  function sameBytes(index, bytes) {
    for (let k = 0; k < CELL_BYTES; k++) if (world.cells[index * CELL_BYTES + k] !== bytes[k]) return false;
    return true;
  }

  // Applies changes to cells; refusals are reported and leave their cells.
  function applyCells(changes) {
    const wanted = changes.filter((c) => !sameBytes(c.index, c.bytes));
    if (!wanted.length) return 0;
    const result = rules.applyCells(world, wanted);
    world = result.world;
    if (result.refused) {
      const which = result.refused === 1 ? "" : ` (${result.refused} cells left as they were)`;
      say(`Refused: ${result.problem}${which}.`, true);
    }
    redraw();
    return result.refused;
  }

  function tryWorld(label, next) {
    const problem = rules.problemWith(next);
    if (problem) {
      say(`Refused: ${problem}.`, true);
      return false;
    }
    commit(label, world, next);
    return true;
  }

  // --- tools on the map -----------------------------------------------------

  const cellIndex = (cell) => cell.y * MAP_SIDE + cell.x;

  function placeObject(cell, removeOnly) {
    const inCell = (o) => Math.floor(o.x / OBJECT_UNITS_PER_CELL) === cell.x &&
                          Math.floor(o.y / OBJECT_UNITS_PER_CELL) === cell.y;
    const next = copyWorld(world);
    let last = -1;
    next.objects.forEach((o, k) => { if (inCell(o)) last = k; });
    if (last >= 0) {
      next.objects.splice(last, 1);
      if (tryWorld("removing an object", next)) say(`Object removed; ${next.objects.length} listed.`);
      return;
    }
    if (removeOnly) return;
    next.objects.push({ x: cell.x * OBJECT_UNITS_PER_CELL + 32, y: cell.y * OBJECT_UNITS_PER_CELL + 32 });
    if (tryWorld("placing an object", next)) {
      say(`Object ${next.objects.length} placed; ${101 - next.objects.length} more stand at random.`);
    }
  }

  function placeStart(cell) {
    const next = copyWorld(world);
    if (world.start.x === cell.x && world.start.y === cell.y) {
      // A quarter turn to the left, as the view turns.
      next.start.facing = FACINGS[(FACINGS.indexOf(world.start.facing) + 1) % 4];
      settings.facing = next.start.facing;
      $("ed-facing").value = settings.facing;
    } else {
      next.start = { x: cell.x, y: cell.y, facing: settings.facing };
    }
    if (tryWorld("moving the start", next)) say(`Start at (${cell.x}, ${cell.y}), facing ${next.start.facing}.`);
  }

  // One face's page: the clicked edge of a block, or the face of the block
  // across the clicked edge of an open cell.
  function setFace(cell) {
    const steps = [[-1, 0], [0, -1], [1, 0], [0, 1]];
    let { x, y } = cell;
    let face = cell.edge;
    if (world.cells[cellIndex(cell) * CELL_BYTES] === 0) {
      x += steps[face][0];
      y += steps[face][1];
      face = (face + 2) % 4;
      if (x < 0 || y < 0 || x >= MAP_SIDE || y >= MAP_SIDE || world.cells[(y * MAP_SIDE + x) * CELL_BYTES] === 0) {
        say("Refused: no block beside that edge; click a block's edge, or the floor's edge beside a block.", true);
        return;
      }
    }
    if (face === 0 && settings.page === 0) {
      say("Refused: a block's west face cannot show page 0: that page number marks an open cell.", true);
      return;
    }
    const index = y * MAP_SIDE + x;
    const bytes = Array.from(world.cells.subarray(index * CELL_BYTES, (index + 1) * CELL_BYTES));
    bytes[face] = settings.page;
    const before = copyWorld(world);
    if (applyCells([{ index, bytes }])) return;
    commit("setting a face", before, world);
    say(`The ${FACE_NAMES[face]} face of (${x}, ${y}) shows page ${settings.page}.`);
  }

  function rectangleChanges(r, bytes) {
    const changes = [];
    for (let y = Math.min(r.y0, r.y1); y <= Math.max(r.y0, r.y1); y++) {
      for (let x = Math.min(r.x0, r.x1); x <= Math.max(r.x0, r.x1); x++) changes.push({ index: y * MAP_SIDE + x, bytes });
    }
    return changes;
  }

  function play(from) {
    const run = copyWorld(world);
    if (from) run.start = { ...run.start, x: from.x, y: from.y };
    const written = rules.write(run);
    if (written.problem) {
      say(`Cannot play from there: ${written.problem}.`, true);
      return;
    }
    setPlayHere(false);
    say(from ? `Played from (${from.x}, ${from.y}).` : "");
    $("ed-back").hidden = false;
    showTab("play", false);
    page.play({ name: settings.name || "editor.world", bytes: new TextEncoder().encode(written.text) });
  }

  function setPlayHere(on) {
    playHere = on;
    $("ed-play-here").setAttribute("aria-pressed", String(on));
    if (on) say("Click the cell to play from.");
  }

  function onPointerDown(event) {
    const cell = view.cellAt(event);
    if (!cell) return;
    event.preventDefault();
    if (playHere) {
      play(cell);
      return;
    }
    const tool = settings.tool;
    if (tool === "object") return placeObject(cell, event.button === 2);
    if (event.button !== 0) return;
    if (tool === "start") return placeStart(cell);
    if (tool === "face") return setFace(cell);
    const painted = paintedCell();
    if (painted.problem) {
      say(`Refused: ${painted.problem}.`, true);
      return;
    }
    say("");
    view.canvas.setPointerCapture(event.pointerId);
    stroke = { before: copyWorld(world), bytes: painted.bytes, last: null, rectangle: settings.rectangle };
    if (stroke.rectangle) {
      view.rectangle = { x0: cell.x, y0: cell.y, x1: cell.x, y1: cell.y };
      view.redraw();
    } else {
      paintAlong(cell);
    }
  }

  function paintAlong(cell) {
    if (stroke.last && stroke.last.x === cell.x && stroke.last.y === cell.y) return;
    stroke.last = cell;
    applyCells([{ index: cellIndex(cell), bytes: stroke.bytes }]);
  }

  function onPointerMove(event) {
    const cell = view.cellAt(event);
    view.hover = cell;
    view.showEdge = settings.tool === "face" && !playHere;
    showCell(cell);
    if (stroke && cell) {
      if (stroke.rectangle) {
        view.rectangle.x1 = cell.x;
        view.rectangle.y1 = cell.y;
      } else {
        paintAlong(cell);
      }
    }
    view.redraw();
  }

  function onPointerUp() {
    if (!stroke) return;
    const done = stroke;
    stroke = null;
    if (done.rectangle) {
      const r = view.rectangle;
      view.rectangle = null;
      applyCells(rectangleChanges(r, done.bytes));
    }
    commit(`painting ${settings.tool === "block" ? "blocks" : settings.tool === "door" ? "doors" : "open cells"}`,
           done.before, world);
  }

  // The cell under the pointer: its place, its five bytes and what they are.
  function showCell(cell) {
    const info = $("ed-cell-info");
    if (!cell) {
      info.textContent = "\u00a0";
      return;
    }
    const at = cellIndex(cell) * CELL_BYTES;
    const b = Array.from(world.cells.subarray(at, at + CELL_BYTES));
    let what;
    if (b[0] !== 0) what = `block: pages west ${b[0]}, north ${b[1]}, east ${b[2]}, south ${b[3]}`;
    else if (b[1] === 0) what = "open";
    else what = `door of kind ${b[1]}, opening ${b[3]}, ${DOOR_STATES[b[4]] || b[4]}`;
    const extra = [];
    if (world.start.x === cell.x && world.start.y === cell.y) extra.push(`the start, facing ${world.start.facing}`);
    const objects = world.objects.filter((o) => Math.floor(o.x / 64) === cell.x && Math.floor(o.y / 64) === cell.y);
    if (objects.length) extra.push(`${objects.length} listed object${objects.length > 1 ? "s" : ""}`);
    info.textContent = `(${cell.x}, ${cell.y})  bytes ${b.join(" ")}  ${what}${extra.length ? " · " + extra.join(" · ") : ""}`;
  }

  // --- the panel ------------------------------------------------------------

  function showSettings() {
    document.querySelector(`input[name=ed-tool][value=${settings.tool}]`).checked = true;
    $("ed-rectangle").checked = settings.rectangle;
    $("ed-all-faces").checked = settings.allFaces;
    $("ed-door-kind").value = String(settings.door.kind);
    const top = settings.door.kind >= 3 ? 7 : 63;
    settings.door.opening = Math.min(settings.door.opening, top);
    $("ed-door-opening").max = String(top);
    $("ed-door-opening").value = String(settings.door.opening);
    $("ed-door-state").value = String(settings.door.state);
    $("ed-facing").value = settings.facing;
    $("ed-name").value = settings.name;
    $("ed-tool-help").textContent = TOOL_HELP[settings.tool];
    $("ed-block-options").hidden = !["block", "face"].includes(settings.tool);
    $("ed-faces").hidden = settings.tool !== "block" || settings.allFaces;
    $("ed-door-options").hidden = settings.tool !== "door";
    $("ed-start-options").hidden = settings.tool !== "start";
    $("ed-rectangle").parentElement.hidden = !["block", "open", "door"].includes(settings.tool);
    document.querySelectorAll("#ed-faces button").forEach((button) => {
      const face = Number(button.dataset.face);
      button.setAttribute("aria-checked", String(face === settings.face));
      button.textContent = `${"WNES"[face]} ${settings.faces[face]}`;
      button.style.backgroundImage = pageThumbnails[settings.faces[face]] ? `url(${pageThumbnails[settings.faces[face]]})` : "";
    });
    const shownPage = settings.tool === "block" && !settings.allFaces ? settings.faces[settings.face] : settings.page;
    document.querySelectorAll("#ed-pages button").forEach((button) => {
      button.setAttribute("aria-selected", String(Number(button.dataset.page) === shownPage));
    });
    view.showEdge = settings.tool === "face";
    saveSoon();
  }

  const pageThumbnails = [];

  // The page pictures from the data files the engine runs on now.
  function showPages() {
    const files = page.dataFiles();
    const block = files["block.gfx"];
    const palette = files["NORM.PAL"];
    if (pagesShown && pagesShown.block === block && pagesShown.palette === palette) return;
    pagesShown = { block, palette };
    rules.loadPages(block, palette);
    const strip = $("ed-pages");
    strip.textContent = "";
    const picture = document.createElement("canvas");
    picture.width = PAGE_SIDE;
    picture.height = PAGE_SIDE;
    for (let p = 0; p < PAGE_COUNT; p++) {
      picture.getContext("2d").putImageData(rules.pagePicture(p), 0, 0);
      pageThumbnails[p] = picture.toDataURL();
      const button = document.createElement("button");
      button.type = "button";
      button.dataset.page = String(p);
      button.setAttribute("role", "option");
      button.title = `Page ${p}`;
      button.innerHTML = `<img alt="" src="${pageThumbnails[p]}"><span>${p}</span>`;
      button.addEventListener("click", () => choosePage(p));
      strip.appendChild(button);
    }
    const short = !block || block.length < PAGE_COUNT * PAGE_BYTES || !palette || palette.length < 768;
    $("ed-pages-note").textContent = short ? "block.gfx or NORM.PAL is missing or short: the pictures show what there is."
                                           : "Pages as the data files in use hold them.";
    redraw();
    showSettings();
  }

  function choosePage(p) {
    if (settings.tool === "block" && !settings.allFaces) settings.faces[settings.face] = p;
    else settings.page = p;
    if (settings.allFaces) settings.faces = [p, p, p, p];
    showSettings();
  }

  function wirePanel() {
    document.querySelectorAll("input[name=ed-tool]").forEach((input) => input.addEventListener("change", () => {
      settings.tool = input.value;
      setPlayHere(false);
      showSettings();
    }));
    $("ed-rectangle").addEventListener("change", () => { settings.rectangle = $("ed-rectangle").checked; showSettings(); });
    $("ed-all-faces").addEventListener("change", () => {
      settings.allFaces = $("ed-all-faces").checked;
      if (settings.allFaces) settings.page = settings.faces[settings.face];
      showSettings();
    });
    document.querySelectorAll("#ed-faces button").forEach((button) => button.addEventListener("click", () => {
      settings.face = Number(button.dataset.face);
      showSettings();
    }));
    $("ed-door-kind").addEventListener("change", () => { settings.door.kind = Number($("ed-door-kind").value); showSettings(); });
    $("ed-door-opening").addEventListener("change", () => {
      const top = settings.door.kind >= 3 ? 7 : 63;
      settings.door.opening = Math.max(0, Math.min(top, Math.trunc(Number($("ed-door-opening").value)) || 0));
      showSettings();
    });
    $("ed-door-state").addEventListener("change", () => { settings.door.state = Number($("ed-door-state").value); showSettings(); });
    $("ed-facing").addEventListener("change", () => {
      settings.facing = $("ed-facing").value;
      const next = copyWorld(world);
      next.start.facing = settings.facing;
      tryWorld("turning the start", next);
      showSettings();
    });
    $("ed-name").addEventListener("change", () => { settings.name = $("ed-name").value.trim() || "mine.world"; showSettings(); });

    $("ed-undo").addEventListener("click", () => step(true));
    $("ed-redo").addEventListener("click", () => step(false));
    $("ed-zoom-in").addEventListener("click", () => zoomBy(1));
    $("ed-zoom-out").addEventListener("click", () => zoomBy(-1));
    $("ed-play").addEventListener("click", () => play(null));
    $("ed-play-here").addEventListener("click", () => setPlayHere(!playHere));
    $("ed-new").addEventListener("click", () => replaceWorld("starting anew", rules.generated(), "The generated world."));
    $("ed-gallery").addEventListener("click", async () => {
      const bytes = await page.galleryWorld();
      if (bytes) openText(new TextDecoder().decode(bytes), "gallery.world");
    });
    $("ed-open").addEventListener("change", async () => {
      const file = $("ed-open").files[0];
      $("ed-open").value = "";
      if (file) openText(await file.text(), file.name);
    });
    $("ed-save").addEventListener("click", download);

    const canvas = view.canvas;
    canvas.addEventListener("pointerdown", onPointerDown);
    canvas.addEventListener("pointermove", onPointerMove);
    canvas.addEventListener("pointerup", onPointerUp);
    canvas.addEventListener("pointercancel", onPointerUp);
    canvas.addEventListener("pointerleave", () => { view.hover = null; showCell(null); view.redraw(); });
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
    $("ed-map-box").addEventListener("wheel", (event) => {
      if (!event.ctrlKey) return;
      event.preventDefault();
      zoomBy(event.deltaY < 0 ? 1 : -1);
    }, { passive: false });
    $("ed-map-box").addEventListener("scroll", saveSoon);
    window.addEventListener("keydown", onKey);
  }

  function zoomBy(direction) {
    view.stepZoom(direction);
    settings.zoom = view.zoom;
    $("ed-zoom").textContent = `${Math.round(view.zoom * 100)}%`;
    saveSoon();
  }

  function onKey(event) {
    if ($("editor").hidden || event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement) return;
    const key = event.key.toLowerCase();
    if ((event.ctrlKey || event.metaKey) && key === "z") step(!event.shiftKey);
    else if ((event.ctrlKey || event.metaKey) && key === "y") step(false);
    else if (key === "p" && view.hover) play(view.hover);
    else if (key === "+" || key === "=") zoomBy(1);
    else if (key === "-") zoomBy(-1);
    else return;
    event.preventDefault();
  }

  // --- files and storage ----------------------------------------------------

  function replaceWorld(label, next, note) {
    commit(label, world, next);
    say(`${note} Undo takes back the change.`);
  }

  function openText(text, name) {
    const read = rules.read(text);
    if (read.problem) {
      say(`${name} was not opened: ${name}:${read.problem}`, true);
      return;
    }
    settings.name = name;
    showSettings();
    replaceWorld(`opening ${name}`, read.world, `Opened ${name}.`);
  }

  function download() {
    const written = rules.write(world);
    if (written.problem) {
      say(`Cannot save: ${written.problem}.`, true);
      return;
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([written.text], { type: "text/plain" }));
    link.download = settings.name || "mine.world";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    say(`Saved as ${link.download}.`);
  }

  let saveTimer = 0;
  function saveSoon() {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(save, 300);
  }

  // The world as its file's text, the history and the panel, so a reload
  // comes back to the same place.
  function save() {
    if (!world) return;
    clearTimeout(saveTimer);
    const written = rules.write(world);
    if (written.problem) return;
    const box = $("ed-map-box");
    settings.scroll = { left: box.scrollLeft, top: box.scrollTop };
    for (;;) {
      try {
        localStorage.setItem(STORAGE_KEY, JSON.stringify({ version: 1, world: written.text, history, settings }));
        return;
      } catch (e) {
        if (!history.canUndo()) return;  // storage is off or full: the editor goes on without it
        history.forgetOldest();
      }
    }
  }

  function restore() {
    let saved = null;
    try { saved = JSON.parse(localStorage.getItem(STORAGE_KEY) || "null"); } catch (e) { saved = null; }
    world = rules.generated();
    if (!saved || saved.version !== 1) return;
    const read = rules.read(saved.world || "");
    if (read.problem) {
      say(`The world kept in this browser could not be read (${read.problem}); starting from the generated world.`, true);
      return;
    }
    world = read.world;
    try { history = EditHistory.fromJSON(saved.history || {}, HISTORY_STEPS); } catch (e) { history = new EditHistory(HISTORY_STEPS); }
    Object.assign(settings, saved.settings || {});
    settings.door = { kind: 3, opening: 0, state: 0, ...(saved.settings || {}).door };
  }

  // --- the two views ----------------------------------------------------------

  function showTab(which, restartRun = true) {
    const editing = which === "edit";
    if (editing === !$("editor").hidden) return;
    $("tab-play").setAttribute("aria-selected", String(!editing));
    $("tab-edit").setAttribute("aria-selected", String(editing));
    document.body.classList.toggle("editing", editing);
    $("editor").hidden = !editing;
    if (editing) {
      page.halt();
      showPages();
      if (!settings.zoom) settings.zoom = view.fitZoom();
      view.setZoom(settings.zoom, false);
      $("ed-zoom").textContent = `${Math.round(view.zoom * 100)}%`;
      if (settings.scroll) {
        $("ed-map-box").scrollLeft = settings.scroll.left;
        $("ed-map-box").scrollTop = settings.scroll.top;
        settings.scroll = null;
      }
    } else if (restartRun) {
      page.resume();
    }
  }

  function boot(pageApi) {
    page = pageApi;
    rules = new WorldRules(page.engine);
    insertEditorMarkup();
    view = new MapView($("ed-map-box"), $("ed-map"));
    restore();
    wirePanel();
    refreshButtons();
    // Beside the run's own controls: back to the map, where it was left.
    $("controls").insertAdjacentHTML("afterbegin",
      '<button id="ed-back" type="button" hidden>Back to the map editor</button>');
    $("ed-back").addEventListener("click", () => showTab("edit"));
    $("tab-play").addEventListener("click", () => showTab("play"));
    $("tab-edit").addEventListener("click", () => showTab("edit"));
    window.__cellviewEditor = { ready: true, world: () => copyWorld(world), zoom: () => view.zoom };
    if (new URLSearchParams(window.location.search).get("view") === "edit") showTab("edit");
  }

  if (window.cellviewPage && window.cellviewPage.engine) boot(window.cellviewPage);
  else window.addEventListener("cellview-page-ready", () => boot(window.cellviewPage), { once: true });
})();
