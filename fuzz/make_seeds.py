"""Writes a few well-formed inputs, and the words of each format, for the fuzzers to start from."""

import datetime
import pathlib
import re
import shutil
import struct
import sys

import dbf

SOURCE = pathlib.Path(__file__).resolve().parent.parent
target = pathlib.Path(sys.argv[1])


def folder(parser):
    (target / parser).mkdir(parents=True, exist_ok=True)
    return target / parser


def write_words(parser, pattern, prefix=""):
    texts = (path.read_text() for path in SOURCE.glob(pattern))
    words = {word for text in texts for word in re.findall(r'"([\w.<>=#$!]+)"', text, re.ASCII)}
    (target / f"{parser}.dict").write_text("".join(f'"{prefix}{word}"\n' for word in sorted(words)))


for template in SOURCE.glob("standin/sample/*.rtf"):
    shutil.copy(template, folder("rtf"))
write_words("rtf", "src/platform/richtext/rtf_*", prefix="\\\\")

(folder("condition") / "seed").write_text('(number >= 1.5 AND NOT flag) OR text = "GAS"')
write_words("condition", "src/maintenance/condition.cpp")

for kind, memo in (("vfp", ".fpt"), ("db3", ".dbt")):
    path = target / f"{kind}.dbf"
    more = "; stamp T NULL; id I" if kind == "vfp" else ""
    with dbf.Table(str(path), "name C(8); rate N(6,2); day D; done L; note M" + more, dbf_type=kind) as table:
        table.append({"name": "gas", "rate": 4.25, "day": datetime.date(2026, 3, 9), "done": True, "note": "x"})
    (folder("free_table") / kind).write_bytes(path.read_bytes() + b"MEMOFILE" + path.with_suffix(memo).read_bytes())
write_words("free_table", "fuzz/free_table.cpp")


def metafile(records):
    body = b"".join(struct.pack(f"<IH{len(words)}H", 3 + len(words), function, *words) for function, words in records)
    words = (18 + len(body)) // 2
    return struct.pack("<9H", 1, 9, 0x300, words & 0xFFFF, words >> 16, 3, 8, 0, 0) + body


(folder("metafile") / "squares").write_bytes(
    metafile(
        [(0x020B, (0, 0)), (0x020C, (100, 100)), (0x02FC, (0, 255, 0, 0)), (0x012D, (0,)),
         (0x041B, (100, 50, 0, 0)), (0x0000, ())]
    )
)
marks = [b"\xd7\xcd\xc6\x9a", b"\xff\xff\xff\xff", b"\x00\x80"] + [
    struct.pack("<H", code) for code in (0x020B, 0x020C, 0x0000)
]
(target / "metafile.dict").write_text("".join('"' + "".join(f"\\x{byte:02x}" for byte in mark) + '"\n' for mark in marks))
