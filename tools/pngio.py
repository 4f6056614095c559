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
    if header is None or header[2:] != (8, 6, 0, 0, 0):
        return None
    try:
        return header[0], header[1], zlib.decompress(idat)
    except zlib.error:
        return None
