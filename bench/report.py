"""Prints the benchmark table from hyperfine's JSON and GNU time's peak RSS,
and checks the targets: exit status 1 when one is missed."""

import json
import os
import statistics
import sys

TARGETS_MB = 8  # peak resident memory, MiB


def load(results, name):
    with open(os.path.join(results, name + ".json")) as f:
        runs = {r["command"]: r for r in json.load(f)["results"]}
    row = {}
    for command in ("cat", "full", "exports"):
        times = runs[command]["times"]
        row[command] = statistics.median(times)
        with open(os.path.join(results, f"{name}.{command}.rss")) as f:
            row[command + "_rss"] = max(int(line) for line in f if line.strip())
    return row


def main(inputs, results):
    names = sorted(n[:-4] for n in os.listdir(inputs) if n.endswith(".dll"))
    rows = {}
    for name in names:
        row = load(results, name)
        row["size"] = os.path.getsize(os.path.join(inputs, name + ".dll"))
        rows[name] = row

    print()
    print("median wall time in ms; ratio to cat on the same file; peak RSS in KiB")
    header = ("input", "bytes", "cat", "nelist", "x cat", "MB/s", "-EXPORTS", "x cat",
              "RSS cat", "RSS nelist", "RSS -EXP")
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join("---" for _ in header) + "|")
    for name in names:
        r = rows[name]
        print(f"| {name} | {r['size']} | {r['cat'] * 1e3:.2f} | {r['full'] * 1e3:.2f} | "
              f"{r['full'] / r['cat']:.2f} | {r['size'] / r['full'] / 1e6:.0f} | "
              f"{r['exports'] * 1e3:.2f} | {r['exports'] / r['cat']:.2f} | "
              f"{r['cat_rss']} | {r['full_rss']} | {r['exports_rss']} |")

    checks = []
    big, quarter, small = rows.get("relocs-40x8191"), rows.get("relocs-10x8191"), rows.get("small")
    if big:
        ratio = big["full"] / big["cat"]
        checks.append((f"full listing of relocs-40x8191 at most 10x cat: {ratio:.2f}x", ratio <= 10))
    if small:
        ratio = max(small["full"], small["exports"]) / small["cat"]
        checks.append((f"small file at most 1.2x cat: {ratio:.2f}x", ratio <= 1.2))
    if big and quarter:
        ratio = big["full"] / quarter["full"]
        checks.append((f"4x the records at most 4.4x the time: {ratio:.2f}x", ratio <= 4.4))
    peak = max(max(r["full_rss"], r["exports_rss"]) for r in rows.values())
    checks.append((f"peak RSS of nelist at most {TARGETS_MB} MiB: {peak} KiB", peak <= TARGETS_MB * 1024))

    print()
    for text, ok in checks:
        print(f"{'PASS' if ok else 'FAIL'}  {text}")
    return 0 if all(ok for _, ok in checks) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
