// The file argument "-": standard input, listed under the name
// "(standard input)" like any other file, once per run.
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/nelist/listing_text.h"
#include "tests/nelist/run_nelist_helper.h"

namespace nelist_test {
namespace {

using namespace nebuild;

// Repeating the same build steps must give the same image, because library_listing takes its
// segment offsets from a build of its own and not from the file being listed.
ne_image library_image() {
    return ne_builder().dll("LIB").description("A library").add_segment(code_segment(16))
        .fixed_entries(1, {{0x0010}}).resident_name("Entry", 1).build_image();
}

const std::string NAME = "(standard input)";

// The name changes only the header lines, so one function serves whatever name the file is listed
// under.
std::string library_listing(const std::string& name) {
    const ne_image image = library_image();
    return header_lines("library", 0, "0:0000", name) + "description \"A library\"\n" +
           entry_section("LIB", "\t1\t0010\t1\t" + padded("Entry") + "\n") + segment_section(image) +
           modref_section() + reloc_section("");
}

struct input_case {
    const char* what;
    std::vector<std::string> args;
    run_result expected;
};

TEST(StandardInput, ListedLikeAnyFileUnderItsOwnName) {
    // After "--" a lone "-" still means standard input, but "./-" is an ordinary path, and its
    // absence costs only its own listing and the status. Naming "-" twice is refused before
    // anything is listed, so even lib.dll gives no output.
    const std::vector<input_case> cases = {
        {"the listing", {"-"}, {library_listing(NAME), BANNER, 0}},
        {"after --", {"-NOB", "--", "-"}, {library_listing(NAME), "", 0}},
        {"-EXPORTS", {"-EXPORTS", "-"}, {";\n; " + NAME + "\n; \"A library\"\n;\nLIB . 1\tEntry\n", BANNER, 0}},
        {"-MAGIC", {"-MAGIC", "-"}, {"NE -- New (Segmented) Executable\n", "", 0}},
        {"-DESCRIPTION", {"-DESCRIPTION", "-"}, {NAME + "\nA library\n\n", "", 0}},
        {"among files", {"-MAGIC", "lib.dll", "-", "./-"},
         {"lib.dll: NE -- New (Segmented) Executable\n" + NAME + ": NE -- New (Segmented) Executable\n",
          "nelist fail: ./-: No such file or directory\n", 1}},
        {"named twice", {"-MAGIC", "-", "lib.dll", "-"},
         {"", "nelist fail: standard input (-) can be read only once in a run\n", 1}},
    };
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets new files, since standard input can be read only once.
        io::memory_files files;
        files.add("lib.dll", library_image().file);
        files.set_standard_input(library_image().file);
        EXPECT_EQ(run_args(c.args, files), c.expected);
    }
}

TEST(StandardInput, WhatCannotBeHadEndsItsListingOnly) {
    const std::string too_large =
        "standard input holds more than 256 MiB, the most that is copied from a pipe; name the file instead\n";
    struct failure_case {
        const char* what;
        // The errno value that reading standard input reports. EFBIG has a message of its own;
        // EBADF and EIO give the system's text.
        int error;
        std::vector<std::string> args;
        run_result expected;
    };
    // The message names the input only when several files are given; alone, it follows "nelist
    // fail: " directly. The lib.dll line appears whether the failing input comes before or after
    // it, and the status is 1 either way.
    const std::vector<failure_case> cases = {
        {"past the limit", EFBIG, {"-NOB", "-"}, {"", "nelist fail: " + too_large, 1}},
        {"past the limit, among files", EFBIG, {"-MAGIC", "-", "lib.dll"},
         {"lib.dll: NE -- New (Segmented) Executable\n", "nelist fail: " + NAME + ": " + too_large, 1}},
        {"closed", EBADF, {"-EXPORTS", "-"}, {"", BANNER + "nelist fail: Bad file descriptor\n", 1}},
        {"a read that fails", EIO, {"-MAGIC", "lib.dll", "-"},
         {"lib.dll: NE -- New (Segmented) Executable\n", "nelist fail: " + NAME + ": Input/output error\n", 1}},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.what);
        io::memory_files files;
        files.add("lib.dll", library_image().file);
        files.set_standard_input_error(c.error);
        EXPECT_EQ(run_args(c.args, files), c.expected);
    }
}

}  // namespace
}  // namespace nelist_test
