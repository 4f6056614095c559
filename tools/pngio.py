"""PNG files as the generators write them: 8-bit RGBA, every scanline unfiltered. Standard library
only. The checks compare decoded pixels, not bytes, since another zlib may pack the same picture
differently."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def encode_rgba(width, height, scanlines):
    """A PNG of `scanlines`: each row a 0 (no filter) byte, then width RGBA pixels."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(scanlines), 9))
            + chunk(b"IEND", b""))


def decode_rgba(data):
    """(width, height, scanlines) of a PNG as encode_rgba writes them; None for anything else."""
    picture = decode(data)
    if picture is None or picture[2] != 4:
        return None
    return picture[0], picture[1], picture[3]


# Colour types by channel count: grey, grey + alpha, RGB, RGBA.
COLOUR_TYPES = {1: 0, 2: 4, 3: 2, 4: 6}


def encode(width, height, channels, scanlines):
    """A PNG of `scanlines` with 1 (grey), 2 (grey + alpha), 3 (RGB) or 4 (RGBA) 8-bit channels:
    each row its filter byte, then width pixels filtered by it. The caller filters, so a generator
    with numpy can pick a filter that packs its pictures well."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, COLOUR_TYPES[channels], 0, 0, 0)
    return (SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(scanlines), 9))
            + chunk(b"IEND", b""))


def decode(data):
    """(width, height, channels, scanlines) of an 8-bit, non-interlaced PNG of any colour type but
    a palette, the scanlines still filtered (each row its filter byte first); None for anything
    else."""
    if not data.startswith(SIGNATURE):
        return None
    at, header, idat = 8, None, b""
    while at + 8 <= len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = {v: k for k, v in COLOUR_TYPES.items()}
    if header is None or header[2] != 8 or header[3] not in channels or header[4:] != (0, 0, 0):
        return None
    try:
        raw = zlib.decompress(idat)
    except zlib.error:
        return None
    width, height, count = header[0], header[1], channels[header[3]]
    if len(raw) != height * (1 + width * count):
        return None
    return width, height, count, raw
