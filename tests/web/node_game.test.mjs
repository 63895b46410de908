// The game compiled to WebAssembly, under node: the same verdicts on asset
// folders as the desktop program, and the same game (the aiming bot wins
// every level; the run is not the desktop's frame for frame — floating
// point and library builds differ — so outcomes are compared, not rows).
import assert from "node:assert/strict";
import { appendFileSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { assets, copyAssets, native, removeDir, run, runWasm, tempDir } from "./harness.mjs";

function validate(runner, dir) {
  const r = runner === "wasm" ? runWasm(["--validate", "--assets", dir]) : run(native, ["--validate", "--assets", dir]);
  return { code: r.code, stdout: r.stdout.trim(), stderr: r.stderr.trim().split("\n").filter(Boolean).sort() };
}

test("--validate gives the desktop's verdict on a sound and on broken asset folders", () => {
  const scratch = tempDir("validate");
  try {
    const cases = [
      { name: "the shipped assets", dir: assets, sound: true },
      {
        name: "a scene cut off mid-file and a template that is not JSON",
        dir: copyAssets(join(scratch, "broken")),
        sound: false,
        breakIt(dir) {
          const scene = join(dir, "scenes", "Scene3.json");
          const text = readFileSync(scene, "utf8");
          writeFileSync(scene, text.slice(0, Math.floor(text.length / 2)));
          appendFileSync(join(dir, "templates", "BobaPearl.json"), "\n}{ not json");
        },
      },
      {
        name: "a project file that names no scenes",
        dir: copyAssets(join(scratch, "no-project")),
        sound: false,
        breakIt(dir) {
          writeFileSync(join(dir, "project.json"), "[]");
        },
      },
    ];
    for (const c of cases) {
      if (c.breakIt) c.breakIt(c.dir);
      const want = validate("native", c.dir);
      const got = validate("wasm", c.dir);
      assert.equal(want.code === 0, c.sound, `${c.name}: the desktop's own verdict (${want.stderr.join(" | ")})`);
      assert.equal(got.code, want.code, `${c.name}: exit code`);
      assert.deepEqual(got.stderr, want.stderr, `${c.name}: the errors named`);
      assert.equal(got.stdout, want.stdout, `${c.name}: the summary`);
    }
  } finally {
    removeDir(scratch);
  }
});

test("the aiming bot wins all twelve levels in WebAssembly", () => {
  const scratch = tempDir("autoplay");
  try {
    const report = join(scratch, "report.json");
    const r = runWasm(["--autoplay", "aim", "--levels", "1-12", "--headless", "--assets", assets, "--data-dir",
      join(scratch, "data"), "--report", report]);
    assert.equal(r.code, 0, r.stderr);
    const rows = JSON.parse(readFileSync(report, "utf8")).autoplay;
    assert.equal(rows.length, 12);
    rows.forEach((row, i) => {
      assert.equal(row.level, i + 1);
      assert.equal(row.won, true, `level ${row.level} lost: ${JSON.stringify(row)}`);
      assert.ok(row.shots >= 1 && row.shots <= 6, `level ${row.level} used ${row.shots} shots`);
    });
  } finally {
    removeDir(scratch);
  }
});
