// The WebAssembly build draws the same frames as the native one: both
// benches print the hash of every scene's frames and state lines, and the
// lists must match line for line.
// Usage: node bench_frames.mjs NATIVE_BENCH WASM_BENCH_JS
import { execFileSync } from "node:child_process";
import assert from "node:assert/strict";

const [nativeBench, wasmBench] = process.argv.slice(2);
const native = execFileSync(nativeBench, ["--record"], { encoding: "utf8" });
const wasm = execFileSync(process.execPath, [wasmBench, "--record"], { encoding: "utf8" });
assert.ok(native.split("\n").length > 10, `the native bench printed too little:\n${native}`);
assert.equal(wasm, native);
