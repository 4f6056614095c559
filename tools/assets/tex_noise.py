"""Periodic noise and height-field tools the surface painters are made of.

Everything here wraps around the picture's edges, so a texture made of it tiles without a seam:
the random numbers come from an integer hash of wrapped lattice coordinates (the same on every
machine and numpy version), the smooth noise is white noise filtered in the frequency domain
(periodic by construction), and the normal maps take their slopes with wrap-around differences.
Arrays are (rows, columns) = (y, x), row 0 at the top of the picture.
"""

import numpy as np


def hash_u32(*keys):
    """A well-mixed 32-bit hash of integer arrays (broadcast together)."""
    arrays = [np.atleast_1d(np.asarray(k)).astype(np.uint32) for k in keys]
    h = np.full(np.broadcast_shapes(*(a.shape for a in arrays)), 0x9E3779B9, np.uint32)
    for k in arrays:
        h = h ^ (k + np.uint32(0x7F4A7C15))
        h = h ^ (h >> np.uint32(16))
        h = h * np.uint32(0x7FEB352D)
        h = h ^ (h >> np.uint32(15))
        h = h * np.uint32(0x846CA68B)
        h = h ^ (h >> np.uint32(16))
    return h if any(np.ndim(k) for k in keys) else h[0]


def rand01(*keys):
    """Uniform 0..1 floats from integer keys."""
    return hash_u32(*keys).astype(np.float64) / 4294967296.0


def white(h, w, seed):
    ys, xs = np.mgrid[0:h, 0:w]
    return rand01(seed, ys, xs) - 0.5


def spectral(h, w, seed, lo=1.0, hi=None, beta=1.0, stretch=(1.0, 1.0)):
    """Zero-mean, unit-deviation noise whose detail lies between `lo` and `hi` cycles across the
    picture, amplitude falling as frequency^-beta (beta 1 is cloudy, 0 is grainy). `stretch`
    (x, y) > 1 squeezes the spectrum along that axis, so the features grow long along it: (8, 1)
    gives streaks lying along x."""
    hi = hi if hi is not None else max(h, w) / 2
    fy = np.fft.fftfreq(h) * h
    fx = np.fft.rfftfreq(w) * w
    r = np.sqrt((fx[None, :] * stretch[0]) ** 2 + (fy[:, None] * stretch[1]) ** 2)
    rise = np.clip((r - lo * 0.5) / (lo * 0.5 + 1e-9), 0, 1)
    band = rise * np.clip((hi * 1.25 - r) / (hi * 0.25 + 1e-9), 0, 1)
    amp = band / np.maximum(r, 1.0) ** beta
    n = np.fft.irfft2(np.fft.rfft2(white(h, w, seed)) * amp, s=(h, w))
    n -= n.mean()
    sd = n.std()
    return n / sd if sd > 0 else n


def coords(h, w):
    """Pixel-centre coordinates (x, y) in pixels."""
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
    return xs + 0.5, ys + 0.5


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def grid(h, w, cols, rows, offset_rows=0.0):
    """A wall of `cols` x `rows` equal cells (tiles, slabs, bricks) filling the picture exactly.
    Every other row shifts by `offset_rows` of a cell (0.5 for running bond). Returns the cell's
    column and row (wrapped), the position inside it (0..1) and the distance in pixels to its
    nearest edge."""
    x, y = coords(h, w)
    cw, ch = w / cols, h / rows
    row = np.floor(y / ch)
    shift = (row % 2) * offset_rows * cw
    u = (x + shift) / cw
    col = np.floor(u)
    fu, fv = u - col, y / ch - row
    edge = np.minimum(np.minimum(fu, 1 - fu) * cw, np.minimum(fv, 1 - fv) * ch)
    return col.astype(np.int64) % cols, row.astype(np.int64) % rows, fu, fv, edge


def cell_ids(col, row, cols):
    return row * cols + col


def spots(h, w, cells, seed, density=1.0):
    """Scattered points, at most one per cell of a `cells` x `cells` lattice, a share `density` of
    cells holding one. Returns, per pixel, the distance in pixels to the nearest point and that
    point's id (0..cells^2-1; -1 where none is near)."""
    x, y = coords(h, w)
    cw, ch = w / cells, h / cells
    cx, cy = np.floor(x / cw).astype(np.int64), np.floor(y / ch).astype(np.int64)
    best = np.full((h, w), np.inf)
    ident = np.full((h, w), -1, np.int64)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            nx, ny = cx + dx, cy + dy
            wx, wy = nx % cells, ny % cells
            present = rand01(seed, wy, wx, 3) < density
            px = (nx + rand01(seed, wy, wx, 1)) * cw
            py = (ny + rand01(seed, wy, wx, 2)) * ch
            d = np.hypot(x - px, y - py)
            d = np.where(present, d, np.inf)
            closer = d < best
            best = np.where(closer, d, best)
            ident = np.where(closer, wy * cells + wx, ident)
    return best, ident


def normal_map(height, metres_per_pixel, strength=1.0):
    """A tangent-space normal map (0..1 RGB, green up the picture as OpenGL's convention has it)
    of a height field in metres, its slopes taken with a wrap-around Sobel filter."""
    hgt = height * strength
    def at(dy, dx):
        return np.roll(np.roll(hgt, -dy, axis=0), -dx, axis=1)
    span = 8 * metres_per_pixel
    gx = ((at(-1, 1) + 2 * at(0, 1) + at(1, 1)) - (at(-1, -1) + 2 * at(0, -1) + at(1, -1))) / span
    gy = ((at(1, -1) + 2 * at(1, 0) + at(1, 1)) - (at(-1, -1) + 2 * at(-1, 0) + at(-1, 1))) / span
    # Height rising down the picture tilts the surface to face up it: +green.
    n = np.stack([-gx, gy, np.ones_like(gx)], axis=-1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    return n * 0.5 + 0.5


def blur(values, radius):
    """A periodic Gaussian blur of `radius` pixels (sigma), channels last or none."""
    h, w = values.shape[:2]
    fy = np.fft.fftfreq(h)[:, None]
    fx = np.fft.fftfreq(w)[None, :]
    k = np.exp(-2 * (np.pi * radius) ** 2 * (fx * fx + fy * fy))
    if values.ndim == 2:
        return np.real(np.fft.ifft2(np.fft.fft2(values) * k))
    return np.stack([blur(values[..., i], radius) for i in range(values.shape[2])], axis=-1)


def srgb(*rgb):
    """An sRGB colour given as 0..255 values, as a 0..1 array."""
    return np.array(rgb, np.float64) / 255.0


def mix(a, b, t):
    """Per-pixel blend of colours (or arrays) a and b by t."""
    a, b, t = (np.asarray(v, np.float64) for v in (a, b, t))
    if t.ndim == 2 and (a.ndim in (1, 3) or b.ndim in (1, 3)):
        t = t[..., None]
    return a + (b - a) * t


def shade(colour, factor):
    """A colour (or picture) scaled per pixel by `factor`."""
    f = np.asarray(factor, np.float64)
    return colour * (f[..., None] if f.ndim else f)


def line_distance(field):
    """Distance in pixels to the field's zero lines, estimated from its value and slope: thin
    veins and cracks of an even width wherever the field crosses zero."""
    gx = (np.roll(field, -1, axis=1) - np.roll(field, 1, axis=1)) * 0.5
    gy = (np.roll(field, -1, axis=0) - np.roll(field, 1, axis=0)) * 0.5
    return np.abs(field) / (np.hypot(gx, gy) + 1e-9)
