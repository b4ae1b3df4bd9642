// Undo and redo for the map editor: each step keeps only the cells it
// changed (before and after) and the start and objects on both sides, so
// hundreds of steps fit in memory and in the browser's storage.
"use strict";

class EditHistory {
  constructor(limit = 500) {
    this.limit = limit;
    this.done = [];
    this.undone = [];
  }

  // The step from `before` to `after`; nothing when they are the same.
  record(label, before, after) {
    const CELL = EditorGrid.CELL_BYTES;
    const cells = [];
    for (let i = 0; i < EditorGrid.MAP_CELLS; i++) {
      const at = i * CELL;
      for (let k = 0; k < CELL; k++) {
        if (before.cells[at + k] !== after.cells[at + k]) {
          cells.push(i);
          break;
        }
      }
    }
    const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
    if (!cells.length && same(before.start, after.start) && same(before.objects, after.objects)) return false;
    const bytes = (world) => {
      const out = new Uint8Array(cells.length * CELL);
      cells.forEach((i, n) => out.set(world.cells.subarray(i * CELL, (i + 1) * CELL), n * CELL));
      return out;
    };
    this.done.push({
      label, cells, cellsBefore: bytes(before), cellsAfter: bytes(after),
      startBefore: { ...before.start }, startAfter: { ...after.start },
      objectsBefore: before.objects.map((o) => ({ ...o })), objectsAfter: after.objects.map((o) => ({ ...o })),
    });
    if (this.done.length > this.limit) this.done.shift();
    this.undone = [];
    return true;
  }

  canUndo() { return this.done.length > 0; }
  canRedo() { return this.undone.length > 0; }
  nextUndo() { return this.done.length ? this.done[this.done.length - 1].label : ""; }
  nextRedo() { return this.undone.length ? this.undone[this.undone.length - 1].label : ""; }

  // The world one step back (or on), or null when there is none.
  undo(world) { return this.move(world, this.done, this.undone, "Before"); }
  redo(world) { return this.move(world, this.undone, this.done, "After"); }

  move(world, from, to, side) {
    const step = from.pop();
    if (!step) return null;
    to.push(step);
    const next = WorldRules.copy(world);
    const bytes = step[`cells${side}`];
    const CELL = EditorGrid.CELL_BYTES;
    step.cells.forEach((i, n) => next.cells.set(bytes.subarray(n * CELL, (n + 1) * CELL), i * CELL));
    next.start = { ...step[`start${side}`] };
    next.objects = step[`objects${side}`].map((o) => ({ ...o }));
    return next;
  }

  // For the browser's storage: plain values, the byte arrays as base64.
  toJSON() {
    const pack = (step) => ({
      ...step,
      cells: EditHistory.encode(Uint8Array.from(step.cells.flatMap((i) => [i & 0xff, i >> 8]))),
      cellsBefore: EditHistory.encode(step.cellsBefore),
      cellsAfter: EditHistory.encode(step.cellsAfter),
    });
    return { done: this.done.map(pack), undone: this.undone.map(pack) };
  }

  static fromJSON(saved, limit) {
    const history = new EditHistory(limit);
    const unpack = (step) => {
      const pairs = EditHistory.decode(step.cells);
      const cells = [];
      for (let n = 0; n + 1 < pairs.length; n += 2) cells.push(pairs[n] | (pairs[n + 1] << 8));
      const decode = EditHistory.decode;
      return { ...step, cells, cellsBefore: decode(step.cellsBefore), cellsAfter: decode(step.cellsAfter) };
    };
    history.done = (saved.done || []).map(unpack);
    history.undone = (saved.undone || []).map(unpack);
    return history;
  }

  // Keeps the newest half of the steps, for when storage runs short.
  forgetOldest() {
    this.done = this.done.slice(Math.floor(this.done.length / 2));
    this.undone = [];
  }

  // Bytes as base64 text and back, for the browser's storage.
  static encode(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(text);
  }

  static decode(text) {
    const raw = atob(text || "");
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }
}
