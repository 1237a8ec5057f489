#!/usr/bin/env python3
"""The content of a report, a printed join or a relation build, in one canonical text, so that
the outputs of lister and of the peer programs can be compared whatever their layout.

usage: content.py report FILE       region report, lister's printer file or a peer's text
       content.py join FILE         every order with its customer, either layout
       content.py pairs FILE        a relation index (NAME.CTR) or a peer's 16-bit pairs
       content.py pairs-of DATADIR  the pairs the relation build must give, from the data files

Prints one line per detail row and per total, in output order; exits 1 on a line it does not
recognise, so that a changed layout cannot pass as equal content.
"""
import re
import struct
import sys

NUMBER = r"(-?[\d,]*\d\.\d\d)"
REPORT = {
    # lister's list report: columns of the field lengths, a blank between them
    r"^(\d{6}) (.{25}) (.{15}) (..) +" + NUMBER + r" *$": "row",
    r"^TOTAL=>REGION(..) = +" + NUMBER + r" *$": "total",
    r"^GRAND TOTAL: += +" + NUMBER + r" *$": "grand",
    r"^ *(\d+) +RECORDS PROCESSED *$": "count",
    # the peers
    r"^(\d{6})  (.{25})  (.{15})  (..)  +" + NUMBER + r"$": "row",
    r"^\*\* TOTAL REGION (..) \(\d+ records\) +" + NUMBER + r"$": "total",
    r"^\*\*\* GRAND TOTAL \((\d+) records\) +" + NUMBER + r"$": "count grand",
}
JOIN = {
    r"^(\d{6}) (.{25}) (..) (\d{6}) +" + NUMBER + r" (\S{10}) *$": "row",
    r"^GRAND TOTAL: += +" + NUMBER + r" *$": "grand",
    r"^ *(\d+) +RECORDS PROCESSED *$": "count",
    r"^(..)  (\d{6})  (.{25})  (\d{6})  +" + NUMBER + r"  (.{10})$": "peer row",
    r"^\*\*\* GRAND TOTAL (\d+) ORDERS  AMOUNT " + NUMBER + r"$": "count grand",
}
# lister's page furniture: the date line, blank lines, rules
IGNORED = re.compile(r"^(\d\d-\d\d-\d{4} *| *|=+|-+)$")


def money(text):
    return text.replace(",", "")


def lines_of(path):
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    for line in text.replace("\f", "\n").split("\n"):
        yield line.rstrip("\r")


def canonical(path, patterns, row):
    out = []
    compiled = [(re.compile(p), kind) for p, kind in patterns.items()]
    for n, line in enumerate(lines_of(path), 1):
        for pattern, kind in compiled:
            m = pattern.match(line)
            if not m:
                continue
            g = [x.rstrip() for x in m.groups()]
            if kind.endswith("row"):
                out.append("row " + row(kind, g))
            elif kind == "total":
                out.append("total %s %s" % (g[0], money(g[1])))
            elif kind == "grand":
                out.append("grand " + money(g[0]))
            elif kind == "count":
                out.append("count " + g[0])
            else:  # a peer's grand total line carries the count
                out.append("grand " + money(g[1]))
                out.append("count " + g[0])
            break
        else:
            if not IGNORED.match(line):
                sys.exit("%s:%d: not a line of this output: %r" % (path, n, line))
    return out


def report_row(kind, g):
    custno, name, city, region, balance = g
    return "|".join([custno, name, city, region, money(balance)])


def join_row(kind, g):
    if kind == "row":
        custno, name, region, orderno, amount, date = g
    else:
        region, custno, name, orderno, amount, date = g
    return "|".join([region, custno, name, orderno, money(amount), date])


def pairs(path):
    with open(path, "rb") as f:
        data = f.read()
    if path.upper().endswith(".CTR"):
        files, per_group, groups, _, count, lines = struct.unpack_from("<6h", data)
        record = 2 * 128
        per_record = per_group * groups
        out = []
        for t in range(count):
            at = (lines + t // per_record) * record + (t % per_record) * 2 * files
            out.append(struct.unpack_from("<%dh" % files, data, at))
    else:
        out = [struct.unpack_from("<2h", data, i) for i in range(0, len(data), 4)]
    return ["%d %d" % tuple(p) for p in out]


def pairs_of(directory):
    with open(directory + "/CUSTOMER.DAT", "rb") as f:
        customers = f.read()
    with open(directory + "/ORDERS.DAT", "rb") as f:
        orders = f.read()
    by_key = sorted((customers[i:i + 6], i // 120 + 1) for i in range(0, len(customers), 120))
    of = {}
    for i in range(0, len(orders), 31):
        of.setdefault(orders[i + 6:i + 12], []).append((orders[i:i + 6], i // 31 + 1))
    return ["%d %d" % (c, o) for key, c in by_key for _, o in sorted(of.get(key, []))]


def main():
    what, path = sys.argv[1], sys.argv[2]
    if what == "report":
        out = canonical(path, REPORT, report_row)
    elif what == "join":
        out = canonical(path, JOIN, join_row)
    elif what == "pairs":
        out = pairs(path)
    elif what == "pairs-of":
        out = pairs_of(path)
    else:
        sys.exit(__doc__)
    sys.stdout.write("".join(line + "\n" for line in out))


if __name__ == "__main__":
    main()
