// The map editor's state, and the steps every tool takes: a change is asked
// of the world-file code first, then made, or refused with the reason that
// comes back, and kept as one step of the undo history.
"use strict";

const MapEditor = {
  page: null,      // what the page offers (cellview-page.js)
  rules: null,     // WorldRules over the engine's module
  view: null,      // MapView
  world: null,     // the world being edited
  history: new EditHistory(500),
  stroke: null,    // a brush stroke or a rectangle being dragged
  playHere: false,
  settings: {
    tool: "block", rectangle: false, faces: [2, 2, 2, 2], allFaces: true, face: 0, page: 2,
    door: { kind: 3, opening: 0, state: 0 }, facing: "east", zoom: 0, name: "mine.world",
  },
};

(() => {
  const M = MapEditor;
  const $ = (id) => document.getElementById(id);

  M.say = (text, refused = false) => {
    const message = $("ed-message");
    message.textContent = text;
    message.classList.toggle("ed-refused", refused);
  };

  // One picture per animation frame however many cells a stroke crosses.
  let pictureDue = 0;
  M.redraw = () => {
    if (pictureDue) return;
    pictureDue = requestAnimationFrame(() => {
      pictureDue = 0;
      M.view.setPicture(M.rules.picture(M.world));
    });
  };

  // Makes `next` the world, as one undoable step from `before`.
  M.commit = (label, before, next) => {
    M.world = next;
    if (M.history.record(label, before, next)) M.save();
    M.refreshButtons();
    M.showWarnings();
    M.redraw();
  };

  // What `world check` would warn of, folded away under its count.
  const SHOWN_WARNINGS = 40;
  M.showWarnings = () => {
    const warnings = M.rules.warnings(M.world);
    const box = $("ed-warnings");
    box.hidden = !warnings.length;
    box.querySelector("summary").textContent =
      `${warnings.length} warning${warnings.length === 1 ? "" : "s"}: legal, but probably not meant`;
    const list = box.querySelector("ul");
    list.textContent = "";
    const shown = warnings.slice(0, SHOWN_WARNINGS);
    if (warnings.length > shown.length) shown.push(`and ${warnings.length - shown.length} more`);
    for (const warning of shown) list.appendChild(document.createElement("li")).textContent = warning;
  };

  M.refreshButtons = () => {
    const h = M.history;
    $("ed-undo").disabled = !h.canUndo();
    $("ed-redo").disabled = !h.canRedo();
    $("ed-undo").title = h.canUndo() ? `Undo ${h.nextUndo()} (Ctrl+Z)` : "Nothing to undo";
    $("ed-redo").title = h.canRedo() ? `Redo ${h.nextRedo()} (Ctrl+Y)` : "Nothing to redo";
  };

  M.step = (back) => {
    const next = back ? M.history.undo(M.world) : M.history.redo(M.world);
    if (!next) return;
    M.world = next;
    M.say(back ? "Undone." : "Redone.");
    M.refreshButtons();
    M.showWarnings();
    M.redraw();
    M.save();
  };

  // The five bytes of cell `index`.
  M.cellBytes = (index) => {
    const at = index * EditorGrid.CELL_BYTES;
    return Array.from(M.world.cells.subarray(at, at + EditorGrid.CELL_BYTES));
  };

  // Applies cell changes ({index, bytes}) in turn; a refused one leaves its
  // cell and is reported. Returns how many were refused.
  M.applyCells = (changes) => {
    const wanted = changes.filter((c) => M.cellBytes(c.index).some((b, k) => b !== c.bytes[k]));
    if (!wanted.length) return 0;
    const result = M.rules.applyCells(M.world, wanted);
    M.world = result.world;
    if (result.refused) {
      const which = result.refused === 1 ? "" : ` (${result.refused} cells left as they were)`;
      M.say(`Refused: ${result.problem}${which}.`, true);
    }
    M.redraw();
    return result.refused;
  };

  // Makes `next` the world as one step, if every program would load it.
  M.tryWorld = (label, next) => {
    const problem = M.rules.problemWith(next);
    if (problem) {
      M.say(`Refused: ${problem}.`, true);
      return false;
    }
    M.commit(label, M.world, next);
    return true;
  };
})();
