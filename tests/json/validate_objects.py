"""Validates the JSON objects both tools write against the schema: every
file named is given to `nelist -JSON` and `nepeek -json` (also with
-NORELOC and -CVBLANKS, and with -IMPORT names), and every line of their
standard output must be one object the schema accepts.

    validate_objects.py SCHEMA NELIST NEPEEK [--mode-byte] FILE|DIR...

With --mode-byte each file is a fuzz input whose first byte picks the
mode: it is dropped, and its -ASSUME (0x10) and -LFANEW (0x20) bits kept;
inputs that are then the same are validated once. A directory stands for
the files in it. The runs go in parallel, one per core. Fails, rather than
skips, when Python's jsonschema is missing."""

import concurrent.futures
import hashlib
import json
import os
import subprocess
import sys
import tempfile

try:
    from jsonschema import Draft202012Validator
except ImportError:
    sys.exit("validate_objects: Python's jsonschema is missing; install it with: apt-get install python3-jsonschema")

ASSUME_BIT, LFANEW_BIT = 0x10, 0x20


def runs_of(nelist, nepeek, path, mode_byte):
    """The command lines run on one file."""
    nelist_rule = (["-ASSUME"] if mode_byte & ASSUME_BIT else []) + (["-LFANEW"] if mode_byte & LFANEW_BIT else [])
    nepeek_rule = ["-lfanew"] if mode_byte & LFANEW_BIT else []
    return [
        [nelist, "-JSON", *nelist_rule, path],
        [nelist, "-JSON", "-NORELOC", "-CVBLANKS", *nelist_rule, path],
        [nepeek, "-json", *nepeek_rule, path],
        # -IMPORT takes the words after it up to the next switch.
        [nepeek, "-json", *nepeek_rule, path, "-IMPORT", "FatalExit=KERNEL.1"],
    ]


validator = None


def start_worker(schema):
    global validator
    validator = Draft202012Validator(schema)


def problems_of(command):
    """What is wrong with the output of one run: not one line, not JSON, or
    the schema's first few complaints."""
    run = subprocess.run(command, capture_output=True, timeout=300)
    lines = run.stdout.split(b"\n")
    if lines[-1] != b"" or len(lines) != 2:
        return ["not one line ended by a newline"]
    try:
        instance = json.loads(lines[0].decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as error:
        return [str(error)]
    errors = sorted(validator.iter_errors(instance), key=lambda e: list(e.absolute_path))
    return [f"at /{'/'.join(str(p) for p in e.absolute_path)}: {e.message[:300]}" for e in errors[:5]]


def files_of(arguments):
    for argument in arguments:
        if os.path.isdir(argument):
            for name in sorted(os.listdir(argument)):
                path = os.path.join(argument, name)
                if os.path.isfile(path):
                    yield path
        else:
            yield argument


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    schema_path, nelist, nepeek = argv[1:4]
    arguments = argv[4:]
    mode_bytes = "--mode-byte" in arguments
    arguments = [a for a in arguments if a != "--mode-byte"]
    with open(schema_path) as f:
        schema = json.load(f)
    Draft202012Validator.check_schema(schema)

    # Each input as a file to run the tools on, with its rule bits.
    scratch = tempfile.TemporaryDirectory()
    inputs, seen = [], set()
    for path in files_of(arguments):
        if not mode_bytes:
            inputs.append((path, 0))
            continue
        with open(path, "rb") as f:
            data = f.read()
        mode_byte = data[0] if data else 0
        key = (mode_byte & (ASSUME_BIT | LFANEW_BIT), hashlib.sha256(data[1:]).hexdigest())
        if key in seen:
            continue
        seen.add(key)
        copy = os.path.join(scratch.name, f"{len(inputs)}.exe")
        with open(copy, "wb") as f:
            f.write(data[1:])
        inputs.append((copy, mode_byte))

    commands = [command for path, mode_byte in inputs for command in runs_of(nelist, nepeek, path, mode_byte)]
    failures = 0
    # Validation takes more time than the runs: one process per core.
    with concurrent.futures.ProcessPoolExecutor(max_workers=os.cpu_count() or 2, initializer=start_worker,
                                                initargs=(schema,)) as pool:
        for command, problems in zip(commands, pool.map(problems_of, commands, chunksize=8)):
            for problem in problems:
                print(f"FAIL {' '.join(command)}: {problem}", file=sys.stderr)
            failures += bool(problems)
    scratch.cleanup()
    print(f"{len(commands) - failures} passed, {failures} failed")
    return 1 if failures or not commands else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
