#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The shape of what a measurement writes, read back by common readers:

  check_report.py json <json file> <table file> <channels>
      the JSON parses; it has the format, the sequence's length, the
      latency, and every test with its entries, each a channel (or a pair
      for crosstalk) whose figures are numbers or null and whose curves are
      columns of one length; its summary is the table's last line.
  check_report.py png <file> <width> <height>
  check_report.py svg <file> <width> <height>
      a picture of that size (PNG by its header, SVG by its root element).
  check_report.py response <file>
      a comment line that starts with '*', then lines of three numbers,
      frequency rising, within 20 Hz to 20 kHz.
"""
import json
import math
import struct
import sys
import xml.etree.ElementTree

TESTS = ["level", "response", "noise", "thd", "imd", "crosstalk", "jitter"]


def check_json(path, table, channels):
    with open(path) as file:
        report = json.load(file)
    assert report["format"]["channels"] == channels, report["format"]
    assert report["sequence_seconds"] > 20, report["sequence_seconds"]
    assert "latency_ms" in report
    assert list(report["tests"]) == TESTS, list(report["tests"])
    for name, test in report["tests"].items():
        assert test["title"] and test["method"], name
        entries = test["entries"]
        channel_entries = [e for e in entries if "channel" in e]
        if name == "crosstalk":
            assert len(entries) == channels * (channels - 1), (name, len(entries))
            assert all(e["from"] != e["to"] for e in entries)
        else:
            assert [e["channel"] for e in channel_entries] == list(range(1, channels + 1)), name
        for entry in entries:
            for key, value in entry.items():
                if key == "curves":
                    for curve_name, curve in value.items():
                        lengths = {len(column) for column in curve.values()}
                        assert len(lengths) == 1 and lengths != {0}, (name, curve_name, lengths)
                else:
                    assert value is None or isinstance(value, (int, float)), (name, key, value)
                    assert value is None or math.isfinite(value), (name, key, value)
    with open(table) as file:
        last = file.read().splitlines()[-1]
    assert report["summary"] == last and last.startswith("measured: "), (report["summary"], last)


def check_png(path, width, height):
    with open(path, "rb") as file:
        head = file.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", path
    assert struct.unpack(">II", head[16:24]) == (width, height), struct.unpack(">II", head[16:24])


def check_svg(path, width, height):
    root = xml.etree.ElementTree.parse(path).getroot()
    assert root.tag.endswith("svg"), root.tag
    size = tuple(float(root.get(a).rstrip("ptx")) for a in ("width", "height"))
    assert size == (width, height), size


def check_response(path):
    with open(path) as file:
        lines = file.read().splitlines()
    assert lines[0].startswith("*"), lines[0]
    rows = [[float(field) for field in line.split()] for line in lines[1:]]
    assert len(rows) > 100 and all(len(row) == 3 for row in rows), len(rows)
    frequencies = [row[0] for row in rows]
    assert frequencies == sorted(set(frequencies)), "frequencies do not rise"
    assert 19 <= frequencies[0] and frequencies[-1] <= 20001, (frequencies[0], frequencies[-1])


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "json":
        check_json(path, sys.argv[3], int(sys.argv[4]))
    elif kind in ("png", "svg"):
        (check_png if kind == "png" else check_svg)(path, int(sys.argv[3]), int(sys.argv[4]))
    else:
        check_response(path)


main()
