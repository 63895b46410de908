// Shared by the browser build's tests: where things are, running a program
// to its end, and the two builds of the game side by side.
import { spawnSync } from "node:child_process";
import { cpSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const root = process.env.PF_ROOT;
export const native = process.env.PF_NATIVE;  // the desktop program of this build
if (!root || !native) throw new Error("PF_ROOT and PF_NATIVE must be set (ctest sets them)");
export const webDir = join(root, "build", "web");
export const nodeGame = join(root, "build", "web-node", "pearlfall_node.js");
export const assets = join(root, "assets");

// Runs a program to its end; its exit code and output.
export function run(command, args, options = {}) {
  const r = spawnSync(command, args, { encoding: "utf8", timeout: 120000, maxBuffer: 64 << 20, ...options });
  if (r.error) throw r.error;
  return { code: r.status, stdout: r.stdout, stderr: r.stderr };
}

// The game compiled to WebAssembly, run by node with the same arguments as
// the desktop program.
export function runWasm(args, options = {}) {
  return run(process.execPath, [nodeGame, ...args], options);
}

export function tempDir(name) {
  return mkdtempSync(join(tmpdir(), `pearlfall-web-${name}-`));
}

export function copyAssets(to) {
  cpSync(assets, to, { recursive: true });
  return to;
}

export function removeDir(dir) {
  rmSync(dir, { recursive: true, force: true });
}
