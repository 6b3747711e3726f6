// The file argument "-": the report of standard input, titled
// "(standard input)", its exports labelled by the module name the file
// declares, since standard input has no file name to take one from.
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/nepeek/report_text.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

// Runs the tool in process on files held in memory, with one library image served both as standard
// input and as lib.dll. The bytes are the same, so only the title and the export labels show which
// source a report came from. The second test gives standard input an error instead of bytes.
const std::string NAME = "(standard input)";

// The module name differs from the base name of lib.dll, so the label OTHERNAME.1 or lib.1 tells
// where it was taken from.
bytes library() {
    ne_builder b;
    b.dll("OTHERNAME").resident_name("InitLib", 1).description("A library").nonresident_name("DoWork", 2);
    return b.build();
}

// Must stay below NAME: objects at namespace scope in one file are initialised in order of
// definition.
const std::string LIBRARY_REPORT =
    BANNER + dll_title(NAME) + DEFAULT_HEADER +
    exported_entry_points("   InitLib (OTHERNAME.1)\n   DoWork (OTHERNAME.2)\n");

struct input_case {
    const char* what;
    std::vector<std::string> args;
    run_result expected;
};

TEST(StandardInput, ReportTitledAndLabelledForStandardInput) {
    // The refused second argument is expected without a banner, its message in the first field,
    // standard output.
    const std::vector<input_case> cases = {
        {"alone", {"-"}, {LIBRARY_REPORT, "", 0}},
        {"after the values of -IMPORT", {"-IMPORT", "A=B.1", "-"}, {LIBRARY_REPORT, "", 0}},
        {"a file named in a command file replaces it", {"-", "@opts"},
         {BANNER + dll_title("lib.dll") + DEFAULT_HEADER +
              exported_entry_points("   InitLib (lib.1)\n   DoWork (lib.2)\n"),
          "", 0}},
        {"standard input named in a command file replaces a file", {"lib.dll", "@stdin"}, {LIBRARY_REPORT, "", 0}},
        {"a second file argument is refused", {"-", "-"}, {"Fatal error: Extra command line argument \"-\".\n", "", 1}},
    };
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.what);
        io::memory_files files;
        files.set_standard_input(library());
        files.add("lib.dll", library());
        // The arguments say @opts and @stdin, so these cases also need .cmd to be added.
        files.add("opts.cmd", {'l', 'i', 'b', '.', 'd', 'l', 'l', '\n'});
        files.add("stdin.cmd", {'-', '\n'});
        EXPECT_EQ(run_args(c.args, files), c.expected);
    }
}

TEST(StandardInput, WhatCannotBeHadEndsTheRun) {
    struct failure_case {
        int error;
        std::string detail;
    };
    // EFBIG expects wording of its own, EBADF the system's error text.
    const std::vector<failure_case> cases = {
        {EFBIG, "standard input holds more than 256 MiB, the most that is copied from a pipe; name the file instead"},
        {EBADF, "Bad file descriptor"},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.detail);
        io::memory_files files;
        files.set_standard_input_error(c.error);
        EXPECT_EQ(run_args({"-"}, files),
                  fatal_after_banner("Cannot open .EXE file -- " + c.detail + " \"" + NAME + "\"."));
    }
}

}  // namespace
}  // namespace nepeek_test
