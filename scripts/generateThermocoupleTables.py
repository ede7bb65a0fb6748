#!/usr/bin/env python3
"""Regenerates the thermocouple polynomial sets in includes/qzflav/thermocoupleConvert.cpp.

Reads data/its90-thermocouple-coefficients.txt (degrees Celsius and millivolts, as published) and
writes the sets in microvolts: a forward coefficient times 1000, the i-th inverse coefficient
divided by 1000^i, done on the decimal digits so no rounding creeps in before the compiler's. A
forward set's bounds are the upper ends of its sub-ranges but the last; an inverse set's bounds are
the upper ends of its functions' voltage ranges but the last, which are also the switch points
where the published ranges overlap. The script rewrites the text between the two marker lines in
place; the build never runs it. With --check it only reports whether the file is up to date.
"""

import decimal
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "data" / "its90-thermocouple-coefficients.txt"
TARGET = ROOT / "includes" / "qzflav" / "thermocoupleConvert.cpp"

BEGIN = "// BEGIN generated polynomial sets (scripts/generateThermocoupleTables.py)"
END = "// END generated polynomial sets"

TYPES = "BEJKNRST"
MAX_BOUNDS = 3
MAX_COEFFICIENTS = 15

FORWARD = re.compile(r"^forward (\S+) (\S+) degC, (\d+) coefficients$")
INVERSE = re.compile(r"^inverse (\S+) (\S+) mV \((\S+) to (\S+) degC, error (\S+) to (\S+) degC\), (\d+) coefficients$")
CONSTANT = re.compile(r"^(a[0-2]) = (\S+)$")


def parse():
    types = {}
    current = None
    pending = None  # (list to fill, count)
    for raw in DATA.read_text().splitlines():
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if pending and len(pending[0]) < pending[1]:
            pending[0].append(line)
            continue
        if line.startswith("type "):
            current = {"forward": [], "inverse": [], "exponential": {}}
            types[line.split()[1]] = current
            continue
        m = FORWARD.match(line)
        if m:
            coefficients = []
            current["forward"].append({"low": m[1], "high": m[2], "coefficients": coefficients})
            pending = (coefficients, int(m[3]))
            continue
        m = INVERSE.match(line)
        if m:
            coefficients = []
            current["inverse"].append({"low": m[1], "high": m[2], "coefficients": coefficients})
            pending = (coefficients, int(m[7]))
            continue
        if line.startswith("exponential"):
            continue
        m = CONSTANT.match(line)
        if m:
            current["exponential"][m[1]] = m[2]
            continue
        sys.exit(f"unexpected line: {raw}")
    if sorted(types) != sorted(TYPES):
        sys.exit(f"types found: {sorted(types)}")
    return types


def shifted(text, power):
    """The published number times 10^power, keeping its digits."""
    mantissa, exponent = text.upper().split("E")
    if decimal.Decimal(mantissa) == 0:
        return "0.0"
    return f"{mantissa}e{int(exponent) + power:+03d}"


def plain(value):
    """A bound as a short decimal literal."""
    d = decimal.Decimal(value).normalize()
    text = format(d, "f")
    return text if "." in text else text + ".0"


def polynomial_set(name, ranges, bound_of, coefficient_power):
    bounds = [bound_of(r["high"]) for r in ranges[:-1]]
    if len(bounds) > MAX_BOUNDS:
        sys.exit(f"{name}: {len(bounds)} bounds")
    lines = [f"constexpr tPolynomialSet {name} = {{", f"    {len(bounds)},",
             "    {" + ", ".join(bounds) + "},", "    {"]
    for r in ranges:
        count = len(r["coefficients"])
        if count > MAX_COEFFICIENTS:
            sys.exit(f"{name}: {count} coefficients")
        lines.append(f"        {{{count},")
        lines.append("         {")
        for i, c in enumerate(r["coefficients"]):
            lines.append(f"             {shifted(c, coefficient_power(i))},")
        lines.append("         }},")
    lines += ["    },", "};"]
    return lines


def generate(types):
    out = [BEGIN, "// clang-format off"]
    for t in TYPES:
        data = types[t]
        out.append(f"// Type {t}.")
        out += polynomial_set(f"kForward{t}", data["forward"], plain, lambda i: 3)
        out += polynomial_set(f"kInverse{t}", data["inverse"],
                              lambda mv: plain(decimal.Decimal(mv) * 1000), lambda i: -3 * i)
    k = types["K"]["exponential"]
    out.append("// Type K's exponential term above 0 degC: a0 in microvolts, a1 per degC squared, a2 in degC.")
    out.append(f"constexpr double kTypeKA0 = {shifted(k['a0'], 3)};")
    out.append(f"constexpr double kTypeKA1 = {shifted(k['a1'], 0)};")
    out.append(f"constexpr double kTypeKA2 = {shifted(k['a2'], 0)};")
    out.append("// clang-format on")
    out.append(END)
    return out


def main():
    check = "--check" in sys.argv[1:]
    text = TARGET.read_text()
    lines = text.split("\n")
    try:
        first = lines.index(BEGIN)
        last = lines.index(END)
    except ValueError:
        sys.exit(f"markers not found in {TARGET}")
    fresh = "\n".join(lines[:first] + generate(parse()) + lines[last + 1:])
    if check:
        if fresh != text:
            sys.exit(f"{TARGET.relative_to(ROOT)} is out of date")
        return
    TARGET.write_text(fresh)


if __name__ == "__main__":
    main()
