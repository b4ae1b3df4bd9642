// The page end to end in headless Chromium: the first frame against the
// headless replay tool, the canvas against the frame, walking, a bad data
// file, the map editor's world against its saved file, and Escape. Needs
// CELLVIEW_SITE (the built page), CELLVIEW_REPLAY and CELLVIEW_ASSETS (the
// replay and asset tools) and CELLVIEW_BROWSER_OUT (where screenshots go).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { startStaticServer } from "./static_server.mjs";

const site = process.env.CELLVIEW_SITE;
const replayTool = process.env.CELLVIEW_REPLAY;
const outDir = process.env.CELLVIEW_BROWSER_OUT || fs.mkdtempSync(path.join(os.tmpdir(), "cellview-browser-"));
const chromiumPath = process.env.CELLVIEW_CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const FRAME_BYTES = 64000;
// The engine's screen is drawn 5 x 6 canvas pixels per screen pixel.
const CANVAS_SCALE_X = 5;
const CANVAS_SCALE_Y = 6;

let server;
let context;
let page;
let userDataDir;
const pageErrors = [];

before(async () => {
  assert.ok(site && fs.existsSync(path.join(site, "index.html")), `no page in ${site}`);
  assert.ok(replayTool && fs.existsSync(replayTool), `no replay tool at ${replayTool}`);
  fs.mkdirSync(outDir, { recursive: true });
  server = await startStaticServer(site);
  userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "cellview-chromium-"));
  context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath,
    headless: true,
    args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
    viewport: { width: 1100, height: 1000 },
  });
  page = context.pages()[0] || (await context.newPage());
  page.on("pageerror", (error) => pageErrors.push(error.message));
  // ?record keeps every frame and its replay line; ?hold stops after the first.
  await page.goto(`${server.url}/?record&hold`);
  await waitForFrames(1);
});

after(async () => {
  if (context) await context.close();
  if (server) await server.close();
  if (userDataDir) fs.rmSync(userDataDir, { recursive: true, force: true });
});

const status = () => page.evaluate(() => ({ ...window.__cellviewStatus }));

function waitForFrames(n) {
  return page.waitForFunction((k) => window.__cellviewStatus && window.__cellviewStatus.frames >= k, n,
                              { timeout: 30000 });
}

function waitForState(state) {
  return page.waitForFunction((s) => window.__cellviewStatus.state === s, state, { timeout: 30000 });
}

// Bytes out of the page, as base64 (typed arrays do not cross as they are).
async function fromPage(expression) {
  const encoded = await page.evaluate((expr) => {
    const bytes = (0, eval)(expr);
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(text);
  }, expression);
  return Buffer.from(encoded, "base64");
}

function fnv1a(bytes) {
  let h = 0x811c9dc5;
  for (let i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
  return h;
}

// Runs the replay tool on a script over the page's own data files.
function replay(name, script, extra = []) {
  const scriptFile = path.join(outDir, `${name}.script`);
  const framesFile = path.join(outDir, `${name}.raw`);
  fs.writeFileSync(scriptFile, script);
  fs.rmSync(framesFile, { force: true });
  const run = spawnSync(replayTool, ["--data", site, "--frames", framesFile, ...extra, scriptFile], { encoding: "utf8" });
  assert.equal(run.status, 0, `replay failed: ${run.stderr}`);
  const raw = fs.readFileSync(framesFile);
  const frames = [];
  for (let at = 0; at + FRAME_BYTES <= raw.length; at += FRAME_BYTES) frames.push(raw.subarray(at, at + FRAME_BYTES));
  return frames;
}

test("the first frame is the headless replay's first frame", async () => {
  const first = await fromPage("window.__cellviewFrames[0]");
  assert.equal(first.length, FRAME_BYTES);
  const [expected] = replay("first-frame", "0 0 0 0\n");
  assert.ok(expected.equals(first), "the browser's first frame differs from the replay's");
});

test("the canvas shows the frame through the palette, every pixel 1.2 times as tall as wide", async () => {
  const result = await page.evaluate(({ sx, sy }) => {
    const canvas = document.getElementById("screen");
    const box = canvas.getBoundingClientRect();
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const { shown, colours } = window.__cellviewScreen();
    const frame = window.__cellviewFrames[0];
    const widen = (c) => (c << 2) | (c >> 4);
    let againstShown = 0;
    let againstFrame = 0;
    let textPixels = 0;
    for (let y = 0; y < 200; y++) {
      for (let x = 0; x < 320; x++) {
        // The middle of the block of canvas pixels this screen pixel covers.
        const at = ((y * sy + (sy >> 1)) * canvas.width + x * sx + (sx >> 1)) * 4;
        const rgb = (index) => [0, 1, 2].map((k) => widen(colours[index * 3 + k]));
        const same = (index) => rgb(index).every((v, k) => v === pixels[at + k]);
        if (!same(shown[y * 320 + x])) againstShown++;
        // The frame-rate read-out is written over the bottom text line.
        if (y < 192 && !same(frame[y * 320 + x])) againstFrame++;
        if (y >= 192 && shown[y * 320 + x] !== frame[y * 320 + x]) textPixels++;
      }
    }
    return { width: canvas.width, height: canvas.height, shownRatio: box.width / box.height, againstShown, againstFrame,
             textPixels };
  }, { sx: CANVAS_SCALE_X, sy: CANVAS_SCALE_Y });
  assert.equal(result.width, 320 * CANVAS_SCALE_X);
  assert.equal(result.height, 200 * CANVAS_SCALE_Y);
  assert.ok(Math.abs(result.shownRatio - 4 / 3) < 0.01, `shown at ${result.shownRatio}, not 4:3`);
  assert.equal(result.againstShown, 0, "canvas pixels that differ from the screen");
  assert.equal(result.againstFrame, 0, "canvas pixels that differ from the first frame");
  assert.ok(result.textPixels > 0, "no frame-rate read-out in the bottom line");
});

test("holding W walks and Q turns, exactly as the replay of the same input does", { timeout: 120000 }, async () => {
  await page.evaluate(() => window.__cellviewResume());
  await page.keyboard.down("KeyW");
  await page.waitForTimeout(1000);
  // The turn puts the view at angles away from the axes, where the sines and
  // cosines of the browser's and the native libraries could part.
  await page.keyboard.down("KeyQ");
  await page.waitForTimeout(600);
  await page.keyboard.up("KeyQ");
  await page.keyboard.up("KeyW");
  await page.waitForTimeout(300);
  await page.evaluate(() => window.__cellviewPause());

  const journal = await page.evaluate(() => window.__cellviewJournal.slice());
  const hashes = await page.evaluate((code) => {
    const hash = (0, eval)(code);
    return window.__cellviewFrames.map(hash);
  }, `(${fnv1a.toString()})`);
  assert.ok(journal.length > 20, `only ${journal.length} frames`);
  assert.equal(hashes.length, journal.length, "every frame recorded");
  const walking = journal.filter((line) => line.split(" ")[4].split(",").includes("17"));
  assert.ok(walking.length > 5, "W reached the engine in too few frames");

  // Every frame the browser showed is the frame the engine makes from the
  // same input, headless.
  const script = journal.join("\n") + "\n";
  const stateFile = path.join(outDir, "walk.state");
  const replayed = replay("walk", script, ["--state", stateFile]);
  assert.equal(replayed.length, journal.length);
  replayed.forEach((frame, i) => assert.equal(fnv1a(frame), hashes[i], `frame ${i} differs from the replay`));

  // The player went forward along +x, then turned left.
  const states = fs.readFileSync(stateFile, "utf8").trim().split("\n").map((l) => JSON.parse(l));
  const x = (s) => s.cellX * 4096 + s.posX;
  const [start, end] = [states[0], states[states.length - 1]];
  assert.ok(x(end) > x(start), `x went from ${x(start)} to ${x(end)}`);
  assert.equal(start.viewAngle, 0);
  assert.ok(end.viewAngle > 0, `the view did not turn: ${end.viewAngle}`);
  assert.ok(journal.some((line) => line.split(" ")[4].split(",").includes("16")), "Q never reached the engine");

  // Walking and turning, not just the drifting sky, changed the picture: the
  // same frames without keys end on another picture.
  const still = replay("stand", journal.map((l) => l.split(" ").slice(0, 4).join(" ")).join("\n") + "\n");
  assert.notEqual(fnv1a(still[still.length - 1]), hashes[hashes.length - 1], "the keys changed nothing");
  const last = await fromPage("window.__cellviewFrames[window.__cellviewFrames.length - 1]");
  assert.equal(fnv1a(last), hashes[hashes.length - 1]);
  await page.evaluate(() => window.__cellviewResume());
});

test("the mouse moves the pointer at the pace of the hand", { timeout: 60000 }, async () => {
  await page.click("#screen");  // hands the mouse to the engine
  await page.waitForFunction(() => document.pointerLockElement === document.getElementById("screen"));
  const shown = await page.evaluate(() => {
    const box = document.getElementById("screen").getBoundingClientRect();
    return { width: box.width, height: box.height };
  });
  const from = await page.evaluate(() => window.__cellviewJournal.length);
  // About a quarter of the shown picture across and down, in ten steps of
  // whole CSS pixels: some 80 screen pixels (160 driver units) across and 50
  // (50 units) down.
  const step = { x: Math.round(shown.width / 40), y: Math.round(shown.height / 40) };
  await page.evaluate(({ x, y }) => {
    for (let i = 0; i < 10; i++) document.dispatchEvent(new MouseEvent("mousemove", { movementX: x, movementY: y }));
  }, step);
  await waitForFrames((await status()).frames + 3);
  await page.evaluate(() => { window.__cellviewPause(); document.exitPointerLock(); });

  const journal = await page.evaluate(() => window.__cellviewJournal.slice());
  const moved = journal.slice(from).map((line) => line.split(" ").map(Number));
  const sum = (k) => moved.reduce((total, fields) => total + fields[k], 0);
  assert.equal(sum(1), Math.trunc((10 * step.x * 640) / shown.width), "driver units across");
  assert.equal(sum(2), Math.trunc((10 * step.y * 200) / shown.height), "driver units down");
  assert.ok(Math.abs(sum(1) - 160) <= 4 && Math.abs(sum(2) - 50) <= 4, "a quarter of the picture");

  const stateFile = path.join(outDir, "mouse.state");
  const replayed = replay("mouse", journal.join("\n") + "\n", ["--state", stateFile]);
  const last = await fromPage("window.__cellviewFrames[window.__cellviewFrames.length - 1]");
  assert.equal(fnv1a(replayed[replayed.length - 1]), fnv1a(last), "the last frame differs from the replay");
  const states = fs.readFileSync(stateFile, "utf8").trim().split("\n").map((l) => JSON.parse(l));
  const [before, after] = [states[from - 1], states[states.length - 1]];
  assert.ok(after.pointerX !== before.pointerX && after.pointerY !== before.pointerY, "the pointer did not move");
  await page.evaluate(() => window.__cellviewResume());
});

test("a screenshot of the page", async () => {
  await waitForFrames(3);
  const file = path.join(outDir, "cellview-page.png");
  await page.screenshot({ path: file });
  assert.ok(fs.statSync(file).size > 1000);
});

test("a short data.gfx shows the run-time error on the page", { timeout: 60000 }, async () => {
  const short = path.join(outDir, "data.gfx");
  fs.writeFileSync(short, fs.readFileSync(path.join(site, "data.gfx")).subarray(0, 64000));
  await page.setInputFiles("#file-background", short);
  await waitForState("failed");
  const message = page.locator("#message");
  assert.ok(await message.isVisible());
  const text = await message.innerText();
  assert.match(text, /Runtime error 100 at 0001:0034\./);
  assert.match(text, /data\.gfx is shorter than its 64001-byte record/);
  assert.equal((await status()).exitStatus, 100);
  await page.screenshot({ path: path.join(outDir, "cellview-error.png") });

  await page.click("#defaults");
  await waitForState("running");
  assert.ok(!(await message.isVisible()));
});

test("the gallery world runs as the replay runs it, and a bad world file is refused", { timeout: 60000 }, async () => {
  await page.click("#world-gallery");
  await waitForState("running");
  await waitForFrames(1);
  const first = await fromPage("window.__cellviewFrames[0]");
  const [expected] = replay("gallery-first", "0 0 0 0\n", ["--world", path.join(site, "gallery.world")]);
  assert.ok(expected.equals(first), "the browser's first frame on the gallery differs from the replay's");
  assert.match(await page.locator("#status").innerText(), /gallery\.world/);
  await page.screenshot({ path: path.join(outDir, "cellview-gallery.png") });

  const bad = path.join(outDir, "bad.world");
  fs.writeFileSync(bad, "cellview-world 1\nstart 2 2 up\n");
  await page.setInputFiles("#file-world", bad);
  await waitForState("failed");
  const text = await page.locator("#message").innerText();
  assert.match(text, /bad\.world:2: start: the facing must be east, north, west or south, not "up"/);
  assert.equal((await status()).exitStatus, 65);

  await page.click("#world-generated");
  await waitForState("running");
});

// The map editor's cell (x, y) on the screen, for the mouse.
async function mapPoint(x, y) {
  const { left, top, zoom } = await page.evaluate(() => {
    const box = document.getElementById("ed-map").getBoundingClientRect();
    return { left: box.left, top: box.top, zoom: window.__cellviewEditor.zoom() };
  });
  return { x: left + (x + 0.5) * 12 * zoom, y: top + (y + 0.5) * 12 * zoom };
}

async function clickCell(x, y) {
  const p = await mapPoint(x, y);
  await page.mouse.click(p.x, p.y);
}

async function dragCells(x0, y0, x1, y1) {
  const a = await mapPoint(x0, y0);
  const b = await mapPoint(x1, y1);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move((a.x + b.x) / 2, (a.y + b.y) / 2, { steps: 3 });
  await page.mouse.move(b.x, b.y, { steps: 3 });
  await page.mouse.up();
}

// Saves what the page offers for download, through the button that offers it.
async function downloadFrom(button, name) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
  const file = path.join(outDir, name);
  await download.saveAs(file);
  return file;
}

// The world the editor offers for download.
const savedWorld = (name) => downloadFrom("#ed-save", name);

const tool = (name) => page.check(`input[name=ed-tool][value=${name}]`);

test("a world painted in the editor plays as the replay plays its saved file, and undo leads back",
     { timeout: 180000 }, async () => {
  await page.click("#tab-edit");
  await page.waitForFunction(() => window.__cellviewStatus.state === "halted");
  assert.ok(await page.locator("#editor").isVisible());
  while ((await page.evaluate(() => window.__cellviewEditor.zoom())) > 0.5) await page.click("#ed-zoom-out");
  await page.evaluate(() => { const box = document.getElementById("ed-map-box"); box.scrollLeft = 0; box.scrollTop = 0; });

  // A room: a block of stone, hollowed out, a rattling door in its east
  // wall, a pillar with four pages, the start facing the door, an object.
  await tool("block");
  await page.check("#ed-rectangle");
  await dragCells(20, 20, 32, 30);
  await tool("open");
  await dragCells(21, 21, 29, 29);
  await tool("door");
  await page.selectOption("#ed-door-kind", "3");
  await page.uncheck("#ed-rectangle");
  await clickCell(30, 25);
  await tool("block");
  await page.uncheck("#ed-all-faces");
  for (const [face, pageNumber] of [[0, 1], [1, 5], [2, 8], [3, 9]]) {
    await page.click(`#ed-faces button[data-face="${face}"]`);
    await page.click(`#ed-pages button[data-page="${pageNumber}"]`);
  }
  await clickCell(27, 23);
  await tool("start");
  await page.selectOption("#ed-facing", "east");
  await clickCell(25, 25);
  await tool("object");
  await clickCell(27, 27);

  // What the loader refuses, the editor refuses, and says why.
  await tool("open");
  await clickCell(0, 10);
  assert.match(await page.locator("#ed-message").innerText(),
               /Refused: row 10, column 0 is on the border, which must be solid/);
  await tool("block");
  await page.check("#ed-all-faces");
  await clickCell(25, 25);
  assert.match(await page.locator("#ed-message").innerText(), /Refused: start: cell \(25, 25\) is solid/);
  await page.screenshot({ path: path.join(outDir, "cellview-editor.png") });
  // The rattling door never opens: the room is all the start can reach.
  const warnings = await page.evaluate(() => document.getElementById("ed-warnings").textContent);
  assert.match(warnings, /a region of \d+ open cells around \(\d+, \d+\) that the start cannot reach/);

  const room = await savedWorld("room.world");
  const text = fs.readFileSync(room, "utf8");
  assert.match(text, /^start 25 25 east$/m);
  assert.match(text, /^legend . door 3$/m);
  assert.match(text, /^legend . solid 1 5 8 9$/m);
  assert.match(text, /^object 1760 1760$/m);

  // Play, walk toward the door, and compare every frame with the replay.
  await page.click("#ed-play");
  await waitForState("running");
  await waitForFrames(1);
  assert.ok(await page.locator("#screen").isVisible());
  await page.evaluate(() => window.__cellviewResume());
  await page.keyboard.down("KeyW");
  await page.waitForTimeout(1200);
  await page.keyboard.up("KeyW");
  await page.waitForTimeout(200);
  await page.evaluate(() => window.__cellviewPause());
  await page.screenshot({ path: path.join(outDir, "cellview-editor-play.png") });
  const journal = await page.evaluate(() => window.__cellviewJournal.slice());
  const hashes = await page.evaluate((code) => window.__cellviewFrames.map((0, eval)(code)), `(${fnv1a.toString()})`);
  assert.ok(journal.length > 20 && hashes.length === journal.length, `${journal.length} frames`);
  assert.ok(journal.some((line) => line.split(" ")[4].split(",").includes("17")), "W never reached the engine");
  const stateFile = path.join(outDir, "room.state");
  const replayed = replay("room", journal.join("\n") + "\n", ["--world", room, "--state", stateFile]);
  assert.equal(replayed.length, journal.length);
  replayed.forEach((frame, i) => assert.equal(fnv1a(frame), hashes[i], `frame ${i} differs from the replay`));
  const states = fs.readFileSync(stateFile, "utf8").trim().split("\n").map((l) => JSON.parse(l));
  assert.deepEqual([states[0].cellX, states[0].cellY], [25, 25]);
  assert.ok(states[states.length - 1].cellX > 25, "the player did not walk east");

  // Back in the editor, the world is as it was left, also after a reload.
  await page.click("#tab-edit");
  await page.reload();
  await page.waitForFunction(() => window.__cellviewEditor && window.__cellviewEditor.ready);
  await page.click("#tab-edit");
  assert.equal(fs.readFileSync(await savedWorld("room-again.world"), "utf8"), text);

  // Playing from a cell of the room starts there; the world keeps its start.
  await page.click("#ed-play-here");
  await clickCell(22, 28);
  await waitForState("running");
  await waitForFrames(1);
  const fromHere = await fromPage("window.__cellviewFrames[0]");
  const moved = path.join(outDir, "room-from-here.world");
  fs.writeFileSync(moved, text.replace(/^start 25 25 east$/m, "start 22 28 east"));
  const [expectedHere] = replay("room-from-here", "0 0 0 0\n", ["--world", moved]);
  assert.ok(expectedHere.equals(fromHere), "the first frame played from (22, 28) differs from the replay's");
  await page.click("#ed-back");
  assert.equal(fs.readFileSync(await savedWorld("room-kept.world"), "utf8"), text);

  let steps = 0;
  while (await page.isEnabled("#ed-undo")) {
    await page.click("#ed-undo");
    steps++;
  }
  assert.equal(steps, 6);
  const exported = path.join(outDir, "export.world");
  const run = spawnSync(process.env.CELLVIEW_ASSETS, ["world", "export", exported], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  assert.equal(fs.readFileSync(await savedWorld("undone.world"), "utf8"), fs.readFileSync(exported, "utf8"));
  await page.click("#tab-play");
  await waitForState("running");
});

test("the editor fits beside the map at 1280 x 800 and stacks on a phone", { timeout: 60000 }, async () => {
  await page.click("#tab-edit");
  const layout = () => page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    return { map: box("ed-map-box").toJSON(), panel: box("ed-panel").toJSON(), bar: box("ed-bar").toJSON(),
             pageWidth: document.documentElement.scrollWidth };
  });
  try {
    await page.setViewportSize({ width: 1280, height: 800 });
    const wide = await layout();
    assert.ok(wide.panel.left >= wide.map.right, "the tools are not beside the map");
    assert.ok(wide.map.bottom <= 800 && wide.map.height >= 500, `the map box runs from ${wide.map.top} to ${wide.map.bottom}`);
    assert.ok(wide.bar.height < 50, "the tool bar wraps");
    assert.ok(wide.pageWidth <= 1280);
    await page.setViewportSize({ width: 390, height: 844 });
    const narrow = await layout();
    assert.ok(narrow.panel.top >= narrow.map.bottom, "the tools are not under the map");
    assert.ok(narrow.pageWidth <= 390, `the page is ${narrow.pageWidth} pixels wide`);
    assert.ok(narrow.map.width >= 340 && narrow.map.right <= 390);

    // On a phone two fingers move the map; the door the first one painted
    // is taken back.
    await page.check("input[name=ed-tool][value=door]");
    await page.uncheck("#ed-rectangle");
    while ((await page.evaluate(() => window.__cellviewEditor.zoom())) < 2) await page.click("#ed-zoom-in");
    const moved = await page.evaluate(async () => {
      const canvas = document.getElementById("ed-map");
      const box = document.getElementById("ed-map-box");
      const undoBefore = document.getElementById("ed-undo").title;
      box.scrollLeft = 200;
      box.scrollTop = 200;
      const shown = canvas.getBoundingClientRect();
      const at = (x, y) => ({ clientX: shown.left + x, clientY: shown.top + y });
      const touch = (type, id, x, y) => canvas.dispatchEvent(new PointerEvent(type, {
        pointerType: "touch", pointerId: id, isPrimary: id === 11, bubbles: true, cancelable: true, ...at(x, y) }));
      const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
      const cellInfo = (x, y) => {
        canvas.dispatchEvent(new PointerEvent("pointermove", { pointerType: "mouse", bubbles: true, ...at(x, y) }));
        return document.getElementById("ed-cell-info").textContent;
      };
      const before = cellInfo(260, 260);
      touch("pointerdown", 11, 260, 260);
      const painted = cellInfo(260, 260);
      touch("pointerdown", 12, 300, 300);
      touch("pointermove", 11, 240, 230);
      touch("pointermove", 12, 280, 270);
      touch("pointerup", 11, 240, 230);
      touch("pointerup", 12, 280, 270);
      await frame();
      // The map moved 20 and 30 pixels under the fingers: the same cell.
      const after = cellInfo(240, 230);
      return { left: box.scrollLeft, top: box.scrollTop, undoBefore, undoAfter: document.getElementById("ed-undo").title,
               before, painted, after };
    });
    assert.match(moved.painted, /door of kind 3/, "the first finger did not paint");
    assert.deepEqual([moved.left, moved.top], [220, 230], "two fingers did not move the map with them");
    assert.equal(moved.after, moved.before, "the door was not taken back");
    assert.equal(moved.undoAfter, moved.undoBefore, "the taken-back stroke became a step");
  } finally {
    await page.setViewportSize({ width: 1100, height: 1000 });
    await page.click("#tab-play");
  }
});

test("a downloaded recording replays in cellview-replay to the page's frames", { timeout: 120000 }, async () => {
  await page.click("#world-generated");
  await waitForState("running");
  await page.evaluate(() => window.__cellviewResume());
  await page.keyboard.down("KeyW");
  await page.waitForTimeout(500);
  await page.keyboard.down("KeyE");
  await page.waitForTimeout(300);
  await page.keyboard.up("KeyE");
  await page.keyboard.up("KeyW");
  await page.evaluate(() => window.__cellviewPause());
  const file = await downloadFrom("#download-recording", "page-session.txt");
  const text = fs.readFileSync(file, "utf8");
  assert.match(text, /^# cellview \S+ session recording; replay it with cellview-replay\n/);
  assert.match(text, /\n# data data\.gfx sha256 [0-9a-f]{64}\n/);
  const hashes = await page.evaluate((code) => window.__cellviewFrames.map((0, eval)(code)), `(${fnv1a.toString()})`);
  // The header is the viewer's: the replay finds the data files the same, and warns of nothing.
  const frames = path.join(outDir, "page-session.raw");
  fs.rmSync(frames, { force: true });
  const run = spawnSync(replayTool, ["--data", site, "--frames", frames, file], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  assert.equal(run.stderr, "");
  const raw = fs.readFileSync(frames);
  assert.equal(raw.length / FRAME_BYTES, hashes.length, "a frame for every frame the page ran");
  for (let i = 0; i < hashes.length; i++) {
    assert.equal(fnv1a(raw.subarray(i * FRAME_BYTES, (i + 1) * FRAME_BYTES)), hashes[i], `frame ${i}`);
  }
});

test("Save picture saves the frame on screen as a PNG in its exact colours", { timeout: 60000 }, async () => {
  const file = await downloadFrom("#save-picture", "page-picture.png");
  const png = fs.readFileSync(file);
  const differing = await page.evaluate(async (encoded) => {
    const bytes = Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const frame = window.__cellviewFrames[window.__cellviewFrames.length - 1];
    const { colours } = window.__cellviewScreen();
    const widen = (c) => (c << 2) | (c >> 4);
    if (bitmap.width !== 320 || bitmap.height !== 200) return -1;
    let bad = 0;
    for (let i = 0; i < 64000; i++)
      for (let k = 0; k < 3; k++) if (pixels[i * 4 + k] !== widen(colours[frame[i] * 3 + k])) bad++;
    return bad;
  }, png.toString("base64"));
  assert.equal(differing, 0, "the picture is not the frame through the colour table");
});

test("a recording watched in the page shows the replay's frames wherever the controls put it", { timeout: 120000 },
     async () => {
  // A recording as the viewer writes it: the header the page wrote above
  // (the viewer's format) over a walk through the door.
  const header = fs.readFileSync(path.join(outDir, "page-session.txt"), "utf8").split("\n")
    .filter((line) => line.startsWith("#")).join("\n") + "\n";
  const script = header + fs.readFileSync(new URL("../regression/door.txt", import.meta.url), "utf8");
  const expected = replay("watched", script);
  const last = expected.length - 1;
  const file = path.join(outDir, "watched.txt");
  fs.writeFileSync(file, script);
  await page.setInputFiles("#file-recording", file);
  await waitForState("watching");
  assert.equal(await page.locator("#watch-controls").isVisible(), true);
  const shownIs = async (frame) => {
    await page.waitForFunction((k) => window.__cellviewStatus.watchFrame === k, frame, { timeout: 20000 });
    const shown = await fromPage("window.__cellviewPresented()");
    assert.ok(shown.equals(expected[frame]), `frame ${frame} is not the replay's`);
  };
  // Keys and buttons alike.
  await page.keyboard.press("Space");
  await page.keyboard.press("End");
  await shownIs(last);
  await page.keyboard.press("Comma");
  await shownIs(last - 1);
  await page.click("#watch-buttons [data-key=Home]");
  await shownIs(0);
  await page.click("#watch-buttons [data-key=Period]");
  await shownIs(1);
  assert.match(await page.locator("#watch-readout").innerText(), /^0:00\.\d \/ \d+:\d\d\.\d\s+2\/\d+\s+1x$/);
  await page.screenshot({ path: path.join(outDir, "cellview-watching.png") });
  await page.click("#watch-stop");
  await waitForState("running");
});

test("Escape ends the run and the page offers to start again", { timeout: 60000 }, async () => {
  await page.evaluate(() => window.__cellviewResume());
  await waitForFrames(2);
  await page.keyboard.press("Escape");
  await waitForState("ended");
  const before = await status();
  assert.equal(before.exitStatus, 0);
  assert.match(await page.locator("#message").innerText(), /The run has ended/);
  await page.click("#again");
  await waitForState("running");
  await waitForFrames(1);
  assert.equal((await status()).runs, before.runs + 1);
  assert.deepEqual(pageErrors, []);
});

// Every frame a page showed against the replay of its own recording, and the
// replay's state lines; returns the states.
async function replayMatches(p, name) {
  const journal = await p.evaluate(() => window.__cellviewJournal.slice());
  const hashes = await p.evaluate((code) => {
    const hash = (0, eval)(code);
    return window.__cellviewFrames.map(hash);
  }, `(${fnv1a.toString()})`);
  assert.ok(journal.length > 20 && journal.length <= hashes.length, `${journal.length} lines, ${hashes.length} frames`);
  const stateFile = path.join(outDir, `${name}.state`);
  const replayed = replay(name, journal.join("\n") + "\n", ["--state", stateFile]);
  assert.equal(replayed.length, journal.length);
  replayed.forEach((frame, i) => assert.equal(fnv1a(frame), hashes[i], `${name}: frame ${i} differs from the replay`));
  return { journal, states: fs.readFileSync(stateFile, "utf8").trim().split("\n").map((l) => JSON.parse(l)) };
}

const keysOf = (line) => line.split(" ")[4].split(",").map(Number);

// A standard-layout pad the test moves through window.__pad.
function scriptedGamepad() {
  const pad = { index: 0, id: "scripted pad", connected: true, mapping: "standard", timestamp: 0,
                axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
  window.__pad = pad;
  navigator.getGamepads = () => [pad];
}

test("a gamepad walks, points, clicks, turns and ends the run as its replay does", { timeout: 120000 }, async () => {
  const p = await context.newPage();
  await p.addInitScript(scriptedGamepad);
  await p.goto(`${server.url}/?record`);
  await p.waitForFunction(() => window.__cellviewStatus.state === "running" && window.__cellviewStatus.frames > 2);
  // Sets the pad, then holds it for `ms` and at least two frames: the page
  // reads the pad once a frame, so a slow machine stretches a press but
  // never loses one.
  const set = async (f, ms) => {
    const frames = await p.evaluate((g) => { (0, eval)(g)(); return window.__cellviewStatus.frames; }, `(${f})`);
    await p.waitForTimeout(ms);
    await p.waitForFunction((k) => window.__cellviewStatus.frames >= k + 2, frames);
  };
  await set(() => { window.__pad.axes[1] = -1; }, 700);  // left stick forward
  await set(() => { window.__pad.axes[1] = 0; window.__pad.axes[2] = 1; window.__pad.axes[3] = 0.6; }, 300);
  await set(() => { window.__pad.axes[2] = 0; window.__pad.axes[3] = 0; window.__pad.buttons[0].pressed = true; }, 50);
  await set(() => { window.__pad.buttons[0].pressed = false; window.__pad.buttons[4].pressed = true; }, 300);
  await set(() => { window.__pad.buttons[4].pressed = false; window.__pad.buttons[3].pressed = true; }, 50);
  await set(() => { window.__pad.buttons[3].pressed = false; window.__pad.buttons[9].pressed = true; }, 50);  // a bump
  await set(() => { window.__pad.buttons[9].pressed = false; }, 100);
  assert.equal(await p.evaluate(() => window.__cellviewStatus.state), "running", "a bump on Start ended the run");
  await p.evaluate(() => { window.__pad.buttons[9].pressed = true; });
  await p.waitForFunction(() => window.__cellviewStatus.state === "ended", null, { timeout: 10000 });

  const { journal, states } = await replayMatches(p, "gamepad");
  assert.ok(journal.some((l) => keysOf(l).includes(17)), "the stick did not walk");
  assert.ok(journal.some((l) => Number(l.split(" ")[1]) > 0 && Number(l.split(" ")[2]) > 0), "no pointer motion");
  assert.ok(journal.some((l) => l.split(" ")[3] === "1"), "no click");
  assert.ok(journal.some((l) => keysOf(l).includes(16)), "no turn");
  assert.ok(journal.some((l) => keysOf(l).includes(49)), "relief never off");
  assert.equal(journal.filter((l) => keysOf(l).includes(1)).length, 1, "Escape before the long press, or never");
  assert.equal(states[states.length - 1].reliefEnabled, false);
  await p.close();
});

test("the page's settings stay in the browser, and its dead zone holds a stick back", { timeout: 120000 }, async () => {
  const p = await context.newPage();
  await p.addInitScript(scriptedGamepad);
  const running = () => p.waitForFunction(() => window.__cellviewStatus.state === "running" &&
                                                 window.__cellviewStatus.frames > 2);
  const fields = () => p.evaluate(() => ["dead-zone", "pointer-speed", "touch-layout"].map((id) =>
    document.getElementById(id).value));
  try {
    await p.goto(`${server.url}/?record`);
    await running();
    await p.locator("#dead-zone").fill("0.6");
    await p.locator("#pointer-speed").fill("2");
    await p.selectOption("#touch-layout", "right");
    await p.reload();
    await running();
    assert.deepEqual(await fields(), ["0.6", "2", "right"]);

    // Half way is inside a dead zone of 0.6: no walking; further out, walking.
    const keysSince = (from) => p.evaluate((k) => window.__cellviewJournal.slice(k).map((l) => l.split(" ")[4]), from);
    const from = await p.evaluate(() => window.__cellviewJournal.length);
    await p.evaluate(() => { window.__pad.axes[1] = -0.5; });
    await p.waitForFunction((k) => window.__cellviewJournal.length > k + 20, from);
    assert.ok((await keysSince(from)).every((keys) => !keys.split(",").includes("17")), "walked inside the dead zone");
    await p.evaluate(() => { window.__pad.axes[1] = -0.8; });
    await p.waitForFunction(() => window.__cellviewJournal.some((l) => l.split(" ")[4].split(",").includes("17")));

    // A damaged entry leaves the defaults.
    await p.evaluate(() => window.localStorage.setItem("cellview.settings", "{not json"));
    await p.reload();
    await running();
    assert.deepEqual(await fields(), ["0.25", "1", "left"]);
  } finally {
    await p.evaluate(() => window.localStorage.removeItem("cellview.settings"));
    await p.close();
  }
});

// Lets the page run frames until the engine's state passes `test` (the
// source of a function of the state), and stops them on that very frame, so
// a control is let go at the place the test wants whatever the machine's pace.
function runUntil(p, test) {
  return p.evaluate((code) => new Promise((resolve, reject) => {
    const passes = (0, eval)(code);
    const started = performance.now();
    const check = () => {
      if (passes(window.__cellviewState())) {
        window.__cellviewPause();
        resolve();
      } else if (performance.now() - started > 30000) {
        window.__cellviewPause();
        reject(new Error(`the state never passed ${code}`));
      } else {
        requestAnimationFrame(check);
      }
    };
    window.__cellviewResume();
    requestAnimationFrame(check);
  }), test);
}

// The page on a touch screen, in a browser of its own: real touches through
// the browser's input (the controls and the picture), never calls into the
// page's handlers.
test("on a touch screen the controls walk through the door and a tap carries an object", { timeout: 240000 }, async () => {
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true,
                                          args: ["--headless", "--disable-gpu", "--no-first-run"] });
  try {
    const touchContext = await browser.newContext({ hasTouch: true, viewport: { width: 390, height: 844 } });
    const p = await touchContext.newPage();
    const errors = [];
    p.on("pageerror", (error) => errors.push(error.message));
    await p.goto(`${server.url}/?record`);
    await p.waitForFunction(() => window.__cellviewStatus.state === "running" && window.__cellviewStatus.frames > 2);
    assert.ok(await p.locator("#touch-stick").isVisible(), "no stick on a touch screen");
    assert.ok(!(await page.locator("#touch-stick").isVisible()), "a stick without a touch screen");

    // On a phone, upright and on its side, the whole picture and every
    // control are on the screen, and no control covers the view window.
    const placed = () => p.evaluate(() => {
      const canvas = document.getElementById("screen").getBoundingClientRect();
      const view = { left: canvas.left, top: canvas.top, right: canvas.left + (canvas.width * 224) / 320,
                     bottom: canvas.top + (canvas.height * 168) / 200 };
      return [...document.querySelectorAll("#touch-stick, .touch-button")].map((e) => {
        const b = e.getBoundingClientRect();
        const clear = b.right <= view.left || b.left >= view.right || b.bottom <= view.top || b.top >= view.bottom;
        const onScreen = b.left >= 0 && b.top >= 0 && b.right <= window.innerWidth && b.bottom <= window.innerHeight;
        return { control: e.id || e.dataset.button, clear, onScreen };
      }).filter((c) => !c.clear || !c.onScreen);
    });
    for (const [width, height, name] of [[390, 844, "phone"], [844, 390, "phone-landscape"]]) {
      await p.setViewportSize({ width, height });
      await p.waitForTimeout(100);
      assert.deepEqual(await placed(), [], `${name}: controls over the view or off the screen`);
      const picture = await p.locator("#screen").boundingBox();
      assert.ok(picture.y >= 0 && picture.y + picture.height <= height && picture.x + picture.width <= width,
                `${name}: the picture does not fit the screen`);
      await p.screenshot({ path: path.join(outDir, `cellview-${name}.png`) });
    }
    await p.setViewportSize({ width: 390, height: 844 });

    const cdp = await touchContext.newCDPSession(p);
    const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    const state = () => p.evaluate(() => window.__cellviewState());
    // Holds a control (the stick pushed `dx`, `dy` from its middle, or a
    // button) until the engine's state passes the test.
    async function hold(selector, dx, dy, test) {
      const b = await p.locator(selector).boundingBox();
      await p.evaluate(() => window.__cellviewPause());
      await touch("touchStart", [{ x: b.x + b.width / 2 + dx, y: b.y + b.height / 2 + dy }]);
      await runUntil(p, test);
      await touch("touchEnd", []);
      await p.evaluate(() => window.__cellviewResume());
    }
    const stick = (dx, dy) => (test) => hold("#touch-stick", dx, dy, test);
    const [forward, stepLeft, stepRight] = [stick(0, -50), stick(-50, 0), stick(50, 0)];
    const turnRight = (test) => hold('[data-button="rightShoulder"]', 0, 0, test);
    const screen = async (x, y) => {
      const b = await p.locator("#screen").boundingBox();
      return { x: b.x + ((x + 0.5) * b.width) / 320, y: b.y + ((y + 0.5) * b.height) / 200 };
    };
    // A tap on the engine's screen pixel (x, y), then frames until `test`.
    async function tap(x, y, test) {
      const at = await screen(x, y);
      await p.touchscreen.tap(at.x, at.y);
      await runUntil(p, test);
      await p.evaluate(() => window.__cellviewResume());
    }
    const X = "(s.cellX * 4096 + s.posX)";
    const Y = "(s.cellY * 4096 + s.posY)";

    // The door of the start room is in cell (4, 4), opening along y.
    await stepRight(`(s) => ${Y} >= 3.2 * 4096`);
    await forward(`(s) => ${X} >= 4.5 * 4096`);
    await turnRight(`(s) => s.viewAngle > 3 && s.viewAngle < 4.75`);
    await tap(112, 84, `(s) => s.doors.some((d) => d[0] === 4 && d[1] === 4 && d[3] === 63)`);
    await forward(`(s) => ${Y} >= 5.5 * 4096`);
    // Around the wall behind the door to the chest (object 22), and about.
    await stepLeft(`(s) => ${X} >= 5.5 * 4096`);
    await forward(`(s) => ${Y} >= 7.5 * 4096`);
    await stepRight(`(s) => ${X} <= 3.5 * 4096`);
    await turnRight(`(s) => s.viewAngle < 1.61`);
    const chest = (await state()).objects[22];
    assert.deepEqual(chest, [224, 416, 1], "the chest is not where it stands");
    await tap(112, 158, `(s) => s.objects[22][2] === -1`);  // taken: in the hand
    await tap(112, 140, `(s) => s.objects[22][2] === 1`);   // put down nearer
    const [x, y] = (await state()).objects[22];
    assert.ok(x !== chest[0] || y !== chest[1], "the chest was put down where it stood");

    // Two fingers dragged to the left turn the view to the left, as the
    // right button does.
    const angle = (await state()).viewAngle;
    const fingers = async (dx) => [await screen(90 + dx, 80), await screen(130 + dx, 80)];
    await touch("touchStart", await fingers(0));
    for (let k = 1; k <= 10; k++) {
      await touch("touchMove", await fingers(-3 * k));
      await p.waitForTimeout(30);
    }
    await runUntil(p, `(s) => s.viewAngle > ${angle} + 0.1`);
    await touch("touchEnd", []);

    assert.equal(await p.evaluate(() => window.scrollY), 0, "the page scrolled");
    assert.equal(await p.evaluate(() => window.visualViewport.scale), 1, "the page zoomed");
    assert.deepEqual(errors, []);
    const { journal, states } = await replayMatches(p, "touch");
    assert.deepEqual(states[states.length - 1].objects[22], [x, y, 1]);
    assert.ok(journal.some((l) => l.split(" ")[3] === "2"), "the two fingers never held the right button");
  } finally {
    await browser.close();
  }
});
