#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Whether one finding of a check's answer (a line before the last) matches a
regular expression and gives each of the figures: a number within the
tolerance of each (of either sign, with "abs"; a figure in Hz is also
found written in kHz, with "Hz").

    finding_figures.py <answer file> <regular expression> [<value>:<tolerance>[:Hz|:abs]]...

Exit status 0 when a line does; 1, with the findings on stderr, when none.
"""
import re
import sys

NUMBER = re.compile(r"[-+]?\d+(?:\.\d+)?")


def gives(line, value, tolerance, unit):
    for match in NUMBER.finditer(line):
        number = float(match.group())
        if unit == "Hz" and line[match.end():].lstrip().startswith("kHz"):
            number *= 1000
        if unit == "abs":
            number = abs(number)
        if abs(number - value) <= tolerance:
            return True
    return False


def main():
    path, pattern, *figures = sys.argv[1:]
    with open(path) as answer:
        findings = answer.read().splitlines()[:-1]
    wanted = []
    for figure in figures:
        value, tolerance, *unit = figure.split(":")
        wanted.append((float(value), float(tolerance), unit[0] if unit else ""))
    for line in findings:
        if re.search(pattern, line) and all(gives(line, *figure) for figure in wanted):
            return 0
    print(f"no finding /{pattern}/ with {' '.join(figures)} in:", *findings, sep="\n  ",
          file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
