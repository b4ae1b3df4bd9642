// The map editor's markup and its tab beside the engine's screen, put into
// the page by script so that the page's own markup stays as it is.
"use strict";

const EditorMarkup = {
  // The editor, beside the engine's screen.
  editor: `
<section id="editor" hidden aria-label="Map editor">
  <div id="ed-bar" role="toolbar" aria-label="World">
    <button id="ed-play" type="button" class="ed-primary" title="Run the engine on this world (from its start)">▶ Play</button>
    <button id="ed-play-here" type="button" aria-pressed="false"
            title="Click a cell to play from it (or press P over the map)">Play from here…</button>
    <span class="ed-sep"></span>
    <button id="ed-undo" type="button" title="Undo (Ctrl+Z)">Undo</button>
    <button id="ed-redo" type="button" title="Redo (Ctrl+Y)">Redo</button>
    <span class="ed-sep"></span>
    <button id="ed-zoom-out" type="button" aria-label="Zoom out" title="Zoom out (−)">−</button>
    <span id="ed-zoom" aria-live="polite">100%</span>
    <button id="ed-zoom-in" type="button" aria-label="Zoom in" title="Zoom in (+)">+</button>
    <span class="ed-sep"></span>
    <button id="ed-new" type="button" title="Start again from the generated world">New</button>
    <button id="ed-gallery" type="button" title="Start from the gallery world">Gallery</button>
    <label class="ed-button">Open… <input type="file" id="ed-open" accept=".world,.txt,text/plain"></label>
    <label class="ed-name">as <input type="text" id="ed-name" value="mine.world" size="12" spellcheck="false"></label>
    <button id="ed-save" type="button" title="Download the world file">Save</button>
  </div>
  <div id="ed-body">
    <div id="ed-map-box"><canvas id="ed-map" aria-label="The map: 64 by 64 cells, north up"></canvas></div>
    <aside id="ed-panel">
      <fieldset id="ed-tools">
        <legend>Tool</legend>
        <label title="Block (key 1)"><input type="radio" name="ed-tool" value="block" checked> Block</label>
        <label title="Open (key 2)"><input type="radio" name="ed-tool" value="open"> Open</label>
        <label title="Door (key 3)"><input type="radio" name="ed-tool" value="door"> Door</label>
        <label title="Face (key 4)"><input type="radio" name="ed-tool" value="face"> Face</label>
        <label title="Object (key 5)"><input type="radio" name="ed-tool" value="object"> Object</label>
        <label title="Start (key 6)"><input type="radio" name="ed-tool" value="start"> Start</label>
        <label class="ed-wide"><input type="checkbox" id="ed-rectangle"> Fill a rectangle (drag corner to corner)</label>
        <p id="ed-tool-help" class="note"></p>
      </fieldset>
      <fieldset id="ed-block-options">
        <legend>Pages</legend>
        <div id="ed-faces" role="radiogroup" aria-label="The face a page goes on">
          <button type="button" data-face="0" title="West face (−x)">W</button>
          <button type="button" data-face="1" title="North face (−y)">N</button>
          <button type="button" data-face="2" title="East face (+x)">E</button>
          <button type="button" data-face="3" title="South face (+y)">S</button>
        </div>
        <label class="ed-wide"><input type="checkbox" id="ed-all-faces" checked> One page for all four faces</label>
        <div id="ed-pages" role="listbox" aria-label="Texture pages"></div>
        <p id="ed-pages-note" class="note"></p>
      </fieldset>
      <fieldset id="ed-door-options">
        <legend>Door</legend>
        <label>kind <select id="ed-door-kind">
          <option value="1">1 · swings, way east–west</option>
          <option value="2">2 · swings, way north–south</option>
          <option value="3">3 · rattles, set as 1</option>
          <option value="4">4 · rattles, set as 2</option>
        </select></label>
        <label>opening <input type="number" id="ed-door-opening" min="0" max="63" value="0"></label>
        <label>state <select id="ed-door-state">
          <option value="0">idle</option><option value="1">opening</option><option value="2">closing</option>
        </select></label>
      </fieldset>
      <fieldset id="ed-start-options">
        <legend>Start</legend>
        <label>facing <select id="ed-facing">
          <option value="east">east</option><option value="north">north</option>
          <option value="west">west</option><option value="south">south</option>
        </select></label>
      </fieldset>
    </aside>
  </div>
  <p id="ed-cell-info" aria-live="polite">&nbsp;</p>
  <p id="ed-message" role="status"></p>
  <details id="ed-warnings" hidden><summary></summary><ul></ul></details>
</section>`,

  // The two views: the engine's screen and the editor.
  tabs: `
<nav id="view-tabs" role="tablist" aria-label="View">
  <button id="tab-play" type="button" role="tab" aria-selected="true">Play</button>
  <button id="tab-edit" type="button" role="tab" aria-selected="false">Map editor</button>
</nav>`,

  // What each tool does, shown under the tools.
  toolHelp: {
    block: "Paint solid blocks with the pages below. The border always stays solid.",
    open: "Paint open floor.",
    door: "Place a door. Its leaves and way through show on the map: give it open cells on its way. " +
          "Kinds 3 and 4 only rattle and never let anyone by.",
    face: "Click near a block's edge (or the edge of the floor beside it) to set that one face's page.",
    object: "Click an open cell to place an object (up to 101); click it again, or right-click, to remove it. " +
            "The rest stand at random.",
    start: "Click an open cell to start there; click the start again to turn it.",
  },

  insert() {
    const heading = document.querySelector("main h1");
    heading.insertAdjacentHTML("afterend", this.tabs);
    document.getElementById("view-tabs").insertAdjacentHTML("afterend", this.editor);
  },
};
