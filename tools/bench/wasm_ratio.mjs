// Times every scene with the native bench and with the WebAssembly one under
// node, one after the other in alternating order, round after round, and
// prints the median of the per-round ratio wasm / native for each scene.
// Usage: node wasm_ratio.mjs NATIVE_BENCH WASM_BENCH_JS [ROUNDS] [PAIRS]
import { execFileSync } from "node:child_process";

const [nativeBench, wasmBench, roundsArg = "5", pairsArg = "10"] = process.argv.slice(2);
if (!nativeBench || !wasmBench) {
  console.error("usage: node wasm_ratio.mjs NATIVE_BENCH WASM_BENCH_JS [ROUNDS] [PAIRS]");
  process.exit(64);
}
const rounds = Number(roundsArg);
const scenes = ["start", "walk", "wall", "open", "sprites", "faces", "gallery"];

function run(kind, scene) {
  const args = ["--json", "--no-scaling", "--no-sessions", "--scene", scene, "--pairs", pairsArg];
  const [command, commandArgs] = kind === "native" ? [nativeBench, args] : [process.execPath, [wasmBench, ...args]];
  const row = JSON.parse(execFileSync(command, commandArgs, { encoding: "utf8" })).rows[0];
  return { ns: row.nsPerFrame, ideal: row.idealNsPerFrame };
}

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

const ratios = Object.fromEntries(scenes.map((s) => [s, { frame: [], ideal: [], native: [], wasm: [] }]));
for (let round = 0; round < rounds; ++round) {
  for (const scene of scenes) {
    // Alternate which goes first, so a slow phase of the machine falls on both.
    const order = round % 2 ? ["wasm", "native"] : ["native", "wasm"];
    const got = {};
    for (const kind of order) got[kind] = run(kind, scene);
    const r = ratios[scene];
    r.frame.push(got.wasm.ns / got.native.ns);
    r.ideal.push(got.wasm.ideal / got.native.ideal);
    r.native.push(got.native.ns);
    r.wasm.push(got.wasm.ns);
  }
}

console.log(`wasm / native, median of ${rounds} alternating rounds (ns per frame; the ideal frame's own ratio beside)`);
console.log("| scene | native ns/frame | wasm ns/frame | wasm / native | min–max | ideal frame wasm / native |");
console.log("| --- | ---: | ---: | ---: | --- | ---: |");
for (const scene of scenes) {
  const r = ratios[scene];
  const f = (x) => x.toFixed(2);
  console.log(`| ${scene} | ${median(r.native).toFixed(0)} | ${median(r.wasm).toFixed(0)} | ${f(median(r.frame))} | ` +
              `${f(Math.min(...r.frame))}–${f(Math.max(...r.frame))} | ${f(median(r.ideal))} |`);
}
