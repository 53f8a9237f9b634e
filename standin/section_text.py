"""Turns the light markup of the sample tariffs into RTF and into plain text.

A line "# 1.2. Title" begins a section, and blank lines part its blocks. A block is a paragraph; an item such
as "(a) ..."; a centred line "^18 ..." of that size in points; or a table, whose lines start with "|" and
whose first line is its heading. **Bold** and _italics_ may stand anywhere.
"""

import re
from typing import NamedTuple

PREAMBLE = (
    r"{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}}"
    r"{\colortbl;\red226\green232\blue240;\red148\green163\blue184;}" "\n"
)
BORDERS = "".join(rf"\clbrdr{side}\brdrs\brdrw10\brdrcf2" for side in "tlbr")
TABLE_WIDTH = 9000
FIGURE_WIDTH = 1700


class Section(NamedTuple):
    number: str
    title: str
    rtf: bytes
    plain: str


def read_sections(markup):
    for heading, body in re.findall(r"^# (.*)\n((?:(?!# ).*\n)*)", markup, re.MULTILINE):
        number, title = (heading, heading) if heading == "Title Page" else heading.split(" ", 1)
        blocks = [_block(block) for block in body.strip().split("\n\n")]
        rtf = PREAMBLE + "\\par\n".join(rtf for rtf, _ in blocks).replace("\\row\n\\par", "\\row") + "}"
        plain = re.sub(r"\*\*|_", "", "\n".join(plain for _, plain in blocks))
        yield Section(number, title, rtf.encode("ascii"), plain)


def _run(text):
    text = re.sub(r"\*\*(.+?)\*\*", r"{\\b \1}", re.sub(r"_(.+?)_", r"{\\i \1}", text))
    return "".join(letter if letter.isascii() else rf"\u{ord(letter)}?" for letter in text)


def _block(block):
    if block.startswith("|"):
        return _table([[cell.strip() for cell in line.strip("|").split("|")] for line in block.splitlines()])
    text = " ".join(block.split())
    if centred := re.fullmatch(r"\^(\d+) (.*)", text):
        size = int(centred[1])
        return rf"\pard\plain\qc\sb{size * 30}\sa120\f0\fs{size * 2} {_run(centred[2])}", centred[2]
    if item := re.fullmatch(r"(\(\w+\)) (.*)", text):
        indent = r"\li1080\fi-540\tx1080"
        return rf"\pard\plain{indent}\sa120\f0\fs20 {item[1]}\tab {_run(item[2])}", f"{item[1]}\t{item[2]}"
    return rf"\pard\plain\sb100\sa100\f0\fs20 {_run(text)}", text


def _table(rows):
    rtf = ""
    for row in rows:
        is_heading = row is rows[0]
        shade = r"\clcbpat1" if is_heading else ""
        edges = (TABLE_WIDTH - FIGURE_WIDTH * after for after in reversed(range(len(row))))
        rtf += r"\trowd\trgaph80" + (r"\trhdr" if is_heading else "")
        rtf += "".join(rf"{BORDERS}{shade}\cellx{edge}" for edge in edges) + "\n"
        for column, cell in enumerate(row):
            style = (r"\qr" if column else r"\ql") + (r"\b" if is_heading else "")
            rtf += rf"\pard\plain\intbl\sb40\sa40{style}\f0\fs18 {_run(cell)}\cell"
        rtf += "\\row\n"
    return rtf, "\n".join(cell for row in rows for cell in row)
