#!/usr/bin/env python3
"""Regenerates the constant fold tables in source/qzmuv/stringUtilities.cpp.

str.casefold() is the Unicode full case folding (the C and F entries). Each table holds the first
and last code unit of its range, then a fixed number of units per code unit, zero-padded. The
script rewrites the text between the two marker lines in place; the build never runs it.
"""

import pathlib
import sys

# Name, first unit, last unit, units per code unit.
RANGES = [
    ("kFoldLatin", 0x0041, 0x0232, 2),
    ("kFoldLatinExtendedAdditional", 0x1E00, 0x1E9B, 2),
    ("kFoldRomanNumerals", 0x2160, 0x216F, 1),
    ("kFoldCircledLetters", 0x24B6, 0x24CF, 1),
    ("kFoldLigatures", 0xFB00, 0xFB06, 3),
    ("kFoldFullWidth", 0xFF21, 0xFF3A, 1),
]

BEGIN = "// BEGIN generated fold tables (scripts/generateFoldTables.py)"
END = "// END generated fold tables"
PER_LINE = 8


def fold_units(code):
    folded = chr(code).casefold()
    units = []
    for ch in folded:
        value = ord(ch)
        if value > 0xFFFF:
            sys.exit(f"U+{code:04X} folds outside the basic plane")
        units.append(value)
    return units


def table(name, first, last, width):
    values = [first, last]
    for code in range(first, last + 1):
        units = fold_units(code)
        if len(units) > width:
            sys.exit(f"U+{code:04X} folds to {len(units)} units, the table {name} holds {width}")
        values.extend(units + [0] * (width - len(units)))
    lines = [f"constexpr char16_t {name}[] = {{"]
    # First and last on their own line, then one line per code unit group.
    lines.append(f"    0x{first:04X}, 0x{last:04X},")
    body = values[2:]
    step = PER_LINE - PER_LINE % width if width <= PER_LINE else width
    for i in range(0, len(body), step):
        chunk = ", ".join(f"0x{v:04X}" for v in body[i : i + step])
        lines.append(f"    {chunk},")
    lines.append("};")
    return "\n".join(lines)


def main():
    path = pathlib.Path(__file__).resolve().parent.parent / "source" / "qzmuv" / "stringUtilities.cpp"
    text = path.read_text()
    start = text.index(BEGIN) + len(BEGIN)
    stop = text.index(END)
    generated = "\n".join(table(*r) for r in RANGES)
    path.write_text(text[:start] + "\n" + generated + "\n" + text[stop:])


if __name__ == "__main__":
    main()
