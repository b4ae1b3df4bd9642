// The map editor's files: a world file opened, the gallery or the generated
// world to start from (each one undoable step), the world saved as a
// download, and everything kept in the browser's storage for the next visit.
"use strict";

(() => {
  const M = MapEditor;
  const $ = (id) => document.getElementById(id);
  const STORAGE_KEY = "cellview-editor";

  function replaceWorld(label, next, note) {
    M.commit(label, M.world, next);
    M.say(`${note} Undo takes back the change.`);
  }

  function openText(text, name) {
    const read = M.rules.read(text);
    if (read.problem) {
      M.say(`${name} was not opened: ${name}:${read.problem}`, true);
      return;
    }
    M.settings.name = name;
    M.showSettings();
    replaceWorld(`opening ${name}`, read.world, `Opened ${name}.`);
  }

  function download() {
    const written = M.rules.write(M.world);
    if (written.problem) {
      M.say(`Cannot save: ${written.problem}.`, true);
      return;
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([written.text], { type: "text/plain" }));
    link.download = M.settings.name || "mine.world";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    M.say(`Saved as ${link.download}.`);
  }

  let saveTimer = 0;
  M.saveSoon = () => {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(M.save, 300);
  };

  // The world as its file's text, the history and the panel, so a reload
  // comes back to the same place.
  M.save = () => {
    clearTimeout(saveTimer);
    if (!M.world) return;
    const written = M.rules.write(M.world);
    if (written.problem) return;
    const box = $("ed-map-box");
    M.settings.scroll = { left: box.scrollLeft, top: box.scrollTop };
    for (;;) {
      try {
        localStorage.setItem(STORAGE_KEY, JSON.stringify({
          version: 1, world: written.text, history: M.history, settings: M.settings,
        }));
        return;
      } catch (e) {
        // Storage is full: older steps go first. Off altogether: the editor
        // goes on without it.
        if (!M.history.canUndo()) return;
        M.history.forgetOldest();
      }
    }
  };

  M.restore = () => {
    let saved = null;
    try { saved = JSON.parse(localStorage.getItem(STORAGE_KEY) || "null"); } catch (e) { saved = null; }
    M.world = M.rules.generated();
    if (!saved || saved.version !== 1) return;
    const read = M.rules.read(saved.world || "");
    if (read.problem) {
      M.say(`The world kept in this browser could not be read (${read.problem}); ` +
            "starting from the generated world.", true);
      return;
    }
    M.world = read.world;
    const limit = M.history.limit;
    try {
      M.history = EditHistory.fromJSON(saved.history || {}, limit);
    } catch (e) {
      M.history = new EditHistory(limit);
    }
    const door = { ...M.settings.door, ...((saved.settings || {}).door || {}) };
    Object.assign(M.settings, saved.settings || {}, { door });
  };

  M.wireFiles = () => {
    $("ed-new").addEventListener("click", () => {
      replaceWorld("starting anew", M.rules.generated(), "The generated world.");
    });
    $("ed-gallery").addEventListener("click", () => {
      const bytes = M.page.galleryWorld();
      if (bytes) openText(new TextDecoder().decode(bytes), "gallery.world");
    });
    $("ed-open").addEventListener("change", async () => {
      const file = $("ed-open").files[0];
      $("ed-open").value = "";
      if (file) openText(await file.text(), file.name);
    });
    $("ed-save").addEventListener("click", download);
  };
})();
