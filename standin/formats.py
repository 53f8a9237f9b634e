"""The file formats that the standard library does not write."""

import os
import re
import struct
import zlib
from datetime import date


def tag_string(tags):
    return "".join(f"\r\n</{name}>{value}<{name}/>" for name, value in tags.items())


def tag_value(text, name):
    found = re.search(f"</{name}>(.*?)<{name}/>", text or "", re.IGNORECASE | re.DOTALL)
    return found[1] if found else ""


def encoded_status(company, tariff, status):
    """A tariff's status as it is stored: bound to the two ids."""
    return status + ((company * 7_919 + tariff * 613) % 19_997 + 1) * 100_003


def dbase_table(fields, rows):
    """A table in code page 1252. A field is a name, "C" (text) or "I" (integer), and a width."""
    descriptors = b""
    row_size = 1
    for name, kind, width in fields:
        descriptors += struct.pack("<11scIB15x", name.upper().encode(), kind.encode(), row_size, width)
        row_size += width
    descriptors += b"\r" + bytes(263)  # The blank is where a table would name its container.

    def cell(value, kind, width):
        if kind == "I":
            return struct.pack("<i", value)
        return value.encode("cp1252", "replace")[:width].ljust(width)

    today = date.today()
    changed = bytes([today.year - 1900, today.month, today.day])
    header = struct.pack("<B3sIHH17xB2x", 0x30, changed, len(rows), 32 + len(descriptors), row_size, 0x03)
    body = (b" " + b"".join(cell(row[name], kind, width) for name, kind, width in fields) for row in rows)
    return header + descriptors + b"".join(body) + b"\x1a"


def _traditional_cipher(password, plain):
    keys = [0x12345678, 0x23456789, 0x34567890]

    def crc_step(crc, byte):
        return zlib.crc32(bytes([byte]), crc ^ 0xFFFFFFFF) ^ 0xFFFFFFFF

    def absorb(byte):
        keys[0] = crc_step(keys[0], byte)
        keys[1] = ((keys[1] + (keys[0] & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        keys[2] = crc_step(keys[2], keys[1] >> 24)

    for byte in password.encode():
        absorb(byte)
    cipher = bytearray()
    for byte in plain:
        seed = keys[2] | 2
        cipher.append(byte ^ (seed * (seed ^ 1)) >> 8 & 0xFF)
        absorb(byte)
    return bytes(cipher)


def protected_zip(name, content, password):
    """A zip of one member in the traditional encryption."""
    crc = zlib.crc32(content)
    preamble = os.urandom(11) + bytes([crc >> 24])
    data = _traditional_cipher(password, preamble + zlib.compress(content, wbits=-15))
    today = date.today()
    day = (today.year - 1980) << 9 | today.month << 5 | today.day
    version, encrypted, deflated = 20, 1, 8
    sizes = len(data), len(content), len(name), 0
    facts = struct.pack("<5H3I2H", version, encrypted, deflated, 0, day, crc, *sizes)
    member = b"PK\3\4" + facts + name.encode() + data
    directory = b"PK\1\2" + struct.pack("<H", version) + facts + bytes(14) + name.encode()
    return member + directory + b"PK\5\6" + struct.pack("<4x2H2I2x", 1, 1, len(directory), len(member))
