// The page's whole download, as a browser fetches it compressed (gzip, as
// the server sends it): node download_size.mjs WEB_DIR [--json]
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

const [dir, flag] = process.argv.slice(2);
let raw = 0, compressed = 0;
const files = {};
for (const f of readdirSync(dir).sort()) {
  const bytes = readFileSync(join(dir, f));
  const gz = gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  compressed += gz;
  files[f] = { raw: bytes.length, gzip: gz };
}
if (flag === "--json") console.log(JSON.stringify({ raw, compressed, files }));
else console.log(`${(compressed / 1e6).toFixed(2)} MB compressed, ${(raw / 1e6).toFixed(2)} MB as files`);
