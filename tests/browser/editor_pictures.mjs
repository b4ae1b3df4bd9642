// The map editor's pictures for the README, taken in headless Chromium: the
// gallery open in the editor at 1280 x 800, the same on a phone-sized
// screen, and the engine playing it. Needs CELLVIEW_SITE (the built page)
// and CELLVIEW_PICTURES (the folder the pictures go to).
import path from "node:path";
import { execFileSync } from "node:child_process";
import { chromium } from "playwright-core";
import { startStaticServer } from "./static_server.mjs";

const out = process.env.CELLVIEW_PICTURES;
const chromiumPath = process.env.CELLVIEW_CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const server = await startStaticServer(process.env.CELLVIEW_SITE);
const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ["--disable-gpu"] });

async function openEditor(viewport) {
  const page = await browser.newPage({ viewport, deviceScaleFactor: 1 });
  page.on("pageerror", (error) => { throw error; });
  await page.goto(`${server.url}/?view=edit`);
  await page.waitForFunction(() => window.__cellviewEditor && window.__cellviewEditor.ready);
  await page.click("#ed-gallery");
  return page;
}

async function hoverCell(page, x, y) {
  const box = await page.locator("#ed-map").boundingBox();
  const zoom = await page.evaluate(() => window.__cellviewEditor.zoom());
  await page.mouse.move(box.x + (x + 0.5) * 12 * zoom, box.y + (y + 0.5) * 12 * zoom);
}

// Scrolls the map so that cell (x, y) is near the box's top left corner.
async function scrollTo(page, x, y) {
  await page.evaluate(([cx, cy]) => {
    const box = document.getElementById("ed-map-box");
    const zoom = window.__cellviewEditor.zoom();
    box.scrollLeft = cx * 12 * zoom;
    box.scrollTop = cy * 12 * zoom;
  }, [x, y]);
}

const desk = await openEditor({ width: 1280, height: 800 });
await desk.check("input[name=ed-tool][value=door]");
await desk.selectOption("#ed-door-kind", "1");
await hoverCell(desk, 8, 4);
await desk.waitForTimeout(200);
await desk.screenshot({ path: path.join(out, "editor.png") });
await desk.click("#ed-play");
await desk.waitForFunction(() => window.__cellviewStatus.frames > 30);
await desk.evaluate(() => window.scrollTo(0, 0));
await desk.screenshot({ path: path.join(out, "editor-play.png") });

const phone = await openEditor({ width: 390, height: 844 });
await phone.click("#ed-zoom-in");
await scrollTo(phone, 0, 0);
await phone.check("input[name=ed-tool][value=block]");
await phone.uncheck("#ed-all-faces");
await phone.evaluate(() => window.scrollTo(0, 0));
await phone.waitForTimeout(200);
await phone.screenshot({ path: path.join(out, "editor-phone.png") });

await browser.close();
await server.close();
