#!/usr/bin/env python3
"""Writes fixture.tlmo, the book-file fixture, from the record layout alone.

Kept apart from the C++ writer on purpose: the test compares that writer's bytes with
these. Run it only when the layout itself changes, and review the diff.
"""
import pathlib

RECORD = 252
FIELDS = {"A": (0, 11), "B": (11, 30), "C": (41, 20), "D": (61, 30),
          "E": (91, 20), "F": (111, 30), "G": (141, 11), "H": (152, 100)}


def record(**texts):
    data = bytearray(b" " * RECORD)
    for name, text in texts.items():
        offset, width = FIELDS[name]
        raw = text.encode("cp932")
        assert len(raw) <= width, (name, text)
        data[offset:offset + len(raw)] = raw
    return bytes(data)


accounts = [
    dict(B="資産", C="1500000", D="流動資産", F="", G="100", H="現金"),
    dict(B="資産", C="-2500.5", D="流動資産", F="", G="120", H=" 売掛金"),
    dict(B="資産", C="0.1234", D="固定資産", F="有形固定資産", G="210", H="備品"),
    dict(B="収益", C="0", D="売上高", F="", G="500", H="売上高"),
]
entries = [
    dict(A="2024/04/01", B="現金", C="1,200,000", D="売上高", E="1,200,000", F="店頭売上 4月分", G="20240401100"),
    dict(A="2024/04/02", B=" 売掛金", C="2,500", D="売上高", E="2,500", F="ABC商事", G="20240402120"),
    dict(A="2024/04/03", B="備品", C="0", D="現金", E="0", F="x", G="20240403210"),
]

records = [record(B="3月期末", E=str(len(accounts)), F="2024年度", G=str(len(entries)), H="株式会社テスト")]
records += [record() for _ in range(2, 11)]
records += [record(**a) for a in accounts]
records += [record() for _ in range(11 + len(accounts), 1001)]
records += [record(**e) for e in entries]

pathlib.Path(__file__).with_name("fixture.tlmo").write_bytes(b"".join(records))
