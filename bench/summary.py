#!/usr/bin/env python3
"""The tables of bench/compare.sh from its results folder.

usage: summary.py RESULTS SIZE...
"""
import json
import os
import re
import sys

TARGETS = [  # (group, size, what, goal ratio to rpt or pairs)
    ("report", 32767, "unattended report, 32,767 records", 1.0),
    ("report", 1000, "unattended report, 1,000 records", 1.2),
    ("join", 32767, "printed join (build + sorted report), 32,767", 1.0),
    ("build", 32767, "relation build alone, 32,767", 0.6),
]


def medians(results, group, n):
    with open("%s/%s_%d.json" % (results, group, n)) as f:
        return {r["command"]: r["median"] * 1000 for r in json.load(f)["results"]}


def cpu(results, group, n):
    """Mean user + system milliseconds: what a loaded machine's waiting does not inflate."""
    with open("%s/%s_%d.json" % (results, group, n)) as f:
        return {r["command"]: (r["user"] + r["system"]) * 1000 for r in json.load(f)["results"]}


FIRST_PAGE = [  # (line of sift_first_page, what)
    ("first page, every one", "first page of the sorted list on the screen, 32,767 (key script)"),
    ("first page on a terminal, every one", "first page as above, on a pseudo-terminal"),
]
FIRST_PAGE_GOAL_MS = 10.0


def first_page(results, n):
    """The median milliseconds of each first-page line of sift_first_page, by its opening."""
    path = "%s/first_page_%d.txt" % (results, n)
    if not os.path.exists(path):
        return {}
    out = {}
    with open(path) as f:
        for line in f:
            m = re.match(r"(.*) of \d+ tuples sorted: median ([\d.]+) ms", line)
            if m:
                out[m.group(1)] = float(m.group(2))
    return out


def peaks(results, n):
    out = {}
    with open("%s/mem_%d.tsv" % (results, n)) as f:
        for line in f:
            name, kb = line.split("\t")
            out[name] = int(kb)
    return out


def main():
    results, sizes = sys.argv[1], [int(n) for n in sys.argv[2:]]
    t = {(g, n): medians(results, g, n) for n in sizes for g in ("report", "join", "build")}
    m = {n: peaks(results, n) for n in sizes}

    print("## Targets (median wall time; cpu = mean user + system time)\n")
    print("| | lister | rpt (or pairs) | rpt_fast | sqlite3 | lister / rpt | goal | "
          "lister / rpt_fast | cpu lister / rpt |")
    print("|-|-------:|------:|---------:|--------:|------:|-----:|------:|------:|")
    for group, n, what, goal in TARGETS:
        if n not in sizes:
            continue
        r = t[(group, n)]
        c = cpu(results, group, n)
        peer = "rpt" if "rpt" in r else "pairs"
        base = r[peer]
        fast = r.get("rpt_fast")
        print("| %s | %.2f ms | %.2f ms | %s | %s | %.2fx | %.1fx | %s | %.2fx |" % (
            what, r["lister"], base, "%.2f ms" % fast if fast else "-",
            "%.2f ms" % r["sqlite3"] if "sqlite3" in r else "-", r["lister"] / base, goal,
            "%.2fx" % (r["lister"] / fast) if fast else "-", c["lister"] / c[peer]))
    pages = first_page(results, 32767) if 32767 in sizes else {}
    for opening, what in FIRST_PAGE:
        if opening in pages:
            print("| %s | %.2f ms | - | - | - | - | %g ms | - | - |" % (
                what, pages[opening], FIRST_PAGE_GOAL_MS))
    for group, n, what, goal in TARGETS:
        if n not in sizes or (group == "report" and n != max(sizes)):
            continue
        p = m[n]
        base = p.get(group + ":rpt", p.get(group + ":pairs"))
        print("| peak memory, %s %s | %d KB | %d KB | %s | %s | %.2fx | 1.2x | | |" % (
            group, "{:,}".format(n), p[group + ":lister"], base,
            "%d KB" % p[group + ":rpt_fast"] if group + ":rpt_fast" in p else "-",
            "%d KB" % p[group + ":sqlite3"] if group + ":sqlite3" in p else "-",
            p[group + ":lister"] / base))

    print("\n## Scale (median ms; ratio lister / rpt, build: lister / pairs)\n")
    print("| records | report lister | rpt | rpt_fast | sqlite3 | ratio | join lister | rpt | "
          "rpt_fast | sqlite3 | ratio | build lister | pairs | ratio |")
    print("|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|")
    for n in sizes:
        row = ["{:,}".format(n)]
        for group, peers in (("report", ("rpt", "rpt_fast", "sqlite3")),
                             ("join", ("rpt", "rpt_fast", "sqlite3")), ("build", ("pairs",))):
            r = t[(group, n)]
            row += ["%.2f" % r["lister"]] + ["%.2f" % r[p] for p in peers]
            row.append("%.2fx" % (r["lister"] / r[peers[0]]))
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
