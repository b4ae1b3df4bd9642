// The map editor's tools on the map: painting blocks, open cells and doors
// with a brush or a rectangle, one face's page, objects and the start, and
// the line that tells what the cell under the pointer holds.
"use strict";

(() => {
  const M = MapEditor;
  const $ = (id) => document.getElementById(id);
  const FACE_NAMES = ["west", "north", "east", "south"];
  const DOOR_STATES = ["idle", "opening", "closing"];
  const NO_PAGE_0_WEST = "a block's west face cannot show page 0: that page number marks an open cell";
  const cellIndex = (cell) => cell.y * EditorGrid.MAP_SIDE + cell.x;
  const UNITS = EditorGrid.OBJECT_UNITS_PER_CELL;
  const objectCell = (o) => ({ x: Math.floor(o.x / UNITS), y: Math.floor(o.y / UNITS) });
  const inCell = (cell) => (o) => objectCell(o).x === cell.x && objectCell(o).y === cell.y;

  // The bytes a painting tool puts in a cell, or why it cannot.
  function paintedCell() {
    const s = M.settings;
    switch (s.tool) {
      case "block": {
        const pages = s.allFaces ? [s.page, s.page, s.page, s.page] : s.faces;
        if (pages[0] === 0) return { problem: NO_PAGE_0_WEST };
        return { bytes: [...pages, 2] };
      }
      case "open": return { bytes: [0, 0, 2, 2, 2] };
      case "door": return { bytes: [0, s.door.kind, 2, s.door.opening, s.door.state] };
      default: return null;
    }
  }

  // A listed object in the cell is removed (the last one listed there);
  // otherwise one is placed in the cell's middle.
  function placeObject(cell, removeOnly) {
    const next = WorldRules.copy(M.world);
    const last = next.objects.findLastIndex(inCell(cell));
    if (last >= 0) {
      next.objects.splice(last, 1);
      if (M.tryWorld("removing an object", next)) M.say(`Object removed; ${next.objects.length} listed.`);
      return;
    }
    if (removeOnly) return;
    next.objects.push({ x: cell.x * UNITS + UNITS / 2, y: cell.y * UNITS + UNITS / 2 });
    if (M.tryWorld("placing an object", next)) {
      M.say(`Object ${next.objects.length} placed; ${101 - next.objects.length} more stand at random.`);
    }
  }

  function placeStart(cell) {
    const next = WorldRules.copy(M.world);
    const start = M.world.start;
    if (start.x === cell.x && start.y === cell.y) {
      // A quarter turn to the left, as the view turns.
      next.start.facing = EditorGrid.FACINGS[(EditorGrid.FACINGS.indexOf(start.facing) + 1) % 4];
      M.settings.facing = next.start.facing;
      $("ed-facing").value = M.settings.facing;
    } else {
      next.start = { x: cell.x, y: cell.y, facing: M.settings.facing };
    }
    if (M.tryWorld("moving the start", next)) M.say(`Start at (${cell.x}, ${cell.y}), facing ${next.start.facing}.`);
  }

  // One face's page: the clicked edge of a block, or the face of the block
  // across the clicked edge of an open cell.
  function setFace(cell) {
    const steps = [[-1, 0], [0, -1], [1, 0], [0, 1]];
    let { x, y } = cell;
    let face = cell.edge;
    const solid = (cx, cy) => cx >= 0 && cy >= 0 && cx < EditorGrid.MAP_SIDE && cy < EditorGrid.MAP_SIDE &&
                              M.world.cells[(cy * EditorGrid.MAP_SIDE + cx) * EditorGrid.CELL_BYTES] !== 0;
    if (!solid(x, y)) {
      x += steps[face][0];
      y += steps[face][1];
      face = (face + 2) % 4;
      if (!solid(x, y)) {
        M.say("Refused: no block beside that edge; click a block's edge, or the floor's edge beside a block.", true);
        return;
      }
    }
    const page = M.settings.page;
    if (face === 0 && page === 0) {
      M.say(`Refused: ${NO_PAGE_0_WEST}.`, true);
      return;
    }
    const index = y * EditorGrid.MAP_SIDE + x;
    const bytes = M.cellBytes(index);
    bytes[face] = page;
    const before = WorldRules.copy(M.world);
    if (M.applyCells([{ index, bytes }])) return;
    M.commit("setting a face", before, M.world);
    M.say(`The ${FACE_NAMES[face]} face of (${x}, ${y}) shows page ${page}.`);
  }

  function rectangleChanges(r, bytes) {
    const changes = [];
    for (let y = Math.min(r.y0, r.y1); y <= Math.max(r.y0, r.y1); y++) {
      for (let x = Math.min(r.x0, r.x1); x <= Math.max(r.x0, r.x1); x++) {
        changes.push({ index: y * EditorGrid.MAP_SIDE + x, bytes });
      }
    }
    return changes;
  }

  // Two fingers on the map move it instead of painting; the stroke the
  // first finger began is taken back.
  const touches = new Map();  // pointer id: where it is
  let pan = null;             // the two fingers' last midpoint

  const midpoint = () => {
    const [a, b] = [...touches.values()];
    return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
  };

  // True when the event belongs to a two-finger move of the map.
  function panned(event) {
    if (event.pointerType !== "touch") return false;
    const id = event.pointerId;
    const ends = event.type === "pointerup" || event.type === "pointercancel";
    if (event.type === "pointerdown" || (event.type === "pointermove" && touches.has(id))) {
      touches.set(id, { x: event.clientX, y: event.clientY });
    }
    if (event.type === "pointerdown" && touches.size === 2) {
      if (M.stroke) M.world = M.stroke.before;
      M.stroke = null;
      M.view.rectangle = null;
      M.redraw();
      pan = midpoint();
      return true;
    }
    if (ends) touches.delete(id);
    if (!pan) return false;
    if (touches.size === 2) {
      const at = midpoint();
      M.view.box.scrollLeft -= at.x - pan.x;
      M.view.box.scrollTop -= at.y - pan.y;
      pan = at;
    } else if (!touches.size) {
      pan = null;
    }
    return true;
  }

  function onPointerDown(event) {
    if (panned(event)) return;
    const view = M.view;
    const cell = view.cellAt(event);
    if (!cell) return;
    event.preventDefault();
    if (M.playHere) return M.play(cell);
    const tool = M.settings.tool;
    if (tool === "object") return placeObject(cell, event.button === 2);
    if (event.button !== 0) return;
    if (tool === "start") return placeStart(cell);
    if (tool === "face") return setFace(cell);
    const painted = paintedCell();
    if (painted.problem) return M.say(`Refused: ${painted.problem}.`, true);
    M.say("");
    // Strokes go on when the pointer leaves the map; a pointer the browser
    // does not track (a script's) cannot be captured.
    try { view.canvas.setPointerCapture(event.pointerId); } catch (e) { /* painted while over the map */ }
    M.stroke = { before: WorldRules.copy(M.world), bytes: painted.bytes, last: null, rectangle: M.settings.rectangle };
    if (M.stroke.rectangle) {
      view.rectangle = { x0: cell.x, y0: cell.y, x1: cell.x, y1: cell.y };
      view.redraw();
    } else {
      paintAlong(cell);
    }
  }

  function paintAlong(cell) {
    const stroke = M.stroke;
    if (stroke.last && stroke.last.x === cell.x && stroke.last.y === cell.y) return;
    stroke.last = cell;
    M.applyCells([{ index: cellIndex(cell), bytes: stroke.bytes }]);
  }

  function onPointerMove(event) {
    if (panned(event)) return;
    const view = M.view;
    const cell = view.cellAt(event);
    view.hover = cell;
    view.showEdge = M.settings.tool === "face" && !M.playHere;
    showCell(cell);
    if (M.stroke && cell) {
      if (M.stroke.rectangle) {
        view.rectangle.x1 = cell.x;
        view.rectangle.y1 = cell.y;
      } else {
        paintAlong(cell);
      }
    }
    view.redraw();
  }

  function onPointerUp(event) {
    if (panned(event)) return;
    const done = M.stroke;
    if (!done) return;
    M.stroke = null;
    if (done.rectangle) {
      const r = M.view.rectangle;
      M.view.rectangle = null;
      M.applyCells(rectangleChanges(r, done.bytes));
    }
    const what = { block: "blocks", door: "doors", open: "open cells" }[M.settings.tool];
    M.commit(`painting ${what}`, done.before, M.world);
  }

  // The cell under the pointer: its place, its five bytes and what they are.
  function showCell(cell) {
    const info = $("ed-cell-info");
    if (!cell) {
      info.textContent = "\u00a0";
      return;
    }
    const b = M.cellBytes(cellIndex(cell));
    let what;
    if (b[0] !== 0) what = `block: pages west ${b[0]}, north ${b[1]}, east ${b[2]}, south ${b[3]}`;
    else if (b[1] === 0) what = "open";
    else what = `door of kind ${b[1]}, opening ${b[3]}, ${DOOR_STATES[b[4]] || b[4]}`;
    const extra = [];
    const start = M.world.start;
    if (start.x === cell.x && start.y === cell.y) extra.push(`the start, facing ${start.facing}`);
    const objects = M.world.objects.filter(inCell(cell)).length;
    if (objects) extra.push(`${objects} listed object${objects > 1 ? "s" : ""}`);
    info.textContent = `(${cell.x}, ${cell.y})  bytes ${b.join(" ")}  ${what}${extra.map((e) => " · " + e).join("")}`;
  }

  M.wireMap = () => {
    const view = M.view;
    const canvas = view.canvas;
    canvas.addEventListener("pointerdown", onPointerDown);
    canvas.addEventListener("pointermove", onPointerMove);
    canvas.addEventListener("pointerup", onPointerUp);
    canvas.addEventListener("pointercancel", onPointerUp);
    canvas.addEventListener("pointerleave", () => {
      view.hover = null;
      showCell(null);
      view.redraw();
    });
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  };
})();
