"""Compares the JSON objects of both tools with their text modes, field by
field: the entries, segments, module references, relocations and CodeView
modules and publics against nelist's listing, the resources against nelist
-RESOURCES, and the imports and version strings against nepeek's report
with -resources.

    cross_check.py NELIST NEPEEK FILE|DIR...

A directory stands for the executables in it (import names files and the
benchmark's two largest programs, whose objects hold millions of records,
left aside). Prints one line per mismatch and a closing count."""

import json
import os
import re
import subprocess
import sys

# Inputs whose objects take minutes to compare for no more than a smaller one shows.
SKIPPED = ("many-imports-", "shared-")


def visible(text):
    """The caret form the text modes write a name in (a NUL ends it)."""
    out = []
    for ch in text:
        c = ord(ch)
        if c == 0:
            break
        if c < 0x20:
            out.append("^" + chr(c + 0x40))
        elif c == 0x7F:
            out.append("^?")
        else:
            out.append(ch)
    return "".join(out)


def run(command):
    """Standard output as text in which each character is one byte, as the
    objects' strings are."""
    return subprocess.run(command, capture_output=True, timeout=600).stdout.decode("latin-1")


def the_object(command):
    lines = run(command).split("\n")
    assert len(lines) == 2 and lines[1] == "", f"{' '.join(command)}: not one object on one line"
    return json.loads(lines[0])


def sections(listing):
    """nelist's sections: the lines after each "begin NAME" up to the empty line."""
    found, name = {}, None
    for line in listing.split("\n"):
        if line.startswith("begin "):
            name = line[len("begin "):]
            found[name] = []
        elif name is not None:
            if line == "":
                name = None
            else:
                found[name].append(line)
    return found


def report_section(report, title):
    """The lines of a section of nepeek's report: after its title and the
    empty line below it, up to the next empty line."""
    lines = report.split("\n")
    if title not in lines:
        return []
    body = []
    for line in lines[lines.index(title) + 2:]:
        if not line:
            break
        body.append(line)
    return body


class checker:
    def __init__(self, path):
        self.path = path
        self.mismatches = 0
        self.compared = 0

    def same(self, what, from_json, from_text):
        """Lists compare item by item; the first difference is shown."""
        self.compared += 1
        if from_json == from_text:
            return
        self.mismatches += 1
        at = next((i for i, (j, t) in enumerate(zip(from_json, from_text)) if j != t), min(len(from_json), len(from_text)))
        print(f"MISMATCH {self.path}: {what}: {len(from_json)} in the object, {len(from_text)} in the text;"
              f" from item {at}:\n  json: {from_json[at:at + 3]!r}\n  text: {from_text[at:at + 3]!r}", file=sys.stderr)


def check_entries(c, obj, listing):
    text = []
    for line in listing.get("entry", []):
        fields = line.split("\t")
        name = fields[4].rstrip(" ") if len(fields) > 4 else None
        text.append((int(fields[1]), int(fields[2], 16), int(fields[3]), name))
    from_json = []
    for e in obj["entries"]:
        if e["segment"] == 0:
            continue
        name = visible(e["name"]) if e.get("name") is not None else None
        # The listing shows a constant entry's segment as 254, a movable
        # one's as the segment it lies in.
        segment = {"constant": 254, "movable": e.get("movable_segment")}.get(e["segment"], e["segment"])
        from_json.append((segment, e["offset"], e["ordinal"], name))
    c.same("entries (segment, offset, ordinal, name)", from_json, text)


def check_segments(c, obj, listing):
    text = []
    for line in listing.get("segtab", []):
        _, number, offset, length, kind, use = line.split("\t")
        text.append((int(number), int(offset, 16), int(length, 16), kind.lower(), use == "USE32"))
    from_json = [(s["number"], s["file_offset"], s["length"] & 0xFFFF, s["kind"], s["use32"]) for s in obj["segments"]]
    c.same("segments (number, file offset, length, kind, use32)", from_json, text)


def check_module_references(c, obj, listing):
    # The listing writes module names in upper case.
    c.same("module references", [visible(m).upper() for m in obj["module_references"]],
           [line[1:] for line in listing.get("modref", [])])


RELOCATION_LINE = re.compile(r"^\t(\d+)\t([0-9a-f]{4})\t\[([a-z])\] (.*)\t([A-Z0-9]+)(?: ADD.*)?$")


def target_text(target):
    """The target as the listing writes it after its kind letter, for the
    kinds whose text the object holds whole; None for the others."""
    kind = target["kind"]
    if kind == "internal" and isinstance(target["segment"], int):
        return "s", f"{target['segment']} {target['offset']:04x}"
    if kind == "import_ordinal" and target["module"] is not None:
        return "m", f"{visible(target['module']).upper()} {target['ordinal']}"
    if kind == "import_name" and target["module"] is not None and target["name"] is not None:
        return "i", f"{visible(target['module']).upper()} {visible(target['name'])}"
    return None


# The listing reads this many bytes of the imported names, so a name that
# runs past them is cut there.
LISTED_NAMES = 8092


def listed_part(target, shown):
    """The target as the listing can show it: a name the listing's window of
    the imported names cuts, when the listing shows the part it holds."""
    if target is None or shown is None or target[0] != "i" or target == shown:
        return target
    module, _, name = target[1].partition(" ")
    shown_module, _, shown_name = shown[1].partition(" ")
    cut = module == shown_module and name.startswith(shown_name)
    return shown if cut else target


def check_relocations(c, obj, listing):
    text = []
    for line in listing.get("reloc", []):
        m = RELOCATION_LINE.match(line)
        if m:
            text.append((int(m.group(1)), int(m.group(2), 16), m.group(3), m.group(4)))
    locations, targets = [], []
    for r in obj["relocations"] or []:
        for offset in [r["offset"], *r["chain"]]:
            locations.append((r["segment"], offset))
            targets.append(target_text(r["target"]))
    c.same("relocation locations (segment, offset)", locations, [(s, o) for s, o, _, _ in text])
    shown = [(k, shown) if t is not None else None for t, (_, _, k, shown) in zip(targets, text)]
    c.same("relocation targets", [listed_part(t, s) for t, s in zip(targets, shown)], shown)


WINDOWS_TYPES = {1: "CURSOR", 2: "BITMAP", 3: "ICON", 4: "MENU", 5: "DIALOG", 6: "STRING", 7: "FONTDIR",
                 8: "FONT", 9: "ACCELERATOR", 10: "RCDATA", 11: "MESSAGETABLE", 12: "GROUP_CURSOR",
                 14: "GROUP_ICON", 15: "NAMETABLE", 16: "VERSION"}


def id_text(value, is_type):
    if value is None:
        return "(null)"
    if isinstance(value, int):
        return WINDOWS_TYPES.get(value, f"#{value}") if is_type else f"#{value}"
    return visible(value)


def check_resources(c, obj, listing):
    text = []
    for line in listing.get("resource", []):
        fields = line.split("\t")
        text.append((fields[1], fields[2], int(fields[3], 16), int(fields[4], 16)))
    from_json = [(id_text(r["type"], True), id_text(r["name"], False), r["offset"], r["length"])
                 for r in obj["resources"]]
    c.same("resources (type, name, offset, length)", from_json, text)


def check_imports(c, obj, report):
    text = [line.strip() for line in report_section(report, "Imported references")]
    from_json = []
    for i in obj["imports"]:
        module = visible(i["module"]) if i["module"] is not None else "(null)"
        if "ordinal" in i:
            shown = f"{module}.{i['ordinal']}"
            from_json.append(f"{visible(i['known_name'])} ({shown})" if i.get("known_name") else shown)
        else:
            from_json.append(visible(i["name"]))
    c.same("imports", from_json, text)


def version_strings_of(version_info):
    """(block, key, value) of every string of the object's version information."""
    if not version_info:
        return []
    return [(visible(block["block"]).upper(), visible(v["key"]), visible(v["value"]))
            for block in version_info["strings"] for v in block["values"]]


def check_version_strings(c, obj, report):
    text, table = [], None
    for line in report_section(report, "Version information"):
        if re.fullmatch(r"[0-9A-Fa-f]{8}", line):
            table = line.upper()
        elif table is not None and "..." in line:
            key, value = re.match(r"^(.*?)\.{3,}(.*)$", line).groups()
            text.append((table, key, value))
    c.same("version strings", version_strings_of(obj.get("version_info")), text)


def check_codeview(c, obj, listing):
    """Modules and publics against the listing's CodeView section; its notes
    ("\t; ...") are left aside."""
    modules, publics = [], []
    for line in listing.get("CodeView", []):
        fields = line.split("\t", 4)
        if len(fields) < 5:
            continue
        segment, offset = int(fields[1]), int(fields[2], 16)
        if fields[3]:
            modules.append((segment, offset, int(fields[3], 16), fields[4].removesuffix(" (MODULE)")))
        else:
            publics.append((segment, offset, fields[4]))
    cv = obj.get("codeview") or {"modules": [], "publics": []}
    c.same("CodeView present", ["codeview" in obj], ["CodeView" in listing])
    c.same("CodeView modules (segment, offset, size, name)",
           [(m["segment"], m["offset"], m["size"], visible(m["name"])) for m in cv["modules"]], modules)
    c.same("CodeView publics (segment, offset, name and type)",
           [(p["segment"], p["offset"], visible(p["name"]) + " " + p["type"]) for p in cv["publics"]], publics)


def cross_check(nelist, nepeek, path):
    c = checker(path)
    listed = the_object([nelist, "-JSON", path])
    peeked = the_object([nepeek, "-json", path])
    if "error" in listed or "error" in peeked:
        return c
    listing = sections(run([nelist, "-NOBANNER", path]))
    resources = sections(run([nelist, "-NOBANNER", "-RESOURCES", path]))
    report = run([nepeek, "-resources", path])
    for obj in (listed, peeked):
        check_entries(c, obj, listing)
        check_segments(c, obj, listing)
        check_module_references(c, obj, listing)
        check_relocations(c, obj, listing)
        check_resources(c, obj, resources)
        check_codeview(c, obj, listing)
    check_imports(c, peeked, report)
    check_version_strings(c, peeked, report)
    return c


def files_of(arguments):
    for argument in arguments:
        if os.path.isdir(argument):
            for name in sorted(os.listdir(argument)):
                if name.endswith((".exe", ".dll")) and not name.startswith(SKIPPED):
                    yield os.path.join(argument, name)
        else:
            yield argument


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    nelist, nepeek = argv[1:3]
    passed = failed = 0
    for path in files_of(argv[3:]):
        # nelist takes an argument that begins with '/' for an option unless it names a file.
        c = cross_check(nelist, nepeek, os.path.relpath(path))
        print(f"{path}: {c.compared} fields compared, {c.mismatches} differ")
        if c.mismatches or c.compared == 0:
            failed += 1
        else:
            passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
