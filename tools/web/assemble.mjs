// Puts the browser build together: node assemble.mjs OBJ_DIR WEB_DIR NODE_DIR
//   WEB_DIR   the page: the game's .js/.wasm/.data, the page's own files,
//             the icon the program draws, the manifest and the service
//             worker with the list of files and a cache name of this build.
//   NODE_DIR  the game for node (tests, benchmark).
import { createHash } from "node:crypto";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const [obj, web, nodeDir] = process.argv.slice(2);
if (!obj || !web || !nodeDir) {
  console.error("usage: node assemble.mjs OBJ_DIR WEB_DIR NODE_DIR");
  process.exit(2);
}
const pageDir = join(dirname(fileURLToPath(import.meta.url)), "page");

rmSync(nodeDir, { recursive: true, force: true });
mkdirSync(nodeDir, { recursive: true });
for (const f of ["pearlfall_node.js", "pearlfall_node.wasm"]) copyFileSync(join(obj, f), join(nodeDir, f));

rmSync(web, { recursive: true, force: true });
mkdirSync(web, { recursive: true });
for (const f of ["pearlfall.js", "pearlfall.wasm", "pearlfall.data"]) copyFileSync(join(obj, "src", f), join(web, f));
for (const f of readdirSync(pageDir)) if (f !== "sw.js") copyFileSync(join(pageDir, f), join(web, f));
// The icon is the one the program draws (as the desktop package's is).
execFileSync(process.execPath, [join(nodeDir, "pearlfall_node.js"), "--write-icon", join(web, "icon-256.png")], {
  stdio: "inherit",
});

const files = readdirSync(web).sort();
const hash = createHash("sha256");
for (const f of files) hash.update(f).update(readFileSync(join(web, f)));
const build = hash.digest("hex").slice(0, 12);
const list = ["./", ...files].map((f) => JSON.stringify(f)).join(", ");
writeFileSync(
  join(web, "sw.js"),
  readFileSync(join(pageDir, "sw.js"), "utf8").replace("@BUILD@", build).replace("@FILES@", list),
);
