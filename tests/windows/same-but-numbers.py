#!/usr/bin/env python3
"""Exits 0 when two texts are the same but for their numbers, which must agree to TOLERANCE
(absolute, or relative for large ones); prints the first difference otherwise.
   same-but-numbers.py TOLERANCE A B
A number is a run of digits with a decimal point or comma and an optional exponent."""
import re
import sys

NUMBER = re.compile(r"-?[0-9]+[.,][0-9]+(?:[eE][-+]?[0-9]+)?")


def parts(text):
    return NUMBER.split(text), [float(n.replace(",", ".")) for n in NUMBER.findall(text)]


tolerance = float(sys.argv[1])
(a_text, a_numbers), (b_text, b_numbers) = (parts(open(f, encoding="utf-8").read()) for f in sys.argv[2:4])
if a_text != b_text:
    at = next(k for k, (x, y) in enumerate(zip(a_text + [None], b_text + [None])) if x != y)
    print(f"{sys.argv[2]} and {sys.argv[3]} differ in their text near number {at}")
    sys.exit(1)
for k, (x, y) in enumerate(zip(a_numbers, b_numbers)):
    if abs(x - y) > tolerance * max(1.0, abs(x)):
        print(f"{sys.argv[2]} and {sys.argv[3]}: number {k} is {x!r} and {y!r}")
        sys.exit(1)
