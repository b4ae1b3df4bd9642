// The map editor's panel and bar: the tool and its settings, the texture
// pages to choose from (pictures of the data files in use), zoom, undo and
// redo, and the keys that do the same.
"use strict";

(() => {
  const M = MapEditor;
  const $ = (id) => document.getElementById(id);
  const thumbnails = [];
  let pagesShown = null;  // the data files the pictures were made from

  const TOOL_KEYS = { 1: "block", 2: "open", 3: "door", 4: "face", 5: "object", 6: "start" };
  const doorTop = () => (M.settings.door.kind >= 3 ? 7 : 63);

  M.showSettings = () => {
    const s = M.settings;
    document.querySelector(`input[name=ed-tool][value=${s.tool}]`).checked = true;
    $("ed-rectangle").checked = s.rectangle;
    $("ed-all-faces").checked = s.allFaces;
    $("ed-door-kind").value = String(s.door.kind);
    s.door.opening = Math.min(s.door.opening, doorTop());
    $("ed-door-opening").max = String(doorTop());
    $("ed-door-opening").value = String(s.door.opening);
    $("ed-door-state").value = String(s.door.state);
    $("ed-facing").value = s.facing;
    $("ed-name").value = s.name;
    $("ed-tool-help").textContent = EditorMarkup.toolHelp[s.tool];
    $("ed-block-options").hidden = !["block", "face"].includes(s.tool);
    $("ed-faces").hidden = s.tool !== "block" || s.allFaces;
    $("ed-door-options").hidden = s.tool !== "door";
    $("ed-start-options").hidden = s.tool !== "start";
    $("ed-rectangle").parentElement.hidden = !["block", "open", "door"].includes(s.tool);
    document.querySelectorAll("#ed-faces button").forEach((button) => {
      const face = Number(button.dataset.face);
      const page = s.faces[face];
      button.setAttribute("aria-checked", String(face === s.face));
      button.textContent = `${"WNES"[face]} ${page}`;
      button.style.backgroundImage = thumbnails[page] ? `url(${thumbnails[page]})` : "";
    });
    const chosen = s.tool === "block" && !s.allFaces ? s.faces[s.face] : s.page;
    document.querySelectorAll("#ed-pages button").forEach((button) => {
      button.setAttribute("aria-selected", String(Number(button.dataset.page) === chosen));
    });
    M.view.showEdge = s.tool === "face";
    M.saveSoon();
  };

  // The page pictures, made again whenever the data files in use change.
  M.showPages = () => {
    const files = M.page.dataFiles();
    const block = files["block.gfx"];
    const palette = files["NORM.PAL"];
    if (pagesShown && pagesShown.block === block && pagesShown.palette === palette) return;
    pagesShown = { block, palette };
    M.rules.loadPages(block, palette);
    const strip = $("ed-pages");
    strip.textContent = "";
    const picture = document.createElement("canvas");
    picture.width = EditorGrid.PAGE_SIDE;
    picture.height = EditorGrid.PAGE_SIDE;
    for (let p = 0; p < EditorGrid.PAGE_COUNT; p++) {
      picture.getContext("2d").putImageData(M.rules.pagePicture(p), 0, 0);
      thumbnails[p] = picture.toDataURL();
      const button = document.createElement("button");
      button.type = "button";
      button.dataset.page = String(p);
      button.setAttribute("role", "option");
      button.title = `Page ${p}`;
      button.innerHTML = `<img alt="" src="${thumbnails[p]}"><span>${p}</span>`;
      button.addEventListener("click", () => choosePage(p));
      strip.appendChild(button);
    }
    const pagesBytes = EditorGrid.PAGE_COUNT * EditorGrid.PAGE_BYTES;
    const short = !block || block.length < pagesBytes || !palette || palette.length < 768;
    $("ed-pages-note").textContent = short
      ? "block.gfx or NORM.PAL is missing or short: the pictures show what there is."
      : "The pages of the data files in use (your own are chosen on the Play tab).";
    M.redraw();
    M.showSettings();
  };

  function choosePage(p) {
    const s = M.settings;
    if (s.tool === "block" && !s.allFaces) s.faces[s.face] = p;
    else s.page = p;
    if (s.allFaces) s.faces = [p, p, p, p];
    M.showSettings();
  }

  M.zoomBy = (direction) => {
    M.view.stepZoom(direction);
    M.showZoom();
    M.saveSoon();
  };

  M.showZoom = () => {
    M.settings.zoom = M.view.zoom;
    $("ed-zoom").textContent = `${Math.round(M.view.zoom * 100)}%`;
  };

  function onKey(event) {
    // Keys typed into a field or a list are that field's.
    const typing = (event.target instanceof HTMLInputElement && ["text", "number"].includes(event.target.type)) ||
                   event.target instanceof HTMLSelectElement;
    if ($("editor").hidden || typing) return;
    const key = event.key.toLowerCase();
    const command = event.ctrlKey || event.metaKey;
    if (command && key === "z") M.step(!event.shiftKey);
    else if (command && key === "y") M.step(false);
    else if (key === "p" && M.view.hover) M.play(M.view.hover);
    else if (!command && TOOL_KEYS[key]) {
      M.settings.tool = TOOL_KEYS[key];
      M.setPlayHere(false);
      M.showSettings();
    }
    else if (key === "+" || key === "=") M.zoomBy(1);
    else if (key === "-") M.zoomBy(-1);
    else return;
    event.preventDefault();
  }

  // A setting's control: `read` takes its value into the settings.
  function onChange(id, read) {
    $(id).addEventListener("change", () => {
      read($(id));
      M.showSettings();
    });
  }

  M.wirePanel = () => {
    const s = M.settings;
    document.querySelectorAll("input[name=ed-tool]").forEach((input) => input.addEventListener("change", () => {
      s.tool = input.value;
      M.setPlayHere(false);
      M.showSettings();
    }));
    onChange("ed-rectangle", (e) => { s.rectangle = e.checked; });
    onChange("ed-all-faces", (e) => {
      s.allFaces = e.checked;
      if (s.allFaces) s.page = s.faces[s.face];
    });
    document.querySelectorAll("#ed-faces button").forEach((button) => button.addEventListener("click", () => {
      s.face = Number(button.dataset.face);
      M.showSettings();
    }));
    onChange("ed-door-kind", (e) => { s.door.kind = Number(e.value); });
    onChange("ed-door-opening", (e) => {
      s.door.opening = Math.max(0, Math.min(doorTop(), Math.trunc(Number(e.value)) || 0));
    });
    onChange("ed-door-state", (e) => { s.door.state = Number(e.value); });
    onChange("ed-facing", (e) => {
      s.facing = e.value;
      const next = WorldRules.copy(M.world);
      next.start.facing = s.facing;
      M.tryWorld("turning the start", next);
    });
    onChange("ed-name", (e) => { s.name = e.value.trim() || "mine.world"; });

    $("ed-undo").addEventListener("click", () => M.step(true));
    $("ed-redo").addEventListener("click", () => M.step(false));
    $("ed-zoom-in").addEventListener("click", () => M.zoomBy(1));
    $("ed-zoom-out").addEventListener("click", () => M.zoomBy(-1));
    $("ed-play").addEventListener("click", () => M.play(null));
    $("ed-play-here").addEventListener("click", () => M.setPlayHere(!M.playHere));
    $("ed-map-box").addEventListener("wheel", (event) => {
      if (!event.ctrlKey) return;
      event.preventDefault();
      M.zoomBy(event.deltaY < 0 ? 1 : -1);
    }, { passive: false });
    $("ed-map-box").addEventListener("scroll", M.saveSoon);
    window.addEventListener("keydown", onKey);
  };
})();
