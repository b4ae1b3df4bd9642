// The map editor's world and the engine's own world-file code, compiled into
// the same module as the engine: every check, refusal, saved text and map
// picture comes from there, so the editor cannot keep a rule of its own.
"use strict";

// The grid and the pages as the engine stores them, and the map's picture.
const EditorGrid = Object.freeze({
  CELL_BYTES: 5,
  MAP_SIDE: 64,
  MAP_CELLS: 64 * 64,
  FACINGS: Object.freeze(["east", "north", "west", "south"]),
  PAGE_COUNT: 10,
  PAGE_SIDE: 128,
  PAGE_BYTES: 128 * 128,
  PICTURE_SIDE: 768,
  PIXELS_PER_CELL: 12,
  OBJECT_UNITS_PER_CELL: 64,
});

class WorldRules {
  // A world as the editor holds it: the cells' bytes as the engine stores
  // them, the start, and the listed objects in world units.
  static copy(world) {
    return {
      cells: world.cells.slice(),
      start: { ...world.start },
      objects: world.objects.map((o) => ({ ...o })),
    };
  }

  constructor(engine) {
    this.engine = engine;
    const c = (name, ret, args) => engine.cwrap(name, ret, args);
    this.api = {
      create: c("cellview_editor_create", "number", []),
      input: c("cellview_editor_input", "number", ["number", "number"]),
      cells: c("cellview_editor_cells", "number", ["number"]),
      setStart: c("cellview_editor_set_start", null, ["number", "number", "number", "number"]),
      startX: c("cellview_editor_start_x", "number", ["number"]),
      startY: c("cellview_editor_start_y", "number", ["number"]),
      startFacing: c("cellview_editor_start_facing", "number", ["number"]),
      setObjectCount: c("cellview_editor_set_object_count", null, ["number", "number"]),
      setObject: c("cellview_editor_set_object", null, ["number", "number", "number", "number"]),
      objectCount: c("cellview_editor_object_count", "number", ["number"]),
      objectX: c("cellview_editor_object_x", "number", ["number", "number"]),
      objectY: c("cellview_editor_object_y", "number", ["number", "number"]),
      useGenerated: c("cellview_editor_use_generated", null, ["number"]),
      read: c("cellview_editor_read", "number", ["number"]),
      check: c("cellview_editor_check", "number", ["number"]),
      apply: c("cellview_editor_apply", "number", ["number", "number"]),
      write: c("cellview_editor_write", "number", ["number"]),
      text: c("cellview_editor_text", "string", ["number"]),
      problem: c("cellview_editor_problem", "string", ["number"]),
      warnings: c("cellview_editor_warnings", "string", ["number"]),
      loadPages: c("cellview_editor_load_pages", null, ["number"]),
      pagePictures: c("cellview_editor_page_pictures", "number", ["number"]),
      draw: c("cellview_editor_draw", "number", ["number"]),
    };
    this.host = this.api.create();
  }

  heap() { return this.engine.HEAPU8; }

  put(world) {
    this.heap().set(world.cells, this.api.cells(this.host));
    this.api.setStart(this.host, world.start.x, world.start.y, EditorGrid.FACINGS.indexOf(world.start.facing));
    this.api.setObjectCount(this.host, world.objects.length);
    world.objects.forEach((o, k) => this.api.setObject(this.host, k, o.x, o.y));
  }

  take() {
    const at = this.api.cells(this.host);
    const objects = [];
    for (let k = 0; k < this.api.objectCount(this.host); k++) {
      objects.push({ x: this.api.objectX(this.host, k), y: this.api.objectY(this.host, k) });
    }
    return {
      cells: this.heap().slice(at, at + EditorGrid.MAP_CELLS * EditorGrid.CELL_BYTES),
      start: { x: this.api.startX(this.host), y: this.api.startY(this.host),
               facing: EditorGrid.FACINGS[this.api.startFacing(this.host)] },
      objects,
    };
  }

  fill(bytes) {
    const at = this.api.input(this.host, bytes.length);
    this.heap().set(bytes, at);
  }

  generated() {
    this.api.useGenerated(this.host);
    return this.take();
  }

  // {world} for a usable world file's text, else {problem: "LINE: ..."}.
  read(text) {
    this.fill(new TextEncoder().encode(text));
    if (this.api.read(this.host) !== 1) return { problem: this.api.problem(this.host) };
    return { world: this.take() };
  }

  // null when every program would load the world, else why not.
  problemWith(world) {
    this.put(world);
    return this.api.check(this.host) === 1 ? null : this.api.problem(this.host);
  }

  // Applies cell changes ({index, bytes}) in turn, each only if the world
  // stays usable: {world, refused, problem}.
  applyCells(world, changes) {
    this.put(world);
    const bytes = new Uint8Array(changes.length * 7);
    changes.forEach((change, i) => {
      bytes[i * 7] = change.index & 0xff;
      bytes[i * 7 + 1] = change.index >> 8;
      bytes.set(change.bytes, i * 7 + 2);
    });
    this.fill(bytes);
    const refused = this.api.apply(this.host, changes.length);
    const after = WorldRules.copy(world);
    const at = this.api.cells(this.host);
    after.cells = this.heap().slice(at, at + EditorGrid.MAP_CELLS * EditorGrid.CELL_BYTES);
    return { world: after, refused, problem: refused ? this.api.problem(this.host) : "" };
  }

  // {text} of the world file, or {problem}.
  write(world) {
    this.put(world);
    if (this.api.write(this.host) !== 1) return { problem: this.api.problem(this.host) };
    return { text: this.api.text(this.host) };
  }

  // What `world check` warns of, one string each.
  warnings(world) {
    this.put(world);
    return this.api.warnings(this.host).split("\n").filter(Boolean);
  }

  // block.gfx and NORM.PAL as the engine would read them; a short file is
  // padded with zeros so that what it holds still shows.
  loadPages(blockGfx, palette) {
    const bytes = new Uint8Array(EditorGrid.PAGE_COUNT * EditorGrid.PAGE_BYTES + 768);
    if (blockGfx) bytes.set(blockGfx.subarray(0, EditorGrid.PAGE_COUNT * EditorGrid.PAGE_BYTES), 0);
    if (palette) bytes.set(palette.subarray(0, 768), EditorGrid.PAGE_COUNT * EditorGrid.PAGE_BYTES);
    this.fill(bytes);
    this.api.loadPages(this.host);
  }

  pagePicture(page) {
    const at = this.api.pagePictures(this.host) + page * EditorGrid.PAGE_BYTES * 4;
    const side = EditorGrid.PAGE_SIDE;
    return new ImageData(new Uint8ClampedArray(this.heap().slice(at, at + side * side * 4).buffer), side, side);
  }

  // The map as the asset tool's world picture draws it.
  picture(world) {
    this.put(world);
    const at = this.api.draw(this.host);
    const bytes = this.heap().slice(at, at + EditorGrid.PICTURE_SIDE * EditorGrid.PICTURE_SIDE * 4);
    return new ImageData(new Uint8ClampedArray(bytes.buffer), EditorGrid.PICTURE_SIDE, EditorGrid.PICTURE_SIDE);
  }
}
