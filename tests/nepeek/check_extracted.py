#!/usr/bin/env python3
"""Reads back the files `nepeek -extract` writes for the extraction sample,
with a parser of its own (the struct module), and checks them against what
the sample was built from.

    check_extracted.py NEPEEK WRITE_FIXTURE WORK_DIR

The .ico and .cur directories are walked entry by entry: each entry's
fields, and the image at the offset it gives, which must be the image the
sample put in. A .bmp's file header must give the file's size and, as the
DIB's own header and palette size it, the offset of the bits.
"""
import os
import shutil
import struct
import subprocess
import sys

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def read_expected(path):
    expected = {"file": [], "icon": {}, "cursor": {}, "bitmap": {}, "raw": {}}
    with open(path) as lines:
        for line in lines:
            kind, name, *fields = line.split()
            if kind == "file":
                expected["file"].append(name)
            elif kind in ("icon", "cursor"):
                *numbers, data = fields
                expected[kind].setdefault(name, []).append(([int(n) for n in numbers], bytes.fromhex(data)))
            else:
                expected[kind][name] = bytes.fromhex(fields[0]) if fields else b""
    return expected


def check_directory(name, data, kind, images):
    """An .ico (kind 1) or a .cur (kind 2) holding `images` in order."""
    reserved, stored_kind, count = struct.unpack_from("<HHH", data, 0)
    check((reserved, stored_kind, count) == (0, kind, len(images)), f"{name}: header {reserved} {stored_kind} {count}")
    end_of_directory = 6 + 16 * count
    next_image = end_of_directory
    for index, (numbers, image) in enumerate(images):
        width, height, colours, reserved_byte, word1, word2, size, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * index)
        where = f"{name} entry {index}"
        if kind == 1:
            want_width, want_height, want_colours, planes, bits = numbers
            check((width, height, colours, reserved_byte) == (want_width % 256, want_height % 256, want_colours, 0),
                  f"{where}: size and colours {width} {height} {colours} {reserved_byte}")
            check((word1, word2) == (planes, bits), f"{where}: planes and bits {word1} {word2}")
        else:
            want_width, want_height, hotspot_x, hotspot_y = numbers
            check((width, height, colours, reserved_byte) == (want_width % 256, want_height % 256, 0, 0),
                  f"{where}: size {width} {height} {colours} {reserved_byte}")
            check((word1, word2) == (hotspot_x, hotspot_y), f"{where}: hotspot {word1} {word2}")
        check(offset == next_image, f"{where}: image at {offset}, not {next_image}")
        check(size == len(image), f"{where}: {size} bytes, not {len(image)}")
        check(data[offset:offset + size] == image, f"{where}: not the image the sample holds")
        if image.startswith(b"\x89PNG\r\n\x1a\n"):
            check(data[offset + 12:offset + 16] == b"IHDR", f"{where}: the PNG is not copied whole")
        next_image = offset + size
    check(next_image == len(data), f"{name}: {len(data)} bytes, the images end at {next_image}")


def palette_bytes(dib):
    (header_size,) = struct.unpack_from("<I", dib, 0)
    if header_size == 12:
        (bits,) = struct.unpack_from("<H", dib, 10)
        return header_size, (1 << bits if bits <= 8 else 0) * 3
    bits, compression = struct.unpack_from("<HI", dib, 14)
    (used,) = struct.unpack_from("<I", dib, 32)
    masks = 12 if compression == 3 and header_size == 40 else 0
    colours = used or (1 << bits if bits <= 8 else 0)
    return header_size, masks + 4 * colours


def check_bitmap(name, data, dib):
    magic, size, reserved1, reserved2, bits_offset = struct.unpack_from("<2sIHHI", data, 0)
    check(magic == b"BM", f"{name}: no BM")
    check(size == len(data), f"{name}: file size {size}, not {len(data)}")
    check((reserved1, reserved2) == (0, 0), f"{name}: reserved words")
    header_size, palette = palette_bytes(dib)
    check(bits_offset == 14 + header_size + palette, f"{name}: bits at {bits_offset}")
    check(data[14:] == dib, f"{name}: not the bitmap the sample holds")


def main():
    nepeek, write_fixture, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    fixture = os.path.join(work, "extract.dll")
    expected_path = os.path.join(work, "expected.txt")
    subprocess.run([write_fixture, fixture, expected_path], check=True)
    expected = read_expected(expected_path)
    out = os.path.join(work, "out")
    run = subprocess.run([nepeek, "-extract", out, fixture], capture_output=True)
    check(run.returncode == 0, f"status {run.returncode}")
    check(run.stderr == b"", f"standard error: {run.stderr!r}")
    listed = run.stdout.decode().splitlines()
    check(listed == [os.path.join(out, name) for name in expected["file"]], f"standard output: {listed}")
    check(sorted(os.listdir(out)) == sorted(expected["file"]), f"files: {sorted(os.listdir(out))}")

    def contents(name):
        with open(os.path.join(out, name), "rb") as f:
            return f.read()

    for name, images in expected["icon"].items():
        check_directory(name, contents(name), 1, images)
    for name, images in expected["cursor"].items():
        check_directory(name, contents(name), 2, images)
    for name, dib in expected["bitmap"].items():
        check_bitmap(name, contents(name), dib)
    for name, data in expected["raw"].items():
        check(contents(name) == data, f"{name}: not the resource's bytes")

    for failure in failures:
        print("FAIL:", failure)
    shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
