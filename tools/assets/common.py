"""What the asset generators share: where content lives, PNG pictures as numpy arrays, and writing
or checking a generator's files.

A generator hands every file it makes to an `Outputs`: in writing mode the file is written, in
checking mode it is compared with the checked-in one (pictures by decoded pixels, anything else
by bytes) and `finish` names each file that differs. Python's standard library and numpy only.
"""

import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.dirname(HERE)
ROOT = os.path.dirname(TOOLS)
CONTENT = os.path.join(ROOT, "content")
sys.path.insert(0, TOOLS)
import pngio  # noqa: E402  (tools/pngio.py)

# Pictures may differ by this much per channel from the checked-in ones: another CPU or libm may
# round a sine or an FFT in the last bit, which can tip an 8-bit value by one. A change to a
# generator moves far more than that.
PIXEL_TOLERANCE = 1


def to_u8(values):
    """0..1 floats as 8-bit values, rounded, clamped."""
    return np.floor(np.clip(values, 0.0, 1.0) * 255.0 + 0.5).astype(np.uint8)


def _channels_last(pixels):
    return pixels[:, :, None] if pixels.ndim == 2 else pixels


def png_bytes(pixels):
    """A PNG of an (H, W) grey or (H, W, C) uint8 array, C 1..4. Every row takes the "up" filter
    (its difference from the row above), which packs smooth noise far better than none and is
    undone with one cumulative sum."""
    p = _channels_last(np.ascontiguousarray(pixels, dtype=np.uint8))
    h, w, c = p.shape
    up = p.copy()
    up[1:] = p[1:] - p[:-1]  # uint8 arithmetic wraps, as the filter wants
    rows = np.empty((h, 1 + w * c), np.uint8)
    rows[:, 0] = 2
    rows[:, 1:] = up.reshape(h, w * c)
    return pngio.encode(w, h, c, rows.tobytes())


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def png_pixels(data):
    """The (H, W, C) uint8 pixels of an 8-bit PNG, whatever filters its rows use; None when it is
    not one or its rows are damaged."""
    decoded = pngio.decode(data)
    if decoded is None:
        return None
    w, h, c, raw = decoded
    rows = np.frombuffer(raw, np.uint8).reshape(h, 1 + w * c)
    kinds = rows[:, 0]
    body = rows[:, 1:].astype(np.int64)
    if np.all(kinds == 2):
        return (np.cumsum(body, axis=0) % 256).astype(np.uint8).reshape(h, w, c)
    if np.all(kinds == 0):
        return body.astype(np.uint8).reshape(h, w, c)
    out = np.zeros((h, w * c), np.int64)
    prev = np.zeros(w * c, np.int64)
    for y in range(h):
        kind, line = int(kinds[y]), body[y]
        if kind == 0:
            cur = line
        elif kind == 1:
            cur = np.cumsum(line.reshape(w, c), axis=0).reshape(-1) % 256
        elif kind == 2:
            cur = (line + prev) % 256
        elif kind in (3, 4):
            cur = np.zeros(w * c, np.int64)
            for i in range(w * c):
                a = int(cur[i - c]) if i >= c else 0
                b, ul = int(prev[i]), (int(prev[i - c]) if i >= c else 0)
                guess = (a + b) // 2 if kind == 3 else _paeth(a, b, ul)
                cur[i] = (int(line[i]) + guess) % 256
        else:
            return None
        out[y] = prev = cur
    return out.astype(np.uint8).reshape(h, w, c)


class Outputs:
    """The files one generator makes: written, or compared with the checked-in ones."""

    def __init__(self, tool, check):
        self.tool, self.check, self.stale = tool, check, []

    def _read(self, path):
        try:
            with open(path, "rb") as f:
                return f.read()
        except OSError:
            return None

    def _write(self, path, data):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def picture(self, path, pixels):
        """A PNG of `pixels` ((H, W) grey or (H, W, C) uint8)."""
        if not self.check:
            return self._write(path, png_bytes(pixels))
        want = _channels_last(np.asarray(pixels, np.uint8))
        data = self._read(path)
        if data is None:
            return self.stale.append((path, "is missing"))
        found = png_pixels(data)
        if found is None:
            self.stale.append((path, "is not a PNG this tool can read"))
        elif found.shape != want.shape:
            (fh, fw, fc), (wh, ww, wc) = found.shape, want.shape
            self.stale.append((path, "is %dx%d with %d channels, the generator makes %dx%d with %d"
                               % (fw, fh, fc, ww, wh, wc)))
        elif np.max(np.abs(found.astype(np.int16) - want.astype(np.int16))) > PIXEL_TOLERANCE:
            self.stale.append((path, "shows other pixels than the generator paints"))

    def data(self, path, data):
        """A file compared byte for byte (JSON, models)."""
        if isinstance(data, str):
            data = data.encode("utf-8")
        if not self.check:
            return self._write(path, data)
        found = self._read(path)
        if found is None:
            self.stale.append((path, "is missing"))
        elif found != data:
            self.stale.append((path, "differs from what the generator writes"))

    def finish(self):
        """The exit status: 1 when checking found a file that differs from what would be written."""
        for path, problem in self.stale:
            inside = os.path.abspath(path).startswith(ROOT + os.sep)
            shown = os.path.relpath(path, ROOT) if inside else path
            sys.stderr.write("%s: %s %s (run the generator to rewrite it)\n" % (self.tool, shown, problem))
        return 1 if self.stale else 0
