// The map editor beside the engine's screen: its tab, Play (from the start or
// from a cell) and the way back to the map where it was left. The page hands
// it the engine's module, which holds the world-file code too.
"use strict";

(() => {
  const M = MapEditor;
  const $ = (id) => document.getElementById(id);

  M.setPlayHere = (on) => {
    M.playHere = on;
    $("ed-play-here").setAttribute("aria-pressed", String(on));
    if (on) M.say("Click the cell to play from.");
  };

  // Runs the engine on the world's text; `from` a cell to start in instead
  // of the world's start, which stays as it is.
  M.play = (from) => {
    const run = WorldRules.copy(M.world);
    if (from) run.start = { ...run.start, x: from.x, y: from.y };
    const written = M.rules.write(run);
    if (written.problem) {
      M.say(`Cannot play from there: ${written.problem}.`, true);
      return;
    }
    M.setPlayHere(false);
    M.say(from ? `Played from (${from.x}, ${from.y}).` : "");
    $("ed-back").hidden = false;
    showTab("play", false);
    M.page.play({ name: M.settings.name || "editor.world", bytes: new TextEncoder().encode(written.text) });
  };

  // While the map is edited the run is stopped, so that keys typed for the
  // editor never reach the engine.
  function showTab(which, restartRun = true) {
    const editing = which === "edit";
    if (editing === !$("editor").hidden) return;
    $("tab-play").setAttribute("aria-selected", String(!editing));
    $("tab-edit").setAttribute("aria-selected", String(editing));
    document.body.classList.toggle("editing", editing);
    $("editor").hidden = !editing;
    if (!editing) {
      if (restartRun) M.page.resume();
      return;
    }
    M.page.halt();
    M.showPages();
    const s = M.settings;
    M.view.setZoom(s.zoom || M.view.fitZoom(), false);
    M.showZoom();
    if (s.scroll) {
      $("ed-map-box").scrollLeft = s.scroll.left;
      $("ed-map-box").scrollTop = s.scroll.top;
      s.scroll = null;
    }
  }

  function boot(page) {
    M.page = page;
    M.rules = new WorldRules(page.engine);
    EditorMarkup.insert();
    M.view = new MapView($("ed-map-box"), $("ed-map"));
    M.restore();
    M.wirePanel();
    M.wireMap();
    M.wireFiles();
    M.refreshButtons();
    M.showWarnings();
    // Beside the run's own controls: back to the map, where it was left.
    $("controls").insertAdjacentHTML("afterbegin",
      '<button id="ed-back" type="button" hidden>Back to the map editor</button>');
    $("ed-back").addEventListener("click", () => showTab("edit"));
    $("tab-play").addEventListener("click", () => showTab("play"));
    $("tab-edit").addEventListener("click", () => showTab("edit"));
    window.__cellviewEditor = { ready: true, zoom: () => M.view.zoom };
    if (new URLSearchParams(window.location.search).get("view") === "edit") showTab("edit");
  }

  if (window.cellviewPage && window.cellviewPage.engine) boot(window.cellviewPage);
  else window.addEventListener("cellview-page-ready", () => boot(window.cellviewPage), { once: true });
})();
