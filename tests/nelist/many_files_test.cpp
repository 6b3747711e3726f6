// Several files in one run: each listed in turn with a listing of its own,
// the banner once, one-line answers and failure lines that name their file,
// and the largest status any file gave. Options stand anywhere.
#include <gtest/gtest.h>

#include "tests/nelist/listing_text.h"
#include "tests/nelist/run_nelist_helper.h"

namespace nelist_test {
namespace {

using namespace nebuild;

// Has what program_image() lacks, a description and a named export, so that -DESCRIPTION and
// -EXPORTS have something to show. The entry at 1:0010 has ordinal 1 and gets its name through
// that ordinal.
ne_image library_image() {
    return ne_builder().dll("LIB").description("A library").add_segment(code_segment(16))
        .fixed_entries(1, {{0x0010}}).resident_name("Entry", 1).build_image();
}

ne_image program_image() { return ne_builder().program("APP").add_segment(code_segment(8)).build_image(); }

// An LE file: refused with status 2 by the listing's type check.
bytes linear_executable() {
    // A complete NE file except for its magic, 0x454C, which little-endian storage turns into the
    // bytes 'L', 'E'. -MAGIC still answers for it with status 0.
    return ne_builder().program("T").add_segment(code_segment(4))
        .patch_header([](ne::ne_header& h) { h.ne_magic = 0x454C; }).build();
}

// The files of every run: two good ones, one that is not an executable and
// the LE file; "missing.dll" is absent.
std::vector<named_file> mixed_files() {
    return {{"lib.dll", library_image().file},
            {"app.exe", program_image().file},
            {"junk.exe", {'X', 'Y', 'Z'}},
            {"le.dll", linear_executable()}};
}

// Passing "" drops the whole section with its heading, as -NORELOC does; the default keeps the
// heading and the start line though there are no records. The expected offsets come from a second
// build of library_image(), so equal builder calls have to give equal layouts.
std::string library_listing(const std::string& relocations = reloc_section("")) {
    const ne_image image = library_image();
    return header_lines("library", 0, "0:0000", "lib.dll") + "description \"A library\"\n" +
           entry_section("LIB", "\t1\t0010\t1\t" + padded("Entry") + "\n") + segment_section(image) +
           modref_section() + relocations;
}

std::string program_listing() {
    const ne_image image = program_image();
    return header_lines("program", 0, "0:0000", "app.exe") + entry_section("APP") + segment_section(image) +
           modref_section() + reloc_section("");
}

const std::string LIBRARY_EXPORTS = ";\n; lib.dll\n; \"A library\"\n;\nLIB . 1\tEntry\n";
// Carries the file name, which a run with only one file leaves out.
const std::string MISSING = "nelist fail: missing.dll: No such file or directory\n";

struct many_files_case {
    const char* what;
    std::vector<std::string> args;
    run_result expected;
};

TEST(ManyFiles, EachModeWithGoodRefusedAndMissingFiles) {
    // A refusal such as "not an executable" is written among the listings in the first field,
    // while a missing file is reported in the second, beside the banner. The status is a maximum,
    // not the last one: in the -EXPORTS row le.dll gives 2, and junk.exe after it does not lower
    // that. In that mode and with -DESCRIPTION the refused files leave no line of their own.
    const std::vector<many_files_case> cases = {
        {"the listing: each file in turn, the banner once",
         {"lib.dll", "junk.exe", "missing.dll", "app.exe"},
         {library_listing() + "nelist fail: junk.exe: not an executable\n" + program_listing(), BANNER + MISSING,
          1}},
        {"the listing of good files alone", {"app.exe", "lib.dll"}, {program_listing() + library_listing(), BANNER, 0}},
        {"-EXPORTS: a program is passed over, the LE file's status is the largest",
         {"-EXPORTS", "app.exe", "lib.dll", "missing.dll", "le.dll", "junk.exe"},
         {LIBRARY_EXPORTS, BANNER + MISSING, 2}},
        {"-EXPORTS with a program among libraries succeeds", {"-EXPORTS", "app.exe", "lib.dll", "lib.dll"},
         {LIBRARY_EXPORTS + LIBRARY_EXPORTS, BANNER, 0}},
        {"-MAGIC: one line per file", {"-MAGIC", "lib.dll", "le.dll", "junk.exe", "missing.dll", "app.exe"},
         {"lib.dll: NE -- New (Segmented) Executable\n"
          "le.dll: LE -- Linear Executable (Windows VxD)\n"
          "nelist fail: junk.exe: not an executable\n"
          "app.exe: NE -- New (Segmented) Executable\n",
          MISSING, 1}},
        {"-MAGIC of good files", {"-MAGIC", "app.exe", "le.dll"},
         {"app.exe: NE -- New (Segmented) Executable\nle.dll: LE -- Linear Executable (Windows VxD)\n", "", 0}},
        {"-DESCRIPTION: one line per file, empty after the name without one",
         {"-DESCRIPTION", "lib.dll", "app.exe", "le.dll", "missing.dll", "junk.exe"},
         {"lib.dll: A library\napp.exe: \n", MISSING, 2}},
        {"-DESCRIPTION of a file without one counts as success", {"-DESCRIPTION", "app.exe", "lib.dll"},
         {"app.exe: \nlib.dll: A library\n", "", 0}},
        {"the same file twice is listed twice", {"-MAGIC", "app.exe", "app.exe"},
         {"app.exe: NE -- New (Segmented) Executable\napp.exe: NE -- New (Segmented) Executable\n", "", 0}},
        {"a name gets .exe before it is shown", {"-MAGIC", "app", "lib.dll"},
         {"app.exe: NE -- New (Segmented) Executable\nlib.dll: NE -- New (Segmented) Executable\n", "", 0}},
    };
    for (const many_files_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run_args(c.args, mixed_files()), c.expected);
    }
}

TEST(ManyFiles, OneFileWritesWhatItAlwaysWrote) {
    // No name before the answers and the failure lines.
    const std::vector<many_files_case> cases = {
        {"-MAGIC", {"-MAGIC", "lib.dll"}, {"NE -- New (Segmented) Executable\n", "", 0}},
        {"-DESCRIPTION", {"-DESCRIPTION", "lib.dll"}, {"lib.dll\nA library\n\n", "", 0}},
        {"-DESCRIPTION without one", {"-DESCRIPTION", "app.exe"}, {"", "", 0}},
        {"-EXPORTS of a program", {"-EXPORTS", "app.exe"}, {"", BANNER, 1}},
        {"a failure", {"junk.exe"}, {"nelist fail: not an executable\n", BANNER, 1}},
        {"a missing file", {"missing.dll"}, {"", BANNER + "nelist fail: No such file or directory\n", 1}},
    };
    for (const many_files_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run_args(c.args, mixed_files()), c.expected);
    }
}

TEST(ManyFiles, OptionsStandAnywhereAndDoubleDashEndsThem) {
    // Taken from a run instead of spelled out, so the rows below ask only for the same result as
    // -? alone gives.
    const run_result usage = run_args({"-?"});
    // Options also act on files named before them: -NOB between the files removes the banner
    // although app.exe comes first, -MAGIC at the end applies to both files, and an unknown option
    // leaves lib.dll unlisted. After "--", -NOB and -? are names like any other and even get .exe,
    // so with lib.dll there are three files and each line carries its file's name.
    const std::vector<many_files_case> cases = {
        {"an option after the file is read", {"-NOB", "lib.dll", "-NORELOC"}, {library_listing(""), "", 0}},
        {"between files", {"app.exe", "-NOB", "lib.dll"}, {program_listing() + library_listing(), "", 0}},
        {"an answer mode after the files", {"lib.dll", "app.exe", "-MAGIC"},
         {"lib.dll: NE -- New (Segmented) Executable\napp.exe: NE -- New (Segmented) Executable\n", "", 0}},
        {"a question mark after a file gives the usage", {"lib.dll", "-?"}, usage},
        {"an unknown option after a file gives the usage", {"lib.dll", "-X"}, usage},
        {"every argument after -- is a file", {"-MAGIC", "--", "-NOB", "-?", "lib.dll"},
         {"lib.dll: NE -- New (Segmented) Executable\n",
          "nelist fail: -NOB.exe: No such file or directory\nnelist fail: -?.exe: No such file or directory\n", 1}},
    };
    for (const many_files_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run_args(c.args, mixed_files()), c.expected);
    }
}

}  // namespace
}  // namespace nelist_test
