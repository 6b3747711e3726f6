"""Prints the benchmark table from hyperfine's JSON and GNU time's peak RSS,
and checks the targets: exit status 1 when one is missed."""

import json
import os
import statistics
import sys

TARGETS_MB = 8  # peak resident memory, MiB
BYTES_PER_IMPORT = 64  # nepeek's peak memory per distinct import
BYTES_PER_SHARED_RECORD = 64  # nepeek's output per record of a block segments share

# Rows with targets of their own, outside the 8 MiB one.
BOUNDED_ROWS = ("many-imports", "shared")
# The JSON objects are written at no less than this part of the rate, in
# bytes of output per second, of the text the same tool writes.
JSON_RATE_PART = 0.5


def load(results, name):
    with open(os.path.join(results, name + ".json")) as f:
        runs = {r["command"]: r for r in json.load(f)["results"]}
    row = {}
    for command, run in runs.items():
        row[command] = statistics.median(run["times"])
        with open(os.path.join(results, f"{name}.{command}.rss")) as f:
            row[command + "_rss"] = max(int(line) for line in f if line.strip())
    return row


def rows_in_order(results):
    with open(os.path.join(results, "rows")) as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def ms(row, command):
    return f"{row[command] * 1e3:.2f}" if command in row else "-"


def times_cat(row, command):
    return f"{row[command] / row['cat']:.2f}" if command in row else "-"


def rss(row, command):
    return str(row[command + "_rss"]) if command in row else "-"


def read_number(results, name):
    path = os.path.join(results, name)
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return int(f.read().strip())


def shared_records(file):
    """The records of the block the segments of a shared file point at."""
    return int(file.split("x")[1].split(".")[0])


def per_import(row, command, small, imports):
    """Peak memory beyond start-up, that of the small file's report, in
    bytes per distinct import."""
    return (row[command + "_rss"] - small["nepeek_rss"]) * 1024 / imports


def code_bytes(name):
    """The code of a relocation file: its segments of 65535 bytes each."""
    return int(name.split("-")[1].split("x")[0]) * 65535


def added_by_names(row):
    """What the import names file adds to the report, in units of `cat` of
    that file."""
    return (row["nepeek"] - row["plain"]) / row["cat"]


def json_table(results, row):
    """Prints the rates of output of the text and the JSON of each tool on
    the JSON row's file, and returns the checks of the JSON's rate and peak
    memory."""
    print()
    print(f"JSON on {row['file']}: bytes written to standard output, median wall time in ms,")
    print("MB/s of output, and peak RSS in KiB; the listing and the report beside the objects")
    header = ("tool", "output", "bytes", "ms", "MB/s", "RSS")
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join("---" for _ in header) + "|")
    rate = {}
    for tool, text, json_label in (("nelist", "full", "nelist-json"), ("nepeek", "nepeek", "nepeek-json")):
        for label, what in ((text, "listing" if tool == "nelist" else "report"), (json_label, "JSON")):
            written = read_number(results, f"json.{label}.out")
            rate[label] = written / row[label]
            print(f"| {tool} | {what} | {written} | {ms(row, label)} | {rate[label] / 1e6:.0f} | {rss(row, label)} |")
    checks = []
    for tool, text, json_label in (("nelist", "full", "nelist-json"), ("nepeek", "nepeek", "nepeek-json")):
        part = rate[json_label] / rate[text]
        checks.append((f"{tool} JSON of {row['file']} written at least {JSON_RATE_PART}x the text's rate: {part:.2f}x",
                       part >= JSON_RATE_PART))
        peak = row[json_label + "_rss"]
        checks.append((f"peak RSS of {tool} JSON at most {TARGETS_MB} MiB: {peak} KiB", peak <= TARGETS_MB * 1024))
    return checks


def main(inputs, results):
    order = rows_in_order(results)
    rows = {}
    for name, file in order:
        row = load(results, name)
        row["file"] = file
        row["size"] = os.path.getsize(os.path.join(inputs, file))
        rows[name] = row

    print()
    print("median wall time in ms; ratio to cat on the same file; peak RSS in KiB")
    print("nepeek: the report; -impmake on the exports files; on names-10000 the report of")
    print("imports-10000 read with @names-10000.imp, and its x cat is the time the names file")
    print("adds, over cat of that file")
    header = ("input", "bytes", "cat", "nelist", "x cat", "MB/s", "-EXPORTS", "x cat",
              "nepeek", "x cat", "RSS cat", "RSS nelist", "RSS -EXP", "RSS nepeek")
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join("---" for _ in header) + "|")
    for name, _ in order:
        if name == "json":
            continue
        r = rows[name]
        rate = f"{r['size'] / r['full'] / 1e6:.0f}" if "full" in r else "-"
        nepeek_ratio = f"+{added_by_names(r):.2f}" if "plain" in r else times_cat(r, "nepeek")
        print(f"| {name} | {r['size']} | {ms(r, 'cat')} | {ms(r, 'full')} | {times_cat(r, 'full')} | "
              f"{rate} | {ms(r, 'exports')} | {times_cat(r, 'exports')} | "
              f"{ms(r, 'nepeek')} | {nepeek_ratio} | "
              f"{rss(r, 'cat')} | {rss(r, 'full')} | {rss(r, 'exports')} | {rss(r, 'nepeek')} |")

    coded = [name for name, _ in order if "disasm" in rows[name]]
    if coded:
        print()
        print("-DISASSEMBLE: the listing with the begin disasm section of every code segment,")
        print("x nelist is its time over the plain listing's, MB/s counts the bytes of code")
        header = ("input", "code bytes", "nelist", "-DISASSEMBLE", "x nelist", "MB/s", "RSS -DIS")
        print("| " + " | ".join(header) + " |")
        print("|" + "|".join("---" for _ in header) + "|")
        for name in coded:
            r = rows[name]
            print(f"| {name} | {code_bytes(name)} | {ms(r, 'full')} | {ms(r, 'disasm')} | "
                  f"{r['disasm'] / r['full']:.1f} | {code_bytes(name) / r['disasm'] / 1e6:.1f} | "
                  f"{rss(r, 'disasm')} |")

    checks = []
    json_row = rows.get("json")
    if json_row:
        checks += json_table(results, json_row)
    big, quarter, small = rows.get("relocs-40x8191"), rows.get("relocs-10x8191"), rows.get("small")
    if big:
        ratio = big["full"] / big["cat"]
        checks.append((f"full listing of relocs-40x8191 at most 5x cat: {ratio:.2f}x", ratio <= 5))
    if small:
        ratio = max(small["full"], small["exports"]) / small["cat"]
        checks.append((f"small file at most 1.2x cat: {ratio:.2f}x", ratio <= 1.2))
    if big and quarter:
        ratio = big["full"] / quarter["full"]
        checks.append((f"4x the records at most 4.4x the time: {ratio:.2f}x", ratio <= 4.4))
    if big and quarter and "disasm" in big and "disasm" in quarter:
        ratio = big["disasm"] / quarter["disasm"]
        checks.append((f"-DISASSEMBLE: 4x the code at most 4.4x the time: {ratio:.2f}x", ratio <= 4.4))
    listed = [r for name, r in rows.items() if "full" in r and name != "json"]
    peak = max(max(r["full_rss"], r["exports_rss"], r.get("disasm_rss", 0)) for r in listed)
    checks.append((f"peak RSS of nelist at most {TARGETS_MB} MiB: {peak} KiB", peak <= TARGETS_MB * 1024))

    imports, fewer, names = rows.get("imports-10000"), rows.get("imports-2500"), rows.get("names-10000")
    for what, r in (("relocs-40x8191", big), ("imports-10000", imports)):
        if r:
            ratio = r["nepeek"] / r["cat"]
            checks.append((f"nepeek report of {what} at most 10x cat: {ratio:.2f}x", ratio <= 10))
    if names:
        ratio = added_by_names(names)
        checks.append((f"nepeek: names-10000.imp through @file adds at most 10x its cat: {ratio:.2f}x",
                       ratio <= 10))
    if small:
        ratio = small["nepeek"] / small["cat"]
        checks.append((f"nepeek report of the small file at most 1.2x cat: {ratio:.2f}x", ratio <= 1.2))
    for what, more, less in (("relocation records", big, quarter), ("imports", imports, fewer)):
        if more and less:
            ratio = more["nepeek"] / less["nepeek"]
            checks.append((f"nepeek: 4x the {what} at most 4.4x the time: {ratio:.2f}x", ratio <= 4.4))
    peak = max(max(r.get("nepeek_rss", 0), r.get("plain_rss", 0))
               for name, r in rows.items() if name not in BOUNDED_ROWS)
    checks.append((f"peak RSS of nepeek at most {TARGETS_MB} MiB (but {', '.join(BOUNDED_ROWS)}): {peak} KiB",
                   peak <= TARGETS_MB * 1024))

    many, shared = rows.get("many-imports"), rows.get("shared")
    imports_met = read_number(results, "many-imports.imports")
    if many and small and imports_met:
        print()
        print(f"nepeek on {many['file']}: {imports_met} distinct imports, peak memory beyond that of the")
        print("small file's report, per distinct import")
        header = ("build", "ms", "peak RSS KiB", "bytes per import")
        print("| " + " | ".join(header) + " |")
        print("|" + "|".join("---" for _ in header) + "|")
        for label in ("old-nepeek", "nepeek"):
            if label in many:
                print(f"| {'old' if label.startswith('old') else 'this'} | {ms(many, label)} | "
                      f"{many[label + '_rss']} | {per_import(many, label, small, imports_met):.1f} |")
        bytes_each = per_import(many, "nepeek", small, imports_met)
        checks.append((f"nepeek: peak memory per distinct import of {many['file']} at most "
                       f"{BYTES_PER_IMPORT} bytes: {bytes_each:.1f}", bytes_each <= BYTES_PER_IMPORT))
    cap = read_number(results, "output-cap")
    written = read_number(results, "shared.nepeek.out")
    if shared and written is not None:
        records = shared_records(shared["file"])
        print()
        print(f"nepeek on {shared['file']}: segments sharing one block of {records} records that")
        print("fail their checks; the report's size and time")
        header = ("build", "output bytes", "bytes per record", "ms")
        print("| " + " | ".join(header) + " |")
        print("|" + "|".join("---" for _ in header) + "|")
        old_written = read_number(results, "shared.old-nepeek.out")
        if old_written is not None:
            cut = cap is not None and old_written >= cap
            size = f"more than {old_written}" if cut else str(old_written)
            each = f"more than {old_written / records:.0f}" if cut else f"{old_written / records:.1f}"
            print(f"| old | {size} | {each} | {'not timed' if cut else ms(shared, 'old-nepeek')} |")
        print(f"| this | {written} | {written / records:.1f} | {ms(shared, 'nepeek')} |")
        checks.append((f"nepeek: report of {shared['file']} at most {BYTES_PER_SHARED_RECORD} bytes per record "
                       f"of its block: {written / records:.1f}", written <= BYTES_PER_SHARED_RECORD * records))

    compared = [(name, label) for name, _ in order for label in rows[name]
                if isinstance(label, str) and label.startswith("old-") and not label.endswith("_rss")]
    if compared:
        print()
        print("the older build of OLD_BIN beside this one: median wall time in ms, and peak RSS in KiB")
        header = ("input", "command", "old", "this", "this / old", "RSS old", "RSS this")
        print("| " + " | ".join(header) + " |")
        print("|" + "|".join("---" for _ in header) + "|")
        for name, label in compared:
            r, new = rows[name], label[len("old-"):]
            print(f"| {name} | {new} | {ms(r, label)} | {ms(r, new)} | {r[new] / r[label]:.2f} | "
                  f"{rss(r, label)} | {rss(r, new)} |")

    print()
    if imports and fewer:
        # Memory beyond start-up grows with the tree nodes alone.
        growth = (imports["nepeek_rss"] - fewer["nepeek_rss"]) * 1024 / 7500
        print(f"nepeek's peak RSS grows by {growth:.0f} bytes per distinct import (2,500 to 10,000)")
    if names:
        growth = (names["nepeek_rss"] - names["plain_rss"]) * 1024 / 10000
        print(f"and by {growth:.0f} bytes per name of the import names file")
    for text, ok in checks:
        print(f"{'PASS' if ok else 'FAIL'}  {text}")
    return 0 if all(ok for _, ok in checks) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
