#!/usr/bin/env python3
"""The page's fonts, cut down to the characters the game can show.

usage: subset_fonts.py OUT_DIR FONT...

The two DejaVu fonts are 1.4 MB together, most of it scripts the game never
writes. Every character found in the assets' text and the program's string
literals is kept, with all of Latin-1 and the common punctuation besides, so
a text that arrives from the store or a new level still shows.
"""
import pathlib
import subprocess
import sys

# Debian's python3-fonttools belongs to the system python, which may not be
# the first python3 on PATH.
FONTTOOLS_PYTHON = "/usr/bin/python3" if pathlib.Path("/usr/bin/python3").exists() else sys.executable
root = pathlib.Path(__file__).resolve().parents[2]
out_dir = pathlib.Path(sys.argv[1])
fonts = sys.argv[2:]

chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100)) | set(range(0x2010, 0x2040)) | {0x20AC, 0x2122, 0xFFFD}
for pattern in ("assets/**/*.json", "src/**/*.cpp", "src/**/*.h"):
    for path in root.glob(pattern):
        try:
            text = path.read_text(encoding="utf-8")
        except (UnicodeDecodeError, OSError):
            continue
        chars.update(ord(c) for c in text if ord(c) > 0x7F)

out_dir.mkdir(parents=True, exist_ok=True)
unicodes = ",".join(f"U+{c:04X}" for c in sorted(chars))
for font in fonts:
    target = out_dir / pathlib.Path(font).name
    fresh = target.with_suffix(".new")
    subprocess.run(
        [FONTTOOLS_PYTHON, "-m", "fontTools.subset", font, f"--unicodes={unicodes}", f"--output-file={fresh}",
         "--layout-features=*", "--no-hinting", "--desubroutinize"],
        check=True,
    )
    # An unchanged font keeps its file (and its time), so the page is not
    # packed again for nothing.
    if target.exists() and target.read_bytes() == fresh.read_bytes():
        fresh.unlink()
    else:
        fresh.replace(target)
